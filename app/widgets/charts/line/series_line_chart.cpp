/*
 * Configures the shared line plot for named series over time and feeds it points grouped by
 * seriesByName. The value formatter and the tooltip both use the same compact number format, so
 * the two agree. The configuration is set once at construction, while setData may be called again
 * with new points and colours.
 */
#include "widgets/charts/line/series_line_chart.h"

#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/line/line_series_builder.h"

#include <QDateTime>
#include <QLocale>

namespace tarvolo {

namespace {

charts::LinePlotConfig seriesConfig(const style::LineChart &st) {
  charts::LinePlotConfig c;
  c.xAxis = charts::LinePlotConfig::XAxis::time;
  c.stroke = st.seriesStroke;
  c.legend = true;
  c.hover = charts::LinePlotConfig::Hover::trackball;
  c.hoverOnTap = true;
  c.crosshairFollowsPointer = false;
  c.tooltipFollowsPointer = false;
  c.freeZoom = true;
  c.animationMs = st.seriesAnimationMs;
  const CompactNumberFormat compact;
  // The tooltip lambda below holds its own copy of the formatter, because it is called long after
  // this function's local one is gone.
  c.valueFormat = compact.asFunction();
  // "point.x : point.y" for every series at the trackball's x.
  c.tooltipText = [compact](const std::vector<charts::LinePlotSeries> &series, const std::vector<charts::LinePlotHit> &hits) {
    QStringList lines;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const auto &h : hits) {
      const auto &s = series[std::size_t(h.series)];
      // x travels through the plot as a double of milliseconds and is turned back into a whole
      // number here; the date shown is in local time.
      const QDateTime x = QDateTime::fromMSecsSinceEpoch(qint64(s.xs[std::size_t(h.index)]));
      lines << s.displayName() + QStringLiteral("  ") + us.toString(x, QStringLiteral("MMM d, yyyy")) + QStringLiteral(" : ") +
                   compact.format(s.ys[std::size_t(h.index)]);
    }
    return lines;
  };
  return c;
}

}  // namespace

SeriesLineChart::SeriesLineChart(const LinePoints &data, std::vector<QColor> colors, const style::LineChart &st,
                                 QWidget *parent)
    : charts::LinePlotWidget(seriesConfig(st), st, parent), st_(st) {
  setObjectName(QStringLiteral("series-line-chart"));
  setData(data, std::move(colors));
}

void SeriesLineChart::setData(const LinePoints &data, std::vector<QColor> colors) {
  // A series beyond the given colours gets the missing colour: with two colours, the third series
  // and later ones all share it.
  setSeries(seriesByName(data, colors, st_.seriesMissingColor.toQColor()));
}

}  // namespace tarvolo
