#pragma once

#include "widgets/navigation/side_drawer_style.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace tarvolo {

class ElidingLabel;
class MyUserCubit;

// The user's picture: while there is none to show, a placeholder emoji on a
// disc of the theme's primary colour.
class DrawerAvatarDisc : public QWidget {
  Q_OBJECT
 public:
  DrawerAvatarDisc(const style::SideDrawer &st, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::SideDrawer st_;
};

// The signed-in user's block at the top of the expanded sidebar: the user's
// picture (a placeholder emoji on a coloured disc while there is none to
// show) and below it the display name, or the stored login when the user has
// no name, with `trailing` at the end of that line. It follows the current
// user (MyUserCubit) and leaves out the name line when there is no text.
class DrawerUserBlock : public QWidget {
  Q_OBJECT
 public:
  explicit DrawerUserBlock(QWidget *trailing, QWidget *parent = nullptr);

  QString nameText() const;
  ElidingLabel *nameLabel() const { return name_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void refresh();

  style::SideDrawer st_ = style::kSideDrawer;
  QPointer<MyUserCubit> users_;
  DrawerAvatarDisc *avatar_ = nullptr;
  ElidingLabel *name_ = nullptr;
  QWidget *nameRow_ = nullptr;
};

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

// The sidebar's header: expanded, the user block with the settings button,
// 40 above and 12 below; collapsed, an empty space 20 high.
class DrawerHeader : public QWidget {
  Q_OBJECT
 public:
  DrawerHeader(bool isExpanded, std::function<void()> onSettings, QWidget *parent = nullptr);

  bool isExpanded() const { return expanded_; }
  DrawerUserBlock *userBlock() const { return userBlock_; }
  DrawerSettingsButton *settingsButton() const { return settings_; }

 private:
  bool expanded_;
  DrawerUserBlock *userBlock_ = nullptr;
  DrawerSettingsButton *settings_ = nullptr;
};

}  // namespace tarvolo
