#pragma once

#include "models/common/json.h"

#include <QString>

#include <utility>
#include <vector>

namespace tarvolo {

// A row's number read leniently: an integer or a real as itself, text that
// parses as a number (blanks around allowed), anything else 0.
double treemapNumberOrZero(const Json &value);
// The member `key` of a row read the same way (0 when absent).
double treemapRowNumber(const Json &row, const char *key);
// Whether the row carries `key` with a non-null value.
bool treemapRowHas(const Json &row, const char *key);
// The row's text member (empty when absent; numbers as their text).
QString treemapRowText(const Json &row, const char *key);

// Totals of one group of rows.
struct GroupAggregate {
  double value = 0;                    // sum of the rows' values
  double secondaryValue = 0;           // sum of the present secondary values
  double avgSecondaryValue = 0;        // their mean (0 without any)
  int secondaryValuesNum = 0;
  std::vector<double> secondaryValues; // in row order

  bool operator==(const GroupAggregate &) const = default;
};

// Group aggregates in order of first occurrence.
using TreemapGroups = std::vector<std::pair<QString, GroupAggregate>>;

struct TreemapDataProcessor {
  // One aggregate per "group" of the rows that have one.
  static TreemapGroups aggregateByGroup(const std::vector<Json> &rows);
  static const GroupAggregate *find(const TreemapGroups &groups, const QString &name);
};

}  // namespace tarvolo
