#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace tarvolo::charts {

// A range of an axis in normalised units: 0..1 shows the data exactly across
// the plot; a wider range zooms in, a narrower one out.
struct NormalizedRange {
  double start = 0;
  double end = 1;
  double span() const { return end - start; }
  bool operator==(const NormalizedRange &) const = default;
};

// Linear mapping of a domain onto a pixel span (either may be reversed).
class LinearScale {
 public:
  LinearScale() = default;
  LinearScale(double domainStart, double domainEnd, double pixelStart, double pixelEnd)
      : d0_(domainStart), d1_(domainEnd), p0_(pixelStart), p1_(pixelEnd) {}

  // Position of `value` in the domain as a share of it (0 at the start). A
  // domain of zero width puts every value in its middle.
  double normalize(double value) const { return d1_ == d0_ ? 0.5 : (value - d0_) / (d1_ - d0_); }
  double denormalize(double t) const { return d0_ + t * (d1_ - d0_); }
  double map(double value) const { return p0_ + normalize(value) * (p1_ - p0_); }
  double invert(double pixel) const { return p1_ == p0_ ? d0_ : denormalize((pixel - p0_) / (p1_ - p0_)); }

  double domainStart() const { return d0_; }
  double domainEnd() const { return d1_; }

 private:
  double d0_ = 0, d1_ = 1, p0_ = 0, p1_ = 1;
};

// A data scale seen through a zoom range: the normalised data position is
// stretched by the range before it meets the pixels.
class ZoomedScale {
 public:
  ZoomedScale() = default;
  ZoomedScale(double domainStart, double domainEnd, NormalizedRange zoom, double pixelStart, double pixelEnd)
      : data_(domainStart, domainEnd, 0, 1), zoom_(zoom), p0_(pixelStart), p1_(pixelEnd) {}

  double map(double value) const { return p0_ + (zoom_.start + data_.normalize(value) * zoom_.span()) * (p1_ - p0_); }
  double invert(double pixel) const {
    const double frac = p1_ == p0_ ? 0 : (pixel - p0_) / (p1_ - p0_);
    return data_.denormalize(zoom_.span() == 0 ? 0 : (frac - zoom_.start) / zoom_.span());
  }
  // The data values at the two ends of the pixel span.
  double visibleStart() const { return invert(p0_); }
  double visibleEnd() const { return invert(p1_); }
  double domainStart() const { return data_.domainStart(); }
  double domainEnd() const { return data_.domainEnd(); }

 private:
  LinearScale data_;
  NormalizedRange zoom_;
  double p0_ = 0, p1_ = 1;
};

// A 1, 2 or 5 times a power of ten step that splits `span` into at most
// `maxCount` intervals (1 for an empty or non-finite span).
double niceStep(double span, int maxCount);

// The smallest range of whole steps that holds min..max. A single value is
// widened to a unit around it (or 10 % of its size); non-finite input gives 0..1.
struct NiceRange {
  double min = 0;
  double max = 1;
  double step = 0.2;
  bool operator==(const NiceRange &) const = default;
};
NiceRange niceRange(double min, double max, int maxCount);

// Multiples of niceStep inside [min, max], ascending (none for a reversed or
// non-finite range).
std::vector<double> niceTicks(double min, double max, int maxCount);

// Calendar units of time ticks.
enum class TimeUnit { second, minute, hour, day, week, month, year };

struct TimeTicks {
  TimeUnit unit = TimeUnit::day;
  int count = 1;  // units per step
  std::vector<std::int64_t> values;  // milliseconds since the epoch, local calendar boundaries
};

// Ticks on calendar boundaries (local time) inside [minMs, maxMs], at most
// `maxCount` of them, with the finest step of at least `minUnit` that fits.
TimeTicks timeTicks(std::int64_t minMs, std::int64_t maxMs, int maxCount, TimeUnit minUnit = TimeUnit::second);

// Display text of a tick of `unit`: "2024", "Mar 2024", "Mar 5", "14:30".
QString timeTickLabel(std::int64_t ms, TimeUnit unit);

}  // namespace tarvolo::charts
