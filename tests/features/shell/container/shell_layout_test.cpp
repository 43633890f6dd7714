#include "features/shell/container/blocs/container_cubit.h"
#include "features/shell/container/screens/container_screen.h"
#include "features/shell/container/widgets/sidebar/drawer_menu_item.h"
#include "features/shell/container/widgets/sidebar/side_drawer_widget.h"
#include "router/app_router.h"
#include "router/route_page.h"
#include "routes/app_routes.h"
#include "support/shell_fixture.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "themes/font_loader.h"
#include "widgets/focus/keyboard_navigation.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace tarvolo::testing {
namespace {

// The app's window with the router, as the app shows it.
class ShellLayoutTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);
    loadBundledFonts();
    applyTheme(*root.window, AppThemeDark::theme());
    router = std::make_unique<AppRouter>(appRouterConfiguration());
    Navigation::install(router.get());
    auto *layout = new QVBoxLayout(root.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->createView(root.window.get()));
  }
  void TearDown() override {
    Navigation::install(nullptr);
    router.reset();
    root.window.reset();
    ShellTest::TearDown();
  }
  void open(QSize size) {
    root.window->resize(size);
    root.window->show();
  }
  void go(const QString &location) {
    router->go(location);
    ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
    settle(60);
  }
  void push(const QString &location) {
    router->push(location);
    ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
    settle(60);
  }
  ContainerScreen *container() const { return router->view()->findChild<ContainerScreen *>(); }
  void picture(const QString &name) {
    const QString dir = qEnvironmentVariable("TARVOLO_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    root.window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  ProvidedRoot root;
  std::unique_ptr<AppRouter> router;
};

QString describe(const QWidget *w) {
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
  return name;
}

// What of the window's content is cut off: a shown widget that lies outside
// the window (or, inside a scrolled list, sticks out of the list sideways), a
// text or button squeezed below the height it needs, and a horizontal scroll
// bar that can move.
QStringList clippedContent(QWidget *window) {
  QStringList faults;
  const QRect windowRect = window->rect().adjusted(-1, -1, 1, 1);
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (w->isWindow() || !w->isVisibleTo(window) || qobject_cast<FocusRingOverlay *>(w)) continue;
    if (auto *bar = qobject_cast<QScrollBar *>(w); bar && bar->orientation() == Qt::Horizontal && bar->maximum() > 0)
      faults << describe(w) + QStringLiteral(" scrolls sideways");
    if (w->visibleRegion().isEmpty()) continue;  // wholly hidden by its parents (a pager's other pages)
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    const QAbstractScrollArea *area = nullptr;
    for (QWidget *p = w->parentWidget(); p && p != window && !area; p = p->parentWidget())
      if (auto *a = qobject_cast<QAbstractScrollArea *>(p->parentWidget()); a && p == a->viewport()) area = a;
    if (area) {
      const QRect viewport(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
      if (r.left() < viewport.left() - 1 || r.right() > viewport.right() + 1)
        faults << describe(w) + QStringLiteral(" sticks out of ") + describe(area);
    } else if (!windowRect.contains(r)) {
      faults << describe(w) + QStringLiteral(" lies outside the window");
    }
    // A text or a button given less height than it needs shows cut.
    if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) {
      const int needs = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
      if (w->height() + 1 < needs) faults << describe(w) + QStringLiteral(" is cut to %1 of %2 high").arg(w->height()).arg(needs);
    }
  }
  return faults;
}

TEST_F(ShellLayoutTest, NoScreenIsCutOffAtTheSmallestAndAShortWindow) {
  struct Screen {
    const char *name;
    bool signedIn;
    const char *location;
    bool pushed;  // over the container, else the location itself
  };
  const Screen screens[] = {
      {"login", false, "/login", false},      {"onboarding", true, "/onboarding", false},
      {"settings", true, "/settings", true},  {"profile", true, "/profile", false},
      {"tools-list", true, "/tools-list", true},
  };
  const QSize sizes[] = {{400, 700}, {1220, 700}};
  for (const Screen &s : screens) {
    for (const QSize size : sizes) {
      const QString label = QStringLiteral("%1 at %2x%3").arg(QLatin1String(s.name)).arg(size.width()).arg(size.height());
      SCOPED_TRACE(label.toStdString());
      if (s.signedIn) signIn();
      else secure->removeValue(QStringLiteral("user_access_token_nodejs"));
      open(size);
      if (s.pushed) {
        go(QStringLiteral("/home"));
        push(QString::fromLatin1(s.location));
      } else {
        go(QString::fromLatin1(s.location));
      }
      ASSERT_EQ(router->currentLocation(), QString::fromLatin1(s.location));
      // Answers of the backend arrive for a while (the profile's posts): a
      // screen may be between two layouts for a moment, but must settle whole.
      settle(150);
      spinUntil([&] { return clippedContent(root.window.get()).isEmpty(); }, 1000);
      picture(QString(label).replace(QLatin1Char(' '), QLatin1Char('-')));
      EXPECT_EQ(clippedContent(root.window.get()), QStringList());
    }
  }
}

