/*
 * Drives the whole shell in a real window and measures what its widgets do with the space they
 * get. The fixture builds the window, the router and its view; the tests then set the sign-in
 * state, open the window at a size, navigate, wait until the router is idle and look at geometry,
 * focus or location. clippedContent judges the two sweeps over screens and company tabs: it
 * returns readable fault strings, so an empty list is a pass. foundTrades supplies the data that
 * two of the swept routes take along. Folding, hovering and keyboard travel are tested on the same
 * fixture.
 */
#include "widgets/companies/companies_list_widget.h"
#include "features/company/company_details/screens/company_details_screen.h"
#include "features/shell/container/blocs/container_cubit.h"
#include "features/shell/container/screens/container_screen.h"
#include "features/shell/container/widgets/sidebar/drawer_menu_item.h"
#include "features/shell/container/widgets/sidebar/side_drawer_widget.h"
#include "models/trade/trade_model.h"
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
#include <QListView>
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
    // Without this flag the sidebar takes the run for a first one and holds its Advanced section
    // open, which would change the menu the tests click through.
    prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);
    // Text and icon sizes decide what gets clipped, so the fonts and the theme are in place before
    // the router builds a page.
    loadBundledFonts();
    applyTheme(*root.window, AppThemeDark::theme());
    router = std::make_unique<AppRouter>(appRouterConfiguration());
    // Navigation only borrows the router here; TearDown has to take the pointer back before the
    // router is destroyed.
    Navigation::install(router.get());
    auto *layout = new QVBoxLayout(root.window.get());
    // With no margins the router's view gets the full window, so a window 400 wide tests a view
    // 400 wide.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->createView(root.window.get()));
  }
  // The order matters: Navigation lets go of the raw router pointer first, then the router goes,
  // then the window with the view parented to it. The base fixture was set up first and is taken
  // down last.
  void TearDown() override {
    Navigation::install(nullptr);
    router.reset();
    root.window.reset();
    ShellTest::TearDown();
  }
  // Sizing before showing makes the first layout happen at the wanted size. On a window that is
  // already shown this is a plain resize, which the loops over sizes rely on.
  void open(QSize size) {
    root.window->resize(size);
    root.window->show();
  }
  // A failed assertion in here leaves this helper, not the calling test, so tests that depend on
  // the page check the location or look up a widget of it afterwards.
  void go(const QString &location) {
    router->go(location);
    ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
    settle(60);
  }
  void push(const QString &location, const QVariant &extra = {}) {
    router->push(location, extra);
    ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
    settle(60);
  }
  ContainerScreen *container() const { return router->view()->findChild<ContainerScreen *>(); }
  // Does nothing unless the environment names a folder for the pictures, so an ordinary run writes
  // no files. The folder is created when missing.
  void picture(const QString &name) {
    const QString dir = qEnvironmentVariable("TARVOLO_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    root.window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  ProvidedRoot root;
  std::unique_ptr<AppRouter> router;
};

// Gives a widget a name for failure messages: a label named "title" reads "QLabel#title", one
// without an object name just "QLabel".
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
  // One pixel of slack on each side absorbs rounding in layouts: in a window 400 wide the allowed
  // x range is -1 to 400 instead of 0 to 399.
  const QRect windowRect = window->rect().adjusted(-1, -1, 1, 1);
  for (QWidget *w : window->findChildren<QWidget *>()) {
    // Separate top-level windows have their own geometry, hidden widgets cannot be cut, and the
    // focus ring overlay is not part of a page's layout.
    if (w->isWindow() || !w->isVisibleTo(window) || qobject_cast<FocusRingOverlay *>(w)) continue;
    // A table that scrolls sideways on purpose (the shared sideways scroller)
    // is reachable, not cut.
    const auto scrollsOnPurpose = [](const QScrollBar *bar) {
      // The nearest enclosing scroll area decides, and the search stops there even if an outer one
      // carries the property. An area that never set it yields an invalid variant, which reads as
      // false.
      for (const QWidget *p = bar->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p)) return p->property("scrollsSideways").toBool();
      return false;
    };
    // A maximum above 0 means the content is wider than the view. Qt puts a scroll area's bar into
    // a small container widget, so the area worth naming in the message is the bar's grandparent;
    // without one the bar names itself.
    if (auto *bar = qobject_cast<QScrollBar *>(w);
        bar && bar->orientation() == Qt::Horizontal && bar->maximum() > 0 && !scrollsOnPurpose(bar))
      faults << describe(w) + QStringLiteral(" of ") +
                    describe(bar->parentWidget() && bar->parentWidget()->parentWidget() ? bar->parentWidget()->parentWidget() : w) +
                    QStringLiteral(" scrolls sideways");
    // This also passes over list rows scrolled out of view, so a row is measured only when at
    // least part of it shows.
    if (w->visibleRegion().isEmpty()) continue;  // wholly hidden by its parents (a pager's other pages)
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    // Finds the innermost scroll area whose viewport holds the widget. Matching the viewport, not
    // just the area, keeps scroll bars and the viewport itself out: they do not move with the
    // content and are measured against whatever lies further out.
    const QAbstractScrollArea *area = nullptr;
    for (QWidget *p = w->parentWidget(); p && p != window && !area; p = p->parentWidget())
      if (auto *a = qobject_cast<QAbstractScrollArea *>(p->parentWidget()); a && p == a->viewport()) area = a;
    if (area) {
      const QRect viewport(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
      // Only the sides are compared, because content above or below can be reached by scrolling.
      // With a viewport from x 0 to 399, a widget ending at 400 passes and one ending at 401 is a
      // fault.
      if (r.left() < viewport.left() - 1 || r.right() > viewport.right() + 1)
        faults << describe(w) + QStringLiteral(" sticks out of ") + describe(area);
    } else if (!windowRect.contains(r)) {
      faults << describe(w) + QStringLiteral(" lies outside the window");
    }
    // A text or a button given less height than it needs shows cut.
    if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) {
      // An icon-only button needs the height of its icon.
      const auto *button = qobject_cast<QAbstractButton *>(w);
      // The needed height depends on the kind of widget: a wrapped label needs more height the
      // narrower it is, so it is asked for the height at its present width, and the rest give
      // their minimum hint.
      const int needs = button && button->text().isEmpty() && !button->icon().isNull() ? button->iconSize().height()
                        : w->hasHeightForWidth()                                     ? w->heightForWidth(w->width())
                                                                                      : w->minimumSizeHint().height();
      // The same pixel of slack applies: where 20 is needed, a height of 19 passes and 18 is
      // reported as "cut to 18 of 20 high".
      if (w->height() + 1 < needs) faults << describe(w) + QStringLiteral(" is cut to %1 of %2 high").arg(w->height()).arg(needs);
      // A button's words shown whole: one narrower than its text cuts them.
      if (button && !button->text().isEmpty() && w->width() + 1 < w->sizeHint().width())
        faults << describe(w) + QStringLiteral(" is cut to %1 of %2 wide").arg(w->width()).arg(w->sizeHint().width());
    }
  }
  return faults;
}

