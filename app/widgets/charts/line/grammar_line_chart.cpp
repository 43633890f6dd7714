/*
 * Translates the line chart's options into the configuration, series and ranges of the general
 * plot widget. setOptions() is the one path for both the first and later updates: options give
 * marks, marks give the config, and points grouped by name give the series. Labels and tooltips
 * are produced later by functions stored in the config, which call the static helpers here.
 */
#include "widgets/charts/line/grammar_line_chart.h"

#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/line/line_series_builder.h"

#include <QLocale>

namespace tarvolo {

GrammarLineChart::GrammarLineChart(Options options, const style::LineChart &st, QWidget *parent)
    : charts::LinePlotWidget(charts::LinePlotConfig{}, st, parent), st_(st) {
  setObjectName(QStringLiteral("grammar-line-chart"));
  // The base starts with a default config, and this call fills in the real one.
  setOptions(std::move(options));
}

QString GrammarLineChart::dateLabel(const DateTime &date, const DateLabelFormatter &formatter) {
  if (formatter) {
    if (std::optional<QString> text = formatter(date)) return *text;
  }
  return QString::number(date.fields().year);
}

QString GrammarLineChart::pointDateLabel(const DateTime &date, const DateLabelFormatter &formatter) {
  if (formatter) {
    if (std::optional<QString> text = formatter(date)) return *text;
  }
  const DateTimeFields f = date.fields();
  const QDate d(int(f.year), f.month, f.day);
  // The locale is fixed, so month names do not follow the system language.
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QStringLiteral("MMM d, yyyy"));
}

QStringList GrammarLineChart::tooltipLines(const std::vector<charts::LinePlotSeries> &series,
                                           const std::vector<charts::LinePlotHit> &hits, const DateLabelFormatter &formatter) {
  QStringList lines;
  if (hits.empty()) return lines;
  // Only the first hit is described, and its indices must be valid for `series`. The x values are
  // milliseconds, hence the factor 1000 to reach microseconds.
  const auto &s = series[std::size_t(hits[0].series)];
  const auto i = std::size_t(hits[0].index);
  lines << pointDateLabel(DateTime::fromMicrosecondsSinceEpoch(qint64(s.xs[i]) * 1000), formatter)
        << s.displayName() + QStringLiteral(": ") + CompactNumberFormat().format(s.ys[i]);
  return lines;
}

charts::LinePlotConfig GrammarLineChart::configFor(const Options &o, const std::vector<ChartMark> &marks,
                                                   const style::LineChart &st) {
  charts::LinePlotConfig c;
  c.xAxis = charts::LinePlotConfig::XAxis::time;
  c.hover = charts::LinePlotConfig::Hover::nearestPoint;
  c.crosshairFollowsPointer = true;
  c.tooltipFollowsPointer = true;
  // A mark that is absent leaves its config fields at their defaults, so leaving out the point
  // mark is what keeps points off.
  for (const ChartMark &m : marks) {
    switch (m.kind) {
      case ChartMark::Kind::area:
        c.area = m.fill.isValid();
        c.areaColor = m.fill;
        break;
      case ChartMark::Kind::line:
        c.smooth = m.smooth;
        c.stroke = m.size;
        c.fadeUnselected = m.unselectedAlpha >= 0;
        c.fadedAlpha = m.unselectedAlpha;
        break;
      case ChartMark::Kind::point:
        c.points = true;
        c.pointRadius = m.size;
        break;
    }
  }
  // Group selections ("groupMouse", "groupTouch") fade the other series.
  const ChartSelections selections = ChartSelectionsBuilder().build();
  bool grouped = false;
  for (const auto &[name, sel] : selections) grouped = grouped || sel.groupByName;
  // Fading needs both a line mark with an alpha of 0 or more and at least one selection that
  // groups by name. With alpha 100 and "groupMouse" present it stays on; an alpha of -1 turns it
  // off.
  c.fadeUnselected = c.fadeUnselected && grouped;
  const CompactNumberFormat compact;
  c.valueFormat = compact.asFunction();
  // The functions below are kept in the config and can outlive `o`, so they capture a copy of the
  // formatter.
  const DateLabelFormatter formatter = o.dateLabelFormatter;
  c.timeLabel = [formatter](qint64 ms) {
    return dateLabel(DateTime::fromMicrosecondsSinceEpoch(ms * 1000), formatter);
  };
  // Without a formatter every label is a year: ticks finer than a year would
  // repeat it.
  if (!formatter) c.minTimeUnit = charts::TimeUnit::year;
  c.tooltipText = [formatter](const std::vector<charts::LinePlotSeries> &series, const std::vector<charts::LinePlotHit> &hits) {
    return tooltipLines(series, hits, formatter);
  };
  (void)st;
  return c;
}

void GrammarLineChart::setOptions(Options options) {
  options_ = std::move(options);
  marks_ = ChartMarksBuilder(options_.hideArea, options_.showPoints, options_.colors).build();
  setConfig(configFor(options_, marks_, st_));
  // With no past-the-end colour given, series beyond the colour list start again from its first
  // colour.
  setSeries(seriesByName(options_.data, options_.colors, std::nullopt));
  if (options_.enableZoom) {
    setRanges({options_.xMin, options_.xMax}, {options_.yMin, options_.yMax});
    // The updater gets the same ranges as the plot, so the values it reports for the axis that is
    // not being pinched match those set here.
    const ChartRangeUpdater updater(options_.xMin, options_.xMax, options_.yMin, options_.yMax, options_.onRangeChanged);
    setRangeUpdaters(updater.horizontal(), updater.vertical());
  } else {
    // Empty values replace the ranges and updaters that an earlier call with zoom enabled may have
    // installed.
    setRanges({}, {});
    setRangeUpdaters({}, {});
  }
}

}  // namespace tarvolo
