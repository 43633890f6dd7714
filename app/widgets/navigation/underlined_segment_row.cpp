#include "widgets/navigation/underlined_segment_row.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvolo {

UnderlinedSegmentRowBase::UnderlinedSegmentRowBase(const style::UnderlinedSegmentRow &st, QWidget *parent)
    : ItemRowWidget(parent), st_(st) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void UnderlinedSegmentRowBase::setLabels(QStringList labels, int selectedIndex) {
  labels_ = std::move(labels);
  setSelection(selectedIndex, 0, st_.easing);
  relayout();
}

void UnderlinedSegmentRowBase::selectIndex(int index) { setSelection(index, st_.animationMs, st_.easing); }

QFont UnderlinedSegmentRowBase::labelFont(bool selected) const {
  const AppTheme &t = themeOf(this);
  return toQFont(t.text(st_.textRole).withSize(st_.textSize).withWeight(selected ? st_.selectedWeight
                                                                                  : st_.unselectedWeight),
                 t);
}

double UnderlinedSegmentRowBase::itemWidth(int index, bool selected) const {
  return QFontMetricsF(labelFont(selected)).horizontalAdvance(labels_.at(index)) + st_.padding.horizontal();
}

void UnderlinedSegmentRowBase::paintItem(QPainter &p, int index, const QRectF &rect, double s) {
  const AppTheme &t = themeOf(this);
  const style::Argb lime = resolveColor(st_.selectedColor, t);
  // Fades between the transparent and the full underline colour.
  const style::Argb underline = style::lerp(lime.withAlpha(0), lime, s);
  paintBox(p, rect, {.bottomBorder = style::BorderSide{underline, st_.underlineWidth}});
  p.setFont(labelFont(index == selectedIndex()));
  p.setPen(style::lerp(resolveColor(st_.unselectedText, t), lime, s).toQColor());
  const QRectF text = rect.adjusted(st_.padding.left, st_.padding.top, -st_.padding.right, -st_.padding.bottom);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, labels_.at(index));
}

}  // namespace tarvolo
