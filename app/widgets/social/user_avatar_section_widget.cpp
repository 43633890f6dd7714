/*
 * Shows the current user's picture and name, and redraws both whenever the cubit reports a new
 * state. The constructor builds the fixed parts once; render then picks the photo or the fallback
 * disc, and the display name or the stored login, and leaves the cutting of the name to elide. The
 * full name is held apart from the label's text, so each resize cuts from the whole string and a
 * widened block gets its letters back.
 */
#include "widgets/social/user_avatar_section_widget.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "app_services/user/my_user_cubit.h"
#include "environment/environment.h"
#include "widgets/images/network_image.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

UserAvatarSectionWidget::UserAvatarSectionWidget(MyUserCubit *cubit, QWidget *trailing, QWidget *parent)
    : UserAvatarSectionWidget(style::kUserAvatarSection, cubit, trailing, parent) {}

// A trailing control is moved into a box inside the name line, so this widget owns it from then
// on.
UserAvatarSectionWidget::UserAvatarSectionWidget(const style::UserAvatarSection &st, MyUserCubit *cubit,
                                                 QWidget *trailing, QWidget *parent)
    : QWidget(parent), st_(st), cubit_(cubit), hasTrailing_(trailing != nullptr) {
  setObjectName(QStringLiteral("user-avatar-section"));
  const AppTheme &theme = themeOf(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, int(st_.gap), 0, int(st_.gap));
  column->setSpacing(int(st_.gap));
  picture_ = new NetworkImageView(st_.pictureSize / 2, this);
  picture_->setObjectName(QStringLiteral("user-avatar-picture"));
  picture_->setFixedSize(int(st_.pictureSize), int(st_.pictureSize));
  const style::UserAvatarSection look = st_;
  picture_->setFallback([look, this](QPainter &p, const QRectF &box, NetworkImageView::Status) {
    // The theme is looked up at each paint, so the disc follows a theme change without a new
    // fallback being set.
    p.fillRect(box, resolveColor(look.discFill, themeOf(this)).toQColor());
    QFont emoji(QStringLiteral("Noto Color Emoji"));
    emoji.setPixelSize(int(std::lround(look.emojiSize)));
    p.setFont(emoji);
    p.setPen(style::palette::kWhite.toQColor());
    p.drawText(box, Qt::AlignCenter, QStringLiteral("😈"));
  });
  column->addWidget(picture_, 0, Qt::AlignHCenter);

  nameLine_ = new QWidget(this);
  auto *row = new QHBoxLayout(nameLine_);
  const int side = trailing ? int(std::lround(st_.sidePadding)) : 0;
  row->setContentsMargins(side, 0, side, 0);
  row->setSpacing(0);
  if (trailing) {
    // An empty box as wide as the control's box on the other side; without it the name would sit
    // off centre to the left.
    auto *balance = new QWidget(nameLine_);
    balance->setFixedWidth(int(std::lround(st_.actionBox)));
    row->addWidget(balance);
  }
  nameLabel_ = new QLabel(nameLine_);
  nameLabel_->setObjectName(QStringLiteral("user-avatar-name"));
  nameLabel_->setAlignment(Qt::AlignCenter);
  nameLabel_->setTextFormat(Qt::PlainText);
  nameLabel_->setMinimumWidth(1);
  // With the width hint ignored, a long name cannot widen the block, and setting a shortened text
  // does not change the label's width and so cause another resize.
  nameLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  applyTextStyle(nameLabel_, theme.text(st_.nameRole), theme);
  nameLabel_->installEventFilter(this);
  row->addWidget(nameLabel_, 1);
  if (trailing) {
    auto *box = new QWidget(nameLine_);
    box->setFixedWidth(int(std::lround(st_.actionBox)));
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addStretch(1);
    trailing->setParent(box);
    boxLayout->addWidget(trailing);
    row->addWidget(box);
  }
  column->addWidget(nameLine_);
  if (cubit) connect(cubit, &CubitBase::stateChanged, this, &UserAvatarSectionWidget::render);
  // The signal covers later changes only, so the state at hand is drawn here; with no cubit this
  // is the only call.
  render();
}

void UserAvatarSectionWidget::render() {
  const std::optional<User> user = cubit_ ? cubit_->state() : std::nullopt;
  const bool hasPhoto = user && user->photoUrl && !user->photoUrl->isEmpty();
  picture_->setUrl(hasPhoto ? *user->photoUrl : QString());
  picture_->setBorder(hasPhoto ? std::optional<style::ColorRef>(st_.pictureBorder) : std::nullopt);
  QString name;
  if (user && user->displayName && !user->displayName->isEmpty()) {
    name = *user->displayName;
  } else {
    // Reading the preferences may throw; the name then stays empty and the block still appears.
    try {
      name = Environment::instance().prefs().getString(QStringLiteral("user_login_nodejs")).value_or(QString());
    } catch (...) {
      name.clear();
    }
  }
  name_ = name;
  // Without a name the line goes, unless it carries a control.
  nameLine_->setVisible(!name.isEmpty() || hasTrailing_);
  nameLabel_->setToolTip(name);
  elide();
}

void UserAvatarSectionWidget::elide() {
  // A label at its minimum width of 1 has no usable size yet, so the block's own width stands in
  // until the label's resize event brings the real one.
  const int width = nameLabel_->width() > 1 ? nameLabel_->width() : this->width();
  nameLabel_->setText(QFontMetrics(nameLabel_->font()).elidedText(name_, Qt::ElideRight, std::max(1, width)));
}

bool UserAvatarSectionWidget::eventFilter(QObject *watched, QEvent *event) {
  if (watched == nameLabel_ && event->type() == QEvent::Resize) elide();
  return QWidget::eventFilter(watched, event);
}

void UserAvatarSectionWidget::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Activating the layout first gives the label its new width, which elide then measures against.
  if (layout()) layout()->activate();
  elide();
}

}  // namespace tarvolo
