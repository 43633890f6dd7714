#pragma once

// The mark of a trade that fails its checks (`Trade::isOK` not true): a small
// picture after the strategy's name in a cell, or a band across a card's
// top-right corner carrying it.

#include "style/palette.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tarvolo {

namespace style {
struct BadTradeTag {
  Argb band = palette::kSand;
  double bandLength = 120;
  double bandThickness = 22;
  double cornerInset = 28;  // from the card's top and right edges to the band's centre
};
inline constexpr BadTradeTag kBadTradeTag = {};
}  // namespace style

// The mark itself.
const QString &badTradeMark();
// The mark in `rect` (left aligned).
void paintBadTradeMark(QPainter &p, const QRectF &rect, const QFont &font, const QColor &color,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The band across the top-right corner of `card`, turned 45 degrees
// clockwise, with the mark at its middle.
void paintBadTradeBand(QPainter &p, const QRectF &card, const QFont &markFont, const QColor &markColor,
                       const style::BadTradeTag &st = style::kBadTradeTag);

}  // namespace tarvolo
