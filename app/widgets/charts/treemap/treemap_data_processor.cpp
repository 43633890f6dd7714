#include "widgets/charts/treemap/treemap_data_processor.h"

#include "models/common/number_text.h"

#include <algorithm>

namespace tarvolo {

double treemapNumberOrZero(const Json &v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return parseFloatLiteral(v.get_ref<const std::string &>()).value_or(0.0);
  return 0.0;
}

double treemapRowNumber(const Json &row, const char *key) {
  if (!row.is_object()) return 0.0;
  const auto it = row.find(key);
  return it == row.end() ? 0.0 : treemapNumberOrZero(*it);
}

bool treemapRowHas(const Json &row, const char *key) {
  if (!row.is_object()) return false;
  const auto it = row.find(key);
  return it != row.end() && !it->is_null();
}

QString treemapRowText(const Json &row, const char *key) {
  if (!row.is_object()) return {};
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

TreemapGroups TreemapDataProcessor::aggregateByGroup(const std::vector<Json> &rows) {
  TreemapGroups groups;
  for (const Json &row : rows) {
    if (!treemapRowHas(row, "group")) continue;
    const QString name = treemapRowText(row, "group");
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == name; });
    if (it == groups.end()) {
      groups.emplace_back(name, GroupAggregate{});
      it = std::prev(groups.end());
    }
    GroupAggregate &g = it->second;
    g.value += treemapRowNumber(row, "value");
    if (treemapRowHas(row, "secondary_value")) {
      const double sv = treemapRowNumber(row, "secondary_value");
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

const GroupAggregate *TreemapDataProcessor::find(const TreemapGroups &groups, const QString &name) {
  for (const auto &g : groups) {
    if (g.first == name) return &g.second;
  }
  return nullptr;
}

}  // namespace tarvolo