// Found trades as a scan hands them over: a credit put spread with a half
// strike, an iron condor and a long call, the first with a long note.
QList<Trade> foundTrades() {
  const auto leg = [](const char *id, LegAction action, const char *type, double strike, double premium) {
    TradeLegV2 l;
    l.id = QString::fromLatin1(id);
    l.action = action;
    l.quantity = 1;
    l.optionType = QString::fromLatin1(type);
    l.strike = strike;
    l.premium = premium;
    l.expiration = DateTime::utc(2026, 9, 18, 20);
    return l;
  };
  const auto trade = [](const char *id, const char *ticker, const char *type, std::vector<TradeLegV2> legs, double price) {
    Trade t;
    t.id = QString::fromLatin1(id);
    t.ticker = QString::fromLatin1(ticker);
    t.strategyType = QString::fromLatin1(type);
    // The leg count is read before the vector is moved into the trade on the next line; after the
    // move it could no longer be relied on.
    t.type = legs.size() > 1 ? TradeType::MULTI_LEG : TradeType::OPTION;
    t.legs = std::move(legs);
    t.createdAt = t.updatedAt = t.entryDate = DateTime::utc(2026, 8, 3, 14);
    t.entryPrice = price;
    // For the two credit trades the strikes of each side lie 5 apart, so the loss is 5 less the
    // credit. The spread takes in 2.2 - 0.5 = 1.7 and can lose 3.3; the condor takes in 3.1 - 2.0
    // + 2.9 - 1.8 = 2.2 and can lose 2.8.
    t.maxProfit = price;
    t.maxLoss = 5 - price;
    t.probabilityOfProfit = 71.5;
    t.isOK = true;
    return t;
  };
  Trade spread = trade("t-1", "AAPL", "CREDIT_PUT_SPREAD",
                       {leg("l1", LegAction::SELL, "PUT", 177.5, 2.2), leg("l2", LegAction::BUY, "PUT", 172.5, 0.5)}, 1.7);
  // Long enough to need several lines in a narrow window. The spread is first in the list, so the
  // note reaches the trade list and, through front(), the details screen too.
  spread.entryNotes = QStringLiteral("Opened ahead of the earnings call, to be closed at half the credit or on a break of the lower strike");
  return {spread,
          trade("t-2", "MSFT", "SHORT_IRON_CONDOR",
                {leg("l3", LegAction::SELL, "PUT", 400, 3.1), leg("l4", LegAction::BUY, "PUT", 395, 2.0),
                 leg("l5", LegAction::SELL, "CALL", 450, 2.9), leg("l6", LegAction::BUY, "CALL", 455, 1.8)},
                2.2),
          trade("t-3", "KO", "LONG_CALL", {leg("l7", LegAction::BUY, "CALL", 62.5, 1.35)}, 1.35)};
}

