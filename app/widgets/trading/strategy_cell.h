#pragma once

#include "models/trade/trade_model.h"
#include "state/safe_cubit.h"
#include "strategies/strategy.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <variant>

class QCheckBox;
class QLabel;

namespace tarvolo {

using StrategyCellStrategy = std::shared_ptr<const Strategy>;

struct StrategyCellInitial {
  bool operator==(const StrategyCellInitial &) const = default;
};
struct StrategyCellLoaded {
  StrategyCellStrategy strategy;
  QList<Trade> trades;
  bool isSelected = false;
  bool showTradesCount = false;
  bool showBias = false;
  bool showCheckbox = false;
  bool isHighlighted = false;

  StrategyCellLoaded copyWith(bool selected) const {
    StrategyCellLoaded next = *this;
    next.isSelected = selected;
    return next;
  }
  bool operator==(const StrategyCellLoaded &o) const {
    return strategy == o.strategy && trades == o.trades && isSelected == o.isSelected && showTradesCount == o.showTradesCount &&
           showBias == o.showBias && showCheckbox == o.showCheckbox && isHighlighted == o.isHighlighted;
  }
};
using StrategyCellBlocState = std::variant<StrategyCellInitial, StrategyCellLoaded>;

// The cell's own holder: its first values and its checkbox state.
class StrategyCellCubit : public SafeCubit<StrategyCellBlocState> {
  Q_OBJECT
 public:
  explicit StrategyCellCubit(QObject *parent = nullptr) : SafeCubit(StrategyCellInitial{}, parent) {}
  void initialize(StrategyCellLoaded values) { emit(std::move(values)); }
  void setSelected(bool selected) {
    if (const auto *loaded = std::get_if<StrategyCellLoaded>(&state())) emit(loaded->copyWith(selected));
  }
};

// The letters standing for a strategy while no picture is at hand: the
// first letter of each word of its id, at most three ("SHORT_PUT" -> "SP").
QString strategyInitials(const std::optional<QString> &id);

// The strategy's picture: its initials on a tinted rounded square.
class StrategyPicture : public QWidget {
  Q_OBJECT
 public:
  StrategyPicture(QString letters, double size, QWidget *parent);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString letters_;
};

// The market-bias label of a strategy ("Neutral to Bullish", "🐂 Bullish",
// ..., "N/A").
QString strategyBiasLabel(const Strategy &strategy);

// One row of a strategies list: the strategy's picture, display name, the
// number of its trades and its market bias, with an optional checkbox. The
// values given at construction are the cell's for its whole life (its holder
// is made from them once); the checkbox keeps its own state. A tap on the
// card calls `onTap`; a checkbox change first redraws the box, then calls
// `onSelectionChanged` with the new value.
class StrategyCell : public QWidget {
  Q_OBJECT
 public:
  StrategyCell(bool showCheckbox, bool isHighlighted, bool isSelected, std::function<void(bool)> onSelectionChanged,
               std::function<void(const StrategyCellStrategy &)> onTap, bool showBias, bool showTradesCount,
               StrategyCellStrategy strategy, QList<Trade> trades, bool isCompact = false, QWidget *parent = nullptr);

  StrategyCellCubit *cubit() const { return cubit_; }
  const StrategyCellStrategy &strategy() const { return strategy_; }
  QCheckBox *checkbox() const { return checkbox_; }
  QLabel *nameLabel() const { return name_; }
  QLabel *tradesLabel() const { return trades_; }
  QLabel *biasLabel() const { return bias_; }
  bool isHighlighted() const { return highlighted_; }
  // Runs a tap on the card (what a click anywhere but the checkbox does).
  void tap();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  void render();

  StrategyCellCubit *cubit_ = nullptr;
  StrategyCellStrategy strategy_;
  std::function<void(bool)> onSelectionChanged_;
  std::function<void(const StrategyCellStrategy &)> onTap_;
  bool highlighted_ = false;
  bool hovered_ = false;
  QCheckBox *checkbox_ = nullptr;
  QLabel *name_ = nullptr;
  QLabel *trades_ = nullptr;
  QLabel *bias_ = nullptr;
};

// The strategy cell as a row of a painted strategies list: the same card,
// picture, name, trades count, bias and checkbox, drawn by
// StrategyRowPainter (nothing is built per strategy).
struct StrategyRow {
  StrategyCellStrategy strategy;
  int tradesCount = 0;
  bool isHighlighted = false;
  bool operator==(const StrategyRow &) const = default;
};

// What every row of one list shows.
struct StrategyRowLook {
  bool showCheckbox = false;
  bool showBias = false;
  bool showTradesCount = false;
  bool isCompact = false;
};

// The texts of a row: the display name, "Trades: N" when counted and the
// bias label when shown (none for a compact row or a missing strategy), and
// the picture's initials (empty for a compact row: it has no picture).
struct StrategyRowTexts {
  QString name;
  std::optional<QString> trades;
  std::optional<QString> bias;
  QString initials;
};
StrategyRowTexts strategyRowTexts(const StrategyRow &row, const StrategyRowLook &look);

class StrategyRowPainter : public RowPainter {
 public:
  // The hit area of the checkbox; a click elsewhere on the row is a tap.
  static constexpr const char kCheckboxArea[] = "checkbox";

  StrategyRowPainter(const RecordListModel<StrategyRow> *model, StrategyRowLook look,
                     std::function<bool(const StrategyRow &)> isSelected);
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;
  std::vector<HitArea> hitAreas(const QModelIndex &index, const QRectF &rect) const override;

 private:
  struct Geometry;
  Geometry geometry(const StrategyRowTexts &texts, const QRectF &rect, const QWidget *context) const;

  const RecordListModel<StrategyRow> *model_;
  StrategyRowLook look_;
  std::function<bool(const StrategyRow &)> isSelected_;
};

}  // namespace tarvolo
