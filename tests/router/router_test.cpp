/*
 * Checks how a location becomes a page, from pure functions up to a running router. The first
 * tests call the redirect, path and argument helpers directly with plain values. The fixture tests
 * then build an AppRouter on the real route table, put its view in a window and drive it with go,
 * push, pop and goBranch. Navigation finishes later than the call that asks for it, so a test
 * spins until the router is idle before it looks at locations, branches or widgets. The session
 * decides what the redirect allows, so signing in comes before the navigation that depends on it.
 */
#include "features/auth/login/models/login_verification_screen_arguments.h"
#include "features/auth/login/screens/login_screen.h"
#include "features/auth/login_verification/screens/login_verification_screen.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "features/profile/screens/user_profile_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "router/app_router.h"
#include "widgets/navigation/app_bar_leading.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "routes/app_routes.h"
#include "routes/own_profile_tab.h"
#include "features/heatmap/screens/heatmap_screen.h"
#include "router/placeholder_page.h"
#include "routes/route_inputs.h"
#include "router/route_page.h"
#include "router/route_path.h"
#include "router/router_error_page.h"
#include "router/router_redirect.h"
#include "router/stateful_navigation_shell.h"
#include "support/shell_fixture.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolo::testing {
namespace {

TEST(RouterRedirectTable, SendsEachLocationWhereTheSessionAllows) {
  struct RedirectCase {
    const char *path;
    bool loggedIn;
    // With nullopt the location is left alone; a value is the path to go to instead.
    std::optional<QString> to;
  };
  // The trade rows mark the limits of what is open when signed out: one segment that isn't blank.
  // "/trade/42" stays, while no id, an id of two encoded spaces and an extra segment after the id
  // all go to "/login". Signed in, the start and both sign-in paths lead to "/home", but
  // "/onboarding" stays open in either state.
  const std::vector<RedirectCase> cases = {
      {"/", false, QStringLiteral("/login")},
      {"/home", false, QStringLiteral("/login")},
      {"/trade/42", false, std::nullopt},
      {"/trade", false, QStringLiteral("/login")},
      {"/trade/%20%20", false, QStringLiteral("/login")},
      {"/trade/42/x", false, QStringLiteral("/login")},
      {"/onboarding", false, std::nullopt},
      {"/login-verification", false, std::nullopt},
      {"/login", false, std::nullopt},
      {"/Login", false, QStringLiteral("/login")},  // paths compare exactly
      {"/", true, QStringLiteral("/home")},
      {"/login", true, QStringLiteral("/home")},
      {"/login-verification", true, QStringLiteral("/home")},
      {"/onboarding", true, std::nullopt},
      {"/company/AAPL", true, std::nullopt},
  };
  for (const RedirectCase &c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.loggedIn ? " signed in" : " signed out"));
    EXPECT_EQ(loginRedirectFor(QString::fromLatin1(c.path), c.loggedIn), c.to);
  }
}

TEST(RoutePaths, MatchDecodeAndBuildLocations) {
  EXPECT_EQ(matchPathPattern(QStringLiteral("/company/:ticker"), QStringLiteral("/company/BRK%2EB")),
            (QVariantMap{{QStringLiteral("ticker"), QStringLiteral("BRK.B")}}));
  // Decoding has to come after the path is split at its slashes. Decoded first, "A%2FB" would
  // become two segments and no longer fit the single ":ticker".
  EXPECT_EQ(matchPathPattern(QStringLiteral("/company/:ticker"), QStringLiteral("/company/A%2FB")),
            (QVariantMap{{QStringLiteral("ticker"), QStringLiteral("A/B")}}));
  // A pattern must cover the whole path: a missing parameter, another letter case or an extra
  // segment each give no match, while "/" matching itself yields an empty map that still counts as
  // a match.
  EXPECT_FALSE(matchPathPattern(QStringLiteral("/company/:ticker"), QStringLiteral("/company")));
  EXPECT_FALSE(matchPathPattern(QStringLiteral("/home"), QStringLiteral("/Home")));
  EXPECT_FALSE(matchPathPattern(QStringLiteral("/home"), QStringLiteral("/home/x")));
  EXPECT_TRUE(matchPathPattern(QStringLiteral("/"), QStringLiteral("/")));

  // The slash before the query is dropped, so "/etf/SPY/" and "/etf/SPY" are one location, and
  // query values arrive decoded: "p%201" is read as "p 1".
  const ParsedLocation parsed = parseLocation(QStringLiteral("/etf/SPY/?portfolioId=p%201"));
  EXPECT_EQ(parsed.path, QStringLiteral("/etf/SPY"));
  EXPECT_EQ(parsed.query.value(QStringLiteral("portfolioId")).toString(), QStringLiteral("p 1"));

  // Building escapes what matching decodes. The slash in "A/B C" must become %2F, or the built
  // location would have one segment too many for its own pattern.
  EXPECT_EQ(buildLocation(QStringLiteral("/company/:ticker"), {{QStringLiteral("ticker"), QStringLiteral("A/B C")}}),
            QStringLiteral("/company/A%2FB%20C"));
  // A pattern parameter without a value throws rather than leaving ":ticker" in the location.
  EXPECT_THROW(buildLocation(QStringLiteral("/company/:ticker"), {}), std::invalid_argument);
}