TEST_F(ShellLayoutTest, TheSidebarFoldsInANarrowWindowUnlessTheUserHidItThere) {
  signIn();
  open({1220, 700});
  go(QStringLiteral("/home"));
  ContainerScreen *screen = container();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<ContainerLoaded>(screen->cubit()->state()); }));
  auto width = [&] { return screen->sidebarColumn()->width(); };
  EXPECT_EQ(width(), 200);

  root.window->resize(600, 700);
  settle(20);
  EXPECT_EQ(width(), 52) << "folded by itself";
  EXPECT_FALSE(screen->sidebar()->isExpanded());
  root.window->resize(1000, 700);
  settle(20);
  EXPECT_EQ(width(), 200) << "back when there is room";

  // Opened by the user in a narrow window, it stays open there.
  root.window->resize(600, 700);
  settle(20);
  QTest::mouseClick(screen->sidebar()->toggleItem(), Qt::LeftButton);
  settle(20);
  EXPECT_EQ(width(), 200);
  QTest::mouseClick(screen->sidebar()->toggleItem(), Qt::LeftButton);  // "Hide Sidebar"
  settle(20);
  EXPECT_EQ(width(), 52);
  root.window->resize(1000, 700);
  settle(20);
  EXPECT_EQ(width(), 52) << "hidden by the user, it stays hidden";
  QTest::mouseClick(screen->sidebar()->toggleItem(), Qt::LeftButton);
  settle(20);
  EXPECT_EQ(width(), 200);
}

TEST_F(ShellLayoutTest, EverySidebarEntryCanBeReachedInAShortWindow) {
  signIn();
  open({1220, 700});
  go(QStringLiteral("/home"));
  SideDrawerWidget *sidebar = container()->sidebar();
  QTest::mouseClick(sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kAdvanced)), Qt::LeftButton);
  settle(20);
  QTest::mouseClick(sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kSocial)), Qt::LeftButton);
  settle(20);
  QScrollArea *list = sidebar->list();
  const QRect footer(sidebar->toggleItem()->mapTo(sidebar, QPoint(0, 0)), sidebar->toggleItem()->size());
  for (DrawerMenuItem *item : sidebar->menuItems()) {
    SCOPED_TRACE(item->title().toStdString());
    list->ensureWidgetVisible(item, 0, 0);
    settle(5);
    const QRect at(item->mapTo(sidebar, QPoint(0, 0)), item->size());
    const QRect viewport(list->viewport()->mapTo(sidebar, QPoint(0, 0)), list->viewport()->size());
    EXPECT_TRUE(viewport.contains(at)) << "scrolled into the list's view";
    EXPECT_FALSE(at.intersects(footer)) << "not under the footer";
  }
}

TEST_F(ShellLayoutTest, TheHoverHighlightFollowsThePointerWhenTheListScrolls) {
  signIn();
  open({1220, 500});
  go(QStringLiteral("/home"));
  SideDrawerWidget *sidebar = container()->sidebar();
  QTest::mouseClick(sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kAdvanced)), Qt::LeftButton);
  settle(20);
  QScrollArea *list = sidebar->list();
  ASSERT_GT(list->verticalScrollBar()->maximum(), 0) << "the list must scroll in a window this short";
  const QList<DrawerMenuItem *> items = sidebar->menuItems();
  ASSERT_GE(items.size(), 3);
  list->verticalScrollBar()->setValue(0);  // opening the section kept its header in view
  const QPoint pointer = items[1]->mapToGlobal(items[1]->rect().center());
  sidebar->refreshHover(pointer);
  EXPECT_TRUE(items[1]->isHovered());
  list->verticalScrollBar()->setValue(items[1]->height());  // one entry up under the pointer
  sidebar->refreshHover(pointer);
  EXPECT_FALSE(items[1]->isHovered());
  EXPECT_TRUE(items[2]->isHovered());
  sidebar->refreshHover(list->viewport()->mapToGlobal(QPoint(-50, 0)));  // beside the list
  for (DrawerMenuItem *item : items) EXPECT_FALSE(item->isHovered()) << item->title().toStdString();
}

TEST_F(ShellLayoutTest, AltLeftGoesBackAndCtrlQQuits) {
  KeyboardNavigation &keys = KeyboardNavigation::install();
  int quits = 0;
  keys.setOnQuit([&] { ++quits; });
  signIn();
  open({1220, 700});
  go(QStringLiteral("/home"));
  push(QStringLiteral("/tools-list"));
  ASSERT_EQ(router->currentLocation(), QStringLiteral("/tools-list"));
  QApplication::setActiveWindow(root.window.get());
  QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : root.window.get();
  QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(spinUntil([this] { return router->isIdle() && router->currentLocation() == QStringLiteral("/home"); }));
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : root.window.get(), Qt::Key_Left,
                  Qt::AltModifier);
  settle(20);
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/home")) << "nothing to go back to";
  QTest::keyClick(root.window.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quits, 1);
  keys.setOnQuit({});
}

}  // namespace
}  // namespace tarvolo::testing
