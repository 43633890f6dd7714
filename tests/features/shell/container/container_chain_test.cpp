/*
 * Runs the container's start-up chain against the scripted demo backend and checks where it stops,
 * which requests it makes and what it leaves in the preferences. The fixture replaces the chain's
 * sleep and push prompt with functions that record the call and return at once, so its waits cost
 * no time and double as hooks. runChain starts the chain and waits for startupChainEnded; the
 * tests then read the recorded waits, the request log and the navigation. Two further tests check
 * which errors count as a rejected session and how the sidebar flag behaves.
 */
#include "support/fake_messaging.h"
#include "features/shell/container/blocs/container_cubit.h"
#include "features/shell/container/screens/container_screen_host.h"
#include "services/api/api_exception.h"
#include "services/etf/etf_service.h"
#include "services/portfolio/portfolio_service.h"
#include "services/user/user_service.h"
#include "support/shell_fixture.h"
#include "support/recording_navigation.h"
#include "app_services/connectivity/connectivity_manager.h"

#include <QPointer>

namespace tarvolo::testing {
namespace {

using namespace std::chrono_literals;

// The holder over a context widget below a root that provides the current
// user, with the chain's waits recorded instead of slept.
class ContainerChainTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The push subscriptions belong to the class and not to one holder, so they are cleared here
    // to keep an earlier test's subscription out of this one.
    ContainerCubit::resetPushSubscriptionsForTesting();
    ConnectivityManager::stopListening();
    context = new QWidget(root.window.get());
    services = ContainerChainServices::defaults();
    // Returns without suspending, so the chain goes straight on. The hook runs inside the chain at
    // that exact wait, which lets a test change the world in the middle of it.
    services.sleep = [this](std::chrono::milliseconds wait) -> QCoro::Task<> {
      sleeps.push_back(wait);
      if (onSleep) onSleep(wait);
      co_return;
    };
    // Counts the question and answers with acceptPrompt, which is false unless a test sets it, so
    // the default answer is a decline.
    services.askPushOptIn = [this]() -> QCoro::Task<bool> {
      ++prompts;
      co_return acceptPrompt;
    };
    navigation.setLocation(QStringLiteral("/home"));
  }
  void TearDown() override {
    // The holder goes first, while the fixture's services and widgets that its chain may use still
    // exist.
    cubit.reset();
    ConnectivityManager::stopListening();
    ShellTest::TearDown();
  }

  // Runs the chain to its end (or to the mounted check that stops it).
  void runChain() {
    // Replacing the holder before the host matters on a second call: the old holder was given the
    // old host by reference and must be gone before that host is.
    cubit = std::make_unique<ContainerCubit>(services);
    host = std::make_unique<ContainerScreenHost>(context);
    bool ended = false;
    // Connected before initialize, so an end reached during that call is not missed.
    QObject::connect(cubit.get(), &ContainerCubit::startupChainEnded, cubit.get(), [&ended] { ended = true; });
    cubit->initialize(*host);
    // The container counts as loaded as soon as initialize returns, whatever the chain does later.
    EXPECT_TRUE(std::holds_alternative<ContainerLoaded>(cubit->state()));
    // An assertion in a helper leaves only the helper, so the calling test still runs on after a
    // time-out here.
    ASSERT_TRUE(spinUntil([&] { return ended; }, 15000));
  }

  void registerMessaging() {
    messaging = std::make_shared<FakeMessaging>();
    platform::PlatformRegistry::instance().provide<platform::CloudMessaging>(messaging);
  }

  // Declared ahead of the members that use its window, so it is destroyed after them.
  ProvidedRoot root;
  std::shared_ptr<FakeMessaging> messaging;
  // Turns null when a test deletes the widget during the chain, so nothing here keeps a dangling
  // pointer to it.
  QPointer<QWidget> context;
  std::unique_ptr<ContainerScreenHost> host;  // the container screen's answers, over `context`
  RecordingNavigation navigation;
  ContainerChainServices services;
  std::unique_ptr<ContainerCubit> cubit;
  std::vector<std::chrono::milliseconds> sleeps;
  std::function<void(std::chrono::milliseconds)> onSleep;
  int prompts = 0;
  bool acceptPrompt = false;
};

