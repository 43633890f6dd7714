#pragma once

#include "style/style_types.h"
#include "themes/app_theme.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QRectF>

class QPainter;
class QWidget;

namespace tarvolo {

inline QColor qColor(style::Argb c) { return c.toQColor(); }

// A Qt font for a text style: the theme's family, the size in logical pixels,
// the weight on the 100..900 scale and the letter spacing.
QFont toQFont(const style::TextStyle &st, const QString &family);
QFont toQFont(const style::TextStyle &st, const AppTheme &theme);

// The gradient spread over `rect` from its left edge to its right edge (or
// from its top edge to its bottom edge, by the gradient's axis).
QLinearGradient toQGradient(const style::LinearGradient &g, const QRectF &rect);

// Corner radius that a box of `rect` can carry (a capsule at most).
double effectiveRadius(const QRectF &rect, double radius);

// Paints a box decoration: shadow, fill or gradient, then its border inside `rect`.
void paintBox(QPainter &p, const QRectF &rect, const style::BoxDecoration &box);

// Sets a widget's font and text colour from a text style (labels and the like).
void applyTextStyle(QWidget *widget, const style::TextStyle &st, const AppTheme &theme);

// Line height in logical pixels of a style: its own height factor, else the font's.
double lineHeight(const style::TextStyle &st, const QFont &font);

}  // namespace tarvolo
