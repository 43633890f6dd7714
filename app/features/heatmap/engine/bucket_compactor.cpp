/*
 * Merges old buckets into coarser time groups over several `step` calls, completed by `finish`. A
 * step reads source buckets in order into the one open group, whose bins are numbered by a stamped
 * hash table; `flush` writes that group to the target when a bucket outside it arrives or the
 * source is used up. The open group and read position are members, so a pass can pause between two
 * buckets and resume. Bubbles travel separately, in a result map that `finish` completes.
 */
#include "features/heatmap/engine/bucket_compactor.h"

#include "features/heatmap/models/heatmap_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tarvolo {

// --- BinIndex -----------------------------------------------------------------

void BucketCompactor::BinIndex::reset() {
  used_ = 0;
  // Raising the stamp makes the old cells stale without touching them. When it wraps to 0, the
  // mark of an unused cell, the array is wiped and counting restarts at 1.
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
}

// `capacity` must be a power of two, since the mask replaces a modulo. Stale cells are left
// behind.
void BucketCompactor::BinIndex::rehash(std::size_t capacity) {
  std::vector<std::int32_t> keys(capacity);
  std::vector<std::uint32_t> slots(capacity);
  std::vector<std::uint32_t> stamps(capacity, 0u);
  const std::size_t mask = capacity - 1;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (stamps_[i] != stamp_) continue;
    std::size_t h = (static_cast<std::uint32_t>(keys_[i]) * 2654435761u) & mask;
    while (stamps[h] == stamp_) h = (h + 1) & mask;
    keys[h] = keys_[i];
    slots[h] = slots_[i];
    stamps[h] = stamp_;
  }
  keys_.swap(keys);
  slots_.swap(slots);
  stamps_.swap(stamps);
}

std::uint32_t BucketCompactor::BinIndex::findOrInsert(std::int32_t bin, std::uint32_t fresh) {
  // Keeps the table at most half full, so the probe below always meets a free cell. The first call
  // allocates 4096 cells; with 2048 in use, the next call doubles them to 8192.
  if ((used_ + 1) * 2 > keys_.size()) rehash(std::max<std::size_t>(4096, keys_.size() * 2));
  const std::size_t mask = keys_.size() - 1;
  // The multiplier is odd, so in a table of 4096 cells 4096 consecutive bins start at 4096
  // different cells.
  std::size_t h = (static_cast<std::uint32_t>(bin) * 2654435761u) & mask;
  while (stamps_[h] == stamp_) {
    if (keys_[h] == bin) return slots_[h];
    h = (h + 1) & mask;
  }
  stamps_[h] = stamp_;
  keys_[h] = bin;
  slots_[h] = fresh;
  ++used_;
  return fresh;
}

// --- BucketCompactor ------------------------------------------------------------

BucketCompactor::BucketCompactor(const TypedBucketBuffer &source, std::unique_ptr<TypedBucketBuffer> target,
                                 const RetentionConfig &retention, ExchangeSymbolInfo symbolInfo, std::int64_t nowMs,
                                 std::int64_t maxAgeMs)
    : source_(source),
      target_(std::move(target)),
      retention_(retention),
      symbolInfo_(std::move(symbolInfo)),
      nowMs_(nowMs),
      maxAgeMs_(maxAgeMs),
      sourceEnd_(source.length()) {
  // A recycled target is kept only if it is at least as large as the source in both capacities.
  if (!target_ || target_->bucketCapacity() < source.bucketCapacity() || target_->binCapacity() < source.binCapacity())
    target_ = std::make_unique<TypedBucketBuffer>(source.bucketCapacity(), source.binCapacity());
  target_->clear();
}

// The prices are not reset here: `step` sets them from the bucket that opened the group.
void BucketCompactor::openGroup(std::int64_t start, std::int64_t length) {
  groupOpen_ = true;
  groupStart_ = start;
  groupLength_ = length;
  groupBins_.clear();
  groupQuantities_.clear();
  groupIndex_.reset();
  groupBubbles_.clear();
  groupHasBubbles_ = false;
}

void BucketCompactor::flush() {
  if (!groupOpen_) return;
  groupOpen_ = false;
  if (!target_->appendColumns(groupStart_, groupLength_, groupMid_, groupBid_, groupAsk_, groupBins_, groupQuantities_))
    return;  // cannot happen: a pass never writes more than it reads
  if (groupHasBubbles_) {
    TradeBubbles bubbles;
    bubbles.reserve(groupBubbles_.size());
    for (const auto &entry : groupBubbles_) bubbles.push_back(entry.second);
    resultBubbles_[groupStart_] = std::move(bubbles);
  }
}