TEST_F(ContainerChainTest, LeavingWithinTheFirst400MsStopsBeforePushAndProfile) {
  // A messaging client that would prompt, so a push set-up would show.
  registerMessaging();
  for (const std::chrono::milliseconds leaveAt : {100ms, 300ms}) {
    SCOPED_TRACE(leaveAt.count());
    signIn();
    // The round before deleted its widget, so each round needs a new one for runChain to build its
    // host over.
    context = new QWidget(root.window.get());
    sleeps.clear();
    // Deletes the widget at the chosen wait, as if the user left the screen then. With 100 ms the
    // chain must stop after its first wait, with 300 ms after its second.
    onSleep = [this, leaveAt](std::chrono::milliseconds wait) {
      if (wait == leaveAt) delete context.data();
    };
    runChain();
    // The wait at which the widget went must be the last one recorded, which shows that the chain
    // began no later one.
    EXPECT_EQ(sleeps.back(), leaveAt);
    EXPECT_EQ(countOf(QStringLiteral("/users/profile")), 0);
    EXPECT_EQ(countOf(QStringLiteral("/users/me/devices")), 0);
    EXPECT_EQ(prompts, 0);
    EXPECT_FALSE(logged(QStringLiteral("Initializing push notifications")));
  }
}

TEST_F(ContainerChainTest, ThePushOptInIsSettledOnceRightAfterTheAnswerOrWithoutAQuestion) {
  // The sidebar's tutorial waits for this: with a prompt, only once it was answered.
  struct Case {
    const char *name;
    bool messaging;
  };
  for (const Case c : {Case{"asked", true}, Case{"no messaging", false}}) {
    SCOPED_TRACE(c.name);
    signIn();
    if (c.messaging) registerMessaging();
    else platform::PlatformRegistry::instance().remove<platform::CloudMessaging>();
    prompts = 0;
    cubit = std::make_unique<ContainerCubit>(services);
    host = std::make_unique<ContainerScreenHost>(context);
    int settled = 0;
    // Stays -1 if the signal never comes, so a missing signal cannot pass for "settled without a
    // question".
    int promptsWhenSettled = -1;
    bool ended = false;
    QObject::connect(cubit.get(), &ContainerCubit::pushOptInSettled, cubit.get(), [&] {
      ++settled;
      // Taken at the moment of the signal: a signal sent before the question would store 0 in the
      // "asked" case and fail the check for 1.
      promptsWhenSettled = prompts;
    });
    QObject::connect(cubit.get(), &ContainerCubit::startupChainEnded, cubit.get(), [&ended] { ended = true; });
    EXPECT_FALSE(cubit->isPushOptInSettled());
    cubit->initialize(*host);
    ASSERT_TRUE(spinUntil([&] { return ended; }, 15000));
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(promptsWhenSettled, c.messaging ? 1 : 0);
    EXPECT_TRUE(cubit->isPushOptInSettled());
    // Removes the stored decline, which would otherwise decide the next round instead of its own
    // set-up.
    prefs->remove(QStringLiteral("push_opt_in_prompted"));
    prefs->remove(QStringLiteral("push_opt_in_accepted"));
    prefs->remove(QStringLiteral("push_opt_in_declined_at"));
  }
}

