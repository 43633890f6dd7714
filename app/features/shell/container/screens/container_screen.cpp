/*
 * Lays the sidebar column and the branch panel side by side and keeps them in step with the window
 * and the container's state holder. The sidebar's form follows from the choice kept in the holder
 * and from local flags for a narrow window; toggles, holder changes and crossings of the width
 * limit end in render(), which applies the result. The panel's rounded look comes from a mask on
 * the panel and a shadowed box the screen paints beneath it.
 */
#include "features/shell/container/screens/container_screen.h"

#include "state/holder_provider.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/company/companies_list/blocs/companies_cache_cubit.h"
#include "features/shell/container/blocs/container_cubit.h"
#include "router/route_page.h"
#include "router/stateful_navigation_shell.h"
#include "environment/environment.h"
#include "utils/async/async.h"
#include "features/shell/container/widgets/sidebar/side_drawer_style.h"
#include "features/shell/container/widgets/sidebar/side_drawer_widget.h"

#include <QEvent>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

StatefulNavigationShell *ContainerScreen::navigationShell() const { return shell_.data(); }

ContainerScreen::ContainerScreen(StatefulNavigationShell *navigationShell, QWidget *parent)
    : QWidget(parent), shell_(navigationShell) {
  setObjectName(QStringLiteral("container-screen"));
  cubit_ = new ContainerCubit(this);
  provideHolder<ContainerCubit>(this, cubit_);
  // The navigation-bar flag, for the screens' tutorials that hide the bar.
  provideHolder<HideNavbar>(this, &cubit_->hideNavbar());

  auto *row = new QHBoxLayout(this);
  const int margin = int(std::lround(st_.margin));
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  column_ = new QWidget(this);
  column_->setObjectName(QStringLiteral("sidebar-column"));
  auto *columnLayout = new QVBoxLayout(column_);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  sidebar_ = new SideDrawerWidget([this](int index) { selectBranch(index); }, [this] { onSidebarToggle(); },
                                  isSidebarExpanded(cubit_->state()), column_);
  columnLayout->addWidget(sidebar_);
  row->addWidget(column_, 0);

  auto *panelArea = new QVBoxLayout;
  panelArea->setContentsMargins(margin, margin, margin, margin);
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("container-panel"));
  auto *panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  // Reparenting hands the shell to the panel, which then deletes it with its other children;
  // without a shell the panel stays empty.
  if (shell_) {
    shell_->setParent(panel_);
    panelLayout->addWidget(shell_);
  }
  panelArea->addWidget(panel_);
  // The panel is a plain QWidget with no resize handler of its own, so a filter catches its
  // resizes to cut the mask again.
  panel_->installEventFilter(this);
  row->addLayout(panelArea, 1);

  connect(cubit_, &CubitBase::stateChanged, this, &ContainerScreen::render);
  render();

  // After the first frame, unless the screen went first.
  QPointer<ContainerScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self || !RoutePage::isMounted(self)) return;
    self->cubit_->initialize(self->host_);
    // The app-wide company list: loads once, unless it already did or does.
    if (auto *companies = lookupHolder<CompaniesCacheCubit>(self)) fireAndForget(companies->preload());
  });
}

// The body runs before the members are destroyed, so the holder is closed while host_, which it
// was given in initialize, can still answer.
ContainerScreen::~ContainerScreen() { cubit_->closeNow(); }

bool ContainerScreen::isNarrow() const { return window()->width() < st_.autoCollapseWidth; }

// A wide window shows the stored choice as it is; a narrow one also needs the opening flag. With
// the choice expanded, a window 699 wide shows the strip and one 700 wide the full sidebar.
bool ContainerScreen::isSidebarShownExpanded() const {
  return isSidebarExpanded(cubit_->state()) && (!isNarrow() || openedWhileNarrow_);
}

void ContainerScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const bool narrow = isNarrow();
  // Only crossing the limit matters: 900 to 800 changes nothing, 710 to 690 folds the sidebar. A
  // crossing also drops an opening made while narrow, so the next narrow spell starts folded.
  if (narrow == wasNarrow_) return;
  wasNarrow_ = narrow;
  openedWhileNarrow_ = false;
  render();
}

void ContainerScreen::render() {
  const bool expanded = isSidebarShownExpanded();
  const auto &drawer = style::kSideDrawer;
  column_->setFixedWidth(int(std::lround(expanded ? drawer.expandedWidth : drawer.collapsedWidth)));
  sidebar_->setExpanded(expanded);
}

void ContainerScreen::selectBranch(int index) {
  try {
    if (shell_) shell_->goBranch(index);
  } catch (...) {
    // The user stays where they are.
  }
}

void ContainerScreen::onSidebarToggle() {
  const bool chosenExpanded = isSidebarExpanded(cubit_->state());
  // In a narrow window a sidebar the user left open is only folded away:
  // expanding it there opens it without changing what the user chose.
  if (isNarrow() && chosenExpanded && !openedWhileNarrow_) {
    openedWhileNarrow_ = true;
    render();
    return;
  }
  // Say the window is narrow and the choice is expanded: the first press returned above, the
  // second arrives here with the flag up, clears it and stores collapsed, and the third raises it
  // again so that the sidebar, expanded once more, really shows.
  openedWhileNarrow_ = isNarrow() && !chosenExpanded;
  cubit_->toggleSidebar();
  render();
}

bool ContainerScreen::eventFilter(QObject *watched, QEvent *event) {
  if (watched == panel_ && event->type() == QEvent::Resize) updatePanelMask();
  return QWidget::eventFilter(watched, event);
}

void ContainerScreen::updatePanelMask() {
  // The branch is clipped to the panel's rounded rectangle, without anti-aliasing.
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(panel_->size())), st_.radius, st_.radius);
  panel_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void ContainerScreen::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  p.fillRect(rect(), theme.scheme.surface.toQColor());
  style::BoxDecoration box;
  box.fill = theme.scheme.surface;
  box.radius = st_.radius;
  const style::Argb shadow = theme.scheme.shadow.alpha() == 0 ? style::palette::kBlack : theme.scheme.shadow;
  box.shadow = style::Shadow{shadow.withAlpha(st_.shadowAlpha), st_.shadowDx, st_.shadowDy, st_.shadowBlur, 0};
  // The shadow falls in the margin around the panel, outside the area the panel itself can draw
  // in, so the screen paints it.
  paintBox(p, QRectF(panel_->geometry()), box);
}

}  // namespace tarvolo
