#pragma once

#include "style/style_types.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace tarvolo {

// The drawing helpers of the portfolio's painted rows.
QFont portfolioRowFont(const QWidget *context, const style::TextStyle &st);
void portfolioRowText(QPainter &p, const QRectF &r, const QString &s, const QFont &font, const QColor &color,
                      int flags = Qt::AlignLeft | Qt::AlignVCenter);
// The card under a row: the surface gradient with its border, a hover tint.
void portfolioRowCard(QPainter &p, const QRectF &r, double radius, const QWidget *context, bool hovered, bool focused);

}  // namespace tarvolo
