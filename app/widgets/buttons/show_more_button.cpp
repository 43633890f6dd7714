/*
 * Draws a text-and-arrow toggle that reports clicks through a callback and leaves its own state
 * alone; the owner answers with setCollapsed, which switches label and arrow. Geometry flows one
 * way: buttonRect centres the button inside the margin, labelRect takes off padding and arrow, and
 * arrowRect follows the label. Painting and hit testing share these rectangles, so the hover fill
 * covers the clickable area.
 */
#include "widgets/buttons/show_more_button.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/buttons/focus_look.h"
#include "widgets/icons/painted_icons.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

ShowMoreButton::ShowMoreButton(QString collapsedLabel, QString expandedLabel, bool isCollapsed,
                               std::function<void()> onPressed, QWidget *parent)
    : ShowMoreButton(style::kShowMoreButton, std::move(collapsedLabel), std::move(expandedLabel), isCollapsed,
                     std::move(onPressed), parent) {}

ShowMoreButton::ShowMoreButton(const style::ShowMoreButton &st, QString collapsedLabel, QString expandedLabel,
                               bool isCollapsed, std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent),
      st_(st),
      collapsedLabel_(std::move(collapsedLabel)),
      expandedLabel_(std::move(expandedLabel)),
      collapsed_(isCollapsed),
      onPressed_(std::move(onPressed)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Painting reads currentLabel() directly; text() is kept equal to it for users of the base
  // class, such as accessibility.
  setText(currentLabel());
  // Looks up onPressed_ at click time, so setOnPressed needs no reconnect and an empty callback
  // makes the click do nothing.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onPressed_) onPressed_();
  });
}

void ShowMoreButton::setCollapsed(bool collapsed) {
  collapsed_ = collapsed;
  setText(currentLabel());
  // The two labels can differ in width, so the layout must ask for the size hint again.
  updateGeometry();
  update();
}

QString ShowMoreButton::currentLabel() const { return collapsed_ ? collapsedLabel_ : expandedLabel_; }

QFont ShowMoreButton::labelFont() const {
  const AppTheme &t = themeOf(this);
  return toQFont(t.text(st_.labelRole), t);
}

QSize ShowMoreButton::sizeHint() const {
  const QFontMetricsF fm(labelFont());
  const double w = st_.margin.horizontal() + st_.padding.horizontal() + fm.horizontalAdvance(currentLabel()) +
                   st_.arrowGap + st_.arrowSize;
  const double h = st_.margin.vertical() + st_.padding.vertical() + std::max(fm.height(), st_.arrowSize);
  return {int(std::ceil(w)), int(std::ceil(h))};
}

// The text button itself, centred in the space left by the margin.
QRectF ShowMoreButton::buttonRect() const {
  const QRectF area = QRectF(rect()).adjusted(st_.margin.left, st_.margin.top, -st_.margin.right, -st_.margin.bottom);
  const QFontMetricsF fm(labelFont());
  // The natural width, capped to the area. In an area from 0 to 300, a natural width of 120 puts
  // the button from 90 to 210; an area 100 wide shrinks it to 100.
  const double w = std::min(area.width(), st_.padding.horizontal() + fm.horizontalAdvance(currentLabel()) +
                                              st_.arrowGap + st_.arrowSize);
  return {area.center().x() - w / 2, area.top(), w, area.height()};
}

QRectF ShowMoreButton::labelRect() const {
  const QRectF b = buttonRect().adjusted(st_.padding.left, st_.padding.top, -st_.padding.right, -st_.padding.bottom);
  // Clamped so that a narrow widget gives an empty label, not a negative width: 15 left for a gap
  // of 4 and an arrow of 16 would be -5.
  return {b.left(), b.top(), std::max(0.0, b.width() - st_.arrowGap - st_.arrowSize), b.height()};
}

QRectF ShowMoreButton::arrowRect() const {
  const QRectF label = labelRect();
  return {label.right() + st_.arrowGap, label.center().y() - st_.arrowSize / 2, st_.arrowSize, st_.arrowSize};
}

bool ShowMoreButton::hitButton(const QPoint &pos) const { return buttonRect().contains(pos); }

void ShowMoreButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &t = themeOf(this);
  if (underMouse() || isDown() || showsFocus(this)) {
    paintBox(p, buttonRect(), {.fill = resolveColor(st_.hover, t), .radius = style::metrics::pillRadius});
  }
  const QFont font = labelFont();
  const QFontMetricsF fm(font);
  const QRectF label = labelRect();
  const QString shown = fm.elidedText(currentLabel(), Qt::ElideRight, label.width());
  // Sized to the text after eliding, so the gradient spans the visible glyphs and not the unused
  // rest of the label area.
  const QRectF textBox(label.left(), label.top(), fm.horizontalAdvance(shown), label.height());
  p.setFont(font);
  // Text is drawn with the pen, so the gradient goes in as the pen's brush.
  p.setPen(QPen(QBrush(toQGradient(st_.labelGradient, textBox)), 0));
  p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  paintIcon(p, collapsed_ ? PaintedIcon::chevronDown : PaintedIcon::chevronUp, arrowRect(), st_.arrowColor.toQColor());
}

void ShowMoreButton::enterEvent(QEnterEvent *event) {
  update();
  QAbstractButton::enterEvent(event);
}

void ShowMoreButton::leaveEvent(QEvent *event) {
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace tarvolo
