#pragma once

// Painting of the trade cards in list views (the public-trades feeds, an
// actor's trades): the same card, badge and texts as the row widgets, drawn
// by a delegate so that a long list builds nothing per record.

#include "widgets/trading/trade_rows/trade_row_format.h"
#include "style/color.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tarvolo {

struct AppTheme;

namespace activity {

// The theme's body font at a size and weight.
QFont tradeFont(const AppTheme &theme, double size, int weight = 400);
// The same with tabular digits: the figures and dates of a row.
QFont tradeFigureFont(const AppTheme &theme, double size, int weight = 400);
// The colour of a trade kind: gain, loss, or the secondary text colour.
style::Argb tradeKindColor(const AppTheme &theme, TradeKind kind);
// The card: the surface colour at 50 % (75 % under the pointer), radius 12.
void paintTradeCard(QPainter &p, const QRectF &card, const AppTheme &theme, bool hovered);
// A badge of the kind's colour: background at 12 %, border at 30 %, the
// label in 12 bold; `horizontalPadding` either side, 3 above and below.
QSizeF tradeBadgeSize(const TradeBadge &badge, const AppTheme &theme, double horizontalPadding = 10);
void paintTradeBadge(QPainter &p, const QRectF &rect, const TradeBadge &badge, const AppTheme &theme);
// One line of text cut with an ellipsis to `rect`; returns the line's height.
double drawTradeLine(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                     Qt::Alignment alignment = Qt::AlignLeft);

}  // namespace activity
}  // namespace tarvolo
