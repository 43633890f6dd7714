#include "features/heatmap/engine/tile_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace tarvolo {

namespace {

constexpr int kMaxTileSide = 4096;

// An ARGB colour as the four bytes R, G, B, A of one pixel, read as a native
// 32-bit word.
std::uint32_t rgbaWord(std::uint32_t argb) {
  const unsigned char bytes[4] = {static_cast<unsigned char>((argb >> 16) & 0xFF),
                                  static_cast<unsigned char>((argb >> 8) & 0xFF),
                                  static_cast<unsigned char>(argb & 0xFF), static_cast<unsigned char>(argb >> 24)};
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, 4);
  return word;
}

void aggregateInto(const BinQuantities &bins, int factor, BinQuantities &out) {
  out.clear();
  // Bins come in ascending order almost always: a group is then either the
  // last one or a new one. Out-of-order bins fall back to an index.
  bool ascending = true;
  std::unordered_map<std::int32_t, std::size_t> index;
  for (const BinQuantity &entry : bins) {
    const std::int32_t group = factor * (entry.bin / factor);
    if (!out.empty() && out.back().bin == group) {
      out.back().quantity = std::max(out.back().quantity, entry.quantity);
      continue;
    }
    if (ascending && (out.empty() || group > out.back().bin)) {
      out.push_back({group, entry.quantity});
      continue;
    }
    if (ascending) {
      ascending = false;
      for (std::size_t i = 0; i < out.size(); ++i) index.emplace(out[i].bin, i);
    }
    const auto [it, inserted] = index.emplace(group, out.size());
    if (inserted) {
      out.push_back({group, entry.quantity});
    } else if (entry.quantity > out[it->second].quantity) {
      out[it->second].quantity = entry.quantity;
    }
  }
}

}  // namespace

std::uint32_t lerpArgb(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t result = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    const double step = (cb - ca) * t;
    // Half away from zero, without a library call per channel.
    const int rounded = step >= 0.0 ? static_cast<int>(step + 0.5) : -static_cast<int>(0.5 - step);
    const int c = std::clamp(ca + rounded, 0, 255);
    result |= static_cast<std::uint32_t>(c) << shift;
  }
  return result;
}

namespace {

// The colour ramp of one request, with its logarithm taken once.
struct ColourRamp {
  std::uint32_t minColor;
  std::uint32_t maxColor;
  std::uint32_t backgroundColor;
  bool useLogScale;
  double maxQuantity;
  double logDenominator;

  ColourRamp(std::uint32_t low, std::uint32_t high, std::uint32_t background, bool log, double maxQ)
      : minColor(low),
        maxColor(high),
        backgroundColor(background),
        useLogScale(log),
        maxQuantity(maxQ),
        logDenominator(log && maxQ > 0.0 ? std::log(maxQ + 1.0) : 0.0) {}

  std::uint32_t colour(double quantity) const {
    if (!(quantity > 0.0) || !(maxQuantity > 0.0)) return backgroundColor;
    double t = 0.0;
    if (useLogScale) {
      if (!(logDenominator > 0.0)) return minColor;
      t = std::log(quantity + 1.0) / logDenominator;
    } else {
      t = quantity / maxQuantity;
    }
    if (std::isnan(t)) t = 1.0;  // an infinite quantity over an infinite maximum
    return lerpArgb(minColor, maxColor, std::clamp(t, 0.0, 1.0));
  }
};

}  // namespace

std::uint32_t colorForQuantity(double quantity, std::uint32_t minColor, std::uint32_t maxColor,
                               std::uint32_t backgroundColor, bool useLogScale, double maxQuantity) {
  return ColourRamp(minColor, maxColor, backgroundColor, useLogScale, maxQuantity).colour(quantity);
}

BinQuantities aggregateBins(const BinQuantities &priceBins, int binFactor) {
  if (binFactor < 1) throw std::invalid_argument("binFactor below 1");
  BinQuantities out;
  out.reserve(priceBins.size());
  aggregateInto(priceBins, binFactor, out);
  return out;
}

