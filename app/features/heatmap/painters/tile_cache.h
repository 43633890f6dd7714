#pragma once

#include "features/heatmap/painters/tile_config.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <optional>
#include <vector>

namespace tarvolo {

// A tile and its pixels. The image is implicitly shared: a list that holds a
// tile keeps it drawable whatever the cache does with its own reference.
struct CachedTile {
  TileConfig config;
  QImage image;
  bool placeholder = false;  // shown while the tile is rendered
};

// The least recently used tiles, at most `maxTiles` (100 unless raised).
class TileCache {
 public:
  static constexpr int kDefaultMaxTiles = 100;

  const CachedTile *get(const TileConfig &config) { return get(config.key()); }
  const CachedTile *get(const QString &key);
  bool contains(const QString &key) const { return tiles_.contains(key); }
  void put(const TileConfig &config, QImage image);
  // Removes the tiles whose time span touches [startMs, endMs] and hands them back.
  std::vector<CachedTile> removeRange(std::int64_t startMs, std::int64_t endMs);
  void clear();

  int size() const { return static_cast<int>(tiles_.size()); }
  int maxTiles() const { return maxTiles_; }
  // Never below the default; the manager raises it to twice the visible grid.
  void setMaxTiles(int maxTiles);
  // Keys, least recently used first.
  std::vector<QString> accessOrder() const { return {order_.begin(), order_.end()}; }

 private:
  struct Entry {
    CachedTile tile;
    std::list<QString>::iterator position;
  };
  void evictOverflow(int room);

  int maxTiles_ = kDefaultMaxTiles;
  QHash<QString, Entry> tiles_;
  std::list<QString> order_;
};

}  // namespace tarvolo
