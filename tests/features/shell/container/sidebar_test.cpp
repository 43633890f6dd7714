/*
 * Checks the sidebar at two levels. SidebarTest builds the widget alone, with callbacks that write
 * down branch switches and toggles and a recording navigation that keeps the requested routes, so
 * a click is judged by what it asks for. ContainerScreenTest puts the whole container into a
 * window with the real router and judges by the pages and locations that result. Opening a section
 * rebuilds the sidebar's rows, so tests look headers and entries up by title after each change
 * instead of keeping pointers.
 */
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "themes/font_loader.h"
#include "features/social/screens/feed_screen.h"
#include "features/shell/container/blocs/container_cubit.h"
#include "features/shell/container/screens/container_screen.h"
#include "features/shell/tools_list/screens/tools_list_screen.h"
#include "router/app_router.h"
#include "routes/app_routes.h"
#include "features/company/companies_list/screens/companies_list_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/etf/screens/etf_explorer_screen.h"
#include "features/trades/recent_trades/screens/recent_trades_screen.h"
#include "features/trading/trade_log/screens/trade_log_screen.h"
#include "features/portfolio/screens/portfolio_screen.h"
#include "router/placeholder_page.h"
#include "router/route_page.h"
#include "router/router_error_page.h"
#include "support/shell_fixture.h"
#include "support/recording_navigation.h"
#include "widgets/navigation/app_bar_leading.h"
#include "widgets/navigation/custom_app_bar_widget.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "features/shell/container/widgets/sidebar/drawer_header.h"
#include "features/shell/container/widgets/sidebar/drawer_menu_item.h"
#include "features/shell/container/widgets/sidebar/side_drawer_widget.h"
#include "features/tutorial/sidebar_tutorial.h"
#include "state/holder_provider.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace tarvolo::testing {
namespace {

class SidebarTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Marks the tutorial as done so that the sections start closed; the two tests about the first
    // run remove the flag again before they build their sidebar.
    prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);
  }
  // Both callbacks only record, so a click on the toggle does not fold this sidebar through its
  // owner; tests that need it folded call setExpanded. The callbacks hold the fixture's pointer,
  // so the sidebar must not outlive the test.
  std::unique_ptr<SideDrawerWidget> makeSidebar(bool expanded) {
    auto sidebar = std::make_unique<SideDrawerWidget>([this](int branch) { branches.append(branch); },
                                                      [this] { ++toggles; }, expanded);
    // The sizes match the column widths the container uses, 200 expanded and 52 collapsed, and 900
    // is tall enough for the full menu.
    sidebar->resize(expanded ? 200 : 52, 900);
    sidebar->show();
    return sidebar;
  }
  // Lists the rows that exist at the moment, in menu order. Entries of a closed section are
  // missing from an expanded sidebar, which is how tests see whether a section is open.
  static QStringList titles(const SideDrawerWidget &sidebar) {
    QStringList out;
    for (DrawerMenuItem *item : sidebar.menuItems()) out.append(item->title());
    return out;
  }

  RecordingNavigation navigation;
  QList<int> branches;
  int toggles = 0;
};

TEST_F(SidebarTest, TheCollapsedStripShowsElevenIconsAndNothingElse) {
  auto sidebar = makeSidebar(false);
  const QList<DrawerMenuItem *> items = sidebar->menuItems();
  QList<char32_t> glyphs;
  for (DrawerMenuItem *item : items) {
    glyphs.append(item->icon().glyph.codePoint);
    EXPECT_FALSE(item->isExpanded());
    EXPECT_EQ(item->icon().size, 16);
  }
  // Comparing the whole list pins the number and the order of the entries as well as their icons.
  EXPECT_EQ(glyphs, (QList<char32_t>{61461, 58483, 62973, 63087, 61617, 61555, 61953, 61442, 61485, 61574, 61447}));
  EXPECT_EQ(items[5]->icon().glyph.style, FontAwesomeGlyph::Style::regular);  // the calendar
  // A collapsed sidebar has no section headers, and the lookup then answers null. The sections'
  // entries are still there, which is why eleven icons show.
  EXPECT_EQ(sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kAdvanced)), nullptr);
  EXPECT_EQ(sidebar->header()->userBlock(), nullptr);
  EXPECT_EQ(sidebar->header()->height(), 20);
  EXPECT_FALSE(sidebar->toggleItem()->isExpanded());
  EXPECT_EQ(sidebar->toggleItem()->icon().size, 18);
  for (DrawerMenuItem *item : items) EXPECT_TRUE(item->badgeRect().isEmpty());  // no titles, no badges
}

