/*
 * Draws line and area charts with axes, legend, crosshair and tooltip, and turns pointer, wheel
 * and pinch input into hover and zoom. New data or settings pass through computeDomains to the
 * data extents; layoutFor then fits the plot rectangle and ticks that painting, hit testing and
 * gestures rely on. paintEvent keeps the costly paintStatic in an image layer and draws the hover
 * marks of paintOverlay over it. seriesPixels caches the thinned on-screen points that drawing and
 * hoverAt share. Both caches have generation_ in their key, so a change of series or config must
 * raise it.
 */
#include "widgets/charts/core/line_plot_widget.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/charts/core/axis_painter.h"
#include "widgets/charts/core/chart_animator.h"
#include "widgets/charts/core/chart_tooltip.h"
#include "widgets/charts/core/curves.h"
#include "widgets/charts/core/decimation.h"
#include "widgets/charts/core/hit_testing.h"
#include "widgets/charts/core/line_series_painter.h"
#include "widgets/charts/core/polyline_stroke.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo::charts {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMinWidth = 40;
constexpr int kMinHeight = 20;

}  // namespace

// The animator's callback only asks for a repaint; paintStatic reads the progress itself.
LinePlotWidget::LinePlotWidget(LinePlotConfig config, const style::LineChart &st, QWidget *parent)
    : QWidget(parent),
      config_(std::move(config)),
      st_(st),
      gestures_(style::kChartZoom.wheelStep),
      animator_(new ChartAnimator([this] { update(); }, this)) {
  // Without tracking, Qt sends move events only while a button is held, and plain hovering would
  // show nothing.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);  // a click takes the wheel for zooming (wheelZoomsChart)
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::PinchGesture);
}

LinePlotWidget::~LinePlotWidget() = default;

void LinePlotWidget::setConfig(LinePlotConfig config) {
  config_ = std::move(config);
  ++generation_;
  // The value range depends on niceValueRange, so new settings need new extents even when the data
  // stays the same.
  computeDomains();
  update();
}

void LinePlotWidget::setSeries(std::vector<LinePlotSeries> series) {
  // Read before the series are replaced: the first data appears at once, and only a later change
  // animates.
  const bool hadData = !series_.empty();
  series_ = std::move(series);
  ++generation_;
  // Hits are indices into the old series. Left in place, they could make paintOverlay read beyond
  // the end of the new vectors.
  hits_.clear();
  selectedSeries_ = -1;
  computeDomains();
  if (hadData && config_.animationMs > 0 && isVisible()) animator_->start(config_.animationMs);
  update();
}

// Sets both the starting ranges and the current ones, as applyGesture hands the two to the
// updaters side by side. No cache needs clearing, because the current ranges are part of both
// keys.
void LinePlotWidget::setRanges(NormalizedRange x, NormalizedRange y) {
  x0_ = x_ = x;
  y0_ = y_ = y;
  update();
}

void LinePlotWidget::setRangeUpdaters(RangeUpdater horizontal, RangeUpdater vertical) {
  updateX_ = std::move(horizontal);
  updateY_ = std::move(vertical);
}

