/*
 * Turns a list of points into one series for the shared line plot, with the list position as x and
 * a single colour chosen by comparing the two ends. The plot's configuration is fixed at
 * construction. Each setData call then builds the series afresh, colour included, and hands it to
 * the base widget.
 */
#include "widgets/charts/line/painter_line_chart.h"

namespace tarvolo {

namespace {

charts::LinePlotConfig painterConfig(const style::LineChart &st) {
  charts::LinePlotConfig c;
  c.xAxis = charts::LinePlotConfig::XAxis::index;
  c.stroke = st.painterStroke;
  c.smooth = false;
  c.area = false;
  c.points = false;
  c.axes = false;
  c.niceValueRange = false;
  c.hover = charts::LinePlotConfig::Hover::spot;
  c.tooltipFollowsPointer = false;
  c.animationMs = st.painterAnimationMs;
  c.tooltipText = [](const std::vector<charts::LinePlotSeries> &series, const std::vector<charts::LinePlotHit> &hits) {
    QStringList lines;
    for (const auto &h : hits) lines << QString::number(series[std::size_t(h.series)].ys[std::size_t(h.index)]);
    return lines;
  };
  return c;
}

}  // namespace

PainterLineChart::PainterLineChart(const LinePoints &data, const style::LineChart &st, QWidget *parent)
    : charts::LinePlotWidget(painterConfig(st), st, parent), st_(st) {
  setObjectName(QStringLiteral("painter-line-chart"));
  setData(data);
}

// Only the two ends count: 5, 9, 4 falls, while 5, 1, 5 does not, because equal ends are not a
// fall.
bool PainterLineChart::isFalling(const LinePoints &data) {
  if (data.empty()) return false;
  return data.front().valueOrZero() > data.back().valueOrZero();
}

// Empty data hands over an empty list of series, not a series without points, so isFalling never
// decides a colour for it.
void PainterLineChart::setData(const LinePoints &data) {
  std::vector<charts::LinePlotSeries> series;
  if (!data.empty()) {
    charts::LinePlotSeries s;
    s.color = (isFalling(data) ? st_.falling : st_.rising).toQColor();
    s.xs.reserve(data.size());
    s.ys.reserve(data.size());
    for (std::size_t k = 0; k < data.size(); ++k) {
      s.xs.push_back(double(k));
      s.ys.push_back(data[k].valueOrZero());
    }
    series.push_back(std::move(s));
  }
  setSeries(std::move(series));
}

}  // namespace tarvolo
