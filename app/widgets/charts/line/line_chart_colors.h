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

// A series label: words split at blanks and underscores and where a capital
// follows a lower-case letter or a digit, a run of capitals kept as one word
// (its last capital starts the next word when a lower-case letter follows),
// each word capitalised, joined by single blanks ("netIncome" -> "Net Income",
// "EPSActual" -> "EPS Actual", "Free Cash Flow" stays as it is).
QString formatSeriesLabel(const QString &name);

}  // namespace tarvolo
