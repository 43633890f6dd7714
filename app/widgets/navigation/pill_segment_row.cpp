/*
 * Paints one capsule segment as a blend between its unselected and selected looks. SegmentRow
 * calls it through SegmentLook for each visible segment, so its signature has to match
 * SegmentPainter. The fill, border and text colours follow `s`, while the font arrives already
 * chosen and switches at once.
 */
#include "widgets/navigation/pill_segment_row.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QPainter>

namespace tarvolo {

void paintPillSegment(QPainter &p, const QWidget *row, const style::PillSegmentRow &st, const QString &label,
                      const QFont &font, const QRectF &rect, double s) {
  const AppTheme &t = themeOf(row);
  style::BoxDecoration box{
      .fill = style::lerp(resolveColor(st.unselectedBackground, t), resolveColor(st.selectedBackground, t), s),
      .border = style::BorderSide{style::lerp(resolveColor(st.unselectedBorder, t),
                                              resolveColor(st.selectedBorder, t), s),
                                  st.borderWidth},
      .radius = st.radius,
  };
  if (st.selectedShadow && s > 0) {
    style::Shadow sh = *st.selectedShadow;
    // Scales the shadow's own opacity by `s`: an alpha of 102 is 0.4, which at `s` 0.5 becomes
    // 0.2.
    sh.color = sh.color.withAlpha(sh.color.alpha() / 255.0 * s);
    box.shadow = sh;
  }
  paintBox(p, rect, box);
  p.setFont(font);
  p.setPen(style::lerp(resolveColor(st.unselectedText, t), resolveColor(st.selectedText, t), s).toQColor());
  const QRectF text = rect.adjusted(st.padding.left, st.padding.top, -st.padding.right, -st.padding.bottom);
  p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, label);
}

}  // namespace tarvolo