// Covers the order in which inputs are chosen: a typed extra before the path, a stored id before
// the current user, and defaults when the extra has the wrong shape.
TEST(RouteInputs, ProfileArgumentsAndModesFollowTheirFallbacks) {
  RouteState user;
  user.name = QStringLiteral("userProfile");
  user.pathParameters = {{QStringLiteral("userId"), QStringLiteral("abc")}};
  user.extra = QVariantMap{{QStringLiteral("userId"), QStringLiteral("other")}};  // not the arguments type
  const UserProfileScreenArguments fromPath = userProfileArgumentsFor(user);
  EXPECT_EQ(fromPath.userId, QStringLiteral("abc"));
  EXPECT_FALSE(fromPath.user || fromPath.startInEditMode || fromPath.isOwnProfile);
  UserProfileScreenArguments given;
  given.userId = QStringLiteral("u9");
  given.startInEditMode = true;
  // An extra of the right type replaces the path completely: the result equals the given arguments
  // with "u9", although the path still says "abc".
  user.extra = QVariant::fromValue(given);
  EXPECT_EQ(userProfileArgumentsFor(user), given);

  User current;
  current.id = QStringLiteral("u2");
  // The stored id "u1" wins even though the current user is "u2". An empty stored id counts as
  // none, so the next call falls back to the user, and with neither there are no arguments at all.
  EXPECT_EQ(ownProfileArguments(QStringLiteral("u1"), current)->userId, QStringLiteral("u1"));
  const auto fromUser = ownProfileArguments(QString(), current);
  ASSERT_TRUE(fromUser);
  EXPECT_EQ(fromUser->user->id, QStringLiteral("u2"));
  EXPECT_TRUE(fromUser->isOwnProfile);
  EXPECT_FALSE(ownProfileArguments(std::nullopt, std::nullopt));

  RouteState companies;
  companies.extra = QVariantMap{{QStringLiteral("isSeasonalityMode"), true}, {QStringLiteral("isCorrelationMode"), 1}};
  const CompaniesListInputs modes = companiesListInputsFor(companies);
  EXPECT_TRUE(modes.isSeasonalityMode);
  EXPECT_FALSE(modes.isCorrelationMode);  // a flag only when it is a boolean
  // An extra that is not a map is ignored, which leaves each input at its default instead of
  // failing.
  companies.extra = QStringLiteral("not a map");
  EXPECT_EQ(companiesListInputsFor(companies), CompaniesListInputs{});
}

// The app's route table with the main container left out (the shell stands
// alone), over an in-memory session store.
class AppRouterTest : public ShellTest {
 protected:
  // The base fixture goes first, since the router and its pages use what it prepares. The router
  // is installed for Navigation before the view is created, so pages built by the view can already
  // reach it.
  void SetUp() override {
    ShellTest::SetUp();
    RouterConfiguration config = appRouterConfiguration();
    config.shellBuilder = nullptr;
    router = std::make_unique<AppRouter>(std::move(config));
    Navigation::install(router.get());
    auto *layout = new QVBoxLayout(root.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->createView(root.window.get()));
    root.window->show();
  }
  // Takes things down against the order of SetUp: Navigation must let go of the raw pointer before
  // the router is destroyed, and the base fixture is torn down last.
  void TearDown() override {
    Navigation::install(nullptr);
    router.reset();
    root.window.reset();
    ShellTest::TearDown();
  }

