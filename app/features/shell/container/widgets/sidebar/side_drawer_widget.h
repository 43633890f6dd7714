#pragma once

#include "features/shell/container/widgets/sidebar/drawer_menu_config.h"
#include "features/shell/container/widgets/sidebar/side_drawer_style.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace tarvolo {

class ContainerCubit;
class DrawerHeader;
class DrawerMenuItem;
class SidebarTutorial;
class UpdaterWidget;

// The flat header of a sidebar section: its title in small light capitals
// and a chevron, down when open, right when closed.
class DrawerSectionHeader : public QAbstractButton {
  Q_OBJECT
 public:
  DrawerSectionHeader(QString title, bool isOpen, QWidget *parent = nullptr);
  bool isOpen() const { return open_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::SideDrawer st_ = style::kSideDrawer;
  bool open_;
};

// The app's main menu, on the left of the main container: 200 wide with
// titles when expanded, a 52-wide icon strip when collapsed. Top to bottom:
// the user with the settings button, the five main entries, the sections
// "Advanced" and "Social" (collapsed: their entries without headers), the
// update prompt and "Hide Sidebar". It hosts the first-run sidebar tutorial,
// during which "Advanced" stays open.
class SideDrawerWidget : public QWidget {
  Q_OBJECT
 public:
  using OnItemSelected = std::function<void(int branch)>;

  SideDrawerWidget(OnItemSelected onItemSelected, std::function<void()> onToggle, bool isExpanded,
                   QWidget *parent = nullptr);
  ~SideDrawerWidget() override;

  bool isExpanded() const { return expanded_; }
  // Rebuilds in the other form; the section flags stay.
  void setExpanded(bool expanded);

  // What a tap on `entry` does: by its index, switch a branch (0, 1, 9),
  // go to its route (2) or push its route with its arguments (any other).
  static void navigateTo(const DrawerMenuConfig &entry, const OnItemSelected &onItemSelected);

  // The entry rows of the list, in order (neither the settings button nor "Hide Sidebar").
  QList<DrawerMenuItem *> menuItems() const;
  DrawerMenuItem *menuItem(const QString &title) const;
  DrawerMenuItem *toggleItem() const { return toggle_; }
  DrawerHeader *header() const { return header_; }
  DrawerSectionHeader *sectionHeader(const QString &title) const;
  UpdaterWidget *updater() const { return updater_; }
  QScrollArea *list() const { return scroll_; }
  SidebarTutorial *tutorial() const { return tutorial_.get(); }

  bool isAdvancedOpen() const { return forceAdvancedOpen_ || advancedExpanded_; }
  bool isSocialOpen() const { return socialExpanded_; }
  bool forcesAdvancedOpen() const { return forceAdvancedOpen_; }

  // Moves the hover highlight to the entry under `globalPos`: the list scrolled
  // under a pointer that did not move, and no enter or leave came.
  void refreshHover(QPoint globalPos);

  static constexpr const char kAdvanced[] = "Advanced";
  static constexpr const char kSocial[] = "Social";
  static constexpr const char kHideSidebar[] = "Hide Sidebar";

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void rebuild();
  DrawerMenuItem *buildMenuItem(const DrawerMenuConfig &entry, QWidget *parent);
  QWidget *buildSection(const QString &title, const std::vector<DrawerMenuConfig> &entries, bool open,
                        std::function<void()> onHeader, QWidget *parent);
  void setNavbarVisible(bool visible);

  style::SideDrawer st_ = style::kSideDrawer;
  OnItemSelected onItemSelected_;
  std::function<void()> onToggle_;
  bool expanded_;
  bool forceAdvancedOpen_ = false;
  bool advancedExpanded_ = false;
  bool socialExpanded_ = false;
  QPointer<ContainerCubit> container_;
  std::unique_ptr<SidebarTutorial> tutorial_;

  QVBoxLayout *layout_ = nullptr;
  DrawerHeader *header_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  QWidget *listContent_ = nullptr;
  UpdaterWidget *updater_ = nullptr;
  DrawerMenuItem *toggle_ = nullptr;
};

}  // namespace tarvolo