TEST_F(ContainerChainTest, AProfileLoadTheBackendRefusesSignsOut) {
  signIn();
  prefs->setString(QStringLiteral("user_id_nodejs"), QStringLiteral("user-1"));
  prefs->setString(QStringLiteral("zq_pending_push_ticker"), QStringLiteral("MSFT"));
  User before;
  before.id = QStringLiteral("user-1");
  root.users->setUser(before);
  // A 401 whose body names no code and no "401": the status decides.
  demo::ScriptedAnswer answer;
  answer.path = QStringLiteral("/api/v2/users/profile");
  answer.status = 401;
  answer.body = R"({"success": false, "error": {"message": "Session expired"}})";
  (*demo)->script(answer);

  runChain();
  // No wait follows the first two, so the refused profile load is where the chain ends.
  EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds>{100ms, 300ms}));
  EXPECT_TRUE(logged(QStringLiteral("Error getting user data: ")));
  // Signing out has to clear all of these together: the session, the stored user id and the user
  // held in memory, and then route to the login page.
  EXPECT_FALSE(hasSession());
  EXPECT_FALSE(prefs->getString(QStringLiteral("user_id_nodejs")));
  EXPECT_FALSE(root.users->state().has_value());
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/login")});
  // Signed out, the parked company stays parked; no warm-up ran.
  EXPECT_EQ(prefs->getString(QStringLiteral("zq_pending_push_ticker")), QStringLiteral("MSFT"));
  EXPECT_EQ(countOf(QStringLiteral("/portfolio")), 0);
}

TEST_F(ContainerChainTest, ATimedOutProfileLoadKeepsTheUserSignedIn) {
  signIn();
  // An attempt gives up after 60 ms, well before the scripted answer arrives at 1500 ms, so the
  // load ends in a time-out and not in a refusal.
  ApiClient::instance().setAttemptTimeout(60ms);
  demo::ScriptedAnswer answer;
  answer.path = QStringLiteral("/api/v2/users/profile");
  answer.delayMs = 1500;
  (*demo)->script(answer);

  runChain();
  EXPECT_TRUE(logged(QStringLiteral("Error getting user data: ")));
  EXPECT_TRUE(hasSession());
  EXPECT_TRUE(navigation.targets(QStringLiteral("go")).isEmpty());
  // The warm-up would start on its own after the chain, so the zero counts below mean something
  // only after a short wait.
  settle(100);
  EXPECT_EQ(countOf(QStringLiteral("/portfolio")), 0);
  EXPECT_EQ(countOf(QStringLiteral("/etfs")), 0);
}

TEST_F(ContainerChainTest, ASuccessfulProfileLoadSyncsTutorialsWarmsTheCachesAndOpensTheParkedCompany) {
  signIn(QStringLiteral("user-7"));
  prefs->setString(QStringLiteral("zq_pending_push_ticker"), QStringLiteral("MSFT"));
  runChain();

  ASSERT_TRUE(root.users->state().has_value());
  EXPECT_EQ(root.users->state()->id, QStringLiteral("user-7"));
  EXPECT_EQ(Environment::instance().userId(), QStringLiteral("user-7"));
  EXPECT_EQ(countOf(QStringLiteral("/users/me/tutorials")), 1);
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/company/MSFT")});
  // The parked company is removed once opened, so the next start does not open it again.
  EXPECT_FALSE(prefs->getString(QStringLiteral("zq_pending_push_ticker")));

  // The warm-up runs on its own after the chain.
  ASSERT_TRUE(spinUntil([this] {
    return countOf(QStringLiteral("/portfolio")) == 1 && countOf(QStringLiteral("/etfs/filters")) == 1 &&
           countOf(QStringLiteral("/etfs")) == 1;
  }));
  const auto search = requestsTo(QStringLiteral("/etfs"));
  EXPECT_EQ(search.front().query, QStringLiteral("limit=12&sortBy=marketCap"));
  EXPECT_EQ(search.front().status, 200);
  EXPECT_EQ(requestsTo(QStringLiteral("/portfolio")).front().query, QString());
  EXPECT_EQ(requestsTo(QStringLiteral("/portfolio")).front().status, 200);
  EXPECT_EQ(requestsTo(QStringLiteral("/etfs/filters")).front().status, 200);
  // What it loaded is what the explorer and the portfolio open with.
  EXPECT_TRUE(spinUntil([] {
    // New service objects see these entries, so the caches are shared beyond the instance that
    // filled them.
    return EtfService().cachedSearchResponse(EtfSearchFilters::defaults()).has_value() &&
           EtfService().cachedFilterOptions().has_value() && PortfolioService().cachedDashboard().has_value();
  }));
  // Twelve entries match the limit=12 of the warm-up request above.
  EXPECT_EQ(EtfService().cachedSearchResponse(EtfSearchFilters::defaults())->data.size(), 12u);
  EXPECT_TRUE(PortfolioService().cachedDashboard()->hasPortfolio);
}

