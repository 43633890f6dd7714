/*
 * Keeps rendered tiles in a hash by key, next to a list of the same keys in order of use. Each
 * hash entry holds its key's list iterator, so a hit or a removal needs no search of the list; the
 * two containers must therefore change together.
 */
#include "features/heatmap/painters/tile_cache.h"

namespace tarvolo {

const CachedTile *TileCache::get(const QString &key) {
  auto it = tiles_.find(key);
  if (it == tiles_.end()) return nullptr;
  // splice moves the node without invalidating the stored iterator. The returned pointer may
  // dangle once the cache changes, so callers copy the tile first.
  order_.splice(order_.end(), order_, it->position);
  return &it->tile;
}

void TileCache::evictOverflow(int room) {
  while (static_cast<int>(tiles_.size()) + room > maxTiles_ && !order_.empty()) {
    tiles_.remove(order_.front());
    order_.pop_front();
  }
}

void TileCache::put(const TileConfig &config, QImage image) {
  const QString key = config.key();
  if (auto it = tiles_.find(key); it != tiles_.end()) {
    order_.erase(it->position);
    tiles_.erase(it);
  }
  evictOverflow(1);
  order_.push_back(key);
  tiles_.insert(key, Entry{CachedTile{config, std::move(image), false}, std::prev(order_.end())});
}

std::vector<CachedTile> TileCache::removeRange(std::int64_t startMs, std::int64_t endMs) {
  std::vector<CachedTile> removed;
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    const TileConfig &c = it->tile.config;
    // Both ends count: a tile of 1000 to 2000 is removed by a range that starts at 2000.
    if (endMs < c.startTimeMs || c.endTimeMs < startMs) {
      ++it;
      continue;
    }
    order_.erase(it->position);
    removed.push_back(std::move(it->tile));
    it = tiles_.erase(it);
  }
  return removed;
}

void TileCache::clear() {
  tiles_.clear();
  order_.clear();
}

void TileCache::setMaxTiles(int maxTiles) {
  maxTiles_ = std::max(kDefaultMaxTiles, maxTiles);
  evictOverflow(0);
}

}  // namespace tarvolo
