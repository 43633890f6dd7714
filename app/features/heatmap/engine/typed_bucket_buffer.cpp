/*
 * Stores buckets as parallel columns allocated at construction, with the bins of all buckets
 * packed end to end in two shared columns. Bucket i owns the bins from binOffsets_[i] up to, but
 * not including, binOffsets_[i + 1]. Appending writes at the end and refuses once either capacity
 * is spent; dropping the oldest buckets moves the rest down to make room. The time searches are
 * binary, so callers must append in ascending timestamp order, which is not checked here.
 */
#include "features/heatmap/engine/typed_bucket_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tarvolo {

namespace {
// NaN marks a missing price in the float columns; priceAt turns it back into nullopt.
float toStoredPrice(std::optional<double> price) {
  return price ? static_cast<float>(*price) : std::numeric_limits<float>::quiet_NaN();
}

// Clamped to 32 bits, so a duration above 2147483647 ms is held at that limit instead of wrapping.
std::int32_t toStoredDuration(std::int64_t durationMs) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(durationMs, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

TypedBucketBuffer::TypedBucketBuffer(int bucketCapacity, int binCapacity)
    : bucketCapacity_(std::max(0, bucketCapacity)),
      binCapacity_(std::max(0, binCapacity)),
      timestamps_(std::make_unique_for_overwrite<std::int64_t[]>(static_cast<std::size_t>(bucketCapacity_))),
      durations_(std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(bucketCapacity_))),
      binOffsets_(std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(bucketCapacity_) + 1)),
      binIndices_(std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(binCapacity_))),
      binQuantities_(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(binCapacity_))),
      midPrices_(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(bucketCapacity_))),
      bestBids_(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(bucketCapacity_))),
      bestAsks_(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(bucketCapacity_))) {
  binOffsets_[0] = 0;
}

bool TypedBucketBuffer::append(std::int64_t timestampMs, std::int64_t durationMs, std::optional<double> midPrice,
                               std::optional<double> bestBid, std::optional<double> bestAsk,
                               std::span<const BinQuantity> bins) {
  if (length_ >= bucketCapacity_) return false;
  // Both checks come before the first write, so a refused bucket leaves the buffer unchanged. Bins
  // are taken whole or not at all: with 95 of 100 slots used, a bucket of 6 bins is refused.
  if (bins.size() > static_cast<std::size_t>(binCapacity_ - binCount_)) return false;
  const int i = length_;
  timestamps_[i] = timestampMs;
  durations_[i] = toStoredDuration(durationMs);
  midPrices_[i] = toStoredPrice(midPrice);
  bestBids_[i] = toStoredPrice(bestBid);
  bestAsks_[i] = toStoredPrice(bestAsk);
  binOffsets_[i] = binCount_;
  std::int32_t *indices = binIndices_.get() + binCount_;
  float *quantities = binQuantities_.get() + binCount_;
  for (std::size_t k = 0; k < bins.size(); ++k) {
    indices[k] = bins[k].bin;
    quantities[k] = static_cast<float>(bins[k].quantity);
  }
  binCount_ += static_cast<int>(bins.size());
  // Closes this bucket's run of bins; the next append starts from the same value.
  binOffsets_[i + 1] = binCount_;
  ++length_;
  return true;
}

// Prices are stored as given, so the caller passes NaN for a missing one.
bool TypedBucketBuffer::appendColumns(std::int64_t timestampMs, std::int64_t durationMs, float midPrice, float bestBid,
                                      float bestAsk, std::span<const std::int32_t> bins,
                                      std::span<const float> quantities) {
  if (length_ >= bucketCapacity_) return false;
  if (bins.size() != quantities.size() || bins.size() > static_cast<std::size_t>(binCapacity_ - binCount_)) return false;
  const int i = length_;
  timestamps_[i] = timestampMs;
  durations_[i] = toStoredDuration(durationMs);
  midPrices_[i] = midPrice;
  bestBids_[i] = bestBid;
  bestAsks_[i] = bestAsk;
  binOffsets_[i] = binCount_;
  // An empty span may hold a null pointer, which memmove must not be given even for zero bytes.
  if (!bins.empty()) {
    std::memmove(binIndices_.get() + binCount_, bins.data(), bins.size_bytes());
    std::memmove(binQuantities_.get() + binCount_, quantities.data(), quantities.size_bytes());
  }
  binCount_ += static_cast<int>(bins.size());
  binOffsets_[i + 1] = binCount_;
  ++length_;
  return true;
}

std::int64_t TypedBucketBuffer::timestampMsAt(int index) const {
  if (index < 0 || index >= length_) throw std::out_of_range("bucketIndex out of range: " + std::to_string(index));
  return timestamps_[index];
}

std::int64_t TypedBucketBuffer::durationMsAt(int index) const {
  if (index < 0 || index >= length_) throw std::out_of_range("bucketIndex out of range: " + std::to_string(index));
  return durations_[index];
}

std::optional<double> TypedBucketBuffer::priceAt(const float *column, int index) const {
  if (index < 0 || index >= length_ || std::isnan(column[index])) return std::nullopt;
  return static_cast<double>(column[index]);
}