TEST_F(SidebarTest, EachEntrySwitchesABranchGoesOrPushes) {
  // Collapsed on purpose: all eleven entries can be clicked without opening a section first, and
  // titles still find them although none are drawn.
  auto sidebar = makeSidebar(false);
  struct TapCase {
    const char *title;
    const char *kind;  // "branch", "go" or "push"
    // One field serves both kinds: it is read with toInt for a branch and with toString for a
    // route.
    QVariant target;   // the branch index or the location
    QVariant extra;
  };
  const std::vector<TapCase> cases = {
      {"Home", "branch", 0, {}},
      {"Company Insights", "branch", 1, {}},
      {"ETF Explorer", "push", QStringLiteral("/etfs"), {}},
      {"Public Trades", "push", QStringLiteral("/recent-trades"), {}},
      {"Portfolio", "push", QStringLiteral("/portfolio"), {}},
      {"Seasonality", "push", QStringLiteral("/companies"), QVariantMap{{QStringLiteral("isSeasonalityMode"), true}}},
      {"Pattern matching", "push", QStringLiteral("/companies"), QVariantMap{{QStringLiteral("isCorrelationMode"), true}}},
      {"Options Finder", "go", QStringLiteral("/options"), {}},
      {"Trades Log", "push", QStringLiteral("/trade-log"), {}},
      {"Feed", "push", QStringLiteral("/feed"), {}},
      {"Your Profile", "branch", 3, {}},
  };
  for (const TapCase &c : cases) {
    SCOPED_TRACE(c.title);
    // Both records are emptied for each case, so the checks see this click alone and also prove
    // that it did not do the other kind of thing as well.
    navigation.calls.clear();
    branches.clear();
    DrawerMenuItem *item = sidebar->menuItem(QString::fromLatin1(c.title));
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item, Qt::LeftButton);
    settle(10);
    if (QLatin1String(c.kind) == QLatin1String("branch")) {
      EXPECT_EQ(branches, QList<int>{c.target.toInt()});
      EXPECT_TRUE(navigation.calls.isEmpty());
    } else {
      EXPECT_TRUE(branches.isEmpty());
      // The size is asserted before front() is read, because reading the front of an empty list is
      // undefined.
      ASSERT_EQ(navigation.calls.size(), 1);
      EXPECT_EQ(navigation.calls.front().kind, QString::fromLatin1(c.kind));
      EXPECT_EQ(navigation.calls.front().target, c.target.toString());
      EXPECT_EQ(navigation.calls.front().extra, c.extra);
    }
  }
  QTest::mouseClick(sidebar->toggleItem(), Qt::LeftButton);
  EXPECT_EQ(toggles, 1);

  // Without a branch callback Home and Your Profile go to their tabs by route.
  SideDrawerWidget::navigateTo(drawerMainEntries()[0], {});
  SideDrawerWidget::navigateTo(drawerSocialEntries()[1], {});
  // The earlier "go" to the options route is not in this list: the last case cleared the record
  // and switched a branch, so only the two direct calls remain.
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), (QStringList{QStringLiteral("/home"), QStringLiteral("/profile")}));
}

