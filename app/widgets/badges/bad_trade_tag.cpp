/*
 * Draws the mark of a failed trade in two settings: a rounded tag and a diagonal band across a
 * card's corner. Both end in paintBadTradeMark, which sets the font and pen and centres the text
 * for them. Each painter saves and restores its painter state, so callers get theirs back
 * unchanged.
 */
#include "widgets/badges/bad_trade_tag.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvolo {

const QString &badTradeMark() {
  static const QString mark = QStringLiteral("\U0001F4A9");
  return mark;
}

void paintBadTradeMark(QPainter &p, const QRectF &rect, const QFont &font, const QColor &color, Qt::Alignment alignment) {
  p.save();
  p.setFont(font);
  p.setPen(color);
  p.drawText(rect, int(alignment), badTradeMark());
  p.restore();
}

// The width is fixed by the style while the height follows the font: with the default style and a
// font height of 16, the box is 30 x 24 and the size with margins 34 x 28.
QSizeF FlaggedTradeTag::size(const QFont &markFont, const style::BadTradeTag &st) {
  const double height = QFontMetricsF(markFont).height() + 2 * st.tagPadY;
  return {st.tagWidth + 2 * st.tagMargin, height + 2 * st.tagMargin};
}

QRectF FlaggedTradeTag::paint(QPainter &p, const QPointF &origin, const QFont &markFont, const QColor &markColor,
                              const style::BadTradeTag &st) {
  const QSizeF outer = size(markFont, st);
  // Takes the margins off again, so the painted box always agrees with the room reported by
  // size().
  const QRectF box(origin.x() + st.tagMargin, origin.y() + st.tagMargin, outer.width() - 2 * st.tagMargin,
                   outer.height() - 2 * st.tagMargin);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(st.tag.withAlpha(st.tagAlpha).toQColor());
  p.drawRoundedRect(box, st.tagRadius, st.tagRadius);
  p.restore();
  paintBadTradeMark(p, box.adjusted(st.tagPadX, st.tagPadY, -st.tagPadX, -st.tagPadY), markFont, markColor, Qt::AlignCenter);
  return box;
}

void paintBadTradeBand(QPainter &p, const QRectF &card, const QFont &markFont, const QColor &markColor,
                       const style::BadTradeTag &st) {
  p.save();
  p.translate(card.right() - st.cornerInset, card.top() + st.cornerInset);
  p.rotate(45);
  p.fillRect(QRectF(-st.bandLength / 2, -st.bandThickness / 2, st.bandLength, st.bandThickness), st.band.toQColor());
  // Undoes the rotation but keeps the translated origin, so the mark stands upright at the band's
  // centre.
  p.rotate(-45);
  const double half = st.bandThickness / 2;
  paintBadTradeMark(p, QRectF(-half, -half, 2 * half, 2 * half), markFont, markColor, Qt::AlignCenter);
  p.restore();
}

}  // namespace tarvolo
