/*
 * Draws a pie or ring chart with labels and reports which slice the pointer is on. Values become
 * angular spans measured clockwise from 12 o'clock, and both painting and hit testing read those
 * spans, so they agree on where a slice lies. Pointer events only call the touch callback; the
 * highlight changes when setTouchedIndex is called, which can animate the radii of the old and the
 * new slice. Radii and centre depend on the size last painted, so that size is stored before any
 * geometry is computed. The finished picture is cached under a key of everything that changes it.
 */
#include "widgets/charts/core/pie_plot_widget.h"

#include "themes/theme_context.h"
#include "widgets/charts/core/axis_painter.h"
#include "widgets/charts/core/chart_animator.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace tarvolo::charts {

// Shares 360 degrees out in proportion to the values. Zero, negative and non-finite values get a
// zero sweep but keep their place, so span i still belongs to slice i: {1, 0, 3} gives (0, 90),
// (90, 0) and (90, 270).
std::vector<SliceSpan> pieSliceSpans(const std::vector<double> &values) {
  double total = 0;
  for (double v : values) {
    if (v > 0 && std::isfinite(v)) total += v;
  }
  std::vector<SliceSpan> out;
  out.reserve(values.size());
  double start = 0;
  for (double v : values) {
    const double sweep = total > 0 && v > 0 && std::isfinite(v) ? v / total * 360.0 : 0.0;
    out.push_back({start, sweep});
    start += sweep;
  }
  return out;
}

int pieSliceAt(const std::vector<SliceSpan> &spans, QPointF centre, double inner, double outer, QPointF pos) {
  const QPointF d = pos - centre;
  const double r = std::hypot(d.x(), d.y());
  if (r < inner || r > outer) return -1;
  // Clockwise from 12 o'clock.
  double angle = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
  // atan2 returns -180 to 180, so the left half is shifted up: a point straight left of the centre
  // gives -90, hence 270.
  if (angle < 0) angle += 360;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // The end is exclusive, so an angle on a shared border belongs to the later slice.
    if (spans[i].sweep > 0 && angle >= spans[i].start && angle < spans[i].start + spans[i].sweep) return int(i);
  }
  return -1;
}

PiePlotWidget::PiePlotWidget(PiePlotConfig config, QWidget *parent)
    : QWidget(parent), config_(std::move(config)), animator_(new ChartAnimator([this] { update(); }, this)) {
  setMouseTracking(true);
}

PiePlotWidget::~PiePlotWidget() = default;

void PiePlotWidget::setSlices(std::vector<PieSegment> slices) {
  slices_ = std::move(slices);
  std::vector<double> values;
  for (const PieSegment &s : slices_) values.push_back(s.value);
  // Painting indexes the spans by slice number, so both lists must be replaced together.
  spans_ = pieSliceSpans(values);
  ++generation_;
  update();
}

void PiePlotWidget::setConfig(PiePlotConfig config) {
  config_ = std::move(config);
  ++generation_;
  update();
}

// Remembers the slice being left so that it can shrink while the new one grows. The generation
// stays as it is because the cache key already holds the touched index and the progress.
void PiePlotWidget::setTouchedIndex(int index) {
  if (index == touched_) return;
  previousTouched_ = touched_;
  touched_ = index;
  if (config_.animationMs > 0 && isVisible()) animator_->start(config_.animationMs);
  update();
}

double PiePlotWidget::baseOuter(QSize size) const {
  if (config_.outerPixels) return *config_.outerPixels;
  double r = std::min(size.width(), size.height()) / 2.0 * config_.outerShare;
  // Leaves room for labels beyond the rim: a 200 by 100 widget with share 0.8 has radius 40, and a
  // gap of 10 makes it 30. A fixed pixel radius is returned earlier and is not reduced.
  if (config_.labels == PiePlotConfig::Labels::outside) r = std::max(4.0, r - config_.outsideGap);
  return r;
}

QPointF PiePlotWidget::centre() const {
  const QSize s = paintSize_.isValid() ? paintSize_ : size();
  return {s.width() / 2.0, s.height() / 2.0};
}

