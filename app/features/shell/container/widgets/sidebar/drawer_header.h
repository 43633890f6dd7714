#pragma once

#include "features/shell/container/widgets/sidebar/side_drawer_style.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;

namespace tarvolo {

class UserAvatarSectionWidget;

// The square settings button of the header: the gear at 14 in a 28 box.
class DrawerSettingsButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit DrawerSettingsButton(QWidget *parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::SideDrawer st_ = style::kSideDrawer;
};

// The sidebar's header: expanded, the signed-in user's avatar section (of
// the app-wide MyUserCubit) with the settings button at the end of its name
// line, 40 above and 12 below; collapsed, an empty space 20 high.
class DrawerHeader : public QWidget {
  Q_OBJECT
 public:
  DrawerHeader(bool isExpanded, std::function<void()> onSettings, QWidget *parent = nullptr);

  bool isExpanded() const { return expanded_; }
  UserAvatarSectionWidget *userBlock() const { return userBlock_; }
  DrawerSettingsButton *settingsButton() const { return settings_; }

 private:
  bool expanded_;
  UserAvatarSectionWidget *userBlock_ = nullptr;
  DrawerSettingsButton *settings_ = nullptr;
};

}  // namespace tarvolo
