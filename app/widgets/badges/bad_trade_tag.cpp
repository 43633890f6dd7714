#include "widgets/badges/bad_trade_tag.h"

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

void paintBadTradeBand(QPainter &p, const QRectF &card, const QFont &markFont, const QColor &markColor,
                       const style::BadTradeTag &st) {
  p.save();
  p.translate(card.right() - st.cornerInset, card.top() + st.cornerInset);
  p.rotate(45);
  p.fillRect(QRectF(-st.bandLength / 2, -st.bandThickness / 2, st.bandLength, st.bandThickness), st.band.toQColor());
  p.rotate(-45);
  const double half = st.bandThickness / 2;
  paintBadTradeMark(p, QRectF(-half, -half, 2 * half, 2 * half), markFont, markColor, Qt::AlignCenter);
  p.restore();
}

}  // namespace tarvolo
