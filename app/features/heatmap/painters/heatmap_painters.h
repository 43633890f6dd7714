#pragma once

#include "features/heatmap/models/heatmap_bucket.h"
#include "features/heatmap/painters/tile_cache.h"
#include "models/market/price_marker.h"

#include <QString>

#include <cstdint>
#include <vector>

class QPainter;
class QSizeF;

namespace tarvolo {

struct HeatmapColorMapper;

// The layout every heatmap painter shares: an 80 px price axis at the left,
// a 30 px time strip at the bottom, the plot in the rest.
namespace heatmap_layout {
inline constexpr double kAxisWidth = 80.0;
inline constexpr double kTimeStripHeight = 30.0;
inline constexpr double kMinTimeLabelGap = 8.0;
}  // namespace heatmap_layout

// Value-to-pixel mappings relative to the plot's top-left corner.
double heatmapTimeToX(std::int64_t t, const HeatmapViewport &viewport, double plotWidth);
double heatmapPriceToY(double price, const HeatmapViewport &viewport, double plotHeight);

// A "nice" number: 1, 2, 5 or 10 times a power of ten, at or above x.
double niceNumber(double x);
// The price grid step: about one line per 20 px, never below the tick.
double niceStep(double span, double plotHeight, double tickSize);
// The time grid step of a window: 5 s up to 1 min, 10 s up to 10 min, 1 min up to 1 h, else 10 min.
std::int64_t heatmapTimeStepMs(std::int64_t durationMs);
// A price label: 0 decimals from 10000, 1 from 100, 2 from 1, else 4.
QString heatmapPriceLabel(double price);
// A time label: the local wall-clock time as "HH:mm:ss".
QString heatmapTimeLabel(std::int64_t timeMs);
// The placement time of a bucket: the middle of a merged (longer) bucket, else its start.
std::int64_t heatmapBucketTime(const HeatmapBucket &bucket, std::int64_t bucketDurationMs = 1000);

// Scales each tile into its place in `plot` (the plot's own pixels, the
// window spread over its whole size) by nearest neighbour, row by row:
// a pixel whose centre falls in a tile takes the tile's pixel under it.
// Pixels no tile covers keep what they held. Tiles should be in
// Format_ARGB32_Premultiplied (others are converted first). Done here rather
// than by the painter's scaled image drawing, whose span blending hands each
// tile's rows to a pool of threads on every call.
void composeHeatmapTiles(QImage &plot, const std::vector<CachedTile> &tiles, const HeatmapViewport &viewport);

// The depth tiles, each scaled into its place, without smoothing.
struct TiledHeatmapPainter {
  const std::vector<CachedTile> *tiles = nullptr;
  HeatmapViewport viewport;
  void paint(QPainter &p, const QSizeF &size) const;
};

// The price axis with its grid and the time axis.
struct HeatmapPainter {
  HeatmapViewport viewport;
  const HeatmapColorMapper *colorMapper = nullptr;
  void paint(QPainter &p, const QSizeF &size) const;
};

// Mid price, best bid and ask lines, trade bubbles and price markers.
struct HeatmapOverlayPainter {
  HeatmapViewport viewport;
  const HeatmapColorMapper *colorMapper = nullptr;
  const std::vector<HeatmapBucket> *buckets = nullptr;
  std::int64_t bucketDurationMs = 1000;
  bool showMidPrice = true;
  bool showBidAsk = true;
  bool showTradeBubbles = true;
  bool splitBubbles = false;
  const std::vector<HeatmapPriceMarker> *priceMarkers = nullptr;
  void paint(QPainter &p, const QSizeF &size) const;
};

}  // namespace tarvolo
