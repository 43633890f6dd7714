#pragma once

#include "style/color.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

namespace tarvolo::etf {

// The theme's font at a size and weight (tabular digits for figures).
QFont font(const QWidget *context, double size, int weight = 400, bool tabular = false);
QColor textColor(const QWidget *context, double alpha = 1.0);
QColor color(style::Argb c, double alpha = 1.0);
// One line, cut with an ellipsis.
void drawLine(QPainter &p, const QRectF &r, const QString &s, const QFont &f, const QColor &c,
              int flags = Qt::AlignLeft | Qt::AlignVCenter);
// A fully rounded chip; returns its rectangle (at the left of `at`, or its right end when `alignRight`).
QRectF drawPill(QPainter &p, QPointF at, const QString &s, const QFont &f, const QColor &text, const QColor &fill,
                const QColor &border, bool alignRight = false);
// A label styled at a size and weight in a colour (none: the theme's text).
QLabel *label(const QString &text, double size, int weight = 400, std::optional<QColor> colour = std::nullopt,
              QWidget *parent = nullptr);

}  // namespace tarvolo::etf