// The spans point into the buffer's own columns, so they must not be used across dropOldest, which
// moves other bins under them. An index out of range gives an empty view, where the timestamp and
// duration getters throw.
TypedBucketBuffer::BinsView TypedBucketBuffer::binsView(int index) const {
  if (index < 0 || index >= length_) return {};
  const int from = binOffsets_[index];
  const auto count = static_cast<std::size_t>(binOffsets_[index + 1] - from);
  return {{binIndices_.get() + from, count}, {binQuantities_.get() + from, count}};
}

// The result is an independent copy, but its quantities have only the precision of the stored
// floats.
BinQuantities TypedBucketBuffer::binsAt(int index) const {
  const BinsView view = binsView(index);
  BinQuantities bins(view.size());
  for (std::size_t k = 0; k < view.size(); ++k) bins[k] = {view.bins[k], static_cast<double>(view.quantities[k])};
  return bins;
}

int TypedBucketBuffer::lowerBound(std::int64_t timestampMs, int from) const {
  return static_cast<int>(std::lower_bound(timestamps_.get() + from, timestamps_.get() + length_, timestampMs) -
                          timestamps_.get());
}

// Finds the buckets that touch the closed range, including those that began before it. With starts
// 0, 1000 and 2000, each lasting 1000, the range 1500 to 2500 first finds index 2, steps back to 1
// because that bucket ends at 2000, and yields 1 to 2.
std::optional<std::pair<int, int>> TypedBucketBuffer::indexRange(std::int64_t startMs, std::int64_t endMs) const {
  if (length_ == 0) return std::nullopt;
  int first = lowerBound(startMs, 0);
  // Every start lies before startMs, so the search steps back from the last bucket, provided that
  // one reaches startMs.
  if (first == length_) {
    const int last = length_ - 1;
    if (timestamps_[last] + durations_[last] < startMs) return std::nullopt;
    first = last;
  }
  while (first > 0 && timestamps_[first - 1] + durations_[first - 1] >= startMs) --first;
  // The last index whose start is at or before endMs.
  const int last = static_cast<int>(std::upper_bound(timestamps_.get() + first, timestamps_.get() + length_, endMs) -
                                    timestamps_.get()) - 1;
  // The range lies before the first bucket or in a gap: with a single start at 5000 and endMs
  // 1000, first is 0 and last is -1.
  if (last < first) return std::nullopt;
  return std::make_pair(first, last);
}

// Among equal timestamps the lowest index is returned.
std::optional<int> TypedBucketBuffer::indexOfTimestamp(std::int64_t timestampMs) const {
  const int index = lowerBound(timestampMs, 0);
  if (index < length_ && timestamps_[index] == timestampMs) return index;
  return std::nullopt;
}

void TypedBucketBuffer::dropOldest(int n) {
  if (n <= 0) return;
  if (n >= length_) {
    clear();
    return;
  }
  // The first kept bucket's offset equals the number of bins dropped. With offsets 0, 3, 5, 9 and
  // n = 1, shift is 3 and the offsets become 0, 2, 6.
  const int shift = binOffsets_[n];
  const int remaining = length_ - n;
  // Source and target overlap when more buckets stay than go, hence memmove.
  const auto moveDown = [&](auto *column) { std::memmove(column, column + n, sizeof(*column) * static_cast<std::size_t>(remaining)); };
  moveDown(timestamps_.get());
  moveDown(durations_.get());
  moveDown(midPrices_.get());
  moveDown(bestBids_.get());
  moveDown(bestAsks_.get());
  // Runs through remaining itself to carry the closing offset along. Going upwards reads each
  // entry before it is overwritten.
  for (int i = 0; i <= remaining; ++i) binOffsets_[i] = binOffsets_[i + n] - shift;
  const auto bins = static_cast<std::size_t>(binCount_ - shift);
  std::memmove(binIndices_.get(), binIndices_.get() + shift, sizeof(std::int32_t) * bins);
  std::memmove(binQuantities_.get(), binQuantities_.get() + shift, sizeof(float) * bins);
  length_ = remaining;
  binCount_ -= shift;
}

// Resets only the counts; the arrays stay allocated and later appends overwrite them.
void TypedBucketBuffer::clear() {
  length_ = 0;
  binCount_ = 0;
  binOffsets_[0] = 0;
}

// Exchanges pointers, not elements. The capacities must travel with their arrays, since append
// checks its writes against them.
void TypedBucketBuffer::swap(TypedBucketBuffer &other) noexcept {
  std::swap(bucketCapacity_, other.bucketCapacity_);
  std::swap(binCapacity_, other.binCapacity_);
  std::swap(length_, other.length_);
  std::swap(binCount_, other.binCount_);
  timestamps_.swap(other.timestamps_);
  durations_.swap(other.durations_);
  binOffsets_.swap(other.binOffsets_);
  binIndices_.swap(other.binIndices_);
  binQuantities_.swap(other.binQuantities_);
  midPrices_.swap(other.midPrices_);
  bestBids_.swap(other.bestBids_);
  bestAsks_.swap(other.bestAsks_);
}

}  // namespace tarvolo