  // Returns once the router is idle, so the caller can inspect the result at once. A failed ASSERT
  // here leaves only this helper, not the test that called it.
  void go(const QString &location, const QVariant &extra = {}) {
    router->go(location, extra);
    ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  }
  void push(const QString &location, const QVariant &extra = {}) {
    fireAndForgetPush(location, extra);
    ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  }
  // The task of a push finishes when its page is popped, so waiting for it here would block the
  // test. It is stored instead and stays alive until the fixture is destroyed, after TearDown has
  // dropped the router.
  void fireAndForgetPush(const QString &location, const QVariant &extra) {
    pushed.push_back(std::make_unique<QCoro::Task<QVariant>>(router->push(location, extra)));
  }
  // Null has two meanings: there is no top page, or the top page shows something other than a
  // placeholder.
  PlaceholderPage *shownPlaceholder() const {
    RoutePage *page = router->topPage();
    return page ? qobject_cast<PlaceholderPage *>(page->content()) : nullptr;
  }

  ProvidedRoot root;
  std::unique_ptr<AppRouter> router;
  std::vector<std::unique_ptr<QCoro::Task<QVariant>>> pushed;
};

// Runs the redirect through a live router, with one router for all rows, so each row also starts
// from wherever the row before it ended.
TEST_F(AppRouterTest, TheRedirectRunsOnEveryNavigation) {
  struct NavigationCase {
    const char *to;
    bool signedIn;
    const char *endsAt;
  };
  const std::vector<NavigationCase> cases = {
      {"/", false, "/login"},          {"/home", false, "/login"},     {"/trade/42", false, "/trade/42"},
      {"/onboarding", false, "/onboarding"}, {"/login-verification", false, "/login-verification"},
      {"/", true, "/home"},            {"/login", true, "/home"},      {"/options", true, "/options-tab"},
  };
  for (const NavigationCase &c : cases) {
    SCOPED_TRACE(std::string(c.to) + (c.signedIn ? " signed in" : " signed out"));
    // Both steps are needed to sign out: the stored token is removed, and the cached copy is
    // forgotten, as it could otherwise keep the next row signed in.
    secure->removeValue(QStringLiteral("user_access_token_nodejs"));
    SecureStorageTokenStorage::instance().forgetCachedToken();
    if (c.signedIn) signIn();
    go(QString::fromLatin1(c.to));
    EXPECT_EQ(router->currentLocation(), QString::fromLatin1(c.endsAt));
    EXPECT_EQ(router->topPage()->findChild<RouterErrorPage *>(), nullptr);
  }
  // "/options" has no page of its own: the options finder is branch 2 of the shell.
  EXPECT_EQ(router->rootLocations(), QStringList{QString::fromLatin1(AppRouter::kShellEntry)});
  // This check and the one before it read the state left behind by the last row, so "/options" has
  // to remain the last entry of the table.
  EXPECT_EQ(router->currentBranch(), 2);
}

TEST_F(AppRouterTest, HeatmapRoutesHandTheirSymbolAndMarket) {
  signIn();
  struct HeatmapCase {
    const char *location;
    QVariant extra;
    const char *symbol;
    const char *market;
  };
  // The symbol comes from the path or from the "symbol" entry of the extra, and a map without that
  // entry falls back to BTCUSDT just like no extra. The path word "stocks" reaches the screen as
  // the market "equity".
  const std::vector<HeatmapCase> cases = {
      {"/heatmap", {}, "BTCUSDT", "crypto"},
      {"/heatmap", QVariantMap{{QStringLiteral("symbol"), QStringLiteral("ETHUSDT")}}, "ETHUSDT", "crypto"},
      {"/heatmap", QVariantMap{{QStringLiteral("other"), 1}}, "BTCUSDT", "crypto"},
      {"/heatmap/crypto/SOLUSDT", {}, "SOLUSDT", "crypto"},
      {"/heatmap/stocks/MSFT", {}, "MSFT", "equity"},
  };
  for (const HeatmapCase &c : cases) {
    SCOPED_TRACE(c.location);
    go(QString::fromLatin1(c.location), c.extra);
    EXPECT_EQ(shownPlaceholder(), nullptr);
    auto *screen = router->topPage()->findChild<HeatmapScreen *>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->symbol(), QString::fromLatin1(c.symbol));
    EXPECT_EQ(screen->marketType(), QString::fromLatin1(c.market));
  }
}