TEST(ContainerSession, RejectedSessionsAreKnownByStatusOrCodeOnly) {
  struct SessionCase {
    const char *name;
    std::exception_ptr error;
    bool rejected;
  };
  // Status 401 or the code UNAUTHORIZED is enough alone: the code counts even with status 403.
  // Message text never counts, so a 500 whose trace contains "401" keeps the user signed in, and
  // so does an untyped exception, which has neither status nor code.
  const std::vector<SessionCase> cases = {
      {"status 401", std::make_exception_ptr(UserServiceException(QStringLiteral("Session expired"), QStringLiteral("HTTP_ERROR"), 401)), true},
      {"code UNAUTHORIZED", std::make_exception_ptr(UserServiceException(QStringLiteral("Nope"), QStringLiteral("UNAUTHORIZED"), 403)), true},
      {"api status 401", std::make_exception_ptr(ApiException(QStringLiteral("HTTP_ERROR"), QStringLiteral("Expired"), 401)), true},
      {"api code UNAUTHORIZED", std::make_exception_ptr(ApiException(QStringLiteral("UNAUTHORIZED"), QStringLiteral("Nope"))), true},
      {"500 with 401 in its text", std::make_exception_ptr(UserServiceException(QStringLiteral("trace 84019: 401"), QStringLiteral("SERVER_ERROR"), 500)), false},
      {"api 500 with Unauthorized in its text", std::make_exception_ptr(ApiException(QStringLiteral("SERVER_ERROR"), QStringLiteral("Unauthorized proxy, trace 84019"), 500)), false},
      {"untyped text 401", std::make_exception_ptr(std::runtime_error("HTTP 401 error")), false},
      {"untyped text Unauthorized", std::make_exception_ptr(std::runtime_error("Unauthorized access")), false},
      {"time-out", std::make_exception_ptr(UserServiceException(QStringLiteral("Request timed out"), QStringLiteral("TIMEOUT"))), false},
      {"server error", std::make_exception_ptr(UserServiceException(QStringLiteral("Internal"), QStringLiteral("SERVER_ERROR"), 500)), false},
  };
  for (const SessionCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContainerCubit::isRejectedSession(c.error), c.rejected);
  }
}

TEST_F(ContainerChainTest, TheSidebarFlagTogglesOnlyOnceLoaded) {
  ContainerScreenHost screen(context);
  ContainerCubit holder(services);
  // Before initialize there is no loaded state to change, so the toggle is dropped and the sidebar
  // still reads as expanded.
  holder.toggleSidebar();
  EXPECT_TRUE(std::holds_alternative<ContainerInitial>(holder.state()));
  EXPECT_TRUE(isSidebarExpanded(holder.state()));
  holder.initialize(screen);
  holder.toggleSidebar();
  // The loaded state starts out expanded, so the first toggle that counts gives false and the
  // second gives true again.
  EXPECT_EQ(holder.state(), ContainerState(ContainerLoaded{false}));
  holder.toggleSidebar();
  EXPECT_EQ(holder.state(), ContainerState(ContainerLoaded{true}));
  // initialize has also started the chain; closing the holder ends its work before the local
  // screen goes away.
  holder.closeNow();
}

}  // namespace
}  // namespace tarvolo::testing