TEST_F(SidebarTest, TheExpandedSidebarHasTheUserSectionsAndTheSettingsButton) {
  auto sidebar = makeSidebar(true);
  ASSERT_NE(sidebar->header()->userBlock(), nullptr);
  // With both sections closed just the five main entries exist; the other six are added as the
  // sections open, which gives the 11 checked further down.
  EXPECT_EQ(titles(*sidebar), (QStringList{QStringLiteral("Home"), QStringLiteral("Company Insights"),
                                           QStringLiteral("ETF Explorer"), QStringLiteral("Public Trades"),
                                           QStringLiteral("Portfolio")}));
  DrawerMenuItem *etfs = sidebar->menuItem(QStringLiteral("ETF Explorer"));
  EXPECT_EQ(etfs->badge(), QStringLiteral("new!"));
  EXPECT_FALSE(etfs->badgeRect().isEmpty());
  EXPECT_EQ(etfs->icon().size, 14);

  // Both sections start closed; each header opens its own.
  DrawerSectionHeader *social = sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kSocial));
  ASSERT_NE(social, nullptr);
  QTest::mouseClick(social, Qt::LeftButton);
  EXPECT_TRUE(titles(*sidebar).contains(QStringLiteral("Your Profile")));
  EXPECT_FALSE(titles(*sidebar).contains(QStringLiteral("Seasonality")));
  QTest::mouseClick(sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kAdvanced)), Qt::LeftButton);
  EXPECT_EQ(titles(*sidebar).size(), 11);
  // Collapsing and expanding keeps the section flags.
  sidebar->setExpanded(false);
  sidebar->setExpanded(true);
  EXPECT_TRUE(sidebar->isAdvancedOpen());
  EXPECT_TRUE(sidebar->isSocialOpen());

  QTest::mouseClick(sidebar->header()->settingsButton(), Qt::LeftButton);
  settle(10);
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/settings")});
}

TEST_F(SidebarTest, DuringTheFirstRunTutorialAdvancedStaysOpen) {
  // The flag has to be gone before the sidebar is built, since this test is about a sidebar that
  // starts on a first run.
  prefs->remove(QStringLiteral("tutorial_completed_sidebar"));
  auto sidebar = makeSidebar(true);
  EXPECT_TRUE(sidebar->forcesAdvancedOpen());
  EXPECT_TRUE(titles(*sidebar).contains(QStringLiteral("Options Finder")));
  QTest::mouseClick(sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kAdvanced)), Qt::LeftButton);
  EXPECT_TRUE(titles(*sidebar).contains(QStringLiteral("Options Finder")));  // the header does nothing
  // The old sidebar is dropped before the flag changes, so the next checks concern one that starts
  // out with the tutorial completed.
  sidebar.reset();

  // Completed (here or on another device, after the sync): it starts closed.
  prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);
  sidebar = makeSidebar(true);
  EXPECT_FALSE(sidebar->isAdvancedOpen());
  QTest::mouseClick(sidebar->sectionHeader(QString::fromLatin1(SideDrawerWidget::kAdvanced)), Qt::LeftButton);
  EXPECT_TRUE(sidebar->isAdvancedOpen());
}

TEST_F(SidebarTest, OnAFirstRunTheTutorialWaitsForThePushOptInAnswer) {
  prefs->remove(QStringLiteral("tutorial_completed_sidebar"));
  QWidget container;
  container.resize(900, 900);
  ContainerCubit cubit(ContainerChainServices::defaults());
  // The cubit is offered on the parent widget, and the sidebar is created as a child of it, so
  // that it can find the cubit and hear its signal.
  provideHolder<ContainerCubit>(&container, &cubit);
  auto *sidebar = new SideDrawerWidget([](int) {}, [] {}, true, &container);
  sidebar->resize(200, 900);
  container.show();
  // Until the window is really on screen, a missing coach mark would prove nothing about waiting
  // for the opt-in.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
  // A negative check needs time to be worth anything: the loop runs for a while so that a tutorial
  // starting too early would show up.
  spinFor(std::chrono::milliseconds(700));
  EXPECT_EQ(sidebar->tutorial()->coachMark(), nullptr) << "not while the opt-in dialog may show";
  // Emits the signal by hand in place of the dialog's answer; the mark may then take up to three
  // seconds to appear.
  Q_EMIT cubit.pushOptInSettled();
  EXPECT_TRUE(spinUntil([&] { return sidebar->tutorial()->coachMark() != nullptr; }, 3000));
  // Locals are destroyed in reverse order, so the cubit would go before the container and its
  // children. Deleting the sidebar here keeps it from outliving the cubit it was given.
  delete sidebar;
}

