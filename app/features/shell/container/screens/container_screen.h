#pragma once

#include "features/shell/container/screens/container_screen_host.h"
#include "features/shell/container/screens/container_style.h"

#include <QPointer>
#include <QWidget>

namespace tarvolo {

class ContainerCubit;
class SideDrawerWidget;
class StatefulNavigationShell;

// The signed-in app's frame, built by the router around its shell: the
// sidebar in a column 200 wide (52 collapsed) on the left, and on the right
// a rounded, shadowed panel that shows the current branch. It owns the
// container's state holder, provides it to everything below, and starts its
// start-up chain after the first frame.
class ContainerScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ContainerScreen(StatefulNavigationShell *navigationShell, QWidget *parent = nullptr);
  ~ContainerScreen() override;

  ContainerCubit *cubit() const { return cubit_; }
  SideDrawerWidget *sidebar() const { return sidebar_; }
  QWidget *sidebarColumn() const { return column_; }
  QWidget *panel() const { return panel_; }
  StatefulNavigationShell *navigationShell() const;

  // The sidebar's callbacks: switch the shell to a branch (a failure is
  // dropped), and collapse or expand the sidebar.
  void selectBranch(int index);
  void onSidebarToggle();

  // True while the window is too narrow for the expanded sidebar: the sidebar
  // shows its collapsed form, though the user did not hide it, until the user
  // opens it here or the window grows wide enough again.
  bool isNarrow() const;
  bool isSidebarShownExpanded() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void render();
  void updatePanelMask();

  style::ContainerPanel st_ = style::kContainerPanel;
  ContainerScreenHost host_{this};  // answers the holder's questions; the holder is closed before it goes
  ContainerCubit *cubit_ = nullptr;
  QPointer<StatefulNavigationShell> shell_;
  QWidget *column_ = nullptr;
  SideDrawerWidget *sidebar_ = nullptr;
  QWidget *panel_ = nullptr;
  bool wasNarrow_ = false;
  bool openedWhileNarrow_ = false;  // the user expanded the sidebar in a narrow window
};

}  // namespace tarvolo
