/*
 * Defines the two states a pie chart can be in, with nothing loaded or with rows and a highlight.
 * Both compare by value, and a loaded state is changed by making a copy.
 */
#pragma once

#include "widgets/charts/core/chart_rows.h"

#include <optional>
#include <variant>
#include <vector>

namespace tarvolo {

struct PieChartInitial {
  bool operator==(const PieChartInitial &) const = default;
};

struct PieChartLoaded {
  std::vector<PieSlice> data;  // the rows shown
  int touchedIndex = -1;   // the highlighted slice; -1 none

  // An argument left out keeps the current field, so clearing the highlight means passing -1, not
  // nullopt.
  PieChartLoaded copyWith(std::optional<std::vector<PieSlice>> newData = std::nullopt,
                          std::optional<int> newTouchedIndex = std::nullopt) const {
    return {newData ? std::move(*newData) : data, newTouchedIndex.value_or(touchedIndex)};
  }
  bool operator==(const PieChartLoaded &) const = default;
};

using PieChartState = std::variant<PieChartInitial, PieChartLoaded>;

}  // namespace tarvolo
