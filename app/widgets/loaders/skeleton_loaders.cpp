/*
 * Builds each placeholder as a SkeletonView of fixed height (the pie also of fixed width) with a
 * function that paints its shapes. Constructors without a style delegate with style::kSkeleton;
 * the others fix the size and hand a SkeletonPainting to setPainting(). The painting function
 * receives the painter, the width and height to fill and the dark flag, and holds its own copies
 * of the style and counts, so it reads nothing from the widget. Table, treemap and chart shapes
 * come from the skeleton geometry functions; the list works out its rows in place.
 */
#include "widgets/loaders/skeleton_loaders.h"

#include "widgets/loaders/skeleton_geometry.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvolo {

namespace {

int roundedPixels(double v) { return int(std::lround(v)); }

QColor skeletonColor(style::Argb c, double alpha = 1.0) {
  QColor q = c.toQColor();
  q.setAlphaF(q.alphaF() * alpha);
  return q;
}

void fillRounded(QPainter &p, const QRectF &r, double radius, const QColor &c) {
  QPainterPath path;
  // The radius is at most half the shorter side: 10 on a bar 8 high becomes 4, a half-circle at
  // each end. A rectangle with no width or height gets 0.
  const double rr = std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
  path.addRoundedRect(r, rr, rr);
  p.fillPath(path, c);
}

// The chart skeletons' frame: both axes and the four horizontal grid lines.
void paintSkeletonFrame(QPainter &p, double w, double h, const QColor &axis, double axisWidth, const QColor &grid,
                        double gridWidth) {
  p.setPen(QPen(axis, axisWidth));
  p.drawLine(QPointF(0, 0), QPointF(0, h));
  p.drawLine(QPointF(0, h), QPointF(w, h));
  p.setPen(QPen(grid, gridWidth));
  // The lines stand at fifths of the height, so at 40, 80, 120 and 160 for h = 200; a fifth one
  // would fall on the bottom axis. The grid pen stays set on the painter afterwards.
  for (int i = 1; i <= 4; ++i) p.drawLine(QPointF(0, h * i / 5.0), QPointF(w, h * i / 5.0));
}

// Rows of the table skeleton: header first.
double tableHeight(const style::Skeleton &st, int rows) {
  // Has to follow the row steps of the SkeletonTable painting. The gap after the last row counts
  // too: a header of 50, three body rows of 40 and gaps of 8 make 50 + 8 + 3 * 48 = 202.
  const double header = st.tableRowPadding.vertical() + st.tableHeaderCellHeight;
  const double body = st.tableRowPadding.vertical() + st.tableBodyCellHeight;
  return header + st.tableRowGap + std::max(0, rows) * (body + st.tableRowGap);
}

}  // namespace

// --- list ----------------------------------------------------------------------

SkeletonList::SkeletonList(QWidget *parent) : SkeletonList(style::kSkeleton, parent) {}

