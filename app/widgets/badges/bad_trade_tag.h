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
  // The tag after a cell's strategy name.
  Argb tag = palette::kBrown500;
  double tagAlpha = 0.5;
  double tagWidth = 30;
  double tagMargin = 2;
  double tagPadX = 6;
  double tagPadY = 4;
  double tagRadius = 3;
};
inline constexpr BadTradeTag kBadTradeTag = {};
}  // namespace style

// The mark itself.
const QString &badTradeMark();
// The mark in `rect` (left aligned).
void paintBadTradeMark(QPainter &p, const QRectF &rect, const QFont &font, const QColor &color,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The tag of a trade that failed its checks, as a cell puts it after the
// strategy's name: a box `tagWidth` wide (plus its margin) on a brown ground
// at half opacity, the mark centred in it. `origin` is the tag's top-left
// corner (outside its margin); `markFont` sets its height.
class FlaggedTradeTag {
 public:
  // The room the tag takes, margin included.
  static QSizeF size(const QFont &markFont, const style::BadTradeTag &st = style::kBadTradeTag);
  // Paints it and returns the tag's box (margin excluded).
  static QRectF paint(QPainter &p, const QPointF &origin, const QFont &markFont, const QColor &markColor,
                      const style::BadTradeTag &st = style::kBadTradeTag);
};

// The band across the top-right corner of `card`, turned 45 degrees
// clockwise, with the mark at its middle.
void paintBadTradeBand(QPainter &p, const QRectF &card, const QFont &markFont, const QColor &markColor,
                       const style::BadTradeTag &st = style::kBadTradeTag);

}  // namespace tarvolo