void fillPixels(QByteArray &bytes, std::uint32_t argb) {
  const std::uint32_t word = rgbaWord(argb);
  const auto count = static_cast<std::size_t>(bytes.size()) / 4;
  auto *data = reinterpret_cast<unsigned char *>(bytes.data());
  if (count == 0) return;
  // One pixel, then the filled part copied onto the rest in doubling runs
  // (the library's copy moves whole vectors at a time).
  std::memcpy(data, &word, 4);
  std::size_t filled = 1;
  while (filled < count) {
    const std::size_t run = std::min(filled, count - filled);
    std::memcpy(data + filled * 4, data, run * 4);
    filled += run;
  }
}

namespace {

// The first pixel row of a bin (group) as the rasterizer places it: centred on
// (bin + factor / 2) x tick, half a row height above. Exact: every bin's row
// goes through this expression.
struct RowPlacement {
  double maxPrice, span, height, tickSize, halfFactor, halfRow;
  // The row as a linear function of the bin, for a quick first answer, and
  // how far that may stray from the exact expression: both round terms of the
  // size of the prices over the span, times the height.
  double base, slope, tolerance;

  RowPlacement(const TileRenderRequest &r, int factor, double rowHeight)
      : maxPrice(r.maxPrice),
        span(r.maxPrice - r.minPrice),
        height(r.height),
        tickSize(r.tickSize),
        halfFactor(factor / 2.0),
        halfRow(rowHeight / 2.0),
        base((r.maxPrice - halfFactor * r.tickSize) / span * r.height - rowHeight / 2.0),
        slope(r.tickSize / span * r.height),
        tolerance(64 * std::numeric_limits<double>::epsilon() *
                  ((2 * std::fabs(r.maxPrice) + 2 * (factor + 2) * r.tickSize + span) / span * r.height + r.height)) {}

  int exact(std::int32_t bin) const {
    const double centre = (bin + halfFactor) * tickSize;
    return static_cast<int>(std::floor((maxPrice - centre) / span * height - halfRow));
  }
  // The same row: the linear form differs from the exact expression by less
  // than `tolerance`, so unless it lands that close to a row boundary its
  // whole part is the exact row.
  int quick(std::int32_t bin) const {
    const double y = base - bin * slope;
    if (!(tolerance < 1e-3) || !(y > -1e9 && y < 1e9)) return exact(bin);
    // floor without a library call: the truncation, one less below zero.
    double whole = static_cast<double>(static_cast<std::int64_t>(y));
    if (whole > y) whole -= 1.0;
    const double rest = y - whole;
    if (rest < tolerance || rest > 1.0 - tolerance) return exact(bin);
    return static_cast<int>(whole);
  }
};

}  // namespace

