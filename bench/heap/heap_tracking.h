#pragma once

// Peak-heap accounting for the benchmark programs that report memory. Linking
// heap_tracking.cpp replaces the global allocation functions of the program;
// the accounting costs one relaxed load per allocation while it is off, so the
// timed runs pay next to nothing. Switch it on for one extra, untimed run:
//
//   bench::HeapPeak peak;           // starts counting
//   auto result = decode(text);
//   double mb = peak.megabytes();   // highest live heap since the start
//
// Allocations made before the start and freed during it count negative; the
// peak is clamped at 0.

#include <cstdint>

namespace tarvolo::bench {

class HeapPeak {
 public:
  HeapPeak();
  ~HeapPeak();
  HeapPeak(const HeapPeak &) = delete;
  HeapPeak &operator=(const HeapPeak &) = delete;

  // Highest live heap since construction, in bytes and in MiB.
  std::int64_t bytes() const;
  double megabytes() const { return static_cast<double>(bytes()) / (1024.0 * 1024.0); }
  // Heap still live now (allocated since construction and not freed).
  std::int64_t liveBytes() const;
};

// The process's maximum resident set so far, in MiB.
double processMaxRssMegabytes();

}  // namespace tarvolo::bench
