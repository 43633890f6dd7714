#include "widgets/charts/treemap/treemap_levels.h"

#include "widgets/charts/chart_style.h"
#include "widgets/charts/treemap/treemap_format.h"

#include <algorithm>

namespace tarvolo {

std::vector<TreemapLevel> treemapLevels(const std::vector<Json> &keptRows) {
  const bool industries = std::any_of(keptRows.begin(), keptRows.end(), [](const Json &r) { return treemapRowHas(r, "subgroup"); });
  if (industries) return {TreemapLevel::sector, TreemapLevel::industry, TreemapLevel::company};
  return {TreemapLevel::sector, TreemapLevel::company};
}

QString treemapTileName(const Json &row, TreemapLevel level) {
  switch (level) {
    case TreemapLevel::sector: return treemapRowText(row, "group");
    case TreemapLevel::industry:
      return treemapRowHas(row, "subgroup") ? treemapRowText(row, "subgroup") : treemapRowText(row, "group");
    case TreemapLevel::company: return treemapRowText(row, "name");
  }
  return {};
}

std::vector<Json> industryRows(const std::vector<Json> &keptRows, const QString &name) {
  std::vector<Json> out;
  for (const Json &r : keptRows) {
    const bool has = treemapRowHas(r, "subgroup");
    if ((has && treemapRowText(r, "subgroup") == name) || (!has && treemapRowText(r, "group") == name)) out.push_back(r);
  }
  return out;
}

double weightedChange(const std::vector<Json> &rows) {
  double num = 0, den = 0;
  for (const Json &r : rows) {
    const double v = treemapRowNumber(r, "value");
    num += treemapRowNumber(r, "secondary_value") * v;
    den += v;
  }
  return den > 0 ? num / den : 0.0;
}

std::vector<TreemapTile> treemapTiles(TreemapLevel level, const std::vector<Json> &keptRows, const std::vector<int> &within,
                                      const TreemapGroups &groups) {
  const style::Treemap &st = style::kTreemap;
  std::vector<TreemapTile> tiles;
  for (int i : within) {
    const Json &row = keptRows[std::size_t(i)];
    const QString name = treemapTileName(row, level);
    auto it = std::find_if(tiles.begin(), tiles.end(), [&](const TreemapTile &t) { return t.name == name; });
    if (it == tiles.end()) {
      tiles.push_back({name, 0, {}, st.noChange, std::nullopt});
      it = std::prev(tiles.end());
    }
    it->weight += treemapRowNumber(row, "value");
    it->rows.push_back(i);
  }
  for (TreemapTile &t : tiles) {
    switch (level) {
      case TreemapLevel::sector:
        if (const GroupAggregate *g = TreemapDataProcessor::find(groups, t.name)) {
          t.color = changeColor(g->avgSecondaryValue);
          t.change = g->avgSecondaryValue;
        }
        break;
      case TreemapLevel::industry: {
        const double c = weightedChange(industryRows(keptRows, t.name));
        t.color = changeColor(c);
        t.change = c;
        break;
      }
      case TreemapLevel::company: {
        // The first kept row of that name, wherever it is.
        const auto row = std::find_if(keptRows.begin(), keptRows.end(),
                                      [&](const Json &r) { return treemapRowText(r, "name") == t.name; });
        if (row != keptRows.end() && treemapRowHas(*row, "secondary_value")) {
          t.change = treemapRowNumber(*row, "secondary_value");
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

Json drillDownProperties(const std::optional<QString> &company, const std::optional<QString> &industry,
                         std::optional<int> level, const std::optional<QString> &sector) {
  Json props = Json::object();
  if (level) props["level"] = *level;
  if (sector) props["sector"] = sector->toStdString();
  if (industry) props["industry"] = industry->toStdString();
  if (company) props["company"] = company->toStdString();
  props["screen"] = "Home";
  return props;
}

}  // namespace tarvolo
