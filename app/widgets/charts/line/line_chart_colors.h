#pragma once

#include <QColor>
#include <QStringList>

#include <vector>

namespace tarvolo {

// The series colours of a line chart: `colors`, or the app's graph colours
// when none are given; a single colour serves as two.
std::vector<QColor> resolveLineColors(const std::vector<QColor> &colors);

// The colours of the visible series only, so that every series keeps its own
// colour while others are hidden: for each hidden series i inside the list,
// the first colour equal to resolved[i] is removed.
std::vector<QColor> visibleLineColors(const std::vector<QColor> &resolved, const QStringList &seriesNames,
                                      const QStringList &hiddenSeries);

// A series label: split before every capital A-Z, each piece capitalised,
// joined by blanks ("netIncome" -> "Net Income", "EPS" -> "E P S").
QString formatSeriesLabel(const QString &name);

}  // namespace tarvolo
