#pragma once

#include "features/heatmap/models/exchange_symbol_info.h"
#include "features/heatmap/models/heatmap_bucket.h"
#include "features/heatmap/models/orderbook_records.h"
#include "features/heatmap/models/overlay_records.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace tarvolo {

struct OverlayConfig {
  int imbalanceLevels = 10;
  double largeOrderPercentile = 99.0;
  int sampleWindow = 300;
  int maxPoints = 10000;
};

// The indicator series computed once per closed bucket: the imbalance of the
// ten best levels per side, the cumulative volume delta of the trades, and
// the resting orders at or above the 99th percentile of recent bin sizes.
class OverlayManager {
 public:
  explicit OverlayManager(ExchangeSymbolInfo symbolInfo, OverlayConfig config = {});

  // Adds the points of a closed bucket. `bids` ascend and `asks` descend by
  // price, best last (the book's own order).
  void update(const HeatmapBucket &bucket, const PriceLevels &bids, const PriceLevels &asks);

  // The points whose timestamps lie in [startMs, endMs], in insertion order.
  std::vector<ImbalanceData> imbalanceInRange(std::int64_t startMs, std::int64_t endMs) const;
  std::vector<CVDData> cvdInRange(std::int64_t startMs, std::int64_t endMs) const;
  std::vector<LargeOrderData> largeOrdersInRange(std::int64_t startMs, std::int64_t endMs) const;

  // The bin size at and above which a bin is a large order (+infinity without samples).
  double largeOrderThreshold() const;
  void clear();

  double cumulativeDelta() const { return cumulativeDelta_; }
  int sampleCount() const { return sampleCount_; }
  std::size_t imbalanceCount() const { return imbalance_.size(); }
  std::size_t cvdCount() const { return cvd_.size(); }
  std::size_t largeOrderBucketCount() const { return largeOrders_.size(); }

 private:
  struct LargeOrderPoint {
    std::int64_t timestampMs = 0;
    std::vector<LargeOrderData> orders;
  };

  void addSample(double quantity);

  ExchangeSymbolInfo symbolInfo_;
  OverlayConfig config_;
  std::deque<ImbalanceData> imbalance_;
  std::deque<CVDData> cvd_;
  std::deque<LargeOrderPoint> largeOrders_;
  double cumulativeDelta_ = 0.0;
  std::vector<double> samples_;
  mutable std::vector<double> scratch_;
  int sampleCount_ = 0;
  int sampleHead_ = 0;
};

}  // namespace tarvolo
