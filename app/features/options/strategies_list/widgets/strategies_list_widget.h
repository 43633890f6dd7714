#pragma once

#include "features/options/strategies_list/widgets/strategy_sorter.h"
#include "state/safe_cubit.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/trading/strategy_cell.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <variant>

class QVBoxLayout;

namespace tarvolo {

class FittedRecordListView;
class RecordListView;

// "No strategies found", centred with 15 above and below.
class StrategyListHeader : public QWidget {
  Q_OBJECT
 public:
  explicit StrategyListHeader(QWidget *parent = nullptr);
  static constexpr const char kText[] = "No strategies found";
};

// A full-width 40-high row "Show all" with "Trades: N" and a chevron.
class ShowAllButton : public QAbstractButton {
  Q_OBJECT
 public:
  ShowAllButton(int tradesCount, bool isHighlighted, QWidget *parent = nullptr);
  int tradesCount() const { return tradesCount_; }
  bool isHighlighted() const { return highlighted_; }
  QString tradesText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  int tradesCount_;
  bool highlighted_;
};

struct StrategiesListWidgetInitial {
  bool operator==(const StrategiesListWidgetInitial &) const = default;
};
struct StrategiesListWidgetLoaded {
  QStringList selectedStrategyIds;
  QList<StrategyPtr> sortedStrategies;
  StrategiesListWidgetLoaded copyWith(std::optional<QStringList> ids, std::optional<QList<StrategyPtr>> sorted) const {
    return {ids ? *ids : selectedStrategyIds, sorted ? *sorted : sortedStrategies};
  }
  bool operator==(const StrategiesListWidgetLoaded &) const = default;
};
using StrategiesListWidgetState = std::variant<StrategiesListWidgetInitial, StrategiesListWidgetLoaded>;

// The results list's holder: the sorted strategies and the ticked ids.
class StrategiesListWidgetCubit : public SafeCubit<StrategiesListWidgetState> {
  Q_OBJECT
 public:
  explicit StrategiesListWidgetCubit(std::function<void(const StrategyPtr &)> onSelectionChanged, QObject *parent = nullptr);
  void sortStrategies(const QList<StrategyPtr> &strategies, const QList<Trade> &trades, const QStringList &selectedIds);
  void toggle(const StrategyPtr &strategy);

 private:
  std::function<void(const StrategyPtr &)> onSelectionChanged_;
};

// A list of strategies as painted strategy rows (StrategyRowPainter), sorted
// by StrategySorter, as tall as its rows (the page around it scrolls). Two
// kinds: the selectable list of the strategies list screen (checkboxes in
// selection mode, a selection manager keeps the ticks, every row shows the
// trades of its type or display name) and the results list beside the search
// results (one highlighted strategy, rows show the trades of their type). A
// click on a row or Enter taps it; a click on its checkbox or Space ticks it.
class StrategiesListWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { selectable, results };
  struct Config {
    Kind kind = Kind::selectable;
    QList<StrategyPtr> strategies;
    QStringList selectedStrategyIds;  // selectable list
    QList<Trade> trades;
    std::function<void()> onShowAll;
    std::function<void(const StrategyPtr &)> onStrategyTap;
    std::function<void(const StrategyPtr &)> onSelectionChanged;
    bool isSearchSettingsMode = false;
    bool isFilterOptions = false;
    bool allowShowAll = false;
    StrategyPtr selectedStrategy;  // results list: the highlighted one
    bool isCompact = false;
  };

  explicit StrategiesListWidget(Config config, QWidget *parent = nullptr);

  const Config &config() const { return config_; }
  // The painted rows (none while the header or nothing shows).
  RecordListView *rows() const;
  const StrategyRow *rowAt(int row) const { return model_.recordAt(row); }
  // The row of the strategy with `id`; -1 when it is not shown.
  int rowOf(const QString &id) const;
  ShowAllButton *showAllButton() const { return showAll_; }
  bool showsHeader() const { return header_ != nullptr; }
  // The strategies in the order shown.
  const QList<StrategyPtr> &shownStrategies() const { return shown_; }
  StrategySelectionManager *selectionManager() const { return manager_; }

 private:
  void build();
  void tap(int row);
  void toggle(int row);
  bool eventFilter(QObject *watched, QEvent *event) override;

  Config config_;
  StrategySelectionManager *manager_ = nullptr;
  StrategiesListWidgetCubit *cubit_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  ShowAllButton *showAll_ = nullptr;
  StrategyListHeader *header_ = nullptr;
  QList<StrategyPtr> shown_;
  RecordListModel<StrategyRow> model_;
  FittedRecordListView *list_ = nullptr;
};

}  // namespace tarvolo
