#pragma once

#include "widgets/charts/core/line_plot_widget.h"
#include "widgets/charts/line/chart_marks_builder.h"
#include "widgets/charts/line/chart_range_updater.h"
#include "widgets/charts/line/line_point.h"

#include <functional>
#include <optional>

namespace tarvolo {

// Engine 0 of the line chart: smooth lines per series over a time axis, an
// optional area and point marks, compact value labels, hover selection with
// tooltip and crosshair, and optional range zoom through ChartRangeUpdater.
class GrammarLineChart : public charts::LinePlotWidget {
  Q_OBJECT
 public:
  using DateLabelFormatter = std::function<std::optional<QString>(const DateTime &)>;

  struct Options {
    LinePoints data;                 // the visible points
    std::vector<QColor> colors;      // the visible colours
    bool hideArea = false;
    bool showPoints = false;
    bool enableZoom = false;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    ChartRangeUpdater::OnRangeChanged onRangeChanged;
    DateLabelFormatter dateLabelFormatter;
  };

  explicit GrammarLineChart(Options options, const style::LineChart &st = style::kLineChart, QWidget *parent = nullptr);

  void setOptions(Options options);
  const Options &options() const { return options_; }
  const std::vector<ChartMark> &marks() const { return marks_; }

  // The date axis label: the formatter's text, or the year when there is no
  // formatter or it gives no text.
  static QString dateLabel(const DateTime &date, const DateLabelFormatter &formatter);
  // The date of one point in the tooltip: the formatter's text, or the day
  // ("Mar 31, 2024"); the axis's year alone would not tell a year's points apart.
  static QString pointDateLabel(const DateTime &date, const DateLabelFormatter &formatter);
  // The tooltip of the point under the pointer: its date, then the series'
  // display name and the compact value ("Net Income: 1.2B").
  static QStringList tooltipLines(const std::vector<charts::LinePlotSeries> &series,
                                  const std::vector<charts::LinePlotHit> &hits, const DateLabelFormatter &formatter);

 private:
  static charts::LinePlotConfig configFor(const Options &o, const std::vector<ChartMark> &marks,
                                          const style::LineChart &st);

  Options options_;
  std::vector<ChartMark> marks_;
  style::LineChart st_;
};

}  // namespace tarvolo