void LinePlotWidget::computeDomains() {
  // The ends start inverted, so the first finite value sets both. If there is none they stay
  // inverted, and the checks after the loop put 0 to 1 in their place.
  double x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf;
  for (const LinePlotSeries &s : series_) {
    for (double x : s.xs) {
      if (!std::isfinite(x)) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
    }
    for (double y : s.ys) {
      if (!std::isfinite(y)) continue;
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x0 > x1) x0 = 0, x1 = 1;
  if (y0 > y1) y0 = 0, y1 = 1;
  xd0_ = x0;
  xd1_ = x1;
  if (config_.niceValueRange) {
    const NiceRange r = niceRange(y0, y1, axis_.maxValueTicks);
    yd0_ = r.min;
    yd1_ = r.max;
  } else {
    // A flat line would give a range of no height; a constant 5 gets an axis from 4 to 6.
    if (y0 == y1) y0 -= 1, y1 += 1;
    yd0_ = y0;
    yd1_ = y1;
  }
}

QString LinePlotWidget::formatValue(double v) const { return config_.valueFormat ? config_.valueFormat(v) : formatCompact(v); }

QString LinePlotWidget::formatX(double x) const {
  if (config_.xAxis == LinePlotConfig::XAxis::index) return config_.indexLabel ? config_.indexLabel(x) : QString::number(x);
  if (config_.timeLabel) return config_.timeLabel(qint64(x));
  // The unit comes from the last layoutFor, so this text can become finer or coarser as the user
  // zooms.
  return timeTickLabel(qint64(x), xTimeTicks_.unit);
}

// Sets legendRect_, plot_ and the ticks for one size, and has to run before anything is mapped to
// pixels. The order matters: the value ticks come first because their widest label fixes the left
// edge of the plot, and the horizontal scale and its ticks depend on that edge.
void LinePlotWidget::layoutFor(QSize size) {
  const QRectF bounds(QPointF(0, 0), QSizeF(size));
  QRectF area = bounds;
  if (config_.legend) {
    legendRect_ = QRectF(bounds.left(), bounds.bottom() - st_.legendHeight, bounds.width(), st_.legendHeight);
    area.setBottom(legendRect_.top());
  } else {
    legendRect_ = QRectF();
  }
  if (!config_.axes) {
    // A sparkline: keep the stroke inside the box.
    const double inset = std::max(1.0, config_.stroke);
    plot_ = area.adjusted(inset, inset, -inset, -inset);
    return;
  }
  const QFont font = chartFigureFont(themeOf(this).fontFamily, axis_.labelSize);
  const QFontMetricsF fm(font);
  const double top = area.top() + st_.plotPadding.top;
  const double bottom = area.bottom() - (fm.height() + axis_.labelOffset + 2);
  // Allows one tick for every two line heights, but at least 2: a height of 200 with lines of 16
  // gives int(200 / 32) = 6, unless maxValueTicks is lower.
  const int maxTicks = std::max(2, std::min(axis_.maxValueTicks, int((bottom - top) / (fm.height() * 2))));
  yTicks_ = niceTicks(yd0_, yd1_, maxTicks);
  // Zoomed value ranges show the ticks of the visible part.
  if (!(y_ == NormalizedRange{})) {
    const ZoomedScale ys(yd0_, yd1_, y_, bottom, top);
    // min and max put the visible ends in ascending order, whichever way the scale runs.
    yTicks_ = niceTicks(std::min(ys.visibleStart(), ys.visibleEnd()), std::max(ys.visibleStart(), ys.visibleEnd()),
                        maxTicks);
  }
  double labelWidth = 0;
  for (double v : yTicks_) labelWidth = std::max(labelWidth, fm.horizontalAdvance(formatValue(v)));
  const double left = area.left() + std::max(st_.plotPadding.left * 0.5, labelWidth + axis_.labelOffset + 4);
  const double right = area.right() - st_.plotPadding.right;
  // A widget too small for its labels still gets a plot one pixel wide and high, so the rectangle
  // never turns inside out.
  plot_ = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));

  const ZoomedScale xs(xd0_, xd1_, x_, plot_.left(), plot_.right());
  const double v0 = xs.visibleStart(), v1 = xs.visibleEnd();
  // Leaves about 90 pixels for each label: a plot 500 pixels wide gets at most 5.
  const int maxX = std::max(2, std::min(axis_.maxTimeTicks, int(plot_.width() / 90)));
  if (config_.xAxis == LinePlotConfig::XAxis::time) {
    // Rounding outwards keeps the whole visible range covered after the cut to integers.
    const qint64 t0 = qint64(std::floor(std::min(v0, v1))), t1 = qint64(std::ceil(std::max(v0, v1)));
    xTimeTicks_ = timeTicks(t0, t1, maxX, config_.minTimeUnit);
    // A coarse smallest unit can leave a short range with fewer than two ticks; the ticks are then
    // computed again without that limit.
    if (xTimeTicks_.values.size() < 2 && config_.minTimeUnit != TimeUnit::second) xTimeTicks_ = timeTicks(t0, t1, maxX);
  } else {
    xIndexTicks_ = niceTicks(std::min(v0, v1), std::max(v0, v1), maxX);
  }
}

