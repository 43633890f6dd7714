/*
 * Configures two variants of the shared bar plot: upright bars of fixed pixel width with titled
 * axes, and horizontal bars sized as a share of their band. In both, setData builds a fresh
 * configuration from the style and the stored format, then hands over the rows as items. The
 * constructors call setData last because it reads those members.
 */
#include "widgets/charts/bar/painter_bar_chart.h"

#include "widgets/charts/bar/bar_chart_data_builder.h"
#include "widgets/charts/core/chart_rows.h"

#include <cmath>

namespace tarvolo {

namespace {

std::vector<QColor> painterPalette(const style::BarChart &st) {
  std::vector<QColor> out;
  for (const style::Argb &c : st.painterPalette) out.push_back(c.toQColor());
  return out;
}

}  // namespace

PainterBarChart::PainterBarChart(std::vector<BarRow> data, NumberFormat format, const style::BarChart &st, QWidget *parent)
    : charts::BarPlotWidget(charts::BarPlotConfig{}, st, parent), format_(std::move(format)), st_(st) {
  setObjectName(QStringLiteral("painter-bar-chart"));
  setData(std::move(data));
}

void PainterBarChart::setData(std::vector<BarRow> data) {
  data_ = std::move(data);
  const double largest = BarChartDataBuilder::largestValue(data_);
  const double smallest = BarChartDataBuilder::smallestValue(data_);
  // With a factor of 0.9, a smallest value of 50 gives 45. A row without a value counts as 0 and
  // can pull the baseline down to 0.
  baseline_ = st_.painterBaselineFactor * smallest;
  charts::BarPlotConfig c;
  c.barPixels = st_.painterBarWidth;
  c.fill = charts::BarPlotConfig::Fill::palette;
  c.palette = painterPalette(st_);
  // A largest value of 90 puts the left titles 30 apart; without a positive value the step is 1.
  c.tickInterval = barrules::painterTitleInterval(largest);
  c.gridFilter = [](double v) { return barrules::painterGridLine(v); };
  // The callback is stored in the configuration, so it captures its own copy of the format instead
  // of reaching back into this widget.
  const NumberFormat format = format_;
  c.tickLabel = [format](double v) {
    // Steps of a third are often fractional: for a largest value of 100, the title at 33.33 is
    // formatted as 33.
    const double whole = std::round(v);
    return format ? format(whole) : formatCompact(whole);
  };
  c.gridColor = st_.painterGrid.toQColor();
  c.gridDash = 0;
  c.categoryLabelColor = st_.painterTitle.toQColor();
  c.categoryLabelSize = st_.painterBottomTitleSize;
  c.categoryLabelWeight = 700;
  c.categoryLabelGap = st_.painterBottomTitleGap;
  c.tickLabelColor = st_.painterTitle.toQColor();
  c.tickLabelSize = st_.painterLeftTitleSize;
  c.tickLabelWeight = 700;
  // The margin holds both the tick titles and the strip for the axis name.
  c.reservedLeft = st_.painterReserved + st_.painterAxisNameArea;
  c.reservedBottom = st_.painterReserved + st_.painterAxisNameArea;
  c.missingCategory = QStringLiteral("Unknown");
  c.readout = charts::BarPlotConfig::Readout::painterTooltip;
  c.format = format_;
  c.animationMs = st_.painterAnimationMs;
  setConfig(std::move(c));
  std::vector<charts::BarPlotItem> items;
  for (const BarRow &r : data_)
    items.push_back({r.name.value_or(QString()), r.value.value_or(0)});
  setItems(std::move(items));
}

SeriesBarChart::SeriesBarChart(std::vector<BarRow> data, NumberFormat format, const style::BarChart &st, QWidget *parent)
    : charts::BarPlotWidget(charts::BarPlotConfig{}, st, parent), format_(std::move(format)), st_(st) {
  setObjectName(QStringLiteral("series-bar-chart"));
  setData(std::move(data));
}

void SeriesBarChart::setData(std::vector<BarRow> data) {
  charts::BarPlotConfig c;
  c.transposed = true;
  // Bar thickness follows the band here, where the painter chart sets barPixels.
  c.bandShare = st_.seriesWidthFactor;
  c.radius = st_.seriesRadius;
  c.fill = charts::BarPlotConfig::Fill::palette;
  // Reads the first palette entry directly, so the style's palette must not be empty.
  c.palette = {st_.painterPalette[0].toQColor()};
  c.gridColor = style::kChartAxis.gridColor.toQColor();
  c.readout = charts::BarPlotConfig::Readout::trackball;
  c.readoutOnTap = true;
  c.format = format_;
  setConfig(std::move(c));
  std::vector<charts::BarPlotItem> items;
  // The value is passed on as an optional, so a missing one stays distinct from 0, unlike in the
  // painter chart.
  for (const BarRow &r : data) items.push_back({r.name.value_or(QString()), r.value});
  setItems(std::move(items));
}

}  // namespace tarvolo
