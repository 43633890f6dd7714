/*
 * Overwrites the oldest sample once the ring is full, and selects the percentile in a scratch copy
 * so that the ring keeps its order of arrival.
 */
#include "features/heatmap/engine/rolling_stats.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

RollingStats::RollingStats(int capacity)
    : capacity_(std::max(1, capacity)),
      samples_(std::make_unique<float[]>(static_cast<std::size_t>(capacity_))),
      scratch_(std::make_unique<float[]>(static_cast<std::size_t>(capacity_))) {}

void RollingStats::add(double value) {
  samples_[head_] = static_cast<float>(value);
  head_ = (head_ + 1) % capacity_;
  if (count_ < capacity_) ++count_;
}

double RollingStats::p95() const {
  if (count_ == 0) return 0.0;
  // The filled slots are 0 to count_ - 1 both before and after the ring wraps, so this prefix
  // holds every sample.
  std::copy(samples_.get(), samples_.get() + count_, scratch_.get());
  const long index = std::clamp(std::lround(static_cast<double>(count_ - 1) * 0.95), 0L, static_cast<long>(count_ - 1));
  std::nth_element(scratch_.get(), scratch_.get() + index, scratch_.get() + count_);
  return scratch_[index];
}

void RollingStats::reset() {
  count_ = 0;
  head_ = 0;
}

}  // namespace tarvolo