std::vector<AxisTick> LinePlotWidget::xTickLabels() const {
  const ZoomedScale xs(xd0_, xd1_, x_, plot_.left(), plot_.right());
  std::vector<AxisTick> labels;
  if (config_.xAxis == LinePlotConfig::XAxis::time) {
    // A tick whose text repeats the previous one ("2023 2023 2024") says nothing new.
    for (qint64 t : xTimeTicks_.values) {
      QString label = formatX(double(t));
      if (!labels.empty() && labels.back().label == label) continue;
      labels.push_back({xs.map(double(t)), std::move(label)});
    }
  } else {
    for (double t : xIndexTicks_) labels.push_back({xs.map(t), formatX(t)});
  }
  return labels;
}

// The vertical scale is given bottom before top, because pixel y grows downwards while values grow
// upwards.
QPointF LinePlotWidget::mapToPixel(double x, double y) const {
  const ZoomedScale xs(xd0_, xd1_, x_, plot_.left(), plot_.right());
  const ZoomedScale ys(yd0_, yd1_, y_, plot_.bottom(), plot_.top());
  return {xs.map(x), ys.map(y)};
}

// Cuts the series to the visible x range, maps it to pixels and thins it if dense. `indices` stays
// parallel to `points` throughout, which is how a hit on a thinned point leads back to its row in
// the data.
LinePlotWidget::SeriesPixels LinePlotWidget::visiblePixels(const LinePlotSeries &s) const {
  const ZoomedScale xs(xd0_, xd1_, x_, plot_.left(), plot_.right());
  const ZoomedScale ys(yd0_, yd1_, y_, plot_.bottom(), plot_.top());
  const double a = xs.visibleStart(), b = xs.visibleEnd();
  // When the two columns differ in length, the surplus of the longer one is ignored.
  const std::size_t n = std::min(s.xs.size(), s.ys.size());
  // The range is found by binary search, so xs has to be in ascending order.
  const IndexRange r = visibleIndexRange(std::span<const double>(s.xs.data(), n), std::min(a, b), std::max(a, b));
  SeriesPixels out;
  std::vector<QPointF> &px = out.points;
  std::vector<std::uint32_t> &idx = out.indices;
  px.reserve(r.size());
  idx.reserve(r.size());
  for (std::size_t i = r.first; i < r.last; ++i) {
    // A skipped value leaves no gap in the line: the points on either side of it are joined
    // directly.
    if (!std::isfinite(s.ys[i]) || !std::isfinite(s.xs[i])) continue;
    px.emplace_back(xs.map(s.xs[i]), ys.map(s.ys[i]));
    idx.push_back(std::uint32_t(i));
  }
  // A plot 300 pixels wide is thinned only above 600 points; shorter input is kept whole.
  if (double(px.size()) > 2 * std::max(1.0, plot_.width())) {
    const std::vector<std::uint32_t> keep = decimateToColumns(px);
    // In place: every kept position is at or after the slot it moves to.
    for (std::size_t k = 0; k < keep.size(); ++k) {
      px[k] = px[keep[k]];
      idx[k] = idx[keep[k]];
    }
    px.resize(keep.size());
    idx.resize(keep.size());
    // The vectors live on in the pixel cache, so the capacity reserved for the full range is given
    // back.
    px.shrink_to_fit();
    idx.shrink_to_fit();
  }
  return out;
}

// Returns the cached pixels while data, ranges and plot edges are unchanged. The reference, and
// any span taken from it, holds only until a later call rebuilds the cache.
const std::vector<LinePlotWidget::SeriesPixels> &LinePlotWidget::seriesPixels() {
  const PixelsKey key{generation_, x_, y_, plot_.left(), plot_.top(), plot_.right(), plot_.bottom()};
  if (pixelsKey_ && *pixelsKey_ == key && pixels_.size() == series_.size()) return pixels_;
  pixels_.clear();
  pixels_.reserve(series_.size());
  for (const LinePlotSeries &s : series_) pixels_.push_back(visiblePixels(s));
  pixelsKey_ = key;
  return pixels_;
}

