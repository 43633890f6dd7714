/*
 * Draws small icons and a spinner from vector paths. `paintIcon` saves the painter, turns on
 * antialiasing and picks a helper by enum value; the helpers change pen and brush freely and rely
 * on that save and restore. Their measures are fractions of the box's shorter side, taken from its
 * centre, so an icon keeps its shape at other sizes and in boxes that aren't square.
 */
#include "widgets/icons/painted_icons.h"

#include "themes/theme_context.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvolo {

namespace {

// Proportions of the glyphs, as fractions of the icon's side.
constexpr double kChevronStroke = 0.12;
// Also the width of the clock hands, which reuse the ring's pen.
constexpr double kRingStroke = 0.10;

void paintChevron(QPainter &p, const QRectF &b, const QColor &color, bool down) {
  const double s = std::min(b.width(), b.height());
  QPen pen(color, s * kChevronStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QPointF c = b.center();
  const double dx = s * 0.28;
  // Y grows downwards, so a positive value puts the middle point below the ends: with a side of
  // 100 the ends sit at -14 and the middle at +14. A negative one flips the shape.
  const double dy = s * 0.14 * (down ? 1 : -1);
  QPainterPath path;
  path.moveTo(c.x() - dx, c.y() - dy);
  path.lineTo(c.x(), c.y() + dy);
  path.lineTo(c.x() + dx, c.y() - dy);
  p.drawPath(path);
}

void paintUpdate(QPainter &p, const QRectF &b, const QColor &color) {
  const double s = std::min(b.width(), b.height());
  const QPointF c = b.center();
  const double r = s * 0.38;
  QPen pen(color, s * kRingStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting at
  // 120 and sweeping -300 runs clockwise round to 180, which leaves a 60 degree gap.
  const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
  // Most of a circle, open at the upper left where the arrow head sits.
  p.drawArc(ring, int(120 * 16), int(-300 * 16));
  // Arrow head at the open end (angle 120 degrees, pointing along the turn).
  const double a = 120.0 * M_PI / 180.0;
  // The sine is subtracted because arc angles turn against the downward y axis. With a side of
  // 100, r is 38 and the point lies about 19 left of and 33 above the centre.
  const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  QPainterPath head;
  head.moveTo(tip + QPointF(-s * 0.20, -s * 0.02));
  head.lineTo(tip + QPointF(s * 0.06, -s * 0.16));
  head.lineTo(tip + QPointF(s * 0.04, s * 0.14));
  head.closeSubpath();
  p.drawPath(head);
  // Clock hands.
  p.setPen(pen);
  p.drawLine(c, QPointF(c.x(), c.y() - r * 0.55));
  p.drawLine(c, QPointF(c.x() + r * 0.45, c.y() + r * 0.3));
}

void paintCheckCircle(QPainter &p, const QRectF &b, const QColor &color) {
  const double s = std::min(b.width(), b.height());
  const QPointF c = b.center();
  const double r = s * 0.45;
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  QPainterPath disc;
  disc.addEllipse(c, r, r);
  QPainterPath tick;
  tick.moveTo(c.x() - r * 0.45, c.y() + r * 0.02);
  tick.lineTo(c.x() - r * 0.12, c.y() + r * 0.35);
  tick.lineTo(c.x() + r * 0.5, c.y() - r * 0.32);
  // Turns the open tick line into a filled outline, since only an area can be subtracted from the
  // disc.
  QPainterPathStroker stroker;
  stroker.setWidth(s * 0.12);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  // The tick is a hole, so whatever lies behind the icon shows through and no second colour is
  // needed.
  p.drawPath(disc.subtracted(stroker.createStroke(tick)));
}

void paintWarning(QPainter &p, const QRectF &b, const QColor &color) {
  const double s = std::min(b.width(), b.height());
  const QPointF c = b.center();
  QPainterPath tri;
  tri.moveTo(c.x(), c.y() - s * 0.44);
  tri.lineTo(c.x() + s * 0.48, c.y() + s * 0.40);
  tri.lineTo(c.x() - s * 0.48, c.y() + s * 0.40);
  tri.closeSubpath();
  QPainterPath mark;
  mark.addRoundedRect(QRectF(c.x() - s * 0.05, c.y() - s * 0.16, s * 0.10, s * 0.32), s * 0.05, s * 0.05);
  mark.addEllipse(QPointF(c.x(), c.y() + s * 0.27), s * 0.06, s * 0.06);
  // This pen rounds the triangle's corners but also runs along the edges of the hole, taking 0.03
  // of the side from each edge: the bar, cut 0.10 wide, ends up 0.04 wide. Changing the pen width
  // changes the mark too.
  p.setPen(QPen(color, s * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(color);
  p.drawPath(tri.subtracted(mark));
}

}  // namespace

void paintIcon(QPainter &p, PaintedIcon icon, const QRectF &box, const QColor &color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // There is no default case, so compilers can warn when a new enum value isn't handled; such a
  // value would draw nothing.
  switch (icon) {
    case PaintedIcon::chevronDown: paintChevron(p, box, color, true); break;
    case PaintedIcon::chevronUp: paintChevron(p, box, color, false); break;
    case PaintedIcon::update: paintUpdate(p, box, color); break;
    case PaintedIcon::checkCircle: paintCheckCircle(p, box, color); break;
    case PaintedIcon::warning: paintWarning(p, box, color); break;
  }
  p.restore();
}

void paintSpinner(QPainter &p, const QRectF &box, double strokeWidth, double angleDegrees, const QColor &color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The pen straddles its path, so the ring is inset by half the stroke: a 20 wide box with stroke
  // 4 gives a 16 wide ring whose outer edge touches the box.
  const QRectF ring = box.adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
  // Negated so that a growing angle turns clockwise. At 90 the arc starts at six o'clock and runs
  // clockwise through three quarters of a circle to three o'clock.
  p.drawArc(ring, int(-angleDegrees * 16), int(-270 * 16));
  p.restore();
}

PaintedIconWidget::PaintedIconWidget(PaintedIcon icon, double size, style::ColorRef color, QWidget *parent)
    : QWidget(parent), icon_(icon), color_(color) {
  const int side = int(std::lround(size));
  setFixedSize(side, side);
}

void PaintedIconWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintIcon(p, icon_, QRectF(rect()), resolveColor(color_, themeOf(this)).toQColor());
}

}  // namespace tarvolo
