#pragma once

#include "widgets/charts/line/line_point.h"

#include <QStringList>

namespace tarvolo {

// Stateless helpers of the line chart's state holder.
struct ChartDataProcessor {
  // A sorted copy: by date ascending, equal dates by name as text. An empty
  // list, or one where any date is missing or not a date-time, comes back
  // unchanged in the caller's order.
  static LinePoints sortByDate(const LinePoints &points);
  // Every name once, in order of first occurrence.
  static QStringList extractSeriesNames(const LinePoints &points);
  // The points whose name is not hidden, in order.
  static LinePoints filterHidden(const LinePoints &points, const QStringList &hidden);
  // Whether `name` may change its hidden state: showing is always allowed;
  // hiding only while some point's series stays visible afterwards.
  static bool canToggle(const QString &name, const QStringList &hidden, const LinePoints &points);
};

}  // namespace tarvolo
