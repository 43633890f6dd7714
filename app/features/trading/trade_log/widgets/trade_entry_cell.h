#pragma once

#include "models/common/date_time.h"
#include "models/trade/trade_log_model.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvolo {

enum class TradeEntryCellType {
  mobileCell,  // a card
  desktopRow,  // one wide table row
};

// The texts and flags of one trade-log entry as its cell shows them.
struct TradeEntryTexts {
  QString actionLabel;   // "Buy", "Sell to Open", or the action as it came
  bool isBuy = false;    // green: the action is exactly "buy" (any case)
  QString date;          // "2026-02-01"
  bool isToday = false;  // same calendar day as `today`, in local time
  QString quantity;
  QString priceText;
  QString totalText;
  std::optional<QString> commissionText;  // none without a commission
  QString netText;       // total + commission for a buy, total - commission for a sell
  QString notes;         // empty: no notes row

  static TradeEntryTexts of(const TradeLog &entry, const DateTime &now);
  static QString actionLabelOf(const QString &action);
};

class TradeLogListModel : public RecordListModel<TradeLog> {
  Q_OBJECT
 public:
  using RecordListModel<TradeLog>::RecordListModel;

 protected:
  QString accessibleText(const TradeLog &entry) const override;
};

// Paints one TradeLog row of a TradeLogListModel in the layout its type
// names; the whole cell is the tap target.
class TradeEntryCellV2 : public RowPainter {
 public:
  explicit TradeEntryCellV2(TradeEntryCellType type, std::function<DateTime()> clock = {});

  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;

  TradeEntryCellType type() const { return type_; }

 private:
  void paintCard(QPainter &p, const QRectF &r, const TradeLog &entry, const RowPaint &row) const;
  void paintWideRow(QPainter &p, const QRectF &r, const TradeLog &entry, const RowPaint &row) const;

  TradeEntryCellType type_;
  std::function<DateTime()> clock_;
};

// The trade log's list: entries in the order given, one painted cell each;
// a tap (click or Enter) calls `onTap` with the entry.
class TradesLog : public RecordListView {
  Q_OBJECT
 public:
  TradesLog(TradeEntryCellType cellType, std::function<void(const TradeLog &)> onTap, QWidget *parent = nullptr);

  void setLogs(QList<TradeLog> logs);
  TradeLogListModel &logModel() { return model_; }

 private:
  TradeLogListModel model_;
  std::function<void(const TradeLog &)> onTap_;
};

}  // namespace tarvolo
