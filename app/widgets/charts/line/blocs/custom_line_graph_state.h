#pragma once

#include "widgets/charts/line/line_point.h"

#include <QStringList>

#include <variant>

namespace tarvolo {

struct CustomLineGraphInitial {
  bool operator==(const CustomLineGraphInitial &) const = default;
};

struct CustomLineGraphDataLoaded {
  LinePoints visiblePoints;   // points of the series not hidden, in sorted order
  QStringList seriesNames;    // every series once, by first appearance
  QStringList hiddenSeries;   // in the order the user hid them

  bool operator==(const CustomLineGraphDataLoaded &) const = default;
};

using CustomLineGraphState = std::variant<CustomLineGraphInitial, CustomLineGraphDataLoaded>;

}  // namespace tarvolo
