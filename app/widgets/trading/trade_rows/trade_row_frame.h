#pragma once

#include "widgets/trading/trade_rows/trade_row_format.h"

#include <QWidget>

class QHBoxLayout;
class QPainter;
class QVBoxLayout;
class QMouseEvent;

namespace tarvolo::activity {

// The card behind a trade row: the surface colour at 50 % with radius 12.
void paintTradeRowCard(QPainter &p, const QWidget *row, bool hovered);
// The colour of a trade kind under the row's theme.
style::Argb tradeKindColor(const QWidget *context, TradeKind kind);
// The kind badge of a row.
QWidget *tradeBadge(const TradeBadge &badge, QWidget *parent);
// Sets the row up as tappable (pointer cursor, hover) or not and gives it
// its padded horizontal layout.
QHBoxLayout *setUpTradeRow(QWidget *row, bool tappable);
// The left column of a row, headed by the person's name; added to `row`
// with `stretch`. Returns the column's layout for the lines below the name.
QVBoxLayout *tradeNameColumn(QWidget *rowWidget, QHBoxLayout *row, const QString &name, int stretch);
// Calls `onTap` for a left-button release inside the row.
void handleTradeRowRelease(QWidget *row, QMouseEvent *event, const std::function<void()> &onTap);

}  // namespace tarvolo::activity