// Paints what does not follow the pointer, apart from the fading of unselected series. It relies
// on a preceding layoutFor for the same size. Grid and labels go first, then the rule, the areas
// and the lines, and the legend last, after the plot's clip is lifted.
void LinePlotWidget::paintStatic(QPainter &p, QSize size) {
  const AppTheme &theme = themeOf(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);

  if (config_.axes) {
    const QFont font = chartFigureFont(theme.fontFamily, axis_.labelSize);
    const ZoomedScale ys(yd0_, yd1_, y_, plot_.bottom(), plot_.top());
    std::vector<double> gridY;
    std::vector<AxisTick> yLabels;
    for (double v : yTicks_) {
      // Rounding and adding a half centres a line one pixel wide on a pixel row, which keeps it
      // sharp: 120.3 becomes 120.5.
      gridY.push_back(std::round(ys.map(v)) + 0.5);
      yLabels.push_back({ys.map(v), formatValue(v)});
    }
    paintGridLines(p, plot_, gridY, true, axis_.gridColor.toQColor(), axis_.gridWidth, axis_.gridDash);
    const std::vector<AxisTick> xLabels = xTickLabels();
    // Without series the extents are only the 0 to 1 placeholder, so the grid is drawn but no
    // numbers.
    if (!series_.empty()) {
      paintTickLabels(p, plot_, AxisSide::left, yLabels, font, axis_.labelColor.toQColor(), axis_.labelOffset);
      paintTickLabels(p, plot_, AxisSide::bottom, xLabels, font, axis_.labelColor.toQColor(), axis_.labelOffset);
    }
    paintAxisLine(p, plot_, AxisSide::bottom, axis_.axisLineColor.toQColor(), axis_.axisLineWidth);
  }

  if (config_.ruleX && !series_.empty()) {
    const ZoomedScale xs(xd0_, xd1_, x_, plot_.left(), plot_.right());
    const double x = std::round(xs.map(*config_.ruleX)) + 0.5;
    if (x >= plot_.left() && x <= plot_.right()) {
      QPen pen(config_.ruleColor, 1);
      pen.setDashPattern({5, 5});
      p.setPen(pen);
      p.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom()));
    }
  }

  p.save();
  // The clip is wider than the plot by one stroke, so a line running along the edge keeps its full
  // thickness.
  QRectF clip = plot_.adjusted(-config_.stroke, -config_.stroke, config_.stroke, config_.stroke);
  const double progress = animator_->progress();
  // The animation uncovers the chart from the left: at progress 0.25 the first quarter of the clip
  // is visible.
  if (progress < 1) clip.setRight(clip.left() + clip.width() * progress);
  p.setClipRect(clip);
  LineSeriesLook look;
  look.width = config_.stroke;
  look.area = config_.area;
  look.areaColor = config_.areaColor;
  look.areaBaseline = plot_.bottom();
  look.points = config_.points;
  look.pointRadius = config_.pointRadius;
  const std::vector<SeriesPixels> &thinned = seriesPixels();
  std::vector<std::span<const QPointF>> pixels;
  pixels.reserve(thinned.size());
  // These spans borrow from the pixel cache, which nothing in the rest of this method rebuilds.
  for (const SeriesPixels &sp : thinned) pixels.emplace_back(sp.points);
  // More points than pixel columns: the line is filled as its column band.
  auto denseFor = [this](std::span<const QPointF> px) { return double(px.size()) > plot_.width(); };
  // Points closer than two pixels apart on average: a curve through them
  // lies within a fraction of a pixel of the straight joins, at many times
  // their cost to stroke and fill, so they are joined straight.
  auto smoothFor = [this](std::span<const QPointF> px) { return config_.smooth && 2.0 * double(px.size()) <= plot_.width(); };
  // Areas under every line first, so that no area covers another series' line.
  if (config_.area && config_.areaColor.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(config_.areaColor);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::span<const QPointF> px = pixels[i];
      if (px.size() < 2 || series_[i].dotsOnly) continue;
      if (denseFor(px)) {
        const ColumnBand band = columnBand(px);
        // band.upper holds the smallest y of each column, the top edge on screen, so the area
        // begins at the peaks. When the direct fill returns false, the same region is drawn as a
        // path.
        if (!fillUnderMonotonePolyline(p, band.upper, config_.areaColor, plot_.bottom())) {
          p.drawPath(areaPath(polylinePath(band.upper), band.upper, plot_.bottom()));
        }
        continue;
      }
      // The direct fill handles straight joins only; a smooth line needs the path, so that its
      // area follows the curve.
      if (!smoothFor(px) && fillUnderMonotonePolyline(p, px, config_.areaColor, plot_.bottom())) continue;
      const QPainterPath line = smoothFor(px) ? monotoneCubicPath(px) : polylinePath(px);
      p.drawPath(areaPath(line, px, plot_.bottom()));
    }
  }
  // The areas are already painted; a second pass with each line would darken translucent colours
  // and cover earlier lines.
  look.area = false;
  for (std::size_t i = 0; i < series_.size(); ++i) {
    look.smooth = smoothFor(pixels[i]);
    look.band = denseFor(pixels[i]);
    QColor c = series_[i].color;
    if (config_.fadeUnselected && selectedSeries_ >= 0 && int(i) != selectedSeries_) c.setAlpha(config_.fadedAlpha);
    if (series_[i].dotsOnly) {
      for (const QPointF &pt : pixels[i]) paintPointMark(p, pt, c, *series_[i].dotsOnly);
      continue;
    }
    // Set anew for every line, so that one series' own stroke does not carry over to the next.
    look.width = series_[i].stroke.value_or(config_.stroke);
    paintLineSeries(p, pixels[i], c, look);
  }
  p.restore();
  if (config_.legend) paintLegend(p, size);
}