// Opening a section or folding the sidebar builds its rows anew: the control
// that had the focus (a keyboard user's place) and the list's position stay.
TEST_F(SidebarTest, ASectionOpenedFromTheKeyboardKeepsTheFocusAndTheListPosition) {
  auto sidebar = makeSidebar(true);
  sidebar->resize(200, 420);  // the list scrolls once a section is open
  // Focus is reported only for widgets in the active window, so the comparisons with focusWidget
  // depend on this.
  QApplication::setActiveWindow(sidebar.get());
  // Finds the header anew at each use. The key press replaces the rows, so a pointer taken before
  // it may be stale afterwards.
  auto header = [&](const char *title) { return sidebar->sectionHeader(QString::fromLatin1(title)); };
  header(SideDrawerWidget::kAdvanced)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(header(SideDrawerWidget::kAdvanced), Qt::Key_Space);
  settle(10);
  ASSERT_TRUE(sidebar->isAdvancedOpen());
  // The header looked up here is the one built after the key press, so equality shows that the
  // focus was handed on to the new row.
  EXPECT_EQ(QApplication::focusWidget(), header(SideDrawerWidget::kAdvanced));

  QScrollBar *bar = sidebar->list()->verticalScrollBar();
  // Without room to scroll, the position would be 0 before and after, and the check below would
  // pass without testing anything.
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  const int scrolled = bar->value();
  header(SideDrawerWidget::kSocial)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(header(SideDrawerWidget::kSocial), Qt::Key_Space);
  settle(10);
  ASSERT_TRUE(sidebar->isSocialOpen());
  DrawerSectionHeader *social = header(SideDrawerWidget::kSocial);
  EXPECT_EQ(QApplication::focusWidget(), social);
  // Not compared for equality: the opened section makes the list longer, and it may move further
  // down to keep the focused header in view.
  EXPECT_GE(sidebar->list()->verticalScrollBar()->value(), scrolled) << "not back at the top";
  const QRect seen(social->mapTo(sidebar->list()->viewport(), QPoint(0, 0)), social->size());
  EXPECT_TRUE(sidebar->list()->viewport()->rect().contains(seen)) << "the focused header is in view";

  // The second half of the promise: folding also rebuilds the rows, but the toggle item remains in
  // both states and must keep the focus.
  sidebar->toggleItem()->setFocus(Qt::TabFocusReason);
  sidebar->setExpanded(false);
  settle(10);
  EXPECT_EQ(QApplication::focusWidget(), sidebar->toggleItem());
}

