#include "widgets/trading/trades_list/trade_cell_texts.h"

#include "widgets/trading/strategy_cell.h"
#include "strategies/strategy.h"

namespace tarvolo::trade_cells {

namespace {

QString amount(double value) { return QString::number(value, 'f', 2); }

}  // namespace

CellTexts cellTextsOf(const Trade &trade, const DateTime &now) {
  CellTexts p;
  std::unique_ptr<Strategy> strategy;
  if (trade.strategyType) strategy = Strategy::fromId(*trade.strategyType);
  if (strategy) {
    p.picturePath = strategy->imagePath();
    p.pictureLetters = strategyInitials(strategy->id);
    p.isShort = strategy->isShort;
  }
  if (trade.strategyName) {
    p.strategyName = *trade.strategyName;
  } else if (strategy) {
    p.strategyName = strategy->displayName();
  }
  p.underlying = trade.ticker + QStringLiteral(", ");
  std::optional<double> price = trade.underlyingPriceAtEntry;
  if (!price && trade.company) price = trade.company->currentPrice;
  if (price) p.underlying += QStringLiteral("$") + amount(*price);
  // The trade's rating points, the "Total points" its details show.
  p.pointsValue = amount(trade.getBestTradeRating().points);
  p.premium = QStringLiteral("$") + amount(trade.entryPrice);
  p.premiumWord = p.isShort ? QStringLiteral("credit") : QStringLiteral("debit");
  p.expiration = trade.expiryLabel(now);
  // Only a trade the scan checked and found wanting carries the tag: an
  // absent isOK means it was never checked.
  p.isBad = trade.isOK == false;
  p.hasLegs = !trade.legs.empty();
  return p;
}

}  // namespace tarvolo::trade_cells