TEST_F(AppRouterTest, UnknownLocationsAndRedirectLoopsEndOnTheErrorPage) {
  signIn();
  go(QStringLiteral("/no-such-page"));
  auto *error = router->topPage()->findChild<RouterErrorPage *>();
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->error().contains(QStringLiteral("/no-such-page")));

  // Its button goes back to the start, which the redirect sends home.
  error->homeButton()->click();
  ASSERT_TRUE(spinUntil([this] { return router->isIdle() && router->currentLocation() == QStringLiteral("/home"); }));

  // Routes that redirect to each other give up after the limit.
  RouterConfiguration config;
  // Builds a chain in which r0 leads to r1 and so on up to r7, which leads to r8, the one route
  // here with a page. Starting at r3 takes r4, r5, r6, r7 and r8, five redirects; starting at r2
  // takes six. The lambda copies next, because the variable is gone after each turn of the loop.
  for (int i = 0; i < 8; ++i) {
    const QString next = QStringLiteral("/r%1").arg(i + 1);
    config.routes.push_back({QStringLiteral("r%1").arg(i), QStringLiteral("/r%1").arg(i), RoutePageKind::plain, {},
                             [next](const RouteState &) -> std::optional<QString> { return next; }});
  }
  config.routes.push_back({QStringLiteral("end"), QStringLiteral("/r8"), RoutePageKind::plain,
                           [](const RouteState &, QWidget *parent) { return new QWidget(parent); }, {}});
  config.errorBuilder = [](const RouteState &state, QWidget *parent) { return new RouterErrorPage(state.error, parent); };
  // A second router with its own view in the same window; Navigation keeps pointing to the
  // fixture's router. As a local it is destroyed before TearDown removes the window.
  AppRouter chain(config);
  chain.createView(root.window.get());
  chain.go(QStringLiteral("/r3"));  // five redirects: allowed
  ASSERT_TRUE(spinUntil([&] { return chain.isIdle(); }));
  EXPECT_EQ(chain.currentLocation(), QStringLiteral("/r8"));
  chain.go(QStringLiteral("/r2"));  // six: too many
  ASSERT_TRUE(spinUntil([&] { return chain.isIdle(); }));
  ASSERT_NE(chain.topPage()->findChild<RouterErrorPage *>(), nullptr);
  EXPECT_TRUE(chain.topPage()->findChild<RouterErrorPage *>()->error().startsWith(QStringLiteral("Too many redirects")));
}

// Walks one router through a long series of steps, each relying on the stacks the earlier ones
// left, so the order of the blocks matters.
TEST_F(AppRouterTest, BranchesKeepTheirStacksAndPushesReturnTheirResult) {
  signIn();
  go(QStringLiteral("/home"));
  push(QStringLiteral("/profile"));  // a branch route pushed onto branch 3
  EXPECT_EQ(router->currentBranch(), 3);
  go(QStringLiteral("/companies-tab"));
  push(QStringLiteral("/companies-tab"));
  // Pushing the location that is already shown adds a second entry; equal locations are not
  // merged.
  EXPECT_EQ(router->branchLocations(1), (QStringList{QStringLiteral("/companies-tab"), QStringLiteral("/companies-tab")}));

  // Switching branches keeps each one's pages; a branch opens where it was left.
  router->goBranch(0);
  ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/home"));
  router->goBranch(1);
  ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  EXPECT_EQ(router->branchLocations(1).size(), 2);
  router->goBranch(1);  // the branch shown: it stays as it is
  ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  EXPECT_EQ(router->branchLocations(1).size(), 2);

  // A page pushed above the shell completes with the value it is popped with.
  QVariant result;
  bool done = false;
  const QString company = QStringLiteral("/company/MSFT");
  const QVariant extra = QVariantMap{{QStringLiteral("ticker"), QStringLiteral("MSFT")}};
  // The coroutine is a named lambda because its captures live in the lambda object. That object
  // must still exist when the coroutine resumes after the pop, which a temporary would not.
  auto body = [&]() -> QCoro::Task<> {
    result = co_await router->push(company, extra);
    done = true;
  };
  auto waiter = body();
  ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  // The company page lies on top of the shell entry in the root stack, so the shell and its
  // branches stay alive underneath.
  EXPECT_EQ(router->rootLocations(), (QStringList{QString::fromLatin1(AppRouter::kShellEntry), QStringLiteral("/company/MSFT")}));
  EXPECT_TRUE(router->topPage()->state().canGoBack);
  EXPECT_EQ(router->topPage()->arguments().toMap().value(QStringLiteral("ticker")).toString(), QStringLiteral("MSFT"));
  router->pop(QStringLiteral("picked"));
  // Waits for done rather than for an idle router, since the result is only set once the co_await
  // in the coroutine has returned.
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(result.toString(), QStringLiteral("picked"));
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/companies-tab"));

  // Going to a route outside the shell closes the shell and its branches.
  go(QStringLiteral("/settings"));
  EXPECT_EQ(router->rootLocations(), QStringList{QStringLiteral("/settings")});
  EXPECT_EQ(router->shell(), nullptr);
}

