#pragma once

#include "features/options/strategies_list/blocs/strategies_list_cubit.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tarvolo {

class MyUserCubit;
class PageFrame;
class CompaniesListTooltip;
class StrategiesListWidget;
class TutorialService;

// The page of "/strategies": the strategies as a searchable list with their
// trades. The route's extra map picks the mode: "isSearchSettingsMode" (the
// playbook: checkboxes that save at once, rows open the details),
// "isFilterOptions" (rows open the filter options), else browsing (rows open
// the strategy's trades; "allowShowAll" adds a row of all of them).
class StrategiesListScreenV2 : public QWidget {
  Q_OBJECT
 public:
  StrategiesListScreenV2(const QVariant &extra, MyUserCubit *myUser, bool canGoBack, QWidget *parent = nullptr,
                         StrategiesListCubit *cubit = nullptr);
  ~StrategiesListScreenV2() override;

  StrategiesListCubit *cubit() const { return cubit_; }
  StrategiesListWidget *list() const { return list_; }
  QLineEdit *searchField() const { return search_; }
  PageFrame *frame() const { return frame_; }
  CompaniesListTooltip *tooltip() const { return tooltip_; }
  QString title() const;

  static constexpr const char kTooltipKey[] = "search_results_strategies";

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void render();
  void rebuildList(const StrategiesListLoadedV2 &s);
  void onStrategyTap(const StrategyPtr &strategy);
  void onShowAll();
  void updateTooltip();

  StrategiesListCubit *cubit_ = nullptr;
  QPointer<MyUserCubit> myUser_;
  bool canGoBack_;
  std::unique_ptr<TutorialService> tutorial_;
  PageFrame *frame_ = nullptr;
  QLineEdit *search_ = nullptr;
  QVBoxLayout *listSlot_ = nullptr;
  StrategiesListWidget *list_ = nullptr;
  CompaniesListTooltip *tooltip_ = nullptr;
  QLabel *titleLabel_ = nullptr;
  // What the shown list was built from.
  QList<StrategyPtr> builtStrategies_;
  qsizetype builtSelectedCount_ = -1;
  QList<Trade> builtTrades_;
  bool tooltipDismissed_ = false;
};

}  // namespace tarvolo
