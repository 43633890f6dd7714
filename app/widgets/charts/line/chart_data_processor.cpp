/*
 * Orders, lists and filters the points of a line chart and decides whether a series may be
 * toggled, working on its arguments alone.
 */
#include "widgets/charts/line/chart_data_processor.h"

#include <algorithm>

namespace tarvolo {

LinePoints ChartDataProcessor::sortByDate(const LinePoints &points) {
  if (points.empty()) return points;
  // Checked for the whole list first, because the comparison below dereferences every date.
  const bool allDates = std::all_of(points.begin(), points.end(), [](const LinePoint &p) { return p.dateTime().has_value(); });
  if (!allDates) return points;
  LinePoints sorted = points;
  // Stable, so points equal in both date and name keep the caller's order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const LinePoint &a, const LinePoint &b) {
    const DateTime da = *a.dateTime(), db = *b.dateTime();
    if (da.microsecondsSinceEpoch() != db.microsecondsSinceEpoch()) return da.microsecondsSinceEpoch() < db.microsecondsSinceEpoch();
    return a.name < b.name;
  });
  return sorted;
}

QStringList ChartDataProcessor::extractSeriesNames(const LinePoints &points) {
  QStringList names;
  for (const LinePoint &p : points) {
    if (!names.contains(p.name)) names << p.name;
  }
  return names;
}

LinePoints ChartDataProcessor::filterHidden(const LinePoints &points, const QStringList &hidden) {
  LinePoints out;
  out.reserve(points.size());
  for (const LinePoint &p : points) {
    if (!hidden.contains(p.name)) out.push_back(p);
  }
  return out;
}

bool ChartDataProcessor::canToggle(const QString &name, const QStringList &hidden, const LinePoints &points) {
  if (hidden.contains(name)) return true;
  // With series A and B and A already hidden, hiding B finds no other visible point and is
  // refused.
  return std::any_of(points.begin(), points.end(),
                     [&](const LinePoint &p) { return p.name != name && !hidden.contains(p.name); });
}

}  // namespace tarvolo
