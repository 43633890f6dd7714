#pragma once

#include "features/heatmap/engine/retention_config.h"
#include "features/heatmap/engine/typed_bucket_buffer.h"
#include "features/heatmap/models/exchange_symbol_info.h"
#include "features/heatmap/models/heatmap_bucket.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tarvolo {

// One compaction pass of the stored buckets into their retention tiers,
// written into a second buffer a slice at a time, so that the event loop is
// never held for long: the source buffer stays whole (and readable, and
// appendable) until `finish` swaps the result in.
//
// Walking oldest to newest, buckets older than the maximum age are dropped;
// the others join the group of their tier's bucket length that holds their
// start. A group keeps the largest quantity of each bin (in first-seen order),
// the prices of its newest bucket, and its trades combined per bin. A bucket
// that fills its group alone (every young one-second bucket, and each one
// already at its tier's length) is copied as it is.
class BucketCompactor {
 public:
  using BubbleMap = std::map<std::int64_t, TradeBubbles>;

  BucketCompactor(const TypedBucketBuffer &source, std::unique_ptr<TypedBucketBuffer> target,
                  const RetentionConfig &retention, ExchangeSymbolInfo symbolInfo, std::int64_t nowMs,
                  std::int64_t maxAgeMs);

  // Handles buckets until about `binBudget` bins have been read; true when
  // every bucket of the source at the start has been handled.
  bool step(const BubbleMap &bubbles, int binBudget);
  bool isDone() const { return readIndex_ >= sourceEnd_; }

  // Copies the buckets appended to the source since the start, swaps the
  // result into `source` (which gives back its old arrays, kept as the next
  // pass's target) and rewrites `bubbles`. Call once `step` reported done.
  std::unique_ptr<TypedBucketBuffer> finish(TypedBucketBuffer &source, BubbleMap &bubbles);

  int sourceEnd() const { return sourceEnd_; }
  int readIndex() const { return readIndex_; }

 private:
  // Bin to slot of the open group, cleared in O(1) per group by a stamp.
  class BinIndex {
   public:
    void reset();
    // The slot of a bin, or `fresh` after storing it there.
    std::uint32_t findOrInsert(std::int32_t bin, std::uint32_t fresh);

   private:
    void rehash(std::size_t capacity);
    std::vector<std::int32_t> keys_;
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t stamp_ = 1;
    std::size_t used_ = 0;
  };

  void flush();
  void openGroup(std::int64_t start, std::int64_t length);

  const TypedBucketBuffer &source_;
  std::unique_ptr<TypedBucketBuffer> target_;
  const RetentionConfig &retention_;
  ExchangeSymbolInfo symbolInfo_;
  std::int64_t nowMs_;
  std::int64_t maxAgeMs_;
  int sourceEnd_;
  int readIndex_ = 0;

  bool groupOpen_ = false;
  std::int64_t groupStart_ = 0;
  std::int64_t groupLength_ = 0;
  float groupMid_ = 0;
  float groupBid_ = 0;
  float groupAsk_ = 0;
  std::vector<std::int32_t> groupBins_;
  std::vector<float> groupQuantities_;
  BinIndex groupIndex_;
  std::vector<std::pair<std::int64_t, TradeBubble>> groupBubbles_;  // bin, bubble
  bool groupHasBubbles_ = false;

  BubbleMap resultBubbles_;
  std::vector<std::int64_t> copiedStarts_;  // buckets copied unchanged: their live trades are kept
};

}  // namespace tarvolo
