/*
 * Holds the drawing steps shared by painted rows: a themed font, one line of text, and the card
 * behind it. The context widget serves only to find the theme. The painter is used as it comes, so
 * antialiasing is the caller's to set, and the font, pen and brush set here stay on it afterwards.
 */
#include "features/portfolio/widgets/portfolio_row_paint.h"

#include "features/portfolio/widgets/portfolio_adaptive_modal.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace tarvolo {

QFont portfolioRowFont(const QWidget *context, const style::TextStyle &st) { return toQFont(st, themeOf(context)); }

void portfolioRowText(QPainter &p, const QRectF &r, const QString &s, const QFont &font, const QColor &color, int flags) {
  p.setFont(font);
  p.setPen(color);
  // Measured with the same font that draws, so the elided text fits r.width().
  p.drawText(r, flags | Qt::TextSingleLine, QFontMetricsF(font).elidedText(s, Qt::ElideRight, r.width()));
}

void portfolioRowCard(QPainter &p, const QRectF &r, double radius, const QWidget *context, bool hovered, bool focused) {
  const AppTheme &theme = themeOf(context);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, theme.scheme.onPrimary.withAlpha(0.05).toQColor());
  fill.setColorAt(1, theme.scheme.onSurface.withAlpha(0.1).toQColor());
  p.setPen(QPen(portfolioBorderColor(context, focused ? 0.5 : 0.18).toQColor(), focused ? 1.5 : 1));
  p.setBrush(fill);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  if (hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.onSurface.withAlpha(0.04).toQColor());
    p.drawRoundedRect(r, radius, radius);
  }
}

}  // namespace tarvolo
