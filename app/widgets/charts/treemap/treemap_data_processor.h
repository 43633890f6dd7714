#pragma once


#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

#include <utility>
#include <vector>

namespace tarvolo {

// One company of the treemap: its tile text, its weight (a row of 0 or
// below draws no tile), its sector and industry, and its change as a share
// (0.012 for +1.2 %).
struct TreemapNode {
  QString name;
  double value = 0;
  std::optional<QString> group;
  std::optional<QString> subgroup;
  std::optional<double> secondaryValue;
  bool operator==(const TreemapNode &) const = default;
};

// The properties of a usage event, in the order they are sent.
using TreemapEventProperties = QList<QPair<QString, QVariant>>;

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
  static TreemapGroups aggregateByGroup(const std::vector<TreemapNode> &rows);
  static const GroupAggregate *find(const TreemapGroups &groups, const QString &name);
};

}  // namespace tarvolo
