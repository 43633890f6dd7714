/*
 * Draws the gear button and assembles the sidebar's header around it. The form is chosen at
 * construction: collapsed it is just a gap, expanded it holds the user block with the gear inside.
 * A click travels from the button through the header to the callback its creator passed in.
 */
#include "features/shell/container/widgets/sidebar/drawer_header.h"

#include "state/holder_provider.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/social/user_avatar_section_widget.h"
#include "app_services/user/my_user_cubit.h"
#include "features/shell/container/widgets/sidebar/drawer_menu_config.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

int drawerPx(double v) { return int(std::lround(v)); }

}  // namespace

DrawerSettingsButton::DrawerSettingsButton(QWidget *parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("drawer-settings-button"));
  setAccessibleName(drawerSettingsEntry().title);
  setToolTip(drawerSettingsEntry().title);
  setCursor(Qt::PointingHandCursor);
  // The call reaches this class's own sizeHint, which needs only st_, already initialised by the
  // time the constructor body runs.
  setFixedSize(sizeHint());
}

QSize DrawerSettingsButton::sizeHint() const {
  return {drawerPx(st_.settingsButtonSize), drawerPx(st_.settingsButtonSize)};
}

void DrawerSettingsButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  if (underMouse() || isDown()) {
    p.setPen(Qt::NoPen);
    // Pressed wins over hovered, as the pointer is usually over the button in both cases.
    p.setBrush(resolveColor(isDown() ? st_.itemPressed : st_.itemHover, theme).toQColor());
    p.drawRoundedRect(QRectF(rect()), st_.itemRadius / 2, st_.itemRadius / 2);
  }
  // The gear is a character of the icon font, so it is drawn as centred text in the pen's colour.
  const FontAwesomeGlyph gear = drawerSettingsEntry().icon;
  p.setFont(fontAwesomeFont(gear.style, st_.settingsIconSize));
  p.setPen(resolveColor(st_.iconColor, theme).toQColor());
  p.drawText(QRectF(rect()), Qt::AlignCenter, gear.text());
}

DrawerHeader::DrawerHeader(bool isExpanded, std::function<void()> onSettings, QWidget *parent)
    : QWidget(parent), expanded_(isExpanded) {
  setObjectName(QStringLiteral("drawer-header"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The collapsed form stops here, so neither the gear nor the user block is created.
  if (!expanded_) {
    layout->addSpacing(drawerPx(style::kSideDrawer.collapsedHeaderGap));
    return;
  }
  layout->addSpacing(drawerPx(style::kSideDrawer.headerTopGap));
  settings_ = new DrawerSettingsButton;
  // The lambda keeps its own copy of the callback, which may be empty and is tested before the
  // call.
  connect(settings_, &QAbstractButton::clicked, this, [onSettings] {
    if (onSettings) onSettings();
  });
  userBlock_ = new UserAvatarSectionWidget(lookupHolder<MyUserCubit>(parent), settings_, this);
  layout->addWidget(userBlock_);
  layout->addSpacing(drawerPx(style::kSideDrawer.headerBottomGap));
}

}  // namespace tarvolo