TEST_F(ShellLayoutTest, NoScreenIsCutOffAtTheSmallestAndAShortWindow) {
  struct Screen {
    const char *name;
    bool signedIn;
    const char *location;
    bool pushed;  // over the container, else the location itself
    QVariant extra = {};
  };
  // The extra must have the shape its route expects: the trade list takes a map with the key
  // "trades", the details page a bare Trade.
  const Screen screens[] = {
      {"login", false, "/login", false},
      {"onboarding", true, "/onboarding", false},
      {"settings", true, "/settings", true},
      {"profile", true, "/profile", false},
      {"tools-list", true, "/tools-list", true},
      {"options-finder", true, "/options-tab", false},
      {"search-results", true, "/search-results", true},
      {"trades-list", true, "/trades", true, QVariantMap{{QStringLiteral("trades"), QVariant::fromValue(foundTrades())}}},
      {"trade-details", true, "/trade-details", true, QVariant::fromValue(foundTrades().front())},
  };
  const QSize sizes[] = {{400, 700}, {1220, 700}};
  // All rounds share one window and one router, so each round sets its sign-in state and location
  // anew instead of counting on what the last one left.
  for (const Screen &s : screens) {
    for (const QSize size : sizes) {
      const QString label = QStringLiteral("%1 at %2x%3").arg(QLatin1String(s.name)).arg(size.width()).arg(size.height());
      SCOPED_TRACE(label.toStdString());
      if (s.signedIn) signIn();
      else secure->removeValue(QStringLiteral("user_access_token_nodejs"));
      open(size);
      if (s.pushed) {
        // Going home first puts the container underneath, so the pushed screen is measured as a
        // page on top of it.
        go(QStringLiteral("/home"));
        push(QString::fromLatin1(s.location), s.extra);
      } else {
        go(QString::fromLatin1(s.location));
      }
      // Were the router to redirect, another screen would be measured and might pass in place of
      // the one named.
      ASSERT_EQ(router->currentLocation(), QString::fromLatin1(s.location));
      // Answers of the backend arrive for a while (the profile's posts): a
      // screen may be between two layouts for a moment, but must settle whole.
      settle(150);
      // The result is ignored on purpose: this only grants up to a second for the layout to come
      // right. The verdict is the comparison below, which prints the remaining faults.
      spinUntil([&] { return clippedContent(root.window.get()).isEmpty(); }, 1000);
      // Works on a copy, since replace changes the string in place: "login at 400x700" is saved as
      // "login-at-400x700.png".
      picture(QString(label).replace(QLatin1Char(' '), QLatin1Char('-')));
      EXPECT_EQ(clippedContent(root.window.get()), QStringList());
    }
  }
}

