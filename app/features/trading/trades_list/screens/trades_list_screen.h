#pragma once

#include "widgets/trading/trades_list/blocs/trades_list_cubit.h"
#include "strategies/strategy.h"

#include <QDialog>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;

namespace tarvolo {

class PageFrame;

class CompaniesListTooltip;
class TradesListWidget;
class TutorialService;

// "Filter & Sort Trades": the sort criterion and direction and the status
// filter, taken from the holder's state whenever it changes. "Apply" sorts
// (when a sort is chosen or in force), then filters (from all the list's
// trades), then closes.
class TradesFilterDialog : public QDialog {
  Q_OBJECT
 public:
  TradesFilterDialog(TradesListCubit *cubit, QWidget *parent);
  // The sorts offered, in order, and their labels.
  static std::vector<TradeSortCriteria> sortChoices();
  static QString sortLabel(TradeSortCriteria criteria);
  // The sort "Apply" uses: the checked choice, else the list's own order
  // (none while the list is as it came).
  std::optional<TradeSortCriteria> criteria() const;
  bool ascending() const;
  TradeStatusFilter filter() const;
  QButtonGroup *sortGroup() const { return sort_; }
  QButtonGroup *statusGroup() const { return status_; }
  QCheckBox *ascendingSwitch() const { return ascending_; }
  QWidget *choices() const { return choices_; }
  void apply();

 private:
  void load();
  QPointer<TradesListCubit> cubit_;
  QWidget *choices_ = nullptr;
  QButtonGroup *sort_ = nullptr;
  QButtonGroup *status_ = nullptr;
  QCheckBox *ascending_ = nullptr;
  std::optional<TradeSortCriteria> shownCriteria_;
  bool shownAscending_ = false;
};

// The page of "/trades": the trades an options screen hands over ("trades",
// "company", "strategy" of the extra map) as desktop rows, with sorting and a
// status filter behind the app bar's filter button.
class TradesListScreen : public QWidget {
  Q_OBJECT
 public:
  TradesListScreen(const QVariant &extra, bool canGoBack, QWidget *parent = nullptr);
  ~TradesListScreen() override;

  // "AAPL - Short Put Trades", "AAPL Trades", "All Trades"; a strategy
  // without a name of its own goes by its display name.
  static QString titleFor(const std::optional<Company> &company, const std::shared_ptr<const Strategy> &strategy);
  // The sort and status filter in force ("Sorted by Premium, highest first",
  // "Showing open trades: 3 of 5"), empty while the list is as handed over.
  static QString activeFilterText(const TradesListLoadedV2 &state);

  TradesListCubit *cubit() const { return cubit_; }
  TradesListWidget *list() const { return list_; }
  QLabel *errorLabel() const { return error_; }
  QLabel *activeFilterLabel() const { return activeFilter_; }
  QString title() const { return title_; }
  CompaniesListTooltip *tooltip() const { return tooltip_; }
  TradesFilterDialog *openFilterDialog();

  static constexpr const char kTooltipKey[] = "search_results_trades";

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void render();
  void updateTooltip();

  TradesListCubit *cubit_ = nullptr;
  QString title_;
  std::unique_ptr<TutorialService> tutorial_;
  PageFrame *frame_ = nullptr;
  QLabel *error_ = nullptr;
  QLabel *activeFilter_ = nullptr;
  QWidget *empty_ = nullptr;
  TradesListWidget *list_ = nullptr;
  CompaniesListTooltip *tooltip_ = nullptr;
  bool tooltipDismissed_ = false;
};

}  // namespace tarvolo
