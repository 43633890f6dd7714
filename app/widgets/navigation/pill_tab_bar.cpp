/*
 * Supplies ItemRowWidget with text tabs: their widths, their painting and a callback for taps. The
 * selection changes without animation, so a tab is drawn either selected or idle. A tap only calls
 * onTap_, and the owner answers with setSelectedIndex.
 */
#include "widgets/navigation/pill_tab_bar.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvolo {

PillTabBar::PillTabBar(const style::PillTabBar &st, QStringList tabs, int selectedIndex, OnTap onTap,
                       QWidget *parent)
    : ItemRowWidget(parent), st_(st), tabs_(std::move(tabs)), onTap_(std::move(onTap)) {
  setSelection(selectedIndex, 0, style::Easing::linear);
  // Needed even after setSelection, which returns without a layout when the index selects nothing,
  // as the row starts out at -1.
  relayout();
}

PillTabBar::PillTabBar(QStringList tabs, int selectedIndex, OnTap onTap, QWidget *parent)
    : PillTabBar(style::kPillTabBar, std::move(tabs), selectedIndex, std::move(onTap), parent) {}

// The selection stays with the index and not the label: with tab 1 selected, new tabs X and Y
// select Y, while a single new tab selects none.
void PillTabBar::setTabs(QStringList tabs) {
  const int index = selectedIndex();
  tabs_ = std::move(tabs);
  setSelection(index, 0, style::Easing::linear);
  relayout();
}

void PillTabBar::setSelectedIndex(int index) { setSelection(index, 0, style::Easing::linear); }

QFont PillTabBar::labelFont(bool selected) const {
  const AppTheme &t = themeOf(this);
  return toQFont(t.text(st_.labelRole).withSize(st_.labelSize).withWeight(selected ? st_.selectedWeight
                                                                                    : st_.unselectedWeight),
                 t);
}

// Measured in the weight the tab is painted with, so a selected tab can be wider than the same tab
// idle.
double PillTabBar::itemWidth(int index, bool selected) const {
  return QFontMetricsF(labelFont(selected)).horizontalAdvance(tabs_.at(index)) + st_.itemPadding.horizontal();
}

void PillTabBar::paintItem(QPainter &p, int index, const QRectF &rect, double selectedness) {
  const AppTheme &t = themeOf(this);
  const bool selected = selectedness >= 0.5;
  style::BoxDecoration box{.radius = st_.radius};
  if (selected) {
    box.gradient = st_.selectedFill;
  } else {
    box.fill = t.isDark() ? st_.idleFillDark : resolveColor(st_.idleFillLight, t);
  }
  paintBox(p, rect, box);
  p.setFont(labelFont(selected));
  p.setPen(resolveColor(st_.labelColor, t).toQColor());
  const QRectF text = rect.adjusted(st_.itemPadding.left, st_.itemPadding.top, -st_.itemPadding.right,
                                    -st_.itemPadding.bottom);
  p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, tabs_.at(index));
}

void PillTabBar::tapped(int index) {
  if (onTap_) onTap_(index);
}

}  // namespace tarvolo