void LinePlotWidget::paintLegend(QPainter &p, QSize) {
  if (legendRect_.isEmpty() || series_.empty()) return;
  const AppTheme &theme = themeOf(this);
  const QFont font = chartFont(theme.fontFamily, st_.legendTextSize);
  const QFontMetricsF fm(font);
  double total = 0;
  for (const LinePlotSeries &s : series_) total += st_.legendSwatch + st_.legendGap + fm.horizontalAdvance(s.displayName()) + st_.legendItemGap;
  // The loop adds a gap after every item; the last one has nothing to separate.
  total -= st_.legendItemGap;
  // Kept for wheelEvent, which scrolls the legend only when it is wider than its strip.
  legendWidth_ = total;
  const double maxScroll = std::max(0.0, total - legendRect_.width());
  // wheelEvent moves the offset without checking it, so the limits are applied here, where the
  // width is known. A legend 500 wide in a strip of 300 scrolls from 0 to 200.
  legendScroll_ = std::clamp(legendScroll_, 0.0, maxScroll);
  // A legend that fits is centred; a longer one starts at the left edge, shifted by the scroll
  // offset.
  double x = total <= legendRect_.width() ? legendRect_.center().x() - total / 2 : legendRect_.left() - legendScroll_;
  p.save();
  p.setClipRect(legendRect_);
  p.setFont(font);
  const double cy = legendRect_.center().y();
  for (const LinePlotSeries &s : series_) {
    p.setPen(Qt::NoPen);
    p.setBrush(s.color);
    p.drawEllipse(QRectF(x, cy - st_.legendSwatch / 2, st_.legendSwatch, st_.legendSwatch));
    x += st_.legendSwatch + st_.legendGap;
    p.setPen(theme.scheme.onSurface.toQColor());
    const double w = fm.horizontalAdvance(s.displayName());
    p.drawText(QRectF(x, legendRect_.top(), w + 1, legendRect_.height()), Qt::AlignLeft | Qt::AlignVCenter, s.displayName());
    x += w + st_.legendItemGap;
  }
  p.restore();
}

// A custom tooltipText replaces all lines, and an empty list from it hides the box while the marks
// remain.
QStringList LinePlotWidget::tooltipLines() const {
  if (config_.tooltipText) return config_.tooltipText(series_, hits_);
  QStringList lines;
  for (const LinePlotHit &h : hits_) {
    const LinePlotSeries &s = series_[std::size_t(h.series)];
    lines << formatX(s.xs[std::size_t(h.index)]) + QStringLiteral(": ") + formatValue(s.ys[std::size_t(h.index)]);
  }
  return lines;
}

