/*
 * Replaces the program's global new and delete with versions that keep each block's size in front
 * of it, so a free subtracts exactly what the allocation added. Constructing a HeapPeak zeroes the
 * shared live and peak counters and starts counting; destroying it stops the counting. The
 * counters are global, so a second HeapPeak would restart the figures of one still alive.
 */
#include "heap/heap_tracking.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gHeapTracking{false};
std::atomic<std::int64_t> gHeapLive{0};
std::atomic<std::int64_t> gHeapPeak{0};

void noteHeapAlloc(std::size_t n) {
  if (!gHeapTracking.load(std::memory_order_relaxed)) return;
  const std::int64_t live = gHeapLive.fetch_add(static_cast<std::int64_t>(n)) + static_cast<std::int64_t>(n);
  std::int64_t peak = gHeapPeak.load();
  // A failed exchange reloads peak, so the loop also ends once another thread has stored a higher
  // value. Allocating 100 bytes, freeing them and allocating 40 leaves live at 40 and peak at 100.
  while (live > peak && !gHeapPeak.compare_exchange_weak(peak, live)) {
  }
}
}  // namespace

void *operator new(std::size_t n) {
  // Only the size is stored, but 16 bytes are added to keep malloc's 16-byte alignment for the
  // caller.
  void *p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t *>(p) = n;
  noteHeapAlloc(n);
  return static_cast<char *>(p) + 16;
}
void operator delete(void *p) noexcept {
  if (!p) return;
  char *base = static_cast<char *>(p) - 16;
  if (gHeapTracking.load(std::memory_order_relaxed)) gHeapLive.fetch_sub(static_cast<std::int64_t>(*reinterpret_cast<std::size_t *>(base)));
  std::free(base);
}
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }
void *operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void *p) noexcept { operator delete(p); }
void operator delete[](void *p, std::size_t) noexcept { operator delete(p); }

namespace tarvolo::bench {

HeapPeak::HeapPeak() {
  gHeapLive.store(0);
  gHeapPeak.store(0);
  gHeapTracking.store(true);
}

HeapPeak::~HeapPeak() { gHeapTracking.store(false); }

std::int64_t HeapPeak::bytes() const { return std::max<std::int64_t>(0, gHeapPeak.load()); }
std::int64_t HeapPeak::liveBytes() const { return std::max<std::int64_t>(0, gHeapLive.load()); }

double processMaxRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace tarvolo::bench
