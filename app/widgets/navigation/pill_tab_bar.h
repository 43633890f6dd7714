#pragma once

#include "style/widget_styles.h"
#include "widgets/navigation/item_row_widget.h"

#include <QStringList>

#include <functional>

namespace tarvolo {

// A row of capsule tabs picked by index; the selected tab is filled with the
// brand gradient. Stateless: it shows `selectedIndex` and reports taps through
// `onTap`, also on the tab already selected; an index outside `tabs` selects none.
class PillTabBar : public ItemRowWidget {
  Q_OBJECT
 public:
  using OnTap = std::function<void(int index)>;

  PillTabBar(const style::PillTabBar &st, QStringList tabs, int selectedIndex, OnTap onTap,
             QWidget *parent = nullptr);
  PillTabBar(QStringList tabs, int selectedIndex, OnTap onTap, QWidget *parent = nullptr);

  const QStringList &tabs() const { return tabs_; }
  void setTabs(QStringList tabs);
  void setSelectedIndex(int index);
  void setOnTap(OnTap onTap) { onTap_ = std::move(onTap); }

 protected:
  int itemCount() const override { return int(tabs_.size()); }
  double itemWidth(int index, bool selected) const override;
  double rowHeight() const override { return st_.height; }
  style::Insets rowPadding() const override { return st_.padding; }
  double gapBetween() const override { return st_.gap; }
  void paintItem(QPainter &p, int index, const QRectF &rect, double selectedness) override;
  void tapped(int index) override;

 private:
  QFont labelFont(bool selected) const;

  style::PillTabBar st_;
  QStringList tabs_;
  OnTap onTap_;
};

}  // namespace tarvolo
