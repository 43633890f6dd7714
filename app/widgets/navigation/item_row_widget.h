#pragma once

#include "style/style_types.h"
#include "style/widget_styles.h"

#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace tarvolo {

// Base of the painted rows of tappable items (pill tabs, pill segments,
// underlined segments): lays the items out left to right in resizeEvent,
// scrolls them horizontally with the wheel when they overflow, reports taps
// (press and release on the same item) and animates the selection. The row
// never changes its selection on a tap: its owner does, by setting it.
// A row made keyboard-selectable takes the focus with Tab; Left and Right (and
// Home, End) move to the neighbouring item and tap it, Return, Enter and Space
// tap the focused item, which carries a focus ring while the focus came
// from the keyboard (not from a click or the window's activation).
class ItemRowWidget : public QWidget {
  Q_OBJECT
 public:
  ~ItemRowWidget() override;
  int count() const { return int(rects_.size()); }
  // Item bounds in widget coordinates (scroll offset applied).
  QRectF itemRect(int index) const;
  int itemAt(const QPointF &pos) const;

  // Index of the selected item, or -1 when none is selected.
  int selectedIndex() const { return selected_; }
  // 0..1: how far item `index` is into its selected look (animations).
  double selectedness(int index) const;
  bool isAnimating() const;
  void finishAnimation();

  // The item the keyboard is on (-1 before the row had the focus).
  int focusedIndex() const { return focused_; }
  bool isKeyboardSelectable() const { return keyboard_; }

  double scrollOffset() const { return scroll_; }
  double contentWidth() const { return contentWidth_; }
  void scrollTo(double offset);
  // Scrolls the least that shows item `index` whole (its start edge when it
  // is wider than the row). The selected item is kept in view this way
  // whenever the selection or the row's width changes.
  void ensureItemVisible(int index);

  // Lets the row take the keyboard focus: Left/Right (and Up/Down) tap the
  // item before or after the selected one, Home and End the first and the
  // last, Return, Enter and Space the selected one (the first when none is).
  void setKeyboardSelectable(bool selectable);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  explicit ItemRowWidget(QWidget *parent);

  // What subclasses provide.
  virtual int itemCount() const = 0;
  virtual double itemWidth(int index, bool selected) const = 0;
  virtual double rowHeight() const = 0;
  virtual style::Insets rowPadding() const { return {}; }
  virtual double gapBetween() const { return 0; }
  virtual bool gapAfterLast() const { return false; }
  virtual void paintItem(QPainter &p, int index, const QRectF &rect, double selectedness) = 0;
  virtual void tapped(int index) = 0;

  // Selects `index` (-1 or out of range: none), animating over `durationMs`.
  void setSelection(int index, int durationMs, style::Easing easing);
  // Recomputes the item rectangles after a change of items or fonts.
  void relayout();

  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void changeEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  void moveFocusTo(int index, bool always);
  void scrollIntoView(int index);

  std::vector<QRectF> rects_;  // content coordinates
  double contentWidth_ = 0;
  double scroll_ = 0;
  int selected_ = -1;
  int previous_ = -1;
  double progress_ = 1;
  int pressed_ = -1;
  int focused_ = -1;
  bool keyboard_ = false;
  bool keyboardFocus_ = false;  // the focus came from the keyboard: the ring shows
  QVariantAnimation *animation_ = nullptr;
};

}  // namespace tarvolo
