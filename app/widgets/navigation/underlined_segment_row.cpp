/*
 * Paints one text segment whose label colour and underline follow `s`, called by SegmentRow
 * through SegmentLook.
 */
#include "widgets/navigation/underlined_segment_row.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QPainter>

namespace tarvolo {

void paintUnderlinedSegment(QPainter &p, const QWidget *row, const style::UnderlinedSegmentRow &st,
                            const QString &label, const QFont &font, const QRectF &rect, double s) {
  const AppTheme &t = themeOf(row);
  // One colour serves both the selected label and the underline, so they reach it together at `s`
  // 1.
  const style::Argb lime = resolveColor(st.selectedColor, t);
  // Fades between the transparent and the full underline colour.
  const style::Argb underline = style::lerp(lime.withAlpha(0), lime, s);
  // The line spans the whole segment, padding included, while the label starts after the left
  // padding.
  paintBox(p, rect, {.bottomBorder = style::BorderSide{underline, st.underlineWidth}});
  p.setFont(font);
  p.setPen(style::lerp(resolveColor(st.unselectedText, t), lime, s).toQColor());
  const QRectF text = rect.adjusted(st.padding.left, st.padding.top, -st.padding.right, -st.padding.bottom);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}

}  // namespace tarvolo