double PiePlotWidget::outerRadius(int index) const {
  const QSize s = paintSize_.isValid() ? paintSize_ : size();
  const double base = baseOuter(s);
  if (index < 0 || !config_.touchedOuterPixels) return base;
  const double big = *config_.touchedOuterPixels;
  const double t = animator_->progress();
  // With base 50, touched radius 60 and progress 0.25, the touched slice is at 52.5 and the
  // previous one at 57.5.
  if (index == touched_) return base + (big - base) * t;
  if (index == previousTouched_) return big + (base - big) * t;
  return base;
}

double PiePlotWidget::innerRadius() const {
  if (config_.innerPixels) return *config_.innerPixels;
  return outerRadius() * config_.innerShare;
}

int PiePlotWidget::sliceAt(QPointF pos) const {
  // The larger radius applies to every slice and ignores the animation, so with radii 50 and 60 a
  // pointer at 57 also hits a slice drawn only to 50.
  const double outer = config_.touchedOuterPixels ? std::max(outerRadius(), *config_.touchedOuterPixels) : outerRadius();
  return pieSliceAt(spans_, centre(), innerRadius(), outer, pos);
}

void PiePlotWidget::paintStatic(QPainter &p, QSize size) {
  // Must come first: the radius methods below read this size, not the parameter.
  paintSize_ = size;
  const AppTheme &theme = themeOf(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  const double inner = innerRadius();
  for (std::size_t i = 0; i < slices_.size(); ++i) {
    const SliceSpan &sp = spans_[i];
    if (sp.sweep <= 0) continue;
    const double outer = outerRadius(int(i));
    QPainterPath path;
    const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    // Qt angles: counter-clockwise from 3 o'clock.
    const double qtStart = 90 - sp.start;
    path.arcMoveTo(outerBox, qtStart);
    // Qt's positive sweep is counter-clockwise, hence the minus sign. A span from 90 with sweep 90
    // starts at Qt angle 0 and ends at -90; the inner arc then runs back from -90 to 0, and arcTo
    // adds the straight edge between them.
    path.arcTo(outerBox, qtStart, -sp.sweep);
    if (inner > 0) {
      const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
      path.arcTo(innerBox, qtStart - sp.sweep, sp.sweep);
    } else {
      path.lineTo(c);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(slices_[i].color);
    p.drawPath(path);
  }
  for (const PieLabelPlacement &l : labelLayout(size)) {
    p.setFont(l.font);
    if (config_.labelShadowBlur > 0) {
      QColor shadow(Qt::black);
      shadow.setAlphaF(0.45f);
      p.setPen(shadow);
      const double b = config_.labelShadowBlur / 3;
      // Approximates a blur with four translucent copies, each shifted by a third of the blur
      // size.
      for (QPointF o : {QPointF(b, 0), QPointF(-b, 0), QPointF(0, b), QPointF(0, -b)}) p.drawText(l.box.translated(o), Qt::AlignCenter, l.text);
    }
    const QColor col = config_.labelOnSurface ? theme.scheme.onSurface.toQColor()
                                              : (config_.labelColor.isValid() ? config_.labelColor : slices_[std::size_t(l.slice)].color);
    p.setPen(col);
    p.drawText(l.box, Qt::AlignCenter, l.text);
  }
}

// Places labels in slice order; a placed box never moves, so earlier slices win when space is
// short. The radii come from the stored paint size, so `size` has to match it.
std::vector<PieLabelPlacement> PiePlotWidget::labelLayout(QSize size) const {
  std::vector<PieLabelPlacement> out;
  if (config_.labels == PiePlotConfig::Labels::none || size.isEmpty()) return out;
  const AppTheme &theme = themeOf(this);
  const QRectF bounds(0, 0, size.width(), size.height());
  const QPointF c = bounds.center();
  const double inner = innerRadius();
  auto coversPlaced = [&out](const QRectF &box) {
    return std::any_of(out.begin(), out.end(), [&box](const PieLabelPlacement &o) { return o.box.intersects(box); });
  };
  // Moves a box inside the plot without changing its size.
  auto keepInside = [&bounds](QRectF box) {
    // The left and top edges are corrected last, so they win for a box larger than the plot.
    if (box.right() > bounds.right()) box.moveRight(bounds.right());
    if (box.left() < bounds.left()) box.moveLeft(bounds.left());
    if (box.bottom() > bounds.bottom()) box.moveBottom(bounds.bottom());
    if (box.top() < bounds.top()) box.moveTop(bounds.top());
    return box;
  };
  for (std::size_t i = 0; i < slices_.size() && i < spans_.size(); ++i) {
    const SliceSpan &sp = spans_[i];
    if (sp.sweep <= 0 || slices_[i].label.isEmpty()) continue;
    const bool touched = int(i) == touched_;
    const QFont font = chartFont(theme.fontFamily, touched ? config_.touchedLabelSize : config_.labelSize, config_.labelWeight);
    const QFontMetricsF fm(font);
    if (fm.height() > bounds.height()) continue;
    const double mid = qDegreesToRadians(sp.start + sp.sweep / 2);
    const double outer = outerRadius(int(i));
    const double r = config_.labels == PiePlotConfig::Labels::inside ? (inner + outer) / 2 : outer + config_.outsideGap;
    // One pixel less than the plot, because the box is made one pixel wider than the text.
    const QString text = fm.elidedText(slices_[i].label, Qt::ElideRight, bounds.width() - 1);
    const double w = fm.horizontalAdvance(text);
    auto boxAt = [&](double radius) {
      const QPointF at(c.x() + radius * std::sin(mid), c.y() - radius * std::cos(mid));
      QRectF box(at.x() - w / 2, at.y() - fm.height() / 2, w + 1, fm.height());
      if (config_.labels == PiePlotConfig::Labels::outside) {
        // Outside labels sit beyond the ring, leaning away from the centre.
        if (std::sin(mid) > 0.2) box.moveLeft(at.x());
        else if (std::sin(mid) < -0.2) box.moveRight(at.x());
      }
      return keepInside(box);
    };
    QRectF box = boxAt(r);
    if (config_.labels == PiePlotConfig::Labels::inside) {
      // A label that would cover one already drawn (neighbouring thin slices)
      // moves outwards along its slice's middle until it is clear, at most to
      // just past the rim.
      for (double rr = r; coversPlaced(box) && rr < outer + fm.height();) {
        rr += fm.height() / 2;
        box = boxAt(rr);
      }
    }
    if (coversPlaced(box)) {
      // Still covered (thin slices side by side, or pushed against an edge):
      // try the nearest free row above or below, within the plot.
      const QRectF first = box;
      bool found = false;
      for (double step = fm.height() / 2; !found && step <= bounds.height(); step += fm.height() / 2) {
        // Tries below, then above, at each distance before going further out.
        for (double dir : {1.0, -1.0}) {
          const QRectF moved = first.translated(0, dir * step);
          if (!bounds.contains(moved) || coversPlaced(moved)) continue;
          box = moved;
          found = true;
          break;
        }
      }
      // With no free row the label is dropped, while its slice is still drawn.
      if (!found) continue;
    }
    out.push_back({int(i), text, box, font});
  }
  return out;
}

// Bypasses the cache and leaves `size` as the stored paint size, which hit testing then uses until
// the next paint event.
void PiePlotWidget::paintChart(QPainter &p, QSize size) { paintStatic(p, size); }

void PiePlotWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // Needed here as well, since a cache hit does not run paintStatic and hit testing would keep an
  // older size.
  paintSize_ = size();
  const LayerKey key{generation_, touched_, animator_->progress(), size(), &themeOf(this)};
  p.drawImage(QPointF(0, 0), layer_.get(key, size(), devicePixelRatioF(), [this](QPainter &lp) { paintStatic(lp, size()); }));
}

void PiePlotWidget::mouseMoveEvent(QMouseEvent *e) {
  // Runs on every move, even within one slice; setTouchedIndex ignores a repeated index. The hole
  // and the space outside report -1.
  if (config_.touchOnHover && onTouch_) onTouch_(sliceAt(e->position()));
  e->accept();
}

void PiePlotWidget::mousePressEvent(QMouseEvent *e) {
  if (config_.touchOnHover && onTouch_) onTouch_(sliceAt(e->position()));
  e->accept();
}

void PiePlotWidget::leaveEvent(QEvent *) {
  if (config_.touchOnHover && onTouch_) onTouch_(-1);
}

void PiePlotWidget::finishAnimation() { animator_->finish(); }

}  // namespace tarvolo::charts
