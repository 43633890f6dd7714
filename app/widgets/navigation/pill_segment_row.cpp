#include "widgets/navigation/pill_segment_row.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvolo {

PillSegmentRowBase::PillSegmentRowBase(const style::PillSegmentRow &st, QWidget *parent)
    : ItemRowWidget(parent), st_(st) {}

void PillSegmentRowBase::setLabels(QStringList labels, int selectedIndex) {
  labels_ = std::move(labels);
  setSelection(selectedIndex, 0, st_.easing);
  relayout();
}

void PillSegmentRowBase::selectIndex(int index) { setSelection(index, st_.animationMs, st_.easing); }

QFont PillSegmentRowBase::labelFont(bool selected) const {
  const AppTheme &t = themeOf(this);
  return toQFont(t.text(st_.textRole).withSize(st_.textSize).withWeight(selected ? st_.selectedWeight
                                                                                  : st_.unselectedWeight),
                 t);
}

double PillSegmentRowBase::itemWidth(int index, bool selected) const {
  return QFontMetricsF(labelFont(selected)).horizontalAdvance(labels_.at(index)) + st_.padding.horizontal();
}

void PillSegmentRowBase::paintItem(QPainter &p, int index, const QRectF &rect, double s) {
  const AppTheme &t = themeOf(this);
  const bool selected = index == selectedIndex();
  style::BoxDecoration box{
      .fill = style::lerp(resolveColor(st_.unselectedBackground, t), resolveColor(st_.selectedBackground, t), s),
      .border = style::BorderSide{style::lerp(resolveColor(st_.unselectedBorder, t),
                                              resolveColor(st_.selectedBorder, t), s),
                                  st_.borderWidth},
      .radius = st_.radius,
  };
  if (st_.selectedShadow && s > 0) {
    style::Shadow sh = *st_.selectedShadow;
    sh.color = sh.color.withAlpha(sh.color.alpha() / 255.0 * s);
    box.shadow = sh;
  }
  paintBox(p, rect, box);
  p.setFont(labelFont(selected));
  p.setPen(style::lerp(resolveColor(st_.unselectedText, t), resolveColor(st_.selectedText, t), s).toQColor());
  const QRectF text = rect.adjusted(st_.padding.left, st_.padding.top, -st_.padding.right, -st_.padding.bottom);
  p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, labels_.at(index));
}

}  // namespace tarvolo
