#pragma once

#include "style/color.h"
#include "widgets/charts/treemap/treemap_data_processor.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvolo {

// The levels of the drill-down: sectors, industries (only when some row has a
// "subgroup") and companies.
enum class TreemapLevel { sector, industry, company };
std::vector<TreemapLevel> treemapLevels(const std::vector<TreemapNode> &keptRows);

// The group of a row on a level: its "group", its "subgroup" (or "group"
// without one) or its "name".
QString treemapTileName(const TreemapNode &row, TreemapLevel level);

// One tile on screen.
struct TreemapTile {
  QString name;
  double weight = 0;
  std::vector<int> rows;        // indices into the kept rows, in row order
  style::Argb color;
  std::optional<double> change; // what the tile's text shows
};

// The tiles of `level` for the rows in `within` (indices into keptRows), in
// order of first occurrence.
std::vector<TreemapTile> treemapTiles(TreemapLevel level, const std::vector<TreemapNode> &keptRows, const std::vector<int> &within,
                                      const TreemapGroups &groups);

// Sum of change x value over the sum of values of the rows (both lenient); 0
// when that sum is not above 0.
double weightedChange(const std::vector<TreemapNode> &rows);

// The rows of an industry tile: those whose "subgroup" is the name, plus those
// without a "subgroup" whose "group" is.
std::vector<TreemapNode> industryRows(const std::vector<TreemapNode> &keptRows, const QString &name);

// Which parts of a sector tile fit: the name above 50 high and 40 wide, the
// money text above 60 high, the change pill above 70 high.
struct SectorTileContent {
  bool name = false;
  bool value = false;
  bool pill = false;
  bool operator==(const SectorTileContent &) const = default;
};
SectorTileContent sectorTileContent(QSizeF size);

// The label of a breadcrumb: the root's names "Sectors" and "Home" show the
// root title.
QString breadcrumbLabel(const QString &crumbName, const QString &rootTitle);

// Property map of a drill-down report: "level", "sector", "industry",
// "company", "screen" = "Home", without the properties that have no value.
TreemapEventProperties drillDownProperties(const std::optional<QString> &company, const std::optional<QString> &industry,
                         std::optional<int> level, const std::optional<QString> &sector);

}  // namespace tarvolo
