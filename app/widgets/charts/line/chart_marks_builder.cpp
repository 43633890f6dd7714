/*
 * Turns the chart's options into plain values that the grammar chart reads: the marks to draw, and
 * the named pointer selections. The area is listed before the lines and the points after them.
 */
#include "widgets/charts/line/chart_marks_builder.h"

#include "widgets/charts/chart_style.h"

namespace tarvolo {

std::vector<ChartMark> ChartMarksBuilder::build() const {
  const style::LineChart &st = style::kLineChart;
  std::vector<ChartMark> marks;
  if (!hideArea_) {
    // Without colours the fill stays an invalid QColor. The mark is still listed, but
    // GrammarLineChart::configFor reads an invalid fill as no area.
    QColor fill = colors_.empty() ? QColor() : colors_.front();
    if (fill.isValid()) fill.setAlpha(st.areaAlpha);
    marks.push_back({ChartMark::Kind::area, true, 0, fill, false, -1});
  }
  marks.push_back({ChartMark::Kind::line, true, st.grammarStroke, QColor(), true, st.fadedAlpha});
  if (showPoints_) marks.push_back({ChartMark::Kind::point, false, st.pointRadius, QColor(), true, st.fadedAlpha});
  return marks;
}

ChartSelections ChartSelectionsBuilder::build() const {
  const QStringList touch = {QStringLiteral("scaleUpdate"), QStringLiteral("tapDown"), QStringLiteral("longPressMoveUpdate")};
  const QStringList hover = {QStringLiteral("hover")};
  // Each device has a tooltip and a group entry with the same gestures, and only groupByName tells
  // the two apart.
  return {
      {QStringLiteral("tooltipMouse"), {ChartSelection::Device::mouse, hover, false}},
      {QStringLiteral("groupMouse"), {ChartSelection::Device::mouse, hover, true}},
      {QStringLiteral("tooltipTouch"), {ChartSelection::Device::touch, touch, false}},
      {QStringLiteral("groupTouch"), {ChartSelection::Device::touch, touch, true}},
  };
}

}  // namespace tarvolo
