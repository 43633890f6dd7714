/*
 * Derives three time series from finished buckets: book imbalance, cumulative trade delta and
 * unusually large resting orders. `update` computes them in turn and trims them to the configured
 * length, and the range queries copy out the points inside a time window. The large-order
 * threshold is a percentile of a ring of recent bin quantities, so it adapts to the book and
 * depends on the order in which buckets are fed.
 */
#include "features/heatmap/engine/overlay_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo {

namespace {

// Writes a point for a timestamp: a present timestamp keeps its place.
template <class Series, class Point>
void putPoint(Series &series, Point point) {
  // Searches from the newest end, where a repeated timestamp is normally found at once.
  for (auto it = series.rbegin(); it != series.rend(); ++it) {
    if (it->timestampMs == point.timestampMs) {
      *it = std::move(point);
      return;
    }
    if (it->timestampMs < point.timestampMs) break;  // series written in time order
  }
  series.push_back(std::move(point));
}

template <class Series>
void trimSeries(Series &series, int maxPoints) {
  while (static_cast<int>(series.size()) > maxPoints) series.pop_front();
}

// Both ends of the range are inclusive.
template <class Series, class F>
void forEachInRange(const Series &series, std::int64_t startMs, std::int64_t endMs, F &&f) {
  for (const auto &point : series)
    if (point.timestampMs >= startMs && point.timestampMs <= endMs) f(point);
}

}  // namespace

// The sample ring has at least one slot, even for a window of 0 or below, because `addSample`
// takes a modulo by its size.
OverlayManager::OverlayManager(ExchangeSymbolInfo symbolInfo, OverlayConfig config)
    : symbolInfo_(std::move(symbolInfo)),
      config_(config),
      samples_(static_cast<std::size_t>(std::max(1, config.sampleWindow)), 0.0) {
  scratch_.reserve(samples_.size());
}

void OverlayManager::update(const HeatmapBucket &bucket, const PriceLevels &bids, const PriceLevels &asks) {
  const bool hasTouch = bucket.bestBid.has_value() && bucket.bestAsk.has_value();
  // 1. Imbalance of the best levels (the best are at the back of each side).
  if (hasTouch) {
    double bidSum = 0.0;
    double askSum = 0.0;
    // A negative setting becomes 0 here; cast directly, it would turn into a huge unsigned count.
    const auto levels = static_cast<std::size_t>(std::max(0, config_.imbalanceLevels));
    for (std::size_t i = 0; i < levels && i < bids.size(); ++i) bidSum += bids[bids.size() - 1 - i].quantity;
    for (std::size_t i = 0; i < levels && i < asks.size(); ++i) askSum += asks[asks.size() - 1 - i].quantity;
    const double total = bidSum + askSum;
    // Bids of 30 against asks of 10 give 20 / 40 = 0.5. An empty total gives 0 instead of a
    // division by zero.
    putPoint(imbalance_, ImbalanceData{bucket.timestampMs, total > 0.0 ? (bidSum - askSum) / total : 0.0});
  }
  // 2. Cumulative volume delta.
  if (!bucket.trades.empty()) {
    double buy = 0.0;
    double sell = 0.0;
    for (const TradeBubble &bubble : bucket.trades) {
      buy += bubble.buy;
      sell += bubble.sell;
    }
    const double delta = buy - sell;
    // The running total is kept apart from the series, so trimming old points does not change it.
    cumulativeDelta_ += delta;
    putPoint(cvd_, CVDData{bucket.timestampMs, delta, cumulativeDelta_});
  }
  // 3. Large orders against the threshold of the samples held before this bucket.
  if (hasTouch) {
    // Taken before `addSample` runs, so a bucket is not measured against its own quantities. For
    // the first samples the threshold is infinite and no finite quantity is flagged.
    const double threshold = largeOrderThreshold();
    LargeOrderPoint point{bucket.timestampMs, {}};
    const double bestBid = *bucket.bestBid;
    for (const BinQuantity &entry : bucket.priceBins) {
      if (entry.quantity >= threshold) {
        const double price = symbolInfo_.binToPrice(entry.bin);
        // The last field marks the bid side, told by the price alone, as the bins carry no side.
        point.orders.push_back(LargeOrderData{bucket.timestampMs, price, entry.quantity, price <= bestBid});
      }
    }
    // The ring takes an even stride over all of the bucket's bins, so it sees
    // both sides of the book and not only the far end of the asks.
    const std::size_t n = bucket.priceBins.size();
    const std::size_t window = samples_.size();
    if (n <= window) {
      for (const BinQuantity &entry : bucket.priceBins) addSample(entry.quantity);
    } else {
      // With 1000 bins and a window of 400, k = 0, 1, 2 and 399 pick bins 0, 2, 5 and 997. This
      // replaces the whole ring.
      for (std::size_t k = 0; k < window; ++k) addSample(bucket.priceBins[k * n / window].quantity);
    }
    if (!point.orders.empty()) putPoint(largeOrders_, std::move(point));
  }
  trimSeries(imbalance_, config_.maxPoints);
  trimSeries(cvd_, config_.maxPoints);
  trimSeries(largeOrders_, config_.maxPoints);
}

