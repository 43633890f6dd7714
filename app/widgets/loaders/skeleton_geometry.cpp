/*
 * Computes the rectangles, curves and angles of the skeleton placeholders, without painting or
 * keeping state. The origin is the top-left corner of the plot area and y grows downward, so stubs
 * at negative x or beyond h lie outside w by h and need padding around it. Shapes that must agree
 * share a helper: bars() takes its step from barGap(), and pieStubs() its distance from
 * pieRadius().
 */
#include "widgets/loaders/skeleton_geometry.h"

#include <algorithm>
#include <cmath>

namespace tarvolo::skeleton {

namespace {
constexpr double kHeights[] = {0.3, 0.5, 0.7};
constexpr double kTreemapScale[] = {1.0, 1.5, 0.5};
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// A width of 300 with four bars of 30 leaves 180 for five gaps, 36 each. Bars wider than w in
// total give a negative gap and overlap. A negative count is treated as 0, which keeps the divisor
// at 1 or more.
double barGap(double w, int barCount, double barWidth) {
  if (barCount < 0) barCount = 0;
  return (w - barCount * barWidth) / (barCount + 1);
}

std::vector<QRectF> bars(double w, double h, int barCount, double barWidth) {
  std::vector<QRectF> out;
  const double g = barGap(w, barCount, barWidth);
  for (int i = 0; i < barCount; ++i) {
    const double height = h * kHeights[i % 3];
    out.emplace_back(g + i * (barWidth + g), h - height, barWidth, height);
  }
  return out;
}

std::vector<QRectF> barLabelStubs(const std::vector<QRectF> &bars, double h) {
  std::vector<QRectF> out;
  for (const QRectF &bar : bars) out.emplace_back(bar.left() + bar.width() / 4, h + 10, bar.width() / 2, 8);
  return out;
}

std::vector<QRectF> barValueStubs(double h) {
  std::vector<QRectF> out;
  for (int j = 0; j <= 4; ++j) out.emplace_back(-35, h * j / 4.0 - 4, 25, 8);
  return out;
}

QPainterPath barOutline(const QRectF &bar, double cornerRadius) {
  // Limits the radius so that both corners fit: a bar 6 wide gets at most 3, and one of no height
  // gets 0.
  const double r = std::max(0.0, std::min({cornerRadius, bar.width() / 2, bar.height()}));
  QPainterPath path;
  path.moveTo(bar.left(), bar.bottom());
  path.lineTo(bar.left(), bar.top() + r);
  path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
  path.lineTo(bar.right() - r, bar.top());
  path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
  path.lineTo(bar.right(), bar.bottom());
  path.closeSubpath();
  return path;
}

std::vector<std::vector<QPointF>> linePoints(double w, double h, int lineCount) {
  std::vector<std::vector<QPointF>> lines;
  for (int k = 0; k < lineCount; ++k) {
    std::vector<QPointF> points;
    for (int j = 0; j <= 8; ++j) {
      const double s = (j % 2) == (k % 2) ? 1.0 : -1.0;
      points.emplace_back(w * j / 8.0, h * (0.3 + 0.15 * k) + s * 0.1 * h);
    }
    lines.push_back(std::move(points));
  }
  return lines;
}

QPainterPath linePath(const std::vector<QPointF> &points) {
  QPainterPath path;
  if (points.empty()) return path;
  path.moveTo(points.front());
  for (std::size_t j = 0; j + 1 < points.size(); ++j) {
    const QPointF &a = points[j];
    const QPointF &b = points[j + 1];
    const double dx = b.x() - a.x();
    // Control points level with their ends make the curve flat at each point, so neighbouring
    // pieces join without a kink.
    path.cubicTo(QPointF(a.x() + dx / 3.0, a.y()), QPointF(a.x() + 2.0 * dx / 3.0, b.y()), b);
  }
  return path;
}

std::vector<QRectF> lineValueStubs(double h) {
  std::vector<QRectF> out;
  for (int i = 0; i <= 4; ++i) out.emplace_back(-40, h * i / 4.0 - 4, 30, 8);
  return out;
}

std::vector<QRectF> lineDateStubs(double w, double h) {
  std::vector<QRectF> out;
  for (int i = 0; i <= 7; ++i) out.emplace_back(w * i / 7.0 - 15, h + 10, 30, 8);
  return out;
}

std::vector<TreemapCell> treemapCells(double w, int rows, int columns, double spacing, double aspect) {
  std::vector<TreemapCell> out;
  if (rows <= 0 || columns <= 0 || aspect <= 0) return out;
  // A width of 406 with four columns and spacing 2 gives cells 100 wide and, at aspect 1.5, about
  // 66.7 high. The 44-high block of title and value then starts 11.3 below the cell's top.
  const double cw = std::max(0.0, (w - (columns - 1) * spacing) / columns);
  const double ch = cw / aspect;
  for (int i = 0; i < rows * columns; ++i) {
    const int row = i / columns;
    const int col = i % columns;
    const QRectF cell(col * (cw + spacing), row * (ch + spacing), cw, ch);
    const double f = kTreemapScale[i % 3];
    const double titleW = std::min(60.0 * f, cw);
    const double valueW = std::min(40.0 * f, cw);
    const double block = 20 + 8 + 16;
    const double top = cell.top() + (ch - block) / 2.0;
    out.push_back({cell, QRectF(cell.center().x() - titleW / 2, top, titleW, 20),
                   QRectF(cell.center().x() - valueW / 2, top + 28, valueW, 16)});
  }
  return out;
}

std::vector<double> tableCellWidths(double innerWidth, int columns, double gap) {
  std::vector<double> out;
  if (columns <= 0) return out;
  const double shares = columns + 1;  // the first cell counts twice
  // With 424 inside, three columns and gaps of 12, 400 remain for four shares: 200, 100 and 100.
  const double room = std::max(0.0, innerWidth - gap * (columns - 1));
  for (int i = 0; i < columns; ++i) out.push_back(room * (i == 0 ? 2.0 : 1.0) / shares);
  return out;
}

double pieRadius(double w, double h) { return std::min(w, h) / 2.0 - 20.0; }

std::vector<PieSlice> pieSlices(int sliceCount, bool dark) {
  std::vector<PieSlice> out;
  if (sliceCount <= 0) return out;
  const double share = 2 * kPi / sliceCount;  // a quarter turn for the usual four
  for (int i = 0; i < sliceCount; ++i) {
    // The first slice starts at the top; each one stops 0.02 radians short of the next one's
    // start.
    out.push_back({-kPi / 2 + i * share, share - 0.02, (dark ? 0.3 : 0.7) + 0.05 * i});
  }
  return out;
}

std::vector<QRectF> pieStubs(double w, double h, int count) {
  std::vector<QRectF> out;
  const QPointF c(w / 2, h / 2);
  const double d = pieRadius(w, h) + 30;
  for (int i = 0; i < count; ++i) {
    // Gives -45, 45, 135 and 225 degrees, the middles of the slices when there are four.
    const double a = -kPi / 4 + i * kPi / 2;
    const QPointF centre(c.x() + d * std::cos(a), c.y() + d * std::sin(a));
    out.emplace_back(centre.x() - 20, centre.y() - 4, 40, 8);
  }
  return out;
}

}  // namespace tarvolo::skeleton
