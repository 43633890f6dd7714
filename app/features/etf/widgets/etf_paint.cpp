/*
 * Small helpers that resolve fonts and colours from a widget's theme and draw single-line text,
 * pills and labels with them. drawPill sizes itself from the font metrics and passes its text to
 * drawLine, and label builds its look from font and textColor. The drawing helpers leave their
 * pen, font and brush set on the painter, so callers must set or save their own state.
 */
#include "features/etf/widgets/etf_paint.h"

#include "style/typography.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

namespace tarvolo::etf {

QFont font(const QWidget *context, double size, int weight, bool tabular) {
  const AppTheme &theme = themeOf(context);
  style::TextStyle st = theme.text(style::TextRole::bodyMedium).withSize(size).withWeight(weight);
  if (tabular) st = tabularFigures(st);
  return toQFont(st, theme);
}

// The alpha replaces the theme colour's own, whereas color() below multiplies it.
QColor textColor(const QWidget *context, double alpha) {
  QColor c = themeOf(context).scheme.onPrimary.toQColor();
  c.setAlphaF(alpha);
  return c;
}

// Scales the existing opacity: a colour already at 0.5 with alpha 0.5 ends at 0.25.
QColor color(style::Argb c, double alpha) {
  QColor q = c.toQColor();
  q.setAlphaF(q.alphaF() * alpha);
  return q;
}

void drawLine(QPainter &p, const QRectF &r, const QString &s, const QFont &f, const QColor &c, int flags) {
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, flags | Qt::TextSingleLine, QFontMetricsF(f).elidedText(s, Qt::ElideRight, r.width()));
}

QRectF drawPill(QPainter &p, QPointF at, const QString &s, const QFont &f, const QColor &text, const QColor &fill,
                const QColor &border, bool alignRight) {
  const QFontMetricsF m(f);
  const QSizeF size(m.horizontalAdvance(s) + 18, m.height() + 6);
  // With 40 px of text the pill is 58 px wide; right-aligned at x 200 it starts at 142.
  const QRectF r(alignRight ? QPointF(at.x() - size.width(), at.y()) : at, size);
  p.setPen(border.alpha() ? QPen(border, 1) : QPen(Qt::NoPen));
  p.setBrush(fill);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  drawLine(p, r, s, f, text, Qt::AlignCenter);
  return r;
}

QLabel *label(const QString &text, double size, int weight, std::optional<QColor> colour, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setWordWrap(true);
  // Plain text keeps Qt from reading markup in the string as rich text.
  l->setTextFormat(Qt::PlainText);
  l->setFont(font(parent, size, weight));
  const QColor c = colour.value_or(textColor(parent));
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.name(QColor::HexArgb)));
  return l;
}

}  // namespace tarvolo::etf
