/*
 * Draws the pieces of a trade card straight onto a painter: background, badge and single text
 * lines, with the fonts and colours they share. A caller measures a badge with tradeBadgeSize,
 * places the rectangle and passes it to paintTradeBadge. The drawing functions save and restore
 * the painter, so its pen, font and hints come back unchanged.
 */
#include "widgets/trading/trade_rows/trade_card_paint.h"

#include "style/palette.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tarvolo::activity {

QFont tradeFont(const AppTheme &theme, double size, int weight) {
  return toQFont(bodyTextStyle(theme).withSize(size).withWeight(weight), theme);
}

QFont tradeFigureFont(const AppTheme &theme, double size, int weight) {
  return toQFont(bodyTextStyle(theme).withSize(size).withWeight(weight).withTabularFigures(), theme);
}

style::Argb tradeKindColor(const AppTheme &theme, TradeKind kind) {
  switch (kind) {
    case TradeKind::buy: return style::palette::kGain;
    case TradeKind::sell: return style::palette::kLoss;
    case TradeKind::neutral: break;
  }
  // Neutral trades leave the switch and get the muted text colour.
  return mutedTextColor(theme, 0.6);
}

void paintTradeCard(QPainter &p, const QRectF &card, const AppTheme &theme, bool hovered) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.fillPath(path, theme.scheme.surface.withAlpha(hovered ? 0.75 : 0.5).toQColor());
  p.restore();
}

QSizeF tradeBadgeSize(const TradeBadge &badge, const AppTheme &theme, double horizontalPadding) {
  const QFontMetricsF fm(tradeFont(theme, 12, 700));
  return {fm.horizontalAdvance(badge.label) + 2 * horizontalPadding, fm.height() + 6};
}

void paintTradeBadge(QPainter &p, const QRectF &rect, const TradeBadge &badge, const AppTheme &theme) {
  const style::Argb color = tradeKindColor(theme, badge.kind);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double radius = rect.height() / 2;
  p.setPen(QPen(color.withAlpha(0.3).toQColor(), 1));
  p.setBrush(color.withAlpha(0.12).toQColor());
  // The pen is 1 wide and centred on the outline, so the half-unit inset keeps the whole border
  // inside the rectangle.
  p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.setFont(tradeFont(theme, 12, 700));
  p.setPen(color.toQColor());
  p.drawText(rect, Qt::AlignCenter, badge.label);
  p.restore();
}

double drawTradeLine(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                     Qt::Alignment alignment) {
  const QFontMetricsF fm(font);
  const double h = fm.height();
  // With no width nothing is drawn, but the height is still returned, so a caller stacking lines
  // can advance by the same step. Only the left, top and width of the rectangle count; its height
  // is ignored.
  if (rect.width() <= 0) return h;
  p.save();
  p.setFont(font);
  p.setPen(color);
  p.drawText(QRectF(rect.left(), rect.top(), rect.width(), h), int(alignment | Qt::AlignVCenter),
             fm.elidedText(text, Qt::ElideRight, rect.width()));
  p.restore();
  return h;
}

}  // namespace tarvolo::activity