// Draws the crosshair, the point marks and the tooltip straight onto the target, outside the
// cached layer, so moving the pointer stays cheap. The first hit fixes the crosshair and the
// default anchor of the tooltip.
void LinePlotWidget::paintOverlay(QPainter &p) {
  if (hits_.empty()) return;
  const AppTheme &theme = themeOf(this);
  const LinePlotHit &first = hits_.front();
  const LinePlotSeries &fs = series_[std::size_t(first.series)];
  const QPointF at = mapToPixel(fs.xs[std::size_t(first.index)], fs.ys[std::size_t(first.index)]);
  if (config_.hover == LinePlotConfig::Hover::nearestPoint || config_.hover == LinePlotConfig::Hover::trackball) {
    // Only the vertical line can follow the pointer; the horizontal one stays at the value of the
    // hit.
    const QPointF cross(config_.crosshairFollowsPointer && hasPointer_ ? pointer_.x() : at.x(), at.y());
    paintCrosshair(p, plot_, cross, tip_.crosshair.toQColor(), tip_.crosshairOther.toQColor(), tip_.crosshairWidth);
  }
  for (const LinePlotHit &h : hits_) {
    const LinePlotSeries &s = series_[std::size_t(h.series)];
    const QPointF pt = mapToPixel(s.xs[std::size_t(h.index)], s.ys[std::size_t(h.index)]);
    // Hits survive a zoom, so their points may have moved out of the plot; one pixel of slack
    // keeps points on the edge.
    if (plot_.adjusted(-1, -1, 1, 1).contains(pt))
      paintPointMark(p, pt, s.color, st_.hoverPointRadius, theme.canvas.toQColor());
  }
  const QStringList lines = tooltipLines();
  if (lines.isEmpty()) return;
  const QFont font = chartFont(theme.fontFamily, tip_.textSize);
  const QSizeF size = tooltipSize(lines, font, tip_);
  const QPointF anchor = config_.tooltipFollowsPointer && hasPointer_ ? pointer_ : at;
  // The box may cover axes and legend, as it is bounded by the widget and not by the plot.
  const QRectF box = tooltipRect(size, anchor, QRectF(rect()), tip_.offset);
  paintTooltip(p, box, lines, font, tip_);
}

// Draws the complete chart at any size on a painter given by the caller, without the layer cache.
// The layout stays fitted to that size until the next paint or resize fits it to the widget again.
void LinePlotWidget::paintChart(QPainter &p, QSize size) {
  layoutFor(size);
  paintStatic(p, size);
  paintOverlay(p);
}

void LinePlotWidget::paintEvent(QPaintEvent *) {
  if (series_.empty() && !config_.axes) return;
  layoutFor(size());
  QPainter p(this);
  // The selected series is part of the key only when it changes the drawing; otherwise each hover
  // step would redraw the layer. The legend offset is not in the key, which is why wheelEvent
  // invalidates the layer itself.
  const LayerKey key{generation_, x_, y_, config_.fadeUnselected ? selectedSeries_ : -1, animator_->progress(),
                     &themeOf(this)};
  const QImage &img = layer_.get(key, size(), devicePixelRatioF(), [this](QPainter &lp) { paintStatic(lp, size()); });
  p.drawImage(QPointF(0, 0), img);
  paintOverlay(p);
}

void LinePlotWidget::resizeEvent(QResizeEvent *) {
  layoutFor(size());
  layer_.invalidate();
}

// Finds the hits for a pointer position among the thinned pixels and stores them as data indices.
// Since it searches the same points that are drawn, its cost is bounded by the plot width and not
// by the length of the data.
void LinePlotWidget::hoverAt(QPointF pos) {
  pointer_ = pos;
  hasPointer_ = true;
  hits_.clear();
  int selected = -1;
  // Four pixels of slack let points on the plot's edge be reached from just outside it.
  if (config_.hover == LinePlotConfig::Hover::none || !plot_.adjusted(-4, -4, 4, 4).contains(pos)) {
    selectedSeries_ = -1;
    update();
    return;
  }
  const std::vector<SeriesPixels> &thinned = seriesPixels();
  std::vector<std::span<const QPointF>> pixels;
  std::vector<std::span<const std::uint32_t>> indices;
  for (const SeriesPixels &sp : thinned) {
    pixels.emplace_back(sp.points);
    indices.emplace_back(sp.indices);
  }
  switch (config_.hover) {
    // Each series offers its nearest point and the closest of these wins; on a tie the earlier
    // series stays. This mode alone sets `selected`, so it alone makes fadeUnselected fade the
    // other lines.
    case LinePlotConfig::Hover::nearestPoint: {
      double best = kInf;
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        const int k = nearestPoint(pixels[i], pos);
        if (k < 0) continue;
        const QPointF d = pixels[i][std::size_t(k)] - pos;
        const double dd = d.x() * d.x() + d.y() * d.y();
        if (dd < best) {
          best = dd;
          hits_ = {LinePlotHit{int(i), int(indices[i][std::size_t(k)])}};
          selected = int(i);
        }
      }
      break;
    }
    case LinePlotConfig::Hover::trackball: {
      // The x nearest to the pointer over all series, then each series at it.
      double bestX = 0, bestD = kInf;
      for (const std::span<const QPointF> px : pixels) {
        const int k = nearestByX(px, pos.x());
        if (k >= 0 && std::abs(px[std::size_t(k)].x() - pos.x()) < bestD) {
          bestD = std::abs(px[std::size_t(k)].x() - pos.x());
          bestX = px[std::size_t(k)].x();
        }
      }
      // bestD is still infinite when no series has a visible point, and then the loop does not
      // run.
      for (std::size_t i = 0; i < pixels.size() && bestD < kInf; ++i) {
        const int k = nearestByX(pixels[i], bestX);
        // Series that share the x to within half a pixel are hit together. One whose nearest point
        // is at 103 while bestX is 100 is left out.
        if (k >= 0 && std::abs(pixels[i][std::size_t(k)].x() - bestX) < 0.5)
          hits_.push_back({int(i), int(indices[i][std::size_t(k)])});
      }
      break;
    }
    // Compares by x alone and keeps a single hit; the pointer's height plays no part, and equal
    // distances go to the earlier series.
    case LinePlotConfig::Hover::spot: {
      double bestD = kInf;
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        const int k = nearestByX(pixels[i], pos.x());
        if (k >= 0 && std::abs(pixels[i][std::size_t(k)].x() - pos.x()) < bestD) {
          bestD = std::abs(pixels[i][std::size_t(k)].x() - pos.x());
          hits_ = {LinePlotHit{int(i), int(indices[i][std::size_t(k)])}};
        }
      }
      break;
    }
    case LinePlotConfig::Hover::none: break;
  }
  selectedSeries_ = selected;
  update();
}

