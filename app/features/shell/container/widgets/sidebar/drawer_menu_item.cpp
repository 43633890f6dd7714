/*
 * Paints one sidebar row by hand and runs a stored callback when it is clicked. The geometry
 * builds up in steps: contentRect() takes the margin off the widget, iconBox() and badgeRect() are
 * placed inside it, and paintEvent() gives the title what is left between them. The form is fixed
 * at construction, so a row does not switch between expanded and collapsed; its owner makes a new
 * one. Only the hover flag changes later, set by enter and leave events or from outside through
 * setHovered().
 */
#include "features/shell/container/widgets/sidebar/drawer_menu_item.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "navigation/tutorial_keys.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

DrawerMenuItem::DrawerMenuItem(QString title, Icon icon, std::function<void()> onTap, bool isExpanded,
                               TutorialAnchor *tutorialKey, std::optional<QString> badge, QWidget *parent)
    : QAbstractButton(parent),
      title_(std::move(title)),
      icon_(icon),
      onTap_(std::move(onTap)),
      expanded_(isExpanded),
      tutorialKey_(tutorialKey),
      badge_(std::move(badge)) {
  setObjectName(QStringLiteral("drawer-menu-item"));
  setText(title_);
  setAccessibleName(title_);
  // A collapsed row paints no title, so the tooltip is what names it to a mouse user.
  if (!expanded_) setToolTip(title_);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
  if (tutorialKey_) tutorialKey_->attach(this);
}

DrawerMenuItem::~DrawerMenuItem() {
  // In a sidebar rebuild the replacement row attaches to the same key before this one is deleted,
  // so the call passes this row to say which widget is leaving.
  if (tutorialKey_) tutorialKey_->detach(this);
}

QRectF DrawerMenuItem::contentRect() const {
  const double m = st_.itemMargin;
  return QRectF(rect()).adjusted(m, m, -m, -m);
}

QRectF DrawerMenuItem::iconBox() const {
  const QRectF content = contentRect();
  return QRectF(content.left(), content.center().y() - st_.iconBox / 2, st_.iconBox, st_.iconBox);
}

QFont DrawerMenuItem::titleFont() const {
  const AppTheme &theme = themeOf(this);
  return toQFont(style::TextStyle{st_.titleSize, st_.titleWeight}, theme);
}

QFont DrawerMenuItem::badgeFont() const {
  const AppTheme &theme = themeOf(this);
  style::TextStyle ts{st_.badgeTextSize, st_.badgeWeight};
  ts.letterSpacing = st_.badgeLetterSpacing;
  return toQFont(ts, theme);
}

QRectF DrawerMenuItem::badgeRect() const {
  // The empty rectangle doubles as the sign for "no pill": paintEvent() tests it instead of the
  // form and the badge.
  if (!expanded_ || !badge_) return {};
  const QFontMetricsF fm(badgeFont());
  const double w = fm.horizontalAdvance(*badge_) + st_.badgePadding.horizontal();
  const double h = st_.badgeTextSize * st_.badgeLineHeight + st_.badgePadding.vertical();
  const QRectF content = contentRect();
  return QRectF(content.right() - w, content.center().y() - h / 2, w, h);
}

QSize DrawerMenuItem::sizeHint() const {
  // 44 + 2 * 6 gives a height of 56. The width counts only the margins and the icon box, 47, so a
  // long title is shortened when painted and never widens the sidebar.
  const int height = int(std::lround(st_.itemMinHeight + 2 * st_.itemMargin));
  const int width = int(std::lround(2 * st_.itemMargin + st_.iconBox));
  return {width, height};
}

QSize DrawerMenuItem::minimumSizeHint() const { return sizeHint(); }

void DrawerMenuItem::setHovered(bool hovered) {
  // Scrolling calls this for all the rows, so an unchanged state must not cost a repaint.
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  update();
}

void DrawerMenuItem::enterEvent(QEnterEvent *event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void DrawerMenuItem::leaveEvent(QEvent *event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void DrawerMenuItem::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const AppTheme &theme = themeOf(this);
  const QRectF content = contentRect();

  // Keyboard focus gets the same fill as hover, since no other focus mark is drawn; a press wins
  // over both.
  if (isDown() || hovered_ || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(resolveColor(isDown() ? st_.itemPressed : st_.itemHover, theme).toQColor());
    p.drawRoundedRect(content, st_.itemRadius, st_.itemRadius);
  }

  QRectF box = iconBox();
  // A 52-wide strip has 40 inside the margins, 5 more than the left-aligned box, so moving it by 3
  // roughly centres the icon.
  if (!expanded_) box.translate(st_.collapsedIconShift, 0);
  box.translate(0, icon_.drop);
  p.setFont(fontAwesomeFont(icon_.glyph.style, icon_.size));
  p.setPen(resolveColor(icon_.color, theme).toQColor());
  p.drawText(box, Qt::AlignCenter, icon_.glyph.text());

  if (!expanded_) return;
  const QRectF badge = badgeRect();
  QRectF titleRect(box.right(), content.top(), content.right() - box.right(), content.height());
  // The title ends before the pill, so the elision below also accounts for the badge.
  if (!badge.isEmpty()) titleRect.setRight(badge.left() - st_.badgeGap);
  p.setFont(titleFont());
  p.setPen(resolveColor(st_.titleColor, theme).toQColor());
  const QString shown = QFontMetricsF(p.font()).elidedText(title_, Qt::ElideRight, titleRect.width());
  p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, shown);

  if (!badge.isEmpty()) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.secondaryContainer.toQColor());
    p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    p.setFont(badgeFont());
    p.setPen(st_.badgeText.toQColor());
    p.drawText(badge, Qt::AlignCenter, *badge_);
  }
}

}  // namespace tarvolo
