#pragma once

#include "widgets/trading/trade_rows/trade_row_format.h"
#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/market/candle_model.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <functional>
#include <vector>

namespace tarvolo {

// The three width classes of a public-trades card.
enum class RecentCardWidth { compact, narrow, wide };

struct RecentTradeCardLayout {
  RecentCardWidth widthClass = RecentCardWidth::wide;
  TradeDateForm dateForm = TradeDateForm::full;
  double gap = 12;
  double tickerColumn = 92;
  double insiderRightColumn = 124;
  double senateRightColumn = 136;
  double badgePadding = 10;
  ShareUnits shareUnits = ShareUnits::full;
  double sparkWidth = 80;  // the sparkline's box, 28 high
  bool panelNarrow = false;   // the ticker panel centred
  bool panelCompact = false;
  bool operator==(const RecentTradeCardLayout &) const = default;
};

// Below 360 compact, below 430 narrow, else wide (the card's own width).
RecentTradeCardLayout recentTradeCardLayout(double cardWidth);

// Where a feed's card finds its ticker's candles (none while unknown) and
// the shimmer's offset for a loading sparkline.
struct RecentCardSources {
  std::function<const std::vector<Candle> *(const QString &ticker)> candles;
  std::function<double()> shimmerOffset;
};

// The cards of the two feeds, painted in a list view: 16 either side, 8
// between cards.
class RecentInsiderCardPainter : public RowPainter {
 public:
  RecentInsiderCardPainter(const RecordListModel<InsiderTrading> *model, RecentCardSources sources);
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;

 private:
  const RecordListModel<InsiderTrading> *model_;
  RecentCardSources sources_;
};

class RecentSenateCardPainter : public RowPainter {
 public:
  RecentSenateCardPainter(const RecordListModel<CongressionalTrading> *model, RecentCardSources sources);
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;

 private:
  const RecordListModel<CongressionalTrading> *model_;
  RecentCardSources sources_;
};

// The card's rectangle inside its row.
QRectF recentTradeCardRect(const QRectF &row);

}  // namespace tarvolo
