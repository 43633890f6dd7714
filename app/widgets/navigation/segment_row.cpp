/*
 * Builds label fonts and measures segments for the SegmentRow template, outside the header.
 */
#include "widgets/navigation/segment_row.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>

namespace tarvolo {

QFont segmentLabelFont(const QWidget *row, style::TextRole role, double size, int weight) {
  const AppTheme &t = themeOf(row);
  return toQFont(t.text(role).withSize(size).withWeight(weight), t);
}

// A label 42.5 wide with 16 of padding on each side gives 74.5.
double segmentLabelWidth(const QFont &font, const QString &label, const style::Insets &padding) {
  return QFontMetricsF(font).horizontalAdvance(label) + padding.horizontal();
}

}  // namespace tarvolo
