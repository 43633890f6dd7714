#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace tarvolo {

struct TradeEvent;

// Whether a quantity is one the stored buckets can hold: positive and within a
// 32-bit float (a larger one is as meaningless to the colour scale as infinity).
constexpr bool isStorableQuantity(double quantity) {
  return quantity > 0.0 && quantity <= static_cast<double>(std::numeric_limits<float>::max());
}

// One price bin's resting quantity.
struct BinQuantity {
  std::int32_t bin = 0;
  double quantity = 0.0;
  bool operator==(const BinQuantity &) const = default;
};

// Bin to quantity, in insertion order (each bin at most once).
using BinQuantities = std::vector<BinQuantity>;

// The trades of one price bin within a bucket.
struct TradeBubble {
  double price = 0.0;     // volume-weighted mean price
  double quantity = 0.0;  // total traded
  double net = 0.0;       // buy minus sell
  double buy = 0.0;
  double sell = 0.0;
  int count = 0;

  static TradeBubble of(const TradeEvent &trade);
  // Adds one trade (the price becomes the volume-weighted mean).
  void add(const TradeEvent &trade);
  // Adds another bubble of the same bin.
  void combine(const TradeBubble &other);
  QString toString() const;
  bool operator==(const TradeBubble &) const = default;
};

using TradeBubbles = std::vector<TradeBubble>;

// One second (or, after compaction, one tier bucket) of the book.
struct HeatmapBucket {
  std::int64_t timestampMs = 0;
  std::int64_t durationMs = 1000;
  BinQuantities priceBins;
  std::optional<double> midPrice;
  std::optional<double> bestBid;
  std::optional<double> bestAsk;
  TradeBubbles trades;

  // This bucket followed by `later`: bins keep the larger quantity, bubbles
  // are listed one after the other, durations add up, prices are the later
  // bucket's where it has them.
  HeatmapBucket mergeWith(const HeatmapBucket &later) const;
  // The quantity of a bin, or 0.
  double quantityAt(std::int32_t bin) const;
  QString toString() const;
  bool operator==(const HeatmapBucket &) const = default;
};

// The window that the chart hands to its painters.
struct HeatmapViewport {
  std::int64_t startTimeMs = 0;
  std::int64_t endTimeMs = 0;
  double minPrice = 0.0;
  double maxPrice = 0.0;
  double tickSize = 0.01;
  bool operator==(const HeatmapViewport &) const = default;
};

}  // namespace tarvolo
