/*
 * Folds trades into per-bin bubbles and joins two consecutive buckets into one longer bucket. A
 * single trade is first made into a bubble, and adding a trade or a whole bubble then runs through
 * the same combining step, so the weighted mean is computed in one place. Merging builds a new
 * bucket and leaves both inputs untouched.
 */
#include "features/heatmap/models/heatmap_bucket.h"

#include "features/heatmap/models/trade_event.h"

#include "models/common/number_text.h"

#include <unordered_map>

namespace tarvolo {

namespace {
QString bucketNumberText(double value) { return QString::fromStdString(shortestDoubleText(value)); }
}  // namespace

TradeBubble TradeBubble::of(const TradeEvent &trade) {
  TradeBubble b;
  b.price = trade.price;
  b.quantity = trade.quantity;
  // When the buyer was the maker, the seller took the liquidity, so the trade counts as a sale and
  // its net is negative.
  b.net = trade.isBuyerMaker ? -trade.quantity : trade.quantity;
  b.buy = trade.isBuyerMaker ? 0.0 : trade.quantity;
  b.sell = trade.isBuyerMaker ? trade.quantity : 0.0;
  b.count = 1;
  return b;
}

void TradeBubble::add(const TradeEvent &trade) { combine(of(trade)); }

void TradeBubble::combine(const TradeBubble &other) {
  // With 2 at 100 joined by 6 at 104, the price becomes (200 + 624) / 8 = 103.
  const double total = quantity + other.quantity;
  // Two empty bubbles keep the first price rather than dividing by zero.
  if (total != 0.0) price = (price * quantity + other.price * other.quantity) / total;
  // Replaced only after the price is computed, because the mean is weighted by the old quantity.
  quantity = total;
  net += other.net;
  buy += other.buy;
  sell += other.sell;
  count += other.count;
}

QString TradeBubble::toString() const {
  return QStringLiteral("TradeBubble(price: ") + bucketNumberText(price) + QStringLiteral(", qty: ") +
         bucketNumberText(quantity) + QStringLiteral(", net: ") + bucketNumberText(net) + QStringLiteral(", buy: ") +
         bucketNumberText(buy) + QStringLiteral(", sell: ") + bucketNumberText(sell) + QLatin1Char(')');
}

HeatmapBucket HeatmapBucket::mergeWith(const HeatmapBucket &later) const {
  HeatmapBucket merged;
  merged.timestampMs = timestampMs;
  merged.durationMs = durationMs + later.durationMs;
  merged.priceBins = priceBins;
  // Holds positions rather than pointers, which would dangle when the vector grows.
  std::unordered_map<std::int32_t, std::size_t> slot;
  slot.reserve(priceBins.size() + later.priceBins.size());
  for (std::size_t i = 0; i < merged.priceBins.size(); ++i) slot.emplace(merged.priceBins[i].bin, i);
  for (const BinQuantity &entry : later.priceBins) {
    // The size before the push is the position a new entry takes; for a known bin emplace changes
    // nothing and returns the existing position.
    const auto [it, inserted] = slot.emplace(entry.bin, merged.priceBins.size());
    if (inserted) {
      merged.priceBins.push_back(entry);
    } else if (entry.quantity > merged.priceBins[it->second].quantity) {
      merged.priceBins[it->second].quantity = entry.quantity;
    }
  }
  merged.trades = trades;
  merged.trades.insert(merged.trades.end(), later.trades.begin(), later.trades.end());
  // Each price falls back on its own, so the result may pair a later bid with an earlier ask.
  merged.midPrice = later.midPrice ? later.midPrice : midPrice;
  merged.bestBid = later.bestBid ? later.bestBid : bestBid;
  merged.bestAsk = later.bestAsk ? later.bestAsk : bestAsk;
  return merged;
}

double HeatmapBucket::quantityAt(std::int32_t bin) const {
  for (const BinQuantity &entry : priceBins)
    if (entry.bin == bin) return entry.quantity;
  return 0.0;
}

QString HeatmapBucket::toString() const {
  return QStringLiteral("HeatmapBucket(ts: %1, bins: %2, trades: %3)").arg(timestampMs).arg(priceBins.size()).arg(trades.size());
}

}  // namespace tarvolo
