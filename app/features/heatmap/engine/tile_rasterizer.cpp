#include "features/heatmap/engine/tile_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
    const int c = std::clamp(ca + static_cast<int>(std::lround((cb - ca) * t)), 0, 255);
    result |= static_cast<std::uint32_t>(c) << shift;
  }
  return result;
}

std::uint32_t colorForQuantity(double quantity, std::uint32_t minColor, std::uint32_t maxColor,
                               std::uint32_t backgroundColor, bool useLogScale, double maxQuantity) {
  if (!(quantity > 0.0) || !(maxQuantity > 0.0)) return backgroundColor;
  double t = 0.0;
  if (useLogScale) {
    const double denominator = std::log(maxQuantity + 1.0);
    if (!(denominator > 0.0)) return minColor;
    t = std::log(quantity + 1.0) / denominator;
  } else {
    t = quantity / maxQuantity;
  }
  if (std::isnan(t)) t = 1.0;  // an infinite quantity over an infinite maximum
  return lerpArgb(minColor, maxColor, std::clamp(t, 0.0, 1.0));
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
  for (std::size_t i = 0; i < count; ++i) std::memcpy(data + i * 4, &word, 4);
}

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
  thread_local BinQuantities grouped;
  const double rowHeight = factor * r.tickSize * H / S;
  const int rowSpan = std::max(1, static_cast<int>(std::ceil(rowHeight)));
  const double halfFactor = factor / 2.0;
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
    for (const BinQuantity &entry : *bins) {
      const double centre = (entry.bin + halfFactor) * r.tickSize;
      if (centre < r.minPrice || centre > r.maxPrice) continue;
      const int y0 = static_cast<int>(std::floor((r.maxPrice - centre) / S * H - rowHeight / 2.0));
      const int yFrom = std::max(y0, 0);
      const int yTo = std::min(H, y0 + rowSpan);
      if (yFrom >= yTo) continue;
      const std::uint32_t word = rgbaWord(
          colorForQuantity(entry.quantity, r.minColor, r.maxColor, r.backgroundColor, r.useLogScale, r.maxQuantity));
      for (int y = yFrom; y < yTo; ++y) {
        unsigned char *row = pixels + (static_cast<std::size_t>(y) * W + xFrom) * 4;
        for (int x = xFrom; x < xTo; ++x, row += 4) std::memcpy(row, &word, 4);
      }
    }
  }
  return bytes;
}

}  // namespace tarvolo
