#pragma once

#include "widgets/charts/treemap/treemap_data_processor.h"

#include <variant>
#include <vector>

namespace tarvolo {

struct DatatreeGraphInitial {
  bool operator==(const DatatreeGraphInitial &) const = default;
};

struct DatatreeGraphLoaded {
  std::vector<TreemapNode> rows;  // as given, those without a positive value too
  TreemapGroups groups;    // aggregates of the rows with a positive value

  bool operator==(const DatatreeGraphLoaded &) const = default;
};

using DatatreeGraphState = std::variant<DatatreeGraphInitial, DatatreeGraphLoaded>;

}  // namespace tarvolo