// Once the ring is full, the oldest sample is overwritten.
void OverlayManager::addSample(double quantity) {
  samples_[static_cast<std::size_t>(sampleHead_)] = quantity;
  sampleHead_ = (sampleHead_ + 1) % static_cast<int>(samples_.size());
  if (sampleCount_ < static_cast<int>(samples_.size())) ++sampleCount_;
}

double OverlayManager::largeOrderThreshold() const {
  if (sampleCount_ == 0) return std::numeric_limits<double>::infinity();
  // Until the ring is full, its samples occupy the front, so the first `sampleCount_` slots are
  // the valid ones. They are copied because `nth_element` reorders its input, which would break
  // the ring's age order.
  scratch_.assign(samples_.begin(), samples_.begin() + sampleCount_);
  const long n = sampleCount_;
  // With 200 samples and a percentile of 95, 199 * 0.95 = 189.05 gives index 189. The cap holds
  // the index inside the samples for a percentile above 100.
  const long index = std::min(n - 1, std::lround(static_cast<double>(n - 1) * config_.largeOrderPercentile / 100.0));
  std::nth_element(scratch_.begin(), scratch_.begin() + index, scratch_.end());
  return scratch_[static_cast<std::size_t>(index)];
}

std::vector<ImbalanceData> OverlayManager::imbalanceInRange(std::int64_t startMs, std::int64_t endMs) const {
  std::vector<ImbalanceData> out;
  forEachInRange(imbalance_, startMs, endMs, [&](const ImbalanceData &p) { out.push_back(p); });
  return out;
}

std::vector<CVDData> OverlayManager::cvdInRange(std::int64_t startMs, std::int64_t endMs) const {
  std::vector<CVDData> out;
  forEachInRange(cvd_, startMs, endMs, [&](const CVDData &p) { out.push_back(p); });
  return out;
}

std::vector<LargeOrderData> OverlayManager::largeOrdersInRange(std::int64_t startMs, std::int64_t endMs) const {
  std::vector<LargeOrderData> out;
  // The time test applies to a whole point; its orders are then appended to one flat list.
  forEachInRange(largeOrders_, startMs, endMs,
                 [&](const LargeOrderPoint &p) { out.insert(out.end(), p.orders.begin(), p.orders.end()); });
  return out;
}

void OverlayManager::clear() {
  imbalance_.clear();
  cvd_.clear();
  largeOrders_.clear();
  cumulativeDelta_ = 0.0;
  // The old quantities stay in the ring but are out of reach at count 0. The head must return to 0
  // too, so that filling starts at the front again.
  sampleCount_ = 0;
  sampleHead_ = 0;
}

}  // namespace tarvolo