TEST_F(AppRouterTest, TheAccountRoutesShowTheirScreens) {
  // Signed out: the sign-in screens.
  go(QStringLiteral("/login"));
  EXPECT_NE(router->topPage()->findChild<LoginScreen *>(), nullptr);
  LoginVerificationScreenArguments arguments;
  arguments.phoneNumber = QStringLiteral("+14155550100");
  // Pushed, not opened with go, so that the login screen remains below and there is a page to
  // return to.
  push(QStringLiteral("/login-verification"), QVariant::fromValue(arguments));
  auto *verification = router->topPage()->findChild<LoginVerificationScreen *>();
  ASSERT_NE(verification, nullptr);
  EXPECT_EQ(LoginVerificationScreen::phoneNumberFrom(router->topPage()->arguments()), QStringLiteral("+14155550100"));
  // Pushed over the login screen, it offers the way back (asked while the screen is built).
  auto *bar = verification->findChild<CustomSliverAppBarWidget *>();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->leading(), nullptr);
  EXPECT_TRUE(bar->leading()->showBackButton());
  router->pop();
  ASSERT_TRUE(spinUntil([this] { return router->isIdle(); }));
  EXPECT_NE(router->topPage()->findChild<LoginScreen *>(), nullptr);
  // After the pop the login screen is the only page left, so there is nothing more to pop.
  EXPECT_FALSE(router->canPop());

  signIn();
  go(QStringLiteral("/onboarding"));
  EXPECT_NE(router->topPage()->findChild<OnboardingScreen *>(), nullptr);
  go(QStringLiteral("/settings"));
  EXPECT_NE(router->topPage()->findChild<SettingsScreen *>(), nullptr);
  EXPECT_EQ(shownPlaceholder(), nullptr);
}

// Compares a profile opened by id, which is not the own one, with the own tab, which has to find
// out whose profile it shows.
TEST_F(AppRouterTest, ProfileRoutesOpenTheRightProfile) {
  signIn();
  go(QStringLiteral("/user/abc"));
  auto *other = router->topPage()->findChild<UserProfileScreen *>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->targetId(), QStringLiteral("abc"));
  EXPECT_FALSE(other->arguments().isOwnProfile);

  // The own tab without a stored id or a current user only waits ...
  go(QStringLiteral("/profile"));
  auto *tab = router->topPage()->findChild<OwnProfileTab *>();
  ASSERT_NE(tab, nullptr);
  EXPECT_FALSE(tab->arguments());
  EXPECT_TRUE(tab->progressIndicator()->isVisible());
  EXPECT_EQ(tab->profileScreen(), nullptr);
  // ... until the current user arrives.
  User me;
  me.id = QStringLiteral("me-1");
  root.users->setUser(me);
  // No spinning in between: the tab must build the profile screen within the setUser call itself.
  ASSERT_NE(tab->profileScreen(), nullptr);
  EXPECT_EQ(tab->arguments()->user->id, QStringLiteral("me-1"));
  EXPECT_TRUE(tab->arguments()->isOwnProfile);
}

}  // namespace
}  // namespace tarvolo::testing
