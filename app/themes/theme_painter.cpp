/*
 * Turns the app's style values into Qt fonts, gradients and painting calls. paintBox layers a
 * decoration from back to front: shadow, then gradient or fill, then the border, then the bottom
 * border. Every rounded shape goes through roundedPath, which limits the radius with
 * effectiveRadius, so callers may pass an oversized radius to get a capsule. applyTextStyle is the
 * route for ordinary widgets, setting font and palette instead of painting.
 */
#include "themes/theme_painter.h"

#include "style/typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tarvolo {

QFont toQFont(const style::TextStyle &st, const QString &family) {
  QFont f(family);
  if (st.tabularFigures) {
    const QString tabular = QString::fromUtf8(style::kTabularFontFamily.data(), int(style::kTabularFontFamily.size()));
    // The tabular family comes first for its digits; Qt falls back to the theme's family for
    // glyphs it lacks.
    f.setFamilies({tabular, family});
  } else {
    f.setFamilies({family});
  }
  // Qt takes whole pixel sizes above zero only, so 12.5 becomes 13 and 0.3 becomes 1.
  f.setPixelSize(std::max(1, int(std::lround(st.size))));
  f.setWeight(QFont::Weight(std::clamp(st.weight, 100, 900)));
  f.setStyleStrategy(QFont::PreferAntialias);
  if (st.letterSpacing) f.setLetterSpacing(QFont::AbsoluteSpacing, *st.letterSpacing);
  return f;
}

QFont toQFont(const style::TextStyle &st, const AppTheme &theme) { return toQFont(st, theme.fontFamily); }

QLinearGradient toQGradient(const style::LinearGradient &g, const QRectF &rect) {
  QLinearGradient q = g.axis == style::GradientAxis::topToBottom
                          ? QLinearGradient(rect.center().x(), rect.top(), rect.center().x(), rect.bottom())
                          : QLinearGradient(rect.left(), rect.center().y(), rect.right(), rect.center().y());
  q.setSpread(QGradient::PadSpread);  // clamped beyond the ends
  for (std::size_t i = 0; i < g.count; ++i) q.setColorAt(g.stops[i], g.colors[i].toQColor());
  return q;
}

double effectiveRadius(const QRectF &rect, double radius) {
  // For a 100 by 20 rect and radius 30 this is min(30, 50, 10) = 10, a capsule. The outer max
  // turns a negative radius or size into 0.
  return std::max(0.0, std::min({radius, rect.height() / 2.0, rect.width() / 2.0}));
}

namespace {

QPainterPath roundedPath(const QRectF &r, double radius) {
  QPainterPath path;
  const double rr = effectiveRadius(r, radius);
  path.addRoundedRect(r, rr, rr);
  return path;
}

// A soft shadow from a few stacked translucent layers: cheap and close enough
// to a Gaussian blur at the small radii the app uses.
void paintShadow(QPainter &p, const QRectF &rect, double radius, const style::Shadow &s) {
  const QRectF base = rect.translated(s.dx, s.dy).adjusted(-s.spreadRadius, -s.spreadRadius, s.spreadRadius, s.spreadRadius);
  // One layer per pixel of blur, rounded up; a blur of 0 still gives one hard-edged layer.
  const int layers = std::max(1, int(std::ceil(s.blurRadius)));
  QColor c = s.color.toQColor();
  // Splits the opacity among the layers: 0.3 over 4 layers is 0.075 each. Where all overlap they
  // compose to about 0.27, and fewer overlap towards the rim, which makes the soft edge.
  const double alpha = c.alphaF() / layers;
  p.setPen(Qt::NoPen);
  for (int i = layers; i >= 1; --i) {
    // With blur 4 the layers grow by 2, 1.5, 1 and 0.5 pixels, widest first. The radius grows by
    // the same amount to keep the corners concentric.
    const double grow = s.blurRadius * double(i) / layers / 2.0;
    c.setAlphaF(alpha);
    p.setBrush(c);
    p.drawPath(roundedPath(base.adjusted(-grow, -grow, grow, grow), radius + grow));
  }
}

}  // namespace

void paintBox(QPainter &p, const QRectF &rect, const style::BoxDecoration &box) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (box.shadow) paintShadow(p, rect, box.radius, *box.shadow);
  const QPainterPath path = roundedPath(rect, box.radius);
  p.setPen(Qt::NoPen);
  // A gradient takes precedence; the fill is then ignored.
  if (box.gradient) {
    p.setBrush(toQGradient(*box.gradient, rect));
    p.drawPath(path);
  } else if (box.fill && !box.fill->isTransparent()) {
    p.setBrush(box.fill->toQColor());
    p.drawPath(path);
  }
  if (box.border && !box.border->color.isTransparent() && box.border->width > 0) {
    const double w = box.border->width;
    QPen pen(box.border->color.toQColor(), w);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt centres a stroke on its path, so the path moves in by half the width to keep the border
    // inside rect. A 2 pixel border on radius 12 is drawn 1 pixel in with radius 11.
    const QRectF inner = rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    p.drawPath(roundedPath(inner, std::max(0.0, box.radius - w / 2)));
  }
  if (box.bottomBorder && !box.bottomBorder->color.isTransparent() && box.bottomBorder->width > 0) {
    const double w = box.bottomBorder->width;
    p.setPen(Qt::NoPen);
    p.setBrush(box.bottomBorder->color.toQColor());
    // Filled rather than stroked, so the whole width w lies above the bottom edge.
    p.drawRect(QRectF(rect.left(), rect.bottom() - w, rect.width(), w));
  }
  p.restore();
}

void applyTextStyle(QWidget *widget, const style::TextStyle &st, const AppTheme &theme) {
  if (!widget) return;
  widget->setFont(toQFont(st, theme));
  if (st.color) {
    // Starts from the current palette to keep its other roles. The Disabled group is not set here,
    // so the style's colour is not forced on disabled text.
    QPalette pal = widget->palette();
    const QColor c = st.color->toQColor();
    pal.setColor(QPalette::Active, QPalette::WindowText, c);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
    pal.setColor(QPalette::Active, QPalette::Text, c);
    pal.setColor(QPalette::Inactive, QPalette::Text, c);
    widget->setPalette(pal);
  }
}

// The font matters only when the style has no height factor.
double lineHeight(const style::TextStyle &st, const QFont &font) {
  if (st.height) return *st.height * st.size;
  return QFontMetricsF(font).height();
}

}  // namespace tarvolo
