#pragma once

#include "features/heatmap/models/heatmap_bucket.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

namespace tarvolo {

// The stored buckets of the heatmap, column-wise in flat arrays allocated once
// at construction: per bucket its start, duration, mid, best bid and best ask,
// and the bins of all buckets in one shared pair of arrays (compressed sparse
// rows: bucket i owns the bin slots binOffsets[i] .. binOffsets[i + 1]).
// Appending writes numbers only; reads of a window are views into the arrays.
//
// Quantities and prices keep the precision of a 32-bit float; NaN stands for
// a missing price. Buckets are appended in time order, so `timestamps` is
// ascending and every search is a bisection.
class TypedBucketBuffer {
 public:
  static constexpr int kDefaultBucketCapacity = 50000;
  static constexpr int kDefaultBinCapacity = 5000000;

  // The bins of one stored bucket, in stored order.
  struct BinsView {
    std::span<const std::int32_t> bins;
    std::span<const float> quantities;
    std::size_t size() const { return bins.size(); }
  };

  explicit TypedBucketBuffer(int bucketCapacity = kDefaultBucketCapacity, int binCapacity = kDefaultBinCapacity);

  int bucketCapacity() const { return bucketCapacity_; }
  int binCapacity() const { return binCapacity_; }
  int length() const { return length_; }
  int binCount() const { return binCount_; }
  bool isEmpty() const { return length_ == 0; }
  int freeBinSlots() const { return binCapacity_ - binCount_; }

  // Stores a bucket; false, with nothing changed, when the bucket slots are
  // all taken or its bins do not fit.
  bool append(std::int64_t timestampMs, std::int64_t durationMs, std::optional<double> midPrice,
              std::optional<double> bestBid, std::optional<double> bestAsk, std::span<const BinQuantity> bins);
  // The same from stored columns (compaction, copies between buffers).
  bool appendColumns(std::int64_t timestampMs, std::int64_t durationMs, float midPrice, float bestBid, float bestAsk,
                     std::span<const std::int32_t> bins, std::span<const float> quantities);

  // Index errors name "bucketIndex" (std::out_of_range).
  std::int64_t timestampMsAt(int index) const;
  std::int64_t durationMsAt(int index) const;
  // None for NaN or an index outside the buffer.
  std::optional<double> midPriceAt(int index) const { return priceAt(midPrices_.get(), index); }
  std::optional<double> bestBidAt(int index) const { return priceAt(bestBids_.get(), index); }
  std::optional<double> bestAskAt(int index) const { return priceAt(bestAsks_.get(), index); }
  // Raw columns of one bucket (NaN for none), for copies.
  float rawMidPrice(int index) const { return midPrices_[index]; }
  float rawBestBid(int index) const { return bestBids_[index]; }
  float rawBestAsk(int index) const { return bestAsks_[index]; }

  // A view of a bucket's bins; empty for an index outside the buffer.
  BinsView binsView(int index) const;
  // A new bin list of a bucket; empty for an index outside the buffer.
  BinQuantities binsAt(int index) const;

  // (first, last) indices of the buckets that overlap [startMs, endMs]; a
  // bucket ending exactly at startMs counts.
  std::optional<std::pair<int, int>> indexRange(std::int64_t startMs, std::int64_t endMs) const;
  // The index of the bucket that starts exactly at `timestampMs`.
  std::optional<int> indexOfTimestamp(std::int64_t timestampMs) const;

  // Removes the n oldest buckets in place. n of 0 or less does nothing; n at
  // least `length` empties the buffer.
  void dropOldest(int n);
  void clear();

  // Exchanges the contents (and capacities) with another buffer.
  void swap(TypedBucketBuffer &other) noexcept;

 private:
  std::optional<double> priceAt(const float *column, int index) const;
  int lowerBound(std::int64_t timestampMs, int from) const;

  int bucketCapacity_;
  int binCapacity_;
  int length_ = 0;
  int binCount_ = 0;
  std::unique_ptr<std::int64_t[]> timestamps_;
  std::unique_ptr<std::int32_t[]> durations_;
  std::unique_ptr<std::int32_t[]> binOffsets_;
  std::unique_ptr<std::int32_t[]> binIndices_;
  std::unique_ptr<float[]> binQuantities_;
  std::unique_ptr<float[]> midPrices_;
  std::unique_ptr<float[]> bestBids_;
  std::unique_ptr<float[]> bestAsks_;
};

}  // namespace tarvolo
