/*
 * Builds the top of a side drawer: spacing alone when collapsed, otherwise an avatar disc above a
 * row with the user's name and a settings button. DrawerHeader creates the button and gives it to
 * DrawerUserBlock, which places it beside the name. The block takes the name from the user holder
 * and falls back to the stored login, refreshing at construction, on each state change and on each
 * show. Colours in the paint events come from the current theme.
 */
#include "widgets/navigation/drawer_header.h"

#include "core/config/holder_provider.h"
#include "core/themes/theme_context.h"
#include "core/themes/theme_painter.h"
#include "features/user/blocs/my_user_cubit.h"
#include "utils/helpers/environment.h"
#include "widgets/navigation/drawer_menu_config.h"
#include "widgets/text/eliding_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// Rounds to the nearest pixel, where a plain cast would cut off: 12.6 gives 13, not 12.
int drawerPx(double v) { return int(std::lround(v)); }

// The stored login of the signed-in user ("user_login_nodejs"), empty when none.
QString storedLoginText() {
  auto &env = Environment::instance();
  // The preferences are read only once the environment is initialised; until then the result is
  // empty, just as for a missing entry.
  if (!env.isInitialized()) return {};
  return env.prefs().getString(QStringLiteral("user_login_nodejs")).value_or(QString());
}

}  // namespace

DrawerAvatarDisc::DrawerAvatarDisc(const style::SideDrawer &st, QWidget *parent) : QWidget(parent), st_(st) {
  setObjectName(QStringLiteral("drawer-user-avatar"));
  setFixedSize(drawerPx(st_.avatarSize), drawerPx(st_.avatarSize));
}

void DrawerAvatarDisc::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  p.setPen(Qt::NoPen);
  p.setBrush(theme.scheme.primary.withAlpha(st_.avatarDiscAlpha).toQColor());
  p.drawEllipse(QRectF(rect()));
  QFont emoji = font();
  // The glyph scales with the disc: a size of 64 and a scale of 0.5 give 32 pixels.
  emoji.setPixelSize(drawerPx(st_.avatarSize * st_.avatarEmojiScale));
  p.setFont(emoji);
  p.setPen(theme.scheme.onPrimary.toQColor());
  p.drawText(QRectF(rect()), Qt::AlignCenter, QString::fromUtf8("\U0001F464"));
}

DrawerUserBlock::DrawerUserBlock(QWidget *trailing, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("drawer-user-block"));
  // Taken from the parent and used for the name's text style, which is chosen once, here; the
  // colour is passed as a role.
  const AppTheme &theme = themeOf(parent);
  auto *layout = new QVBoxLayout(this);
  const int side = drawerPx(st_.headerSidePadding);
  layout->setContentsMargins(side, 0, side, 0);
  layout->setSpacing(drawerPx(st_.avatarNameGap));

  avatar_ = new DrawerAvatarDisc(st_, this);
  layout->addWidget(avatar_, 0, Qt::AlignHCenter);

  nameRow_ = new QWidget(this);
  auto *row = new QHBoxLayout(nameRow_);
  row->setContentsMargins(0, 0, 0, 0);
  name_ = new ElidingLabel(QString(), theme.text(st_.nameRole).withWeight(st_.nameWeight),
                           style::ColorRef::ofRole(style::ColorRole::onPrimary), 1, nameRow_);
  name_->setObjectName(QStringLiteral("drawer-user-name"));
  // The stretch gives the name the width left over by the trailing widget, which keeps its own
  // size.
  row->addWidget(name_, 1);
  if (trailing) {
    // Ownership passes to the name row, so the caller may create the widget without a parent.
    trailing->setParent(nameRow_);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
  }
  layout->addWidget(nameRow_);

  users_ = lookupHolder<MyUserCubit>(parent);
  // Without a holder there is nothing to listen to, and the block lives on the stored login alone.
  if (users_) connect(users_, &CubitBase::stateChanged, this, &DrawerUserBlock::refresh);
  // Needs name_ to exist, so it runs after the row is built; it also covers a state that was set
  // before the connection.
  refresh();
}

QString DrawerUserBlock::nameText() const { return name_->text(); }

void DrawerUserBlock::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // No signal connected here reports a changed login, so it is read again whenever the block
  // appears.
  refresh();
}

void DrawerUserBlock::refresh() {
  QString name;
  // The holder, its state and the display name may each be absent. Trimming turns a name of blanks
  // into an empty one, so the stored login is used for it as well.
  if (users_ && users_->state() && users_->state()->displayName) name = users_->state()->displayName->trimmed();
  if (name.isEmpty()) name = storedLoginText();
  // Without a text the line keeps only the settings button.
  name_->setText(name);
  // Hides only the label; the row and the widget beside it stay.
  name_->setVisible(!name.isEmpty());
}

DrawerSettingsButton::DrawerSettingsButton(QWidget *parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("drawer-settings-button"));
  setAccessibleName(drawerSettingsEntry().title);
  setToolTip(drawerSettingsEntry().title);
  setCursor(Qt::PointingHandCursor);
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
    // A pressed button is usually hovered too, so the pressed colour is chosen first.
    p.setBrush(resolveColor(isDown() ? st_.itemPressed : st_.itemHover, theme).toQColor());
    p.drawRoundedRect(QRectF(rect()), st_.itemRadius / 2, st_.itemRadius / 2);
  }
  // Comes from the same entry as the tooltip and accessible name, which keeps the icon and its
  // text together.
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
  if (!expanded_) {
    layout->addSpacing(drawerPx(style::kSideDrawer.collapsedHeaderGap));
    // The collapsed form ends here, with no user block, no button and no use of onSettings;
    // expanded_ is not read again in this constructor.
    return;
  }
  layout->addSpacing(drawerPx(style::kSideDrawer.headerTopGap));
  // Has no parent until the user block below adopts it into its name row.
  settings_ = new DrawerSettingsButton;
  // The callback is copied into the connection, so it is fixed at construction; an empty one makes
  // the click do nothing.
  connect(settings_, &QAbstractButton::clicked, this, [onSettings] {
    if (onSettings) onSettings();
  });
  userBlock_ = new DrawerUserBlock(settings_, this);
  layout->addWidget(userBlock_);
  layout->addSpacing(drawerPx(style::kSideDrawer.headerBottomGap));
}

}  // namespace tarvolo
