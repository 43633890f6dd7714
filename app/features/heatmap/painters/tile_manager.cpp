/*
 * Decides which tile pictures a heatmap window shows and gets the missing ones rendered.
 * updateViewport() lays a grid over the window and fills each place from the cache, from the
 * picture last shown there, or with a placeholder, then sends requests to the rasterizer thread or
 * to a submitter that replaces it. handleReply() caches the result and swaps it into the visible
 * list if its key is still shown. Pending keys prevent double requests, and a generation number
 * sorts out replies painted with an earlier colour scheme. After dispose() these entry points do
 * nothing.
 */
#include "features/heatmap/painters/tile_manager.h"

#include "features/heatmap/models/heatmap_color_mapper.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "style/heatmap_palette.h"
#include "utils/logging/logger.h"

#include <QDateTime>
#include <QPainter>

#include <chrono>
#include <cmath>

namespace tarvolo {

namespace {
namespace hp = style::heatmap_palette;

std::int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The generation goes before the first '#', a character the tile key does not contain, so
// handleReply() can split the two again.
QString wireKey(std::uint64_t generation, const QString &key) { return QString::number(generation) + QLatin1Char('#') + key; }
}  // namespace

// A null mapper falls back to the classic one. The mapper is kept by pointer and read for each
// request, so it must outlive its use here; the data manager may be null, and its users below test
// for that.
TileManager::TileManager(const HeatmapColorMapper *colorMapper, HeatmapDataManager *dataManager, QObject *parent)
    : QObject(parent),
      colorMapper_(colorMapper ? colorMapper : &HeatmapColorMapper::classic()),
      dataManager_(dataManager),
      rasterizer_(std::make_unique<TileRasterizerThread>()) {
  // With this as the context object, a reply emitted on another thread is queued to this object's
  // thread, so the tile state needs no lock.
  QObject::connect(rasterizer_.get(), &TileRasterizerThread::tileRendered, this,
                   [this](const TileRenderReply &reply) { handleReply(reply); });
}

TileManager::~TileManager() { dispose(); }

// Must return the same shared image on each call: updateViewport() recognises a placeholder by its
// cacheKey(), and a freshly built image would have another one.
QImage TileManager::placeholderImage() {
  static const QImage image = [] {
    QImage i(kHeatmapTileSide, kHeatmapTileSide, QImage::Format_ARGB32_Premultiplied);
    i.fill(QColor::fromRgba(hp::kPlaceholder.value));
    return i;
  }();
  return image;
}

QImage TileManager::emptyTileImage() {
  static const QImage image = [] {
    QImage i(kHeatmapTileSide, kHeatmapTileSide, QImage::Format_ARGB32_Premultiplied);
    i.fill(QColor::fromRgba(kHeatmapTileBackground));
    return i;
  }();
  return image;
}

QImage TileManager::errorTileImage() {
  QImage i(kHeatmapTileSide, kHeatmapTileSide, QImage::Format_ARGB32_Premultiplied);
  i.fill(QColor::fromRgba(hp::kErrorTileFill.value));
  QPainter p(&i);
  p.setPen(QPen(QColor::fromRgba(hp::kErrorTileStroke.value), 2));
  p.drawLine(0, 0, kHeatmapTileSide, kHeatmapTileSide);
  p.drawLine(kHeatmapTileSide, 0, 0, kHeatmapTileSide);
  return i;
}

// Setting a submitter ends the built-in thread for good. Clearing the submitter later leaves no
// renderer, and request() then returns without doing anything.
void TileManager::setSubmitter(Submitter submitter) {
  submitter_ = std::move(submitter);
  if (submitter_ && rasterizer_) {
    rasterizer_->shutdown();
    rasterizer_.reset();
  }
}

// Mappers are compared by address, so passing the same one again has no effect. Keys do not hold
// colours, hence the cleared cache, and the pending keys go too so that equal keys can be
// requested under the new generation. Nothing is sent here; the next updateViewport() does that.
void TileManager::setColorMapper(const HeatmapColorMapper *colorMapper) {
  if (!colorMapper || colorMapper == colorMapper_) return;
  colorMapper_ = colorMapper;
  ++schemeGeneration_;
  // What is shown stays until its new image arrives, but every place is asked for again.
  for (const CachedTile &tile : visibleTiles_) staleShown_.insert(tile.config.positionKey());
  cache_.clear();
  pendingKeys_.clear();
  requestStartMicros_.clear();
}

// Builds the new visible list from the top row down, and left to right within a row. For each
// place it tries the exact key in the cache, then the shortcuts for empty or barely begun columns,
// and last the earlier picture or a placeholder together with a request.
void TileManager::updateViewport(std::int64_t startTimeMs, std::int64_t endTimeMs, double minPrice, double maxPrice,
                                 int widthPx, int heightPx, bool followingLive) {
  if (disposed_ || widthPx <= 0 || heightPx <= 0) return;
  HeatmapDataManager *manager = dataManager_.data();
  const bool ready = manager && manager->isReady();
  const std::optional<ExchangeSymbolInfo> info = manager ? manager->symbolInfo() : std::nullopt;
  const double tick = info && info->tickSize > 0 ? info->tickSize : 0.01;
  const int bin = ready && manager->priceBinner() ? manager->priceBinner()->binFactor(maxPrice - minPrice, heightPx) : 1;
  const TileGrid grid = tileGridFor(startTimeMs, endTimeMs, minPrice, maxPrice, widthPx, heightPx, tick, bin);
  // An empty grid leaves the previous visible list standing rather than blanking the plot.
  if (grid.isEmpty()) return;
  // Room for twice the grid keeps the tiles in view from evicting each other and leaves space for
  // those just panned away.
  cache_.setMaxTiles(2 * grid.columns * grid.rows);
  const int qKey = manager ? quantityKey(manager->colorScaleMax()) : 0;
  const TypedBucketBuffer *buffer = manager ? &manager->buffer() : nullptr;

  // The buckets of every column (index ranges into the buffer) and their hash.
  struct Column {
    std::int64_t start = 0, end = 0;
    int first = 0, last = -1;
    int hash = 0;
  };
  // Worked out once per column, because the tiles of a column share their buckets and data hash
  // whatever their row.
  std::vector<Column> columns(static_cast<std::size_t>(grid.columns));
  for (int j = 0; j < grid.columns; ++j) {
    Column &c = columns[std::size_t(j)];
    c.start = (grid.firstColumn + j) * grid.columnSpanMs;
    c.end = c.start + grid.columnSpanMs;
    if (buffer && ready) {
      // A column covers its start but not its end, so a bucket that starts exactly at c.end falls
      // to the next one.
      if (const auto range = buffer->indexRange(c.start, c.end - 1)) {
        c.first = range->first;
        c.last = range->second;
        // A bucket that only ends at the column's start belongs to the column before.
        while (c.first <= c.last && buffer->timestampMsAt(c.first) + std::max<std::int64_t>(1, buffer->durationMsAt(c.first)) <= c.start)
          ++c.first;
      }
      c.hash = columnDataHash(*buffer, c.first, c.last);
    }
  }

  // Looked up by position, without data hash or colour maximum, so a place whose data has changed
  // still finds its old picture.
  QHash<QString, QImage> shown;
  for (const CachedTile &tile : visibleTiles_) shown.insert(tile.config.positionKey(), tile.image);

  std::vector<CachedTile> next;
  next.reserve(std::size_t(grid.columns) * std::size_t(grid.rows));
  std::vector<std::pair<TileConfig, int>> toRequest;
  QSet<QString> stale;
  int hits = 0, misses = 0;
  for (int i = grid.rows - 1; i >= 0; --i) {  // from the top
    const double rowMin = static_cast<double>(grid.firstRow + i) * grid.rowSpan;
    const double rowMax = rowMin + grid.rowSpan;
    for (int j = 0; j < grid.columns; ++j) {
      const Column &c = columns[std::size_t(j)];
      TileConfig config;
      config.startTimeMs = c.start;
      config.endTimeMs = c.end;
      config.minPrice = rowMin;
      config.maxPrice = rowMax;
      config.dataHash = c.hash;
      config.binFactor = bin;
      config.quantityKey = qKey;
      const QString key = config.key();
      // The tile is copied at once, since a later put() in this loop may move or evict the entry.
      if (const CachedTile *cached = cache_.get(key)) {
        next.push_back(*cached);
        ++hits;
        continue;
      }
      const auto previous = shown.constFind(config.positionKey());
      const bool hasPrevious = previous != shown.constEnd() && !previous->isNull() &&
                               previous->cacheKey() != placeholderImage().cacheKey();
      // A place that keeps its last picture shows no placeholder: a hit of the
      // display, not a miss.
      if (hasPrevious)
        ++hits;
      else
        ++misses;
      const bool newest = j == grid.columns - 1;
      if (!hasPrevious && c.last < c.first && (rasterizer_ || submitter_)) {
        // No bucket in the column: the background, without a round trip.
        cache_.put(config, emptyTileImage());
        next.push_back(CachedTile{config, emptyTileImage(), false});
        continue;
      }
      if (followingLive && newest && !hasPrevious && c.last - c.first + 1 <= kRenderAtOnceBuckets &&
          (rasterizer_ || submitter_)) {
        // A place at the live edge with nothing to show whose column holds
        // a few buckets (the column has just begun) is painted here at once:
        // cheaper than a placeholder's round trip.
        const QImage image = renderAtOnce(config, c.first, c.last);
        cache_.put(config, image);
        next.push_back(CachedTile{config, image, false});
        continue;
      }
      // A stale mark carries a place past the test below, which otherwise lets older columns keep
      // their picture while following live. The set is rebuilt on each call, so marks of places
      // that left the view or were found in the cache drop out.
      const bool previousIsStale = hasPrevious && staleShown_.contains(config.positionKey());
      if (previousIsStale) stale.insert(config.positionKey());
      // The flag is true even with an old picture in place: it marks a tile whose image for this
      // key has not arrived.
      next.push_back(CachedTile{config, hasPrevious ? *previous : placeholderImage(), true});
      if (followingLive && !newest && hasPrevious && !previousIsStale) continue;
      // A key already on its way is not sent again, however often the viewport updates meanwhile.
      if (!pendingKeys_.contains(key)) toRequest.emplace_back(config, j);
    }
  }
  visibleTiles_ = std::move(next);
  staleShown_ = std::move(stale);
  stats_.hits += hits;
  stats_.misses += misses;
  publishStats();
  // Requests go out after the new list and marks are stored, so a submitter that answered at once
  // would find the current state.
  for (const auto &[config, column] : toRequest)
    request(config, columns[std::size_t(column)].first, columns[std::size_t(column)].last);
}

// The key is marked pending and its start time noted before the request leaves, because
// handleReply() clears both.
void TileManager::request(const TileConfig &config, int firstBucket, int lastBucket) {
  if (disposed_ || (!rasterizer_ && !submitter_)) return;
  const QString key = config.key();
  pendingKeys_.insert(key);
  requestStartMicros_.insert(key, nowMicros());
  ++requestsSent_;
  TileRenderRequest r = requestFor(config, firstBucket, lastBucket);
  r.key = wireKey(schemeGeneration_, key);
  if (submitter_)
    submitter_(std::move(r));
  else
    rasterizer_->submit(std::move(r));
}

// Renders on the calling thread from the same kind of request the rasterizer gets, without
// touching the pending keys. The statistics change here, but the caller publishes them.
QImage TileManager::renderAtOnce(const TileConfig &config, int firstBucket, int lastBucket) {
  const std::int64_t from = nowMicros();
  const TileRenderReply reply = renderTileReply(requestFor(config, firstBucket, lastBucket));
  const QImage image = reply.ok() ? premultipliedTileImage(reply.pixels, config.width, config.height) : QImage();
  const double elapsed = static_cast<double>(nowMicros() - from) / 1000.0;
  ++stats_.rendered;
  // A running average in which the newest time weighs one tenth: an average of 4 ms and a new tile
  // of 14 ms give 5 ms. Zero means no sample yet, so the first time is taken whole.
  stats_.avgRenderMs = stats_.avgRenderMs == 0.0 ? elapsed : 0.9 * stats_.avgRenderMs + 0.1 * elapsed;
  stats_.lastRenderMs = elapsed;
  return image.isNull() ? errorTileImage() : image;
}

// Copies the bucket values into the request, so a renderer on another thread does not read the
// live buffer while it changes.
TileRenderRequest TileManager::requestFor(const TileConfig &config, int firstBucket, int lastBucket) const {
  HeatmapDataManager *manager = dataManager_.data();
  TileRenderRequest r;
  r.key = config.key();
  r.width = config.width;
  r.height = config.height;
  r.startTimeMs = config.startTimeMs;
  r.endTimeMs = config.endTimeMs;
  r.minPrice = config.minPrice;
  r.maxPrice = config.maxPrice;
  r.binFactor = config.binFactor;
  // The exact maximum travels, while the key holds its three-digit form; moves too small to change
  // that form do not cause a new request.
  r.maxQuantity = manager ? manager->colorScaleMax() : 0.0;
  const std::optional<ExchangeSymbolInfo> info = manager ? manager->symbolInfo() : std::nullopt;
  r.tickSize = info && info->tickSize > 0 ? info->tickSize : 0.01;
  r.bucketDurationMs = 1000;
  r.useLogScale = colorMapper_->useLogScale;
  r.minColor = colorMapper_->lowColor;
  r.maxColor = colorMapper_->highColor;
  r.backgroundColor = kHeatmapTileBackground;
  if (manager && lastBucket >= firstBucket) {
    const TypedBucketBuffer &buffer = manager->buffer();
    // Only the bins of the tile's own price span (and one group around it) travel.
    const double lowBin = std::floor(config.minPrice / r.tickSize) - config.binFactor;
    // Bin indexes are prices divided by the tick: with a tick of 0.5 and a bin factor of 4, a tile
    // from 100 to 110 takes the indexes 196 to 224.
    const double highBin = std::ceil(config.maxPrice / r.tickSize) + config.binFactor;
    r.buckets.reserve(std::size_t(lastBucket - firstBucket + 1));
    for (int i = firstBucket; i <= lastBucket && i < buffer.length(); ++i) {
      TileBucketData bucket;
      bucket.timestampMs = buffer.timestampMsAt(i);
      bucket.durationMs = buffer.durationMsAt(i);
      const TypedBucketBuffer::BinsView view = buffer.binsView(i);
      for (std::size_t b = 0; b < view.size(); ++b) {
        const double index = view.bins[b];
        if (index < lowBin || index > highBin) continue;
        bucket.priceBins.push_back({view.bins[b], static_cast<double>(view.quantities[b])});
      }
      // A bucket without bins in this price span is still sent, with its time and duration.
      r.buckets.push_back(std::move(bucket));
    }
  }
  return r;
}

// Expects the key in the form request() sent it; a reply without '#' is ignored.
void TileManager::handleReply(const TileRenderReply &reply) {
  if (disposed_) return;
  const qsizetype hashAt = reply.key.indexOf(QLatin1Char('#'));
  if (hashAt < 0) return;
  const std::uint64_t generation = reply.key.left(hashAt).toULongLong();
  const QString key = reply.key.mid(hashAt + 1);
  if (generation != schemeGeneration_) return;  // painted with a scheme no longer shown
  // Comes after the generation test on purpose: the same key may be pending again under the new
  // scheme, and an old reply must not clear that mark.
  pendingKeys_.remove(key);
  if (const auto started = requestStartMicros_.constFind(key); started != requestStartMicros_.constEnd()) {
    const double elapsed = static_cast<double>(nowMicros() - *started) / 1000.0;
    requestStartMicros_.erase(started);
    ++stats_.rendered;
    stats_.avgRenderMs = stats_.avgRenderMs == 0.0 ? elapsed : 0.9 * stats_.avgRenderMs + 0.1 * elapsed;
    stats_.lastRenderMs = elapsed;
    publishStats();
  }
  const std::optional<TileConfig> config = TileConfig::fromKey(key);
  if (!config) return;
  QImage image;
  // Four bytes per pixel, so 256 × 256 × 4 = 262144 bytes for a tile.
  const qsizetype bytes = qsizetype(config->width) * config->height * 4;
  if (reply.ok() && reply.image.size() == QSize(config->width, config->height) &&
      reply.image.format() == QImage::Format_ARGB32_Premultiplied) {
    image = reply.image;  // converted on the rasterizer's thread
  } else if (reply.ok() && reply.pixels.size() == bytes) {
    // Converted once to the compositor's own format, never per frame.
    image = premultipliedTileImage(reply.pixels, config->width, config->height);
  } else {
    logger().debug(QStringLiteral("Error rendering tile ") + key + QStringLiteral(": ") +
                   (reply.ok() ? QStringLiteral("wrong pixel count") : reply.error));
    // The error picture is cached like a normal one, so a failed tile is not requested again while
    // its entry remains.
    image = errorTileImage();
  }
  cache_.put(*config, image);
  // Finds the entry just stored, because the configuration read back from the key produces the
  // same key text.
  const CachedTile *cached = cache_.get(key);
  if (!cached || visibleTiles_.empty()) return;
  bool replaced = false;
  // If the data changed since the request, the place now has another key; the late picture then
  // stays in the cache and does not replace what is shown.
  for (CachedTile &tile : visibleTiles_) {
    // By the key: the prices read back from it need not equal the grid's
    // own doubles (a row span of 25.6 is not exact in binary).
    if (tile.config.key() == key) {
      tile = *cached;
      staleShown_.remove(tile.config.positionKey());
      replaced = true;
    }
  }
  // Called once after the loop, and not at all when the reply changed nothing on view.
  if (replaced && onTilesUpdated_) onTilesUpdated_();
}

// Sends no request itself: the next updateViewport() misses these keys in the cache and decides
// what to ask for.
void TileManager::invalidateRange(std::int64_t startMs, std::int64_t endMs) {
  // The visible list keeps its own references, so the removed tiles stay
  // drawn until their replacements arrive.
  (void)cache_.removeRange(startMs, endMs);
}

void TileManager::publishStats() { Q_EMIT statsChanged(); }

// May be called before the destructor, which calls it again without effect. The flag is set first,
// so calls arriving during the teardown return early.
void TileManager::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (rasterizer_) {
    // Disconnected before the shutdown, so replies finished while the thread winds down are not
    // delivered to this object.
    QObject::disconnect(rasterizer_.get(), nullptr, this, nullptr);
    rasterizer_->shutdown();
    rasterizer_.reset();
  }
  submitter_ = {};
  cache_.clear();
  visibleTiles_.clear();
  pendingKeys_.clear();
  staleShown_.clear();
  requestStartMicros_.clear();
  onTilesUpdated_ = {};
}

}  // namespace tarvolo
