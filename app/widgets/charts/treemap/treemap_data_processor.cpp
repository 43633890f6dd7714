/*
 * Sums rows into one aggregate per group name in a single pass and divides for the means
 * afterwards, once the sums and counts are complete.
 */
#include "widgets/charts/treemap/treemap_data_processor.h"

#include <algorithm>

namespace tarvolo {

TreemapGroups TreemapDataProcessor::aggregateByGroup(const std::vector<TreemapNode> &rows) {
  TreemapGroups groups;
  for (const TreemapNode &row : rows) {
    if (!row.group) continue;
    const QString &name = *row.group;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == name; });
    if (it == groups.end()) {
      groups.emplace_back(name, GroupAggregate{});
      it = std::prev(groups.end());
    }
    GroupAggregate &g = it->second;
    g.value += row.value;
    // A row without a secondary value adds to value but not to the count, so 0.02, none and 0.04
    // average 0.03, not 0.02.
    if (row.secondaryValue) {
      const double sv = *row.secondaryValue;
      g.secondaryValue += sv;
      g.secondaryValuesNum += 1;
      g.secondaryValues.push_back(sv);
    }
  }
  for (auto &[name, g] : groups) {
    if (g.secondaryValuesNum > 0) g.avgSecondaryValue = g.secondaryValue / g.secondaryValuesNum;
  }
  return groups;
}

// The pointer refers into groups and holds only while that vector is neither changed nor
// destroyed; an unknown name gives null.
const GroupAggregate *TreemapDataProcessor::find(const TreemapGroups &groups, const QString &name) {
  for (const auto &g : groups) {
    if (g.first == name) return &g.second;
  }
  return nullptr;
}

}  // namespace tarvolo
