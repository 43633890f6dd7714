#pragma once

#include "features/heatmap/engine/tile_rasterizer_thread.h"
#include "features/heatmap/painters/tile_cache.h"
#include "features/heatmap/painters/tile_config.h"
#include "features/heatmap/services/heatmap_data_manager.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarvolo {

class HeatmapDataManager;
struct HeatmapColorMapper;

struct TileRenderStats {
  int hits = 0;
  int misses = 0;
  int rendered = 0;
  double lastRenderMs = 0.0;
  double avgRenderMs = 0.0;
  double hitRate() const { return hits + misses == 0 ? 0.0 : static_cast<double>(hits) / (hits + misses); }
  bool operator==(const TileRenderStats &) const = default;
};

// Lays the depth tiles of a window on the global grid (tileGridFor), serves
// those it has from its cache and asks the rasterizer thread for the others,
// once each while in flight. A tile that is not ready shows the last image
// of its place (no flicker while a column is redrawn), else the shared
// placeholder. While the window follows the live edge only the newest
// column's changed tiles are asked for; older columns keep what they show,
// unless it was painted with an earlier colour scheme.
//
// Requests copy the bins of the tile's own price span straight from the
// buffer's views. Each request carries the colour scheme's generation, so a
// reply painted with a scheme no longer in use is dropped instead of cached.
class TileManager : public QObject {
  Q_OBJECT
 public:
  using Submitter = std::function<void(TileRenderRequest)>;
  // While following the live edge, a new place of the newest column holding
  // at most this many buckets is painted on the calling thread.
  static constexpr int kRenderAtOnceBuckets = 8;

  TileManager(const HeatmapColorMapper *colorMapper, HeatmapDataManager *dataManager, QObject *parent = nullptr);
  ~TileManager() override;

  void updateViewport(std::int64_t startTimeMs, std::int64_t endTimeMs, double minPrice, double maxPrice, int widthPx,
                      int heightPx, bool followingLive = false);
  void invalidateRange(std::int64_t startMs, std::int64_t endMs);
  // Stops the thread and lets go of every image; nothing is asked for afterwards.
  void dispose();

  const std::vector<CachedTile> &visibleTiles() const { return visibleTiles_; }
  const TileRenderStats &stats() const { return stats_; }
  const HeatmapColorMapper *colorMapper() const { return colorMapper_; }
  // A new scheme clears the cache and forgets the requests in flight; the
  // same scheme changes nothing.
  void setColorMapper(const HeatmapColorMapper *colorMapper);
  void setOnTilesUpdated(std::function<void()> callback) { onTilesUpdated_ = std::move(callback); }

  TileCache &cache() { return cache_; }
  int pendingCount() const { return static_cast<int>(pendingKeys_.size()); }
  std::int64_t requestsSent() const { return requestsSent_; }
  bool isDisposed() const { return disposed_; }

  // Sends requests somewhere else than the thread (tests, benchmarks); the
  // replies then come in through handleReply.
  void setSubmitter(Submitter submitter);
  void handleReply(const TileRenderReply &reply);

  static QImage placeholderImage();
  static QImage errorTileImage();
  // The tile of a column without buckets: the tile background.
  static QImage emptyTileImage();

 Q_SIGNALS:
  void statsChanged();

 private:
  void request(const TileConfig &config, int firstBucket, int lastBucket);
  TileRenderRequest requestFor(const TileConfig &config, int firstBucket, int lastBucket) const;
  QImage renderAtOnce(const TileConfig &config, int firstBucket, int lastBucket);
  void publishStats();

  const HeatmapColorMapper *colorMapper_;
  QPointer<HeatmapDataManager> dataManager_;
  TileCache cache_;
  std::unique_ptr<TileRasterizerThread> rasterizer_;
  Submitter submitter_;
  std::vector<CachedTile> visibleTiles_;
  QSet<QString> pendingKeys_;
  // The places (position keys) still showing an image painted with an
  // earlier colour scheme: asked for again even in older columns while
  // following the live edge, until their new image arrives.
  QSet<QString> staleShown_;
  QHash<QString, std::int64_t> requestStartMicros_;
  TileRenderStats stats_;
  std::function<void()> onTilesUpdated_;
  std::uint64_t schemeGeneration_ = 1;
  std::int64_t requestsSent_ = 0;
  bool disposed_ = false;
};

}  // namespace tarvolo
