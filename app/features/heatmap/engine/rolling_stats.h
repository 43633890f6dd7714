#pragma once

#include <memory>

namespace tarvolo {

// A fixed ring of recent samples (32-bit floats) and its 95th percentile.
// Nothing is allocated after construction.
class RollingStats {
 public:
  explicit RollingStats(int capacity);

  void add(double value);
  // The element at round((count − 1) × 0.95) of the sorted samples; 0 when empty.
  double p95() const;
  void reset();
  int count() const { return count_; }
  int capacity() const { return capacity_; }

 private:
  int capacity_;
  int count_ = 0;
  int head_ = 0;
  std::unique_ptr<float[]> samples_;
  std::unique_ptr<float[]> scratch_;
};

}  // namespace tarvolo