void LinePlotWidget::clearHover() {
  hasPointer_ = false;
  hits_.clear();
  selectedSeries_ = -1;
  update();
}

// Updaters take precedence: when either is set, free zoom is not used, and an axis without an
// updater keeps its range.
void LinePlotWidget::applyGesture(const ChartGestureEvent &g) {
  if (updateX_ || updateY_) {
    // An updater may report a new range, and the rebuild that follows may
    // install new updaters: call copies, and read the second one afterwards.
    if (updateX_) {
      const RangeUpdater ux = updateX_;
      const NormalizedRange r = ux(x0_, x_, g);
      // Assigned after the call, so the returned range replaces one that setRanges may have
      // installed during it.
      x_ = r;
    }
    if (updateY_) {
      const RangeUpdater uy = updateY_;
      const NormalizedRange r = uy(y0_, y_, g);
      y_ = r;
    }
    update();
  } else if (config_.freeZoom) {
    freeZoomGesture(g);
  }
}

// Ranges are in units of the plot size: 0 to 1 fits the data exactly, and a span of 2 shows half
// of it.
void LinePlotWidget::freeZoomGesture(const ChartGestureEvent &g) {
  // The plot zooms in about the focal point and pans within the data; it never
  // shows less than the whole data width.
  auto clampRange = [this](NormalizedRange r) {
    // Keeps the span between 1, the whole data, and the deepest zoom, 1 / minZoomWidth; the next
    // line spreads any correction evenly over both ends.
    double span = std::clamp(r.span(), 1.0, 1.0 / st_.minZoomWidth);
    double start = r.start + (r.span() - span) / 2;
    // Keeps the data covering the plot: with a span of 2 the start may lie between -1 and 0, and a
    // drag beyond that stops at the edge.
    start = std::clamp(start, 1.0 - span, 0.0);
    return NormalizedRange{start, start + span};
  };
  if (g.kind == ChartGestureEvent::Kind::scaleUpdate && g.pointerCount == 1) {
    if (plot_.width() > 0) x_ = clampRange({x_.start + g.focalPointDelta.x() / plot_.width(), x_.end + g.focalPointDelta.x() / plot_.width()});
    // The signs are reversed from the horizontal case, because pixel y grows downwards and the
    // value range upwards.
    if (plot_.height() > 0) y_ = clampRange({y_.start - g.focalPointDelta.y() / plot_.height(), y_.end - g.focalPointDelta.y() / plot_.height()});
  } else if (g.kind == ChartGestureEvent::Kind::scaleUpdate) {
    auto zoom = [&](NormalizedRange r, double factor, double focal) {
      // t is the focal point's share of the range, which the zoom leaves in place. For the range 0
      // to 1, a focal point of 0.25 and a factor of 2, the result is -0.25 to 1.75, where 0.25 is
      // still a quarter of the way along.
      const double t = r.span() == 0 ? 0 : (focal - r.start) / r.span();
      const double span = r.span() * factor;
      return clampRange({focal - t * span, focal - t * span + span});
    };
    const double fx = plot_.width() > 0 ? (g.focalPoint.x() - plot_.left()) / plot_.width() : 0.5;
    const double fy = plot_.height() > 0 ? (plot_.bottom() - g.focalPoint.y()) / plot_.height() : 0.5;
    // The ratio of the two scales is the change made by this event alone; a previous scale of 0 is
    // skipped, as it would divide by zero.
    if (g.previousScale.x() > 0) x_ = zoom(x_, g.scale.x() / g.previousScale.x(), fx);
    if (g.previousScale.y() > 0) y_ = zoom(y_, g.scale.y() / g.previousScale.y(), fy);
  }
  update();
}