// The main container inside the app's router, against the demo backend.
class ContainerScreenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);
    // Signed in before the router starts, so that the root location leads to the home page, which
    // is asserted below, and not to the login.
    signIn();
    // As the app shows it: its fonts (the glyphs) and the dark theme.
    loadBundledFonts();
    applyTheme(*root.window, AppThemeDark::theme());
    router = std::make_unique<AppRouter>(appRouterConfiguration());
    // From here on navigation goes to the real router; it is only a borrowed pointer, which
    // TearDown clears first.
    Navigation::install(router.get());
    auto *layout = new QVBoxLayout(root.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->createView(root.window.get()));
    root.window->show();
    go(QStringLiteral("/"));
    ASSERT_EQ(router->currentLocation(), QStringLiteral("/home"));
    // The screen belongs to the router's view, not to the fixture. The raw pointer is good only as
    // long as that page and its window exist.
    screen = router->view()->findChild<ContainerScreen *>();
    ASSERT_NE(screen, nullptr);
  }
  // Navigation must stop pointing at the router before the router is destroyed; the window and the
  // base fixture follow in that order.
  void TearDown() override {
    Navigation::install(nullptr);
    router.reset();
    root.window.reset();
    ShellTest::TearDown();
  }
  void go(const QString &location) {
    router->go(location);
    ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  }
  // Takes the result of a lookup directly, so null is checked first and reported as a failure
  // instead of a crash. A failed assertion ends this helper while the test itself goes on.
  void tap(QWidget *widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
    settle(20);
  }
  // Saves what the window shows, when the run asks for pictures.
  void picture(const QString &name) {
    const QString dir = qEnvironmentVariable("TARVOLO_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    root.window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  ProvidedRoot root;
  std::unique_ptr<AppRouter> router;
  ContainerScreen *screen = nullptr;
};

TEST_F(ContainerScreenTest, TheSidebarColumnIs200WideAnd52Collapsed) {
  // Before the first frame the holder is new and the sidebar counts as expanded.
  EXPECT_EQ(screen->sidebarColumn()->width(), 200);
  // From here the toggle can be tested: the clicks need the loaded state, whereas the check above
  // is about the time before it.
  ASSERT_TRUE(spinUntil([this] { return std::holds_alternative<ContainerLoaded>(screen->cubit()->state()); }));
  tap(screen->sidebar()->toggleItem());
  EXPECT_EQ(screen->sidebarColumn()->width(), 52);
  EXPECT_FALSE(screen->sidebar()->isExpanded());
  picture(QStringLiteral("container-collapsed"));
  tap(screen->sidebar()->toggleItem());
  EXPECT_EQ(screen->sidebarColumn()->width(), 200);
}

TEST_F(ContainerScreenTest, OptionsFinderSwitchesToItsBranchAndPortfolioPushesAPage) {
  tap(screen->sidebar()->menuItem(QStringLiteral("Portfolio")));
  // The pushed page lies on top of the shell's entry in the root stack, while the branch below it
  // stays at 0.
  EXPECT_EQ(router->rootLocations(), (QStringList{QString::fromLatin1(AppRouter::kShellEntry), QStringLiteral("/portfolio")}));
  EXPECT_EQ(router->currentBranch(), 0);
  router->pop();
  settle(20);

  tap(screen->sidebar()->sectionHeader(QString::fromLatin1(SideDrawerWidget::kAdvanced)));
  tap(screen->sidebar()->menuItem(QStringLiteral("Options Finder")));
  // The entry asks for "/options", as the sidebar test records, and the router ends at
  // "/options-tab" within branch 2. Nothing is pushed, so the root stack still holds the shell
  // alone.
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/options-tab"));
  EXPECT_EQ(router->currentBranch(), 2);
  EXPECT_EQ(router->rootLocations(), QStringList{QString::fromLatin1(AppRouter::kShellEntry)});
  EXPECT_EQ(router->branchLocations(2), QStringList{QStringLiteral("/options-tab")});
}

TEST_F(ContainerScreenTest, EveryEntryOpensItsScreenWithoutAnErrorPage) {
  // Wait for the start-up chain to fill in the user.
  ASSERT_TRUE(spinUntil([this] { return root.users->state().has_value(); }, 8000));
  picture(QStringLiteral("container-home"));
  tap(screen->sidebar()->sectionHeader(QString::fromLatin1(SideDrawerWidget::kAdvanced)));
  tap(screen->sidebar()->sectionHeader(QString::fromLatin1(SideDrawerWidget::kSocial)));
  QStringList entries;
  // Titles are collected instead of item pointers, so that each step finds its row anew even if
  // the sidebar has rebuilt its rows in the meantime.
  for (DrawerMenuItem *item : screen->sidebar()->menuItems()) entries.append(item->title());
  ASSERT_EQ(entries.size(), 11);
  // Settings is a button in the header and not a menu row, so it is added by hand and makes twelve
  // taps in all.
  entries.append(QStringLiteral("Settings"));
  for (const QString &title : entries) {
    SCOPED_TRACE(title.toStdString());
    // The two branches have different pointer types; the cast to QWidget gives the conditional
    // expression a common one.
    QWidget *target = title == QLatin1String("Settings") ? static_cast<QWidget *>(screen->sidebar()->header()->settingsButton())
                                                         : screen->sidebar()->menuItem(title);
    tap(target);
    RoutePage *page = router->topPage();
    ASSERT_NE(page, nullptr);
    // An unknown or failing route still yields a page, so a page that is there and visible is not
    // enough: it must not contain the error page.
    EXPECT_EQ(page->findChild<RouterErrorPage *>(), nullptr) << router->currentLocation().toStdString();
    EXPECT_TRUE(page->isVisible());
    // A title becomes a file name in lower case with dashes, for example "Company Insights" is
    // saved as "entry-company-insights.png".
    picture(QStringLiteral("entry-") + title.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    // Back to the container for the next entry.
    if (router->rootLocations().size() > 1) {
      // Each kind of page keeps its back arrow in a different place, so the first type that
      // matches decides how to find it. The macros can stand here without braces because each
      // expands to a single complete if-else statement, which leaves the chain intact.
      if (auto *placeholder = page->findChild<PlaceholderPage *>())
        ASSERT_TRUE(placeholder->appBar()->backButton());  // a pushed page can be closed
      else if (auto *list = page->findChild<CompaniesListScreen *>())
        ASSERT_TRUE(list->findChild<AppBarLeading *>()->showBackButton());
      else if (auto *log = page->findChild<TradeLogScreen *>())
        ASSERT_TRUE(log->findChild<AppBarLeading *>()->showBackButton());
      else if (auto *feed = page->findChild<FeedScreen *>())
        ASSERT_TRUE(feed->findChild<AppBarLeading *>()->showBackButton());
      else if (auto *portfolio = page->findChild<PortfolioScreen *>())
        ASSERT_TRUE(portfolio->findChild<AppBarLeading *>()->showBackButton());
      else if (auto *trades = page->findChild<RecentTradesScreen *>())
        ASSERT_TRUE(trades->findChild<AppBarLeading *>()->showBackButton());
      else if (auto *etfs = page->findChild<EtfExplorerScreen *>())
        ASSERT_TRUE(etfs->findChild<AppBarLeading *>()->showBackButton());
      else
        EXPECT_NE(page->findChild<SettingsScreen *>(), nullptr);
      router->pop();
      // The next entry is in the sidebar under the closed page, so the loop goes on only when the
      // shell is alone on the stack again.
      ASSERT_TRUE(spinUntil([this] { return router->rootLocations().size() == 1; }));
      settle(20);
    }
  }
  // "Seasonality" keeps its mode for the company list.
  tap(screen->sidebar()->menuItem(QStringLiteral("Seasonality")));
  auto *companies = router->topPage()->findChild<CompaniesListScreen *>();
  ASSERT_NE(companies, nullptr);
  EXPECT_TRUE(companies->modes().isSeasonalityMode);
  // Both modes lead to the same screen, so the other flag must be off for the extra map to have
  // been read correctly.
  EXPECT_FALSE(companies->modes().isCorrelationMode);
}

TEST_F(ContainerScreenTest, TheToolsListOpensOverTheContainerWithABackArrow) {
  // Pushed straight through the router, since none of the sidebar's entries leads to this page.
  router->push(QStringLiteral("/tools-list"));
  ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  auto *tools = router->topPage()->findChild<ToolsListScreen *>();
  ASSERT_NE(tools, nullptr);
  settle(50);
  picture(QStringLiteral("tools-list"));
  // Counts the cards after the page has settled, so a tool added or removed has to be entered here
  // as well.
  EXPECT_EQ(tools->cards().size(), 9);
  auto *bar = tools->findChild<CustomSliverAppBarWidget *>();
  ASSERT_NE(bar, nullptr);
  // The arrow is expected because the page was pushed and the container lies beneath it to return
  // to.
  EXPECT_TRUE(bar->leading()->showBackButton());
}

}  // namespace
}  // namespace tarvolo::testing
