#pragma once

#include "widgets/trading/trades_list/trades_list_style.h"
#include "models/trade/trade_model.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/trading/trade_strikes_style.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;

namespace tarvolo {

class TradesListCubit;

enum class TradeCellType { mobileCell, desktopRow, desktopCard };

// The trades of a list as rows of a model (shared, never copied per row).
class TradesListModel : public RecordListModel<Trade> {
  Q_OBJECT
 public:
  using RecordListModel<Trade>::RecordListModel;
  void setTrades(QList<Trade> trades) { setRecords(std::move(trades)); }
  const QList<Trade> &trades() const { return records(); }

 protected:
  QString accessibleText(const Trade &t) const override;
};

// Paints one trade as a mobile cell, a desktop row or a desktop card.
class TradeCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  TradeCellDelegate(TradeCellType type, QObject *parent = nullptr);
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  // The height of a trade's cell in this layout.
  int cellHeight(const Trade &trade) const;

 private:
  void paintMobile(QPainter &p, const QRectF &r, const Trade &trade, const QWidget *context) const;
  void paintRow(QPainter &p, const QRectF &r, const Trade &trade, const QWidget *context) const;
  void paintCard(QPainter &p, const QRectF &r, const Trade &trade, const QWidget *context) const;

  TradeCellType type_;
  style::TradeCells st_ = style::kTradeCells;
  style::TradeStrikes strikes_ = style::kTradeStrikes;
};

// The column labels over the desktop rows: an 83-point indent, then "Trade
// Points", "Premium", "Strategy", "Underlying, $", "Strikes", "Expiration".
class TradesListHeader : public QWidget {
  Q_OBJECT
 public:
  explicit TradesListHeader(QWidget *parent = nullptr);
  static QStringList labels();
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::TradeCells st_ = style::kTradeCells;
};

// A list of trades in one of three layouts. Shows the holder's trades while
// it holds a loaded list, else the trades it was given; "No trades found"
// when it was given none. A tap on a cell calls the tap callback. Desktop
// rows need their columns' whole width: a narrower list shows its trades as
// mobile cells instead, so nothing is cut off.
class TradesListWidget : public QWidget {
  Q_OBJECT
 public:
  TradesListWidget(QList<Trade> trades, TradeCellType cellType, TradesListCubit *cubit,
                   std::function<void(const Trade &)> onTap, QWidget *parent = nullptr);

  void setTrades(QList<Trade> trades);
  void setCellType(TradeCellType type);
  TradeCellType cellType() const { return cellType_; }
  // The layout drawn at the list's present width.
  TradeCellType shownCellType() const { return shownType_; }
  // The width desktop rows need for all their columns.
  static int desktopRowWidth();
  // What is shown now.
  const QList<Trade> &shownTrades() const { return model_->trades(); }
  bool showsEmptyMessage() const;
  QListView *view() const { return view_; }
  QWidget *header() const { return header_; }
  // Taps the cell of `row` (tests, keyboard activation).
  void activate(int row);

  static constexpr const char kEmptyText[] = "No trades found";

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void render();
  void applyLayout();

  QList<Trade> trades_;
  TradeCellType cellType_;
  TradeCellType shownType_;
  bool layoutApplied_ = false;
  QPointer<TradesListCubit> cubit_;
  std::function<void(const Trade &)> onTap_;
  TradesListModel *model_ = nullptr;
  QListView *view_ = nullptr;
  QLabel *empty_ = nullptr;
  TradesListHeader *header_ = nullptr;
};

}  // namespace tarvolo