SkeletonList::SkeletonList(const style::Skeleton &st, QWidget *parent) : SkeletonView(st, {}, parent) {
  setFixedHeight(roundedPixels(st.listRows * st.listRowHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setPainting(new SkeletonPainting(
      [st](QPainter &p, double w, double, bool) {
        const QColor c = st.shape.toQColor();
        for (int i = 0; i < st.listRows; ++i) {
          const QRectF row = QRectF(0, i * st.listRowHeight, w, st.listRowHeight)
                                 .adjusted(st.listRowPadding.left, st.listRowPadding.top, -st.listRowPadding.right,
                                           -st.listRowPadding.bottom);
          const double cy = row.center().y();
          p.setPen(Qt::NoPen);
          p.setBrush(c);
          p.drawEllipse(QRectF(row.left(), cy - st.listAvatar / 2, st.listAvatar, st.listAvatar));
          const double trailingLeft = row.right() - st.listTrailingWidth;
          fillRounded(p, QRectF(trailingLeft, cy - st.listTrailingHeight / 2, st.listTrailingWidth, st.listTrailingHeight),
                      st.listBarRadius, c);
          const double textLeft = row.left() + st.listAvatar + st.listGap;
          // The text takes what the avatar and the trailing bar leave: a row from 16 to 384 with
          // an avatar of 40, gaps of 12 and a trailing bar of 60 has its title from 68 to 312, 244
          // wide. In a narrow row the width stops at 0.
          const double textWidth = std::max(0.0, trailingLeft - st.listGap - textLeft);
          const double block = st.listTitleHeight + st.listLineGap + st.listSubtitleHeight;
          const double top = cy - block / 2;
          fillRounded(p, QRectF(textLeft, top, textWidth, st.listTitleHeight), st.listBarRadius, c);
          fillRounded(p,
                      QRectF(textLeft, top + st.listTitleHeight + st.listLineGap,
                             std::min(st.listSubtitleWidth, textWidth), st.listSubtitleHeight),
                      st.listBarRadius, c);
        }
      },
      {}));
}

// --- table ---------------------------------------------------------------------

SkeletonTable::SkeletonTable(int rows, int columns, QWidget *parent)
    : SkeletonTable(style::kSkeleton, rows, columns, parent) {}

SkeletonTable::SkeletonTable(const style::Skeleton &st, int rows, int columns, QWidget *parent)
    : SkeletonView(st, st.tablePadding, parent), rows_(rows), columns_(columns) {
  // tableHeight() covers the rows alone, so the view's padding is added here.
  setFixedHeight(roundedPixels(st.tablePadding.vertical() + tableHeight(st, rows)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setPainting(new SkeletonPainting(
      [st, rows, columns](QPainter &p, double w, double, bool dark) {
        double y = 0;
        // Row -1 is the header; with rows = 0 it is drawn alone.
        for (int r = -1; r < rows; ++r) {
          const bool header = r < 0;
          const style::Argb color = header ? (dark ? st.tableHeaderDark : st.tableHeaderLight)
                                           : (dark ? st.tableBodyDark : st.tableBodyLight);
          const double cellHeight = header ? st.tableHeaderCellHeight : st.tableBodyCellHeight;
          const QRectF row(0, y, w, st.tableRowPadding.vertical() + cellHeight);
          // The shimmer keeps only opacity, so the strip behind the cells is told from them by
          // st.tableRowAlpha and not by colour; both start from the same colour value.
          fillRounded(p, row, st.tableRowRadius, skeletonColor(color, st.tableRowAlpha));
          double x = st.tableRowPadding.left;
          const auto widths = skeleton::tableCellWidths(w - st.tableRowPadding.horizontal(), columns, st.tableCellGap);
          for (double cw : widths) {
            fillRounded(p, QRectF(x, y + st.tableRowPadding.top, cw, cellHeight), st.tableCellRadius,
                        skeletonColor(color));
            x += cw + st.tableCellGap;
          }
          // QRectF::bottom() is top plus height, without QRect's one-pixel offset, so y advances
          // by exactly the row step that tableHeight() counts.
          y = row.bottom() + st.tableRowGap;
        }
      },
      {}));
}

// --- treemap -------------------------------------------------------------------

SkeletonTreemap::SkeletonTreemap(double height, int rows, int columns, QWidget *parent)
    : SkeletonTreemap(style::kSkeleton, height, rows, columns, parent) {}

SkeletonTreemap::SkeletonTreemap(const style::Skeleton &st, double height, int rows, int columns, QWidget *parent)
    : SkeletonView(st, {}, parent), rows_(rows), columns_(columns) {
  setFixedHeight(roundedPixels(height));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setPainting(new SkeletonPainting(
      [st, rows, columns](QPainter &p, double w, double h, bool) {
        // The box clips the grid: it never scrolls.
        QPainterPath box;
        box.addRoundedRect(QRectF(0, 0, w, h), st.treemapRadius, st.treemapRadius);
        // Tile sizes follow from the width, not from the box's height. With w = 406, three rows of
        // four tiles at spacing 2 and aspect 1.5 need 204; in a box of 150 the third row starts at
        // 137.3 and only its top 12.7 shows.
        p.setClipPath(box);
        for (const auto &cell : skeleton::treemapCells(w, rows, columns, st.treemapSpacing, st.treemapCellAspect)) {
          fillRounded(p, cell.cell, st.treemapCellRadius, st.shape.toQColor());
          // The bars are cut out of the tile so that they show through the shimmer.
          p.save();
          // This mode uses only the source's alpha, so the black itself does not matter: a cut
          // alpha of 0.4 leaves 60 % of the tile's opacity. It has to end before the next tile,
          // which would otherwise erase instead of paint. restore() keeps the clip, as that was
          // set before save().
          p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
          fillRounded(p, cell.title, st.treemapCellRadius, skeletonColor(style::palette::kBlack, st.treemapBarCutAlpha));
          fillRounded(p, cell.value, st.treemapCellRadius, skeletonColor(style::palette::kBlack, st.treemapBarCutAlpha));
          p.restore();
        }
      },
      {}));
}

// --- line graph ----------------------------------------------------------------

SkeletonLineGraph::SkeletonLineGraph(int lineCount, std::optional<double> height, std::optional<style::Insets> padding,
                                     QWidget *parent)
    : SkeletonLineGraph(style::kSkeleton, lineCount, height, padding, parent) {}

SkeletonLineGraph::SkeletonLineGraph(const style::Skeleton &st, int lineCount, std::optional<double> height,
                                     std::optional<style::Insets> padding, QWidget *parent)
    : SkeletonView(st, {}, parent), lineCount_(lineCount) {
  setFixedHeight(roundedPixels(height.value_or(st.lineGraphHeight)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setPainting(new SkeletonPainting(
      [st, lineCount](QPainter &p, double w, double h, bool dark) {
        const QColor axis = (dark ? st.axisDark : st.axisLight).toQColor();
        paintSkeletonFrame(p, w, h, axis, st.axisWidth, (dark ? st.lineGridDark : st.lineGridLight).toQColor(),
                           st.gridWidth);
        // Uses the grid pen left by paintSkeletonFrame(). The lines stand at eighths of the width,
        // the x positions of linePoints(), so each inner turn of a curve falls on a grid line.
        for (int i = 1; i <= 7; ++i) p.drawLine(QPointF(w * i / 8.0, 0), QPointF(w * i / 8.0, h));
        p.setPen(QPen((dark ? st.lineDark : st.lineLight).toQColor(), st.lineWidth));
        p.setBrush(Qt::NoBrush);
        for (const auto &points : skeleton::linePoints(w, h, lineCount)) p.drawPath(skeleton::linePath(points));
        const QColor stub = (dark ? st.stubDark : st.stubLight).toQColor();
        // The stubs lie outside w by h: up to 40 left of the axis, 18 below the bottom and 15 past
        // the right edge, so the padding has to have room for them.
        for (const QRectF &r : skeleton::lineValueStubs(h)) p.fillRect(r, stub);
        for (const QRectF &r : skeleton::lineDateStubs(w, h)) p.fillRect(r, stub);
      },
      padding.value_or(st.chartPadding)));
}

// --- bar graph -----------------------------------------------------------------

SkeletonBarGraph::SkeletonBarGraph(int barCount, double barWidth, std::optional<double> height, QWidget *parent)
    : SkeletonBarGraph(style::kSkeleton, barCount, barWidth, height, parent) {}

SkeletonBarGraph::SkeletonBarGraph(const style::Skeleton &st, int barCount, double barWidth,
                                   std::optional<double> height, QWidget *parent)
    : SkeletonView(st, {}, parent), barCount_(barCount) {
  setFixedHeight(roundedPixels(height.value_or(st.barGraphHeight)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setPainting(new SkeletonPainting(
      [st, barCount, barWidth](QPainter &p, double w, double h, bool dark) {
        const QColor axis = (dark ? st.axisDark : st.axisLight).toQColor();
        paintSkeletonFrame(p, w, h, axis, st.axisWidth, (dark ? st.barGridDark : st.barGridLight).toQColor(),
                           st.gridWidth);
        p.setPen(Qt::NoPen);
        const QColor stub = (dark ? st.stubDark : st.stubLight).toQColor();
        const auto bars = skeleton::bars(w, h, barCount, barWidth);
        for (const QRectF &bar : bars) {
          // The gradient spans this one bar, so a short bar runs through the full range of colours
          // as well.
          QLinearGradient fill(bar.bottomLeft(), bar.topLeft());
          fill.setColorAt(0, (dark ? st.barBottomDark : st.barBottomLight).toQColor());
          fill.setColorAt(1, (dark ? st.barTopDark : st.barTopLight).toQColor());
          p.fillPath(skeleton::barOutline(bar), fill);
        }
        for (const QRectF &s : skeleton::barLabelStubs(bars, h)) fillRounded(p, s, st.stubRadius, stub);
        for (const QRectF &s : skeleton::barValueStubs(h)) fillRounded(p, s, st.stubRadius, axis);
      },
      st.chartPadding));
}

// --- pie chart -----------------------------------------------------------------

SkeletonPieChart::SkeletonPieChart(int sliceCount, QWidget *parent)
    : SkeletonPieChart(style::kSkeleton, sliceCount, parent) {}

SkeletonPieChart::SkeletonPieChart(const style::Skeleton &st, int sliceCount, QWidget *parent)
    : SkeletonView(st, st.chartPadding, parent), sliceCount_(sliceCount) {
  setFixedSize(roundedPixels(st.pieSize), roundedPixels(st.pieSize));
  setPainting(new SkeletonPainting(
      [st, sliceCount](QPainter &p, double w, double h, bool dark) {
        const QPointF c(w / 2, h / 2);
        const double r = skeleton::pieRadius(w, h);
        const QRectF disc(c.x() - r, c.y() - r, 2 * r, 2 * r);
        constexpr double kDegrees = 180.0 / 3.14159265358979323846;
        for (const auto &slice : skeleton::pieSlices(sliceCount, dark)) {
          // The first of four slices starts at -pi/2 and sweeps pi/2 - 0.02, which becomes a Qt
          // start of 90 and a sweep of about -88.9 degrees. With the signs unchanged the wedges
          // would be mirrored top to bottom and no longer match their separators.
          QPainterPath wedge;
          wedge.moveTo(c);
          // Qt turns counter-clockwise from the x axis; the slices run clockwise on screen.
          wedge.arcTo(disc, -slice.startAngle * kDegrees, -slice.sweep * kDegrees);
          wedge.closeSubpath();
          p.fillPath(wedge, QColor::fromHslF(0, 0, slice.lightness));
          // The separator comes after its own wedge, which would otherwise cover part of it. It
          // uses the slice's angle unchanged, since y grows downward here as it does in
          // pieSlices().
          p.setPen(QPen((dark ? st.pieSeparatorDark : st.pieSeparatorLight).toQColor(), st.pieSeparatorWidth));
          p.drawLine(c, QPointF(c.x() + r * std::cos(slice.startAngle), c.y() + r * std::sin(slice.startAngle)));
        }
        p.setPen(Qt::NoPen);
        p.setBrush((dark ? st.pieCentreDark : st.pieCentreLight).toQColor());
        // Covers the point where wedges and separators meet and leaves a ring, so it comes after
        // the loop.
        p.drawEllipse(c, st.pieCentreFraction * r, st.pieCentreFraction * r);
        const QColor stub = (dark ? st.stubDark : st.stubLight).toQColor();
        // Four stubs are drawn whatever sliceCount is; with four slices each sits beside the
        // middle of one.
        for (const QRectF &s : skeleton::pieStubs(w, h)) fillRounded(p, s, st.stubRadius, stub);
      },
      {}));
}

}  // namespace tarvolo
