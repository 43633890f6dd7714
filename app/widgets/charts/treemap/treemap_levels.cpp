/*
 * Works out what each step of the treemap drill-down shows and reports. treemapTiles merges rows
 * by the name treemapTileName gives them on a level, then sets each tile's change and colour by a
 * rule of that level: a plain mean for sectors, a value-weighted mean for industries, the row's
 * own figure for companies. The functions keep no state; tiles refer to rows by index, so they
 * stay meaningful only with the same keptRows.
 */
#include "widgets/charts/treemap/treemap_levels.h"

#include "widgets/charts/chart_style.h"
#include "widgets/charts/treemap/treemap_format.h"

#include <algorithm>

namespace tarvolo {

std::vector<TreemapLevel> treemapLevels(const std::vector<TreemapNode> &keptRows) {
  const bool industries = std::any_of(keptRows.begin(), keptRows.end(), [](const TreemapNode &r) { return r.subgroup.has_value(); });
  // One row with a subgroup is enough for three levels; on the industry level, rows without one
  // then go under their group's name.
  if (industries) return {TreemapLevel::sector, TreemapLevel::industry, TreemapLevel::company};
  return {TreemapLevel::sector, TreemapLevel::company};
}

QString treemapTileName(const TreemapNode &row, TreemapLevel level) {
  switch (level) {
    case TreemapLevel::sector: return row.group.value_or(QString());
    case TreemapLevel::industry: return row.subgroup ? *row.subgroup : row.group.value_or(QString());
    case TreemapLevel::company: return row.name;
  }
  return {};
}

std::vector<TreemapNode> industryRows(const std::vector<TreemapNode> &keptRows, const QString &name) {
  std::vector<TreemapNode> out;
  for (const TreemapNode &r : keptRows) {
    if ((r.subgroup && *r.subgroup == name) || (!r.subgroup && r.group.value_or(QString()) == name)) out.push_back(r);
  }
  return out;
}

double weightedChange(const std::vector<TreemapNode> &rows) {
  double num = 0, den = 0;
  for (const TreemapNode &r : rows) {
    const double v = r.value;
    // A missing change counts as 0 while its value still joins the divisor: 0.10 on 100 and none
    // on 300 give 10 / 400 = 0.025.
    num += r.secondaryValue.value_or(0) * v;
    den += v;
  }
  return den > 0 ? num / den : 0.0;
}

std::vector<TreemapTile> treemapTiles(TreemapLevel level, const std::vector<TreemapNode> &keptRows, const std::vector<int> &within,
                                      const TreemapGroups &groups) {
  const style::Treemap &st = style::kTreemap;
  std::vector<TreemapTile> tiles;
  for (int i : within) {
    const TreemapNode &row = keptRows[std::size_t(i)];
    const QString name = treemapTileName(row, level);
    auto it = std::find_if(tiles.begin(), tiles.end(), [&](const TreemapTile &t) { return t.name == name; });
    if (it == tiles.end()) {
      // The tile starts with noChange and no change, and keeps both if the second loop finds no
      // figure for it.
      tiles.push_back({name, 0, {}, st.noChange, std::nullopt});
      it = std::prev(tiles.end());
    }
    it->weight += row.value;
    it->rows.push_back(i);
  }
  for (TreemapTile &t : tiles) {
    switch (level) {
      case TreemapLevel::sector:
        // The sector figure is the unweighted mean, so a small company moves it as much as a large
        // one. Rows without a group share a tile with an empty name, for which aggregateByGroup
        // makes no aggregate.
        if (const GroupAggregate *g = TreemapDataProcessor::find(groups, t.name)) {
          t.color = changeColor(g->avgSecondaryValue);
          t.change = g->avgSecondaryValue;
        }
        break;
      case TreemapLevel::industry: {
        // The weight above sums only the rows in within, while this change is taken over all kept
        // rows that match the industry name.
        const double c = weightedChange(industryRows(keptRows, t.name));
        t.color = changeColor(c);
        t.change = c;
        break;
      }
      case TreemapLevel::company: {
        // The first kept row of that name, wherever it is.
        const auto row = std::find_if(keptRows.begin(), keptRows.end(),
                                      [&](const TreemapNode &r) { return r.name == t.name; });
        if (row != keptRows.end() && row->secondaryValue) {
          t.change = *row->secondaryValue;
          t.color = changeColor(*t.change);
        }
        break;
      }
    }
  }
  return tiles;
}

SectorTileContent sectorTileContent(QSizeF size) {
  const style::Treemap &st = style::kTreemap;
  SectorTileContent c;
  // The limits are strict, so a tile exactly at a minimum shows nothing; value and pill are never
  // set without the name.
  if (!(size.height() > st.sectorMinHeight && size.width() > st.sectorMinWidth)) return c;
  c.name = true;
  c.value = size.height() > st.sectorValueMinHeight;
  c.pill = size.height() > st.sectorPillMinHeight;
  return c;
}

QString breadcrumbLabel(const QString &crumbName, const QString &rootTitle) {
  if (crumbName == QLatin1String("Sectors") || crumbName == QLatin1String("Home")) return rootTitle;
  return crumbName;
}

TreemapEventProperties drillDownProperties(const std::optional<QString> &company, const std::optional<QString> &industry,
                         std::optional<int> level, const std::optional<QString> &sector) {
  TreemapEventProperties props;
  // This tests for presence, not for a nonzero number, so level 0 is still sent.
  if (level) props.append({QStringLiteral("level"), *level});
  if (sector) props.append({QStringLiteral("sector"), *sector});
  if (industry) props.append({QStringLiteral("industry"), *industry});
  if (company) props.append({QStringLiteral("company"), *company});
  props.append({QStringLiteral("screen"), QStringLiteral("Home")});
  return props;
}

}  // namespace tarvolo