void LinePlotWidget::mousePressEvent(QMouseEvent *e) {
  pressPos_ = e->position();
  // The tracker sees the press only when a gesture can change something; pressPos_ is kept in any
  // case for the tap test on release.
  if (updateX_ || updateY_ || config_.freeZoom) gestures_.press(*e, plot_.size());
  e->accept();
}

void LinePlotWidget::mouseMoveEvent(QMouseEvent *e) {
  if (gestures_.isDragging()) {
    if (auto g = gestures_.move(*e, plot_.size())) applyGesture(*g);
  }
  // Runs after the gesture, so the hits are searched in the ranges it has just set.
  if (!config_.hoverOnTap) hoverAt(e->position());
  e->accept();
}

void LinePlotWidget::mouseReleaseEvent(QMouseEvent *e) {
  gestures_.release();
  // A release less than 4 pixels from the press, across and down added together, counts as a tap:
  // 2 and 1 do, 3 and 3 do not.
  if (config_.hoverOnTap && (e->position() - pressPos_).manhattanLength() < 4) hoverAt(e->position());
  e->accept();
}

void LinePlotWidget::mouseDoubleClickEvent(QMouseEvent *e) {
  if (updateX_ || updateY_) {
    if (auto g = gestures_.doubleClick(*e, plot_.size())) applyGesture(*g);
  }
  e->accept();
}

void LinePlotWidget::wheelEvent(QWheelEvent *e) {
  // Tested before zooming, so that the wheel over an overlong legend scrolls it even in a chart
  // that zooms.
  if (config_.legend && legendRect_.contains(e->position()) && legendWidth_ > legendRect_.width()) {
    // An ordinary wheel notch reports 120, which moves the legend by 60 pixels.
    legendScroll_ -= e->angleDelta().y() / 2.0;
    layer_.invalidate();
    update();
    e->accept();
    return;
  }
  if ((updateX_ || updateY_ || config_.freeZoom) && charts::wheelZoomsChart(this, *e)) {
    if (auto g = gestures_.wheel(*e, plot_.size())) applyGesture(*g);
    e->accept();
    return;
  }
  // An ignored wheel event goes on to the parent widget, so a page around the chart can still
  // scroll.
  e->ignore();
}

void LinePlotWidget::leaveEvent(QEvent *) {
  // A hit chosen by tapping stays visible after the pointer leaves.
  if (!config_.hoverOnTap) clearHover();
}

// Catches pinch and touchpad gestures, which have no handler of their own in QWidget; other
// events, and gestures on a chart that cannot zoom, take the normal route.
bool LinePlotWidget::event(QEvent *e) {
  if ((e->type() == QEvent::Gesture || e->type() == QEvent::NativeGesture) &&
      (updateX_ || updateY_ || config_.freeZoom)) {
    if (auto g = gestures_.gesture(e, plot_.size(), this)) applyGesture(*g);
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

void LinePlotWidget::finishAnimation() { animator_->finish(); }
bool LinePlotWidget::isAnimating() const { return animator_->isRunning(); }

QSize LinePlotWidget::sizeHint() const { return {400, int(st_.defaultHeight)}; }
QSize LinePlotWidget::minimumSizeHint() const { return {kMinWidth, kMinHeight}; }

}  // namespace tarvolo::charts