QByteArray rasterizeTile(const TileRenderRequest &r) {
  if (r.width < 1 || r.width > kMaxTileSide || r.height < 1 || r.height > kMaxTileSide)
    throw std::invalid_argument("tile size out of range");
  const int factor = r.binFactor.value_or(1);
  if (factor < 1) throw std::invalid_argument("binFactor below 1");
  const int W = r.width;
  const int H = r.height;
  QByteArray bytes(static_cast<qsizetype>(W) * H * 4, Qt::Uninitialized);
  fillPixels(bytes, r.backgroundColor);

  const double T = static_cast<double>(r.endTimeMs - r.startTimeMs);
  const double S = r.maxPrice - r.minPrice;
  if (!(r.maxQuantity > 0.0) || r.bucketDurationMs <= 0 || !(T > 0.0) || !(S > 0.0) || !(r.tickSize > 0.0)) return bytes;

  auto *pixels = reinterpret_cast<unsigned char *>(bytes.data());
  const bool wordAligned = reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) == 0;
  thread_local BinQuantities grouped;
  // The bin that paints each row of the current bucket last (-1: none). A bin
  // paints whole rows of the bucket's columns, so only the last one to cover
  // a row shows there: the rows are settled first and each is painted once,
  // however many bins fall on it (a dense tile has several per row).
  thread_local std::vector<std::int32_t> rowOwner;
  rowOwner.assign(static_cast<std::size_t>(H), -1);
  const double rowHeight = factor * r.tickSize * H / S;
  const int rowSpan = std::max(1, static_cast<int>(std::ceil(rowHeight)));
  const RowPlacement place(r, factor, rowHeight);
  // Bins whose centre can lie in the price span (a margin of one group either
  // side); the exact test follows for those inside.
  const double lowBin = std::floor(r.minPrice / r.tickSize) - factor - 1;
  const double highBin = std::ceil(r.maxPrice / r.tickSize) + 1;
  // Neighbouring rows often rest the same quantity: its colour is kept.
  const ColourRamp ramp(r.minColor, r.maxColor, r.backgroundColor, r.useLogScale, r.maxQuantity);
  double lastQuantity = std::numeric_limits<double>::quiet_NaN();
  std::uint32_t lastWord = 0;
  for (const TileBucketData &bucket : r.buckets) {
    const std::int64_t d = bucket.durationMs.value_or(r.bucketDurationMs);
    if (d < 1) continue;
    const std::int64_t t = bucket.timestampMs;
    if (t + d < r.startTimeMs || t > r.endTimeMs) continue;
    const int x0 = static_cast<int>(std::floor(static_cast<double>(t - r.startTimeMs) / T * W));
    const int xw = std::max(1, static_cast<int>(std::ceil(W * static_cast<double>(d) / T)));
    const int xFrom = std::max(x0, 0);
    const int xTo = std::min(W, x0 + xw);
    if (xFrom >= xTo) continue;
    const BinQuantities *bins = &bucket.priceBins;
    if (factor > 1) {
      aggregateInto(bucket.priceBins, factor, grouped);
      bins = &grouped;
    }
    // Bins in ascending order (the usual case) are searched for the span
    // instead of being walked one by one.
    auto from = bins->begin();
    auto to = bins->end();
    const auto byBin = [](const BinQuantity &a, const BinQuantity &b) { return a.bin < b.bin; };
    // Every bin inside (the first and last checked; the loop checks each of
    // the others) needs no search, nor the pass that tests the order.
    const bool endsInside = from != to && from->bin >= lowBin && (to - 1)->bin <= highBin;
    if (!endsInside && std::is_sorted(from, to, byBin)) {
      from = std::partition_point(from, to, [lowBin](const BinQuantity &e) { return e.bin < lowBin; });
      to = std::partition_point(from, to, [highBin](const BinQuantity &e) { return e.bin <= highBin; });
    }
    int ownedFrom = H, ownedTo = 0;
    for (auto it = from; it != to; ++it) {
      const BinQuantity &entry = *it;
      if (entry.bin < lowBin || entry.bin > highBin) continue;
      // A group whose centre lies just outside the tile still covers its
      // edge rows; only the rows decide (else stacked tiles show a
      // background line at every tile edge).
      const int y0 = place.quick(entry.bin);
      const int yFrom = std::max(y0, 0);
      const int yTo = std::min(H, y0 + rowSpan);
      if (yFrom >= yTo) continue;
      const auto index = static_cast<std::int32_t>(it - bins->begin());
      for (int y = yFrom; y < yTo; ++y) rowOwner[static_cast<std::size_t>(y)] = index;
      ownedFrom = std::min(ownedFrom, yFrom);
      ownedTo = std::max(ownedTo, yTo);
    }
    for (int y = ownedFrom; y < ownedTo; ++y) {
      std::int32_t &owner = rowOwner[static_cast<std::size_t>(y)];
      if (owner < 0) continue;
      const double quantity = (*bins)[static_cast<std::size_t>(owner)].quantity;
      owner = -1;
      if (!(quantity == lastQuantity)) {
        lastQuantity = quantity;
        lastWord = rgbaWord(ramp.colour(quantity));
      }
      unsigned char *row = pixels + (static_cast<std::size_t>(y) * W + xFrom) * 4;
      if (wordAligned) {
        std::fill_n(reinterpret_cast<std::uint32_t *>(row), xTo - xFrom, lastWord);
      } else {
        for (int x = xFrom; x < xTo; ++x, row += 4) std::memcpy(row, &lastWord, 4);
      }
    }
  }
  return bytes;
}

QImage premultipliedTileImage(const QByteArray &rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() != qsizetype(width) * height * 4) return {};
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  const auto *in = reinterpret_cast<const unsigned char *>(rgba.constData());
  for (int y = 0; y < height; ++y) {
    auto *out = reinterpret_cast<std::uint32_t *>(image.scanLine(y));
    for (int x = 0; x < width; ++x, in += 4) {
      const std::uint32_t a = in[3];
      std::uint32_t r = in[0], g = in[1], b = in[2];
      if (a != 255) {
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
      }
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return image;
}

}  // namespace tarvolo