bool BucketCompactor::step(const BubbleMap &bubbles, int binBudget) {
  int read = 0;
  // The budget is tested between buckets, so a bucket is never split and the last one may overrun
  // it. With a budget of 1000, buckets of 400 bins cost 401 each and three are read (1203).
  while (readIndex_ < sourceEnd_ && read < binBudget) {
    const int i = readIndex_++;
    const std::int64_t t = source_.timestampMsAt(i);
    const std::int64_t age = heatmapread::saturatingSub(nowMs_, t);
    if (age > maxAgeMs_) continue;
    // At least 1, as the next line divides by it. With c = 60000, a start of 125000 falls in the
    // group at 120000.
    const std::int64_t c = std::max<std::int64_t>(1, retention_.tierFor(age).bucketDuration.count());
    const std::int64_t g = (t / c) * c;
    const TypedBucketBuffer::BinsView bins = source_.binsView(i);
    // The extra 1 makes a bucket without bins use up budget too.
    read += static_cast<int>(bins.size()) + 1;
    const std::int64_t duration = source_.durationMsAt(i);
    if (!groupOpen_ || groupStart_ != g || groupLength_ != c) {
      // The open group goes out before a copied bucket or a new group, which keeps the target in
      // time order.
      flush();
      if (g == t && duration == c) {
        // The bucket fills its group alone: copied as it is.
        target_->appendColumns(t, duration, source_.rawMidPrice(i), source_.rawBestBid(i), source_.rawBestAsk(i), bins.bins,
                               bins.quantities);
        copiedStarts_.push_back(t);
        continue;
      }
      openGroup(g, c);
    }
    for (std::size_t k = 0; k < bins.size(); ++k) {
      // `fresh` is the slot a new bin would get. Getting it back means the bin was just inserted,
      // since known bins have smaller slots; the two arrays must then grow together.
      const auto fresh = static_cast<std::uint32_t>(groupBins_.size());
      const std::uint32_t slot = groupIndex_.findOrInsert(bins.bins[k], fresh);
      if (slot == fresh) {
        groupBins_.push_back(bins.bins[k]);
        groupQuantities_.push_back(bins.quantities[k]);
      } else if (bins.quantities[k] > groupQuantities_[slot]) {
        groupQuantities_[slot] = bins.quantities[k];
      }
    }
    groupMid_ = source_.rawMidPrice(i);
    groupBid_ = source_.rawBestBid(i);
    groupAsk_ = source_.rawBestAsk(i);
    // Trades are looked up by the bucket's own start, not by the group's.
    const auto found = bubbles.find(t);
    if (found != bubbles.end()) {
      for (const TradeBubble &bubble : found->second) {
        // A bubble whose price has no bin under the current tick is left out.
        const std::optional<std::int32_t> bin = symbolInfo_.storedBinOf(bubble.price);
        if (!bin) continue;
        auto it = std::find_if(groupBubbles_.begin(), groupBubbles_.end(), [&](const auto &e) { return e.first == *bin; });
        if (it == groupBubbles_.end()) {
          groupBubbles_.emplace_back(*bin, bubble);
        } else {
          it->second.combine(bubble);
        }
        groupHasBubbles_ = true;
      }
    }
  }
  // Writes the last group, which no later bucket would push out. Before the end, the group stays
  // open for the next call.
  if (readIndex_ >= sourceEnd_) flush();
  return isDone();
}

std::unique_ptr<TypedBucketBuffer> BucketCompactor::finish(TypedBucketBuffer &source, BubbleMap &bubbles) {
  if (!isDone()) throw std::logic_error("compaction finished before its last step");
  // Buckets appended while the pass ran follow unchanged, with their trades.
  const std::int64_t firstNewer =
      sourceEnd_ < source.length() ? source.timestampMsAt(sourceEnd_) : std::numeric_limits<std::int64_t>::max();
  for (int i = sourceEnd_; i < source.length(); ++i) {
    const TypedBucketBuffer::BinsView bins = source.binsView(i);
    if (!target_->appendColumns(source.timestampMsAt(i), source.durationMsAt(i), source.rawMidPrice(i), source.rawBestBid(i),
                                source.rawBestAsk(i), bins.bins, bins.quantities))
      break;
  }
  // Copied buckets and the newer ones keep their current trades (a late trade
  // may have joined them during the pass).
  BubbleMap result = std::move(resultBubbles_);
  for (const std::int64_t start : copiedStarts_) {
    const auto it = bubbles.find(start);
    if (it != bubbles.end()) result[start] = it->second;
  }
  // Without newer buckets `firstNewer` is the largest 64-bit value, far beyond real timestamps.
  for (auto it = bubbles.lower_bound(firstNewer); it != bubbles.end(); ++it) result[it->first] = it->second;
  bubbles = std::move(result);
  source.swap(*target_);
  // Leaves `target_` null, so this object serves one pass only.
  return std::move(target_);
}

}  // namespace tarvolo