// Each of the company page's nine tabs at the smallest window and a wide
// one: nothing wider than the window, no text or button cut.
TEST_F(ShellLayoutTest, NoCompanyTabIsCutOffAtTheSmallestWindow) {
  signIn();
  const QSize sizes[] = {{400, 700}, {1400, 900}};
  for (const QSize size : sizes) {
    open(size);
    go(QStringLiteral("/home"));
    push(QStringLiteral("/company/AAPL"));
    // Looked up again for each size, because each round pushes a new company page.
    auto *view = router->view()->findChild<CompanyDetailsView *>();
    ASSERT_NE(view, nullptr);
    // The tabs are measured once the loading display is gone; before that the sweep would judge
    // the placeholder and not the content.
    ASSERT_TRUE(spinUntil([&] { return !view->isLoadingShown(); }, 5000));
    for (int tab = 0; tab < 9; ++tab) {
      const QString label = QStringLiteral("company tab %1 at %2x%3").arg(tab).arg(size.width()).arg(size.height());
      SCOPED_TRACE(label.toStdString());
      view->selectTab(tab);
      settle(300);
      spinUntil([&] { return clippedContent(root.window.get()).isEmpty(); }, 1500);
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
  // Toggling and folding act on the container's loaded state, so the widths are read only after
  // start-up has finished.
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<ContainerLoaded>(screen->cubit()->state()); }));
  // Reads the column afresh at each call, so the same expression serves before and after a resize
  // or click.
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
  // This second click is a choice made by the user in the narrow window, unlike the automatic fold
  // above, and so it must outlast the widening to 1000 that follows.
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
  // The second header is looked up after the first click has settled, because opening a section
  // rebuilds the rows and an earlier pointer might no longer be valid.
  QTest::mouseClick(sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kSocial)), Qt::LeftButton);
  settle(20);
  QScrollArea *list = sidebar->list();
  // The footer, the list's viewport and each entry are all mapped to the sidebar's coordinates, as
  // their own positions are relative to different parents.
  const QRect footer(sidebar->toggleItem()->mapTo(sidebar, QPoint(0, 0)), sidebar->toggleItem()->size());
  for (DrawerMenuItem *item : sidebar->menuItems()) {
    SCOPED_TRACE(item->title().toStdString());
    // Zero margins ask for no more than the entry itself to be brought into view, which also works
    // for the first and last ones.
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
  // A fixed point on the screen stands for the mouse. It is passed to refreshHover by hand, so the
  // test does not depend on where the real cursor is.
  const QPoint pointer = items[1]->mapToGlobal(items[1]->rect().center());
  sidebar->refreshHover(pointer);
  EXPECT_TRUE(items[1]->isHovered());
  // Scrolling by one entry's height moves the next entry to where this one was, so the unmoved
  // pointer now lies on items[2].
  list->verticalScrollBar()->setValue(items[1]->height());  // one entry up under the pointer
  sidebar->refreshHover(pointer);
  EXPECT_FALSE(items[1]->isHovered());
  EXPECT_TRUE(items[2]->isHovered());
  sidebar->refreshHover(list->viewport()->mapToGlobal(QPoint(-50, 0)));  // beside the list
  for (DrawerMenuItem *item : items) EXPECT_FALSE(item->isHovered()) << item->title().toStdString();
}

// The keyboard alone through a list and back.
class KeyboardReachShell : public ShellLayoutTest {};

// A company row opened with Return: after Alt+Left the keyboard is on that
// row again, not at the top of the window.
TEST_F(KeyboardReachShell, AltLeftReturnsTheFocusToTheRowThatOpenedThePage) {
  KeyboardNavigation::install();
  signIn();
  open({1220, 700});
  go(QStringLiteral("/companies"));
  // Qt gives keyboard focus only within the active window; without this the hasFocus checks below
  // could not hold.
  QApplication::setActiveWindow(root.window.get());
  auto *list = router->view()->findChild<CompaniesListWidget *>();
  ASSERT_NE(list, nullptr);
  QListView *view = list->listView();
  // More than three rows leave room for the two steps down, which move the current row away from
  // the top. A focus that merely went back to the first row would then be noticed.
  ASSERT_TRUE(spinUntil([&] { return view->isVisible() && view->model()->rowCount() > 3; }));
  view->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(view->hasFocus());
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Down);
  const QModelIndex row = view->currentIndex();
  ASSERT_TRUE(row.isValid());
  const QString from = router->currentLocation();
  QTest::keyClick(view, Qt::Key_Return);
  // Idle alone is not enough: the router may still be idle just after the key press, so the wait
  // also asks for a changed location.
  ASSERT_TRUE(spinUntil([&] { return router->isIdle() && router->currentLocation() != from; }));
  settle(60);
  ASSERT_FALSE(view->hasFocus());
  // The key goes to whatever has the focus, as a real one would, or to the window when nothing has
  // it.
  QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : root.window.get();
  QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(spinUntil([&] { return router->isIdle() && router->currentLocation() == from; }));
  // The focus is given back once the page that went is gone, which on a busy
  // machine can take more than a few turns of the loop.
  EXPECT_TRUE(spinUntil([&] { return QApplication::focusWidget() == view; }, 3000))
      << (QApplication::focusWidget() ? describe(QApplication::focusWidget()).toStdString() : "none");
  EXPECT_EQ(view->currentIndex(), row);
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
  // The focus widget is asked for again, since the one used before may have belonged to the page
  // that has just been closed.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : root.window.get(), Qt::Key_Left,
                  Qt::AltModifier);
  // No change of location is expected this time, so there is nothing to wait for except a short
  // settling.
  settle(20);
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/home")) << "nothing to go back to";
  QTest::keyClick(root.window.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quits, 1);
  // The handler refers to the local counter, so it is removed from the shared keyboard object
  // before that counter goes out of scope.
  keys.setOnQuit({});
}

}  // namespace
}  // namespace tarvolo::testing
