/*
 * Runs the push set-up of the container chain and checks when the prompt shows, what the device
 * registration sends and how opened notifications are recorded and routed. A fake messaging
 * client, a fixed clock and recorded sleeps make each run repeatable, while the prompt is the real
 * dialog inside the window. A test that answers it starts the set-up with startSetUp, waits for
 * the dialog, clicks a button and then waits for its flag; where no prompt is expected, runTask
 * can wait for the set-up directly. Other tests call the token retry and the record body on
 * ContainerCubit themselves.
 */
#include "support/fake_messaging.h"
#include "features/shell/container/blocs/container_cubit.h"
#include "features/shell/container/screens/container_screen_host.h"
#include "features/shell/container/widgets/push_opt_in_dialog.h"
#include "support/shell_fixture.h"
#include "support/recording_navigation.h"
#include "app_services/device/device_info_collector.h"
#include "widgets/buttons/main_button.h"

#include <QApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>

#include <list>

namespace tarvolo::testing {
namespace {

using namespace std::chrono_literals;

// The push steps of the chain against the demo backend, with a messaging
// client and a clock of the test's.
class PushSetupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ContainerCubit::resetPushSubscriptionsForTesting();
    signIn();
    messaging = std::make_shared<FakeMessaging>();
    platform::PlatformRegistry::instance().provide<platform::CloudMessaging>(messaging);
    // A child widget is visible only while its window is shown, and openPrompt looks for a visible
    // dialog.
    root.window->show();
    services = ContainerChainServices::defaults();
    // Reads `now` at each call, so the set-up and the stored decline times are measured on the
    // same clock.
    services.clock = [this] { return now; };
    // The prompt shows over the window, as the container screen asks it.
    host = std::make_unique<ContainerScreenHost>(root.window.get());
    services.askPushOptIn = [this] { return host->askPushOptIn(); };
    services.sleep = [this](std::chrono::milliseconds wait) -> QCoro::Task<> {
      sleeps.push_back(wait);
      co_return;
    };
    navigation.setLocation(QStringLiteral("/home"));
  }

  // Stores a decline as the app would find it, in milliseconds since the epoch. With the clock at
  // day 20000, six days ago is day 19994, or 1727481600000 ms.
  void declinedDaysAgo(int days) {
    prefs->setBool(QStringLiteral("push_opt_in_prompted"), true);
    prefs->setBool(QStringLiteral("push_opt_in_accepted"), false);
    prefs->setInt(QStringLiteral("push_opt_in_declined_at"),
                  std::chrono::duration_cast<std::chrono::milliseconds>((now - std::chrono::hours(24 * days)).time_since_epoch()).count());
  }

  QCoro::Task<> setUp() { co_await ContainerCubit::setupPushNotifications(services); }

  // Starts the set-up without waiting for it; `finished` turns true at its end.
  void startSetUp(bool &finished) {
    // The flag is captured by reference and written when the set-up ends, so the caller's variable
    // has to live until then.
    finished = false;
    auto body = [this, &finished]() -> QCoro::Task<> {
      co_await setUp();
      finished = true;
    };
    // A coroutine lambda reads its captures from the closure, not from its own frame, so the
    // closure must stay where it is until the coroutine ends. The local `body` dies on return; the
    // stored copy is the one that is called. A list never moves its elements when it grows, as a
    // vector would.
    starters.push_back(body);
    running.push_back(std::make_unique<QCoro::Task<>>(starters.back()()));
  }

  // The bodies of the device registrations the backend received.
  std::vector<Json> registrations() {
    // The set-up can end before its registration reaches the backend, so reading the request log
    // at once could miss one.
    spinFor(std::chrono::milliseconds(30));  // registrations started without waiting land
    std::vector<Json> out;
    for (const auto &request : requestsTo(QStringLiteral("/users/me/devices"))) out.push_back(request.bodyJson());
    return out;
  }

  // Searches all widgets because the dialog is created inside the host and not handed to the test.
  // Null means that no prompt is showing.
  static PushOptInDialog *openPrompt() {
    // A card inside the window, not a window of its own.
    for (QWidget *w : QApplication::allWidgets())
      if (auto *dialog = qobject_cast<PushOptInDialog *>(w); dialog && dialog->isVisible() && !dialog->isWindow()) return dialog;
    return nullptr;
  }

  ProvidedRoot root;
  std::shared_ptr<FakeMessaging> messaging;
  std::unique_ptr<ContainerScreenHost> host;
  ContainerChainServices services;
  // Exactly 20000 days after the epoch, so the day counts in the tests do not depend on the
  // machine's clock.
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));
  std::vector<std::chrono::milliseconds> sleeps;
  RecordingNavigation navigation;
  std::list<std::function<QCoro::Task<>()>> starters;  // the coroutines' closures outlive them
  // Declared after the closures, so the tasks are destroyed before the closures they run on.
  std::vector<std::unique_ptr<QCoro::Task<>>> running;
};

// Together with the eight-day test this brackets the pause after a decline: six days is still
// inside it, eight days is past it.
TEST_F(PushSetupTest, ADeclineSixDaysAgoRegistersTheDeviceWithoutAsking) {
  declinedDaysAgo(6);
  bool finished = false;
  startSetUp(finished);
  ASSERT_TRUE(spinUntil([&] { return finished; }));
  EXPECT_EQ(openPrompt(), nullptr);
  // Within the pause the system's own permission question is left out too, not just the app's
  // prompt.
  EXPECT_EQ(messaging->permissionRequests, 0);
  const auto bodies = registrations();
  ASSERT_EQ(bodies.size(), 1u);
  // The device is registered even without permission, so the backend learns of the decline; only
  // the token is missing from the body.
  EXPECT_EQ(bodies[0]["nativeAuthStatus"], "prompt_declined");
  EXPECT_EQ(bodies[0]["pushAllowed"], false);
  EXPECT_FALSE(bodies[0].contains("token"));
  EXPECT_EQ(bodies[0]["deviceType"], "MACOS");
  EXPECT_EQ(bodies[0]["appVersion"], "2.5.1");
}

TEST_F(PushSetupTest, ADeclineEightDaysAgoAsksAgainAndNotNowStartsANewPause) {
  declinedDaysAgo(8);
  bool finished = false;
  startSetUp(finished);
  ASSERT_TRUE(spinUntil([] { return openPrompt() != nullptr; }));
  PushOptInDialog *prompt = openPrompt();
  // The set-up is suspended on the dialog's answer, so it cannot have finished while the prompt is
  // open.
  EXPECT_FALSE(finished);
  prompt->laterButton()->click();
  ASSERT_TRUE(spinUntil([&] { return finished; }));
  // The new pause counts from this answer and not from the old decline: the value is the clock's
  // own time, 1728000000000 ms.
  EXPECT_EQ(prefs->getInt(QStringLiteral("push_opt_in_declined_at")),
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
  const auto bodies = registrations();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["nativeAuthStatus"], "prompt_declined");
}

TEST_F(PushSetupTest, AcceptingThenTheSystemDecidesWhatIsRegistered) {
  struct PermissionCase {
    const char *name;
    platform::PushAuthorizationStatus granted;
    std::optional<QString> token;
    const char *status;
    bool pushAllowed;
  };
  const std::vector<PermissionCase> cases = {
      {"system denies", platform::PushAuthorizationStatus::denied, std::nullopt, "denied", false},
      {"system allows with a token", platform::PushAuthorizationStatus::authorized, QStringLiteral("fcm-token-1"),
       "authorized", true},
  };
  for (const PermissionCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the answer given in the round before, without which the prompt would not show again.
    prefs->clear();
    (*demo)->clearRequests();
    messaging->granted = c.granted;
    // Puts the system's permission back to undecided, so both rounds start from the same point and
    // `granted` supplies its answer.
    messaging->current = platform::PushAuthorizationStatus::notDetermined;
    messaging->registrationToken = c.token;
    messaging->apnsAnswers = {QStringLiteral("apns")};
    bool finished = false;
    startSetUp(finished);
    ASSERT_TRUE(spinUntil([] { return openPrompt() != nullptr; }));
    openPrompt()->enableButton()->click();
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    // The app's own question was accepted in both cases, so this stays true even where the system
    // then denies.
    EXPECT_EQ(prefs->getBool(QStringLiteral("push_opt_in_accepted")), true);
    // The registration is sent without the set-up waiting for it, so `finished` alone does not
    // mean it has arrived.
    ASSERT_TRUE(spinUntil([this] { return countOf(QStringLiteral("/users/me/devices")) == 1; }));
    const Json body = registrations().front();
    EXPECT_EQ(body["nativeAuthStatus"], c.status);
    EXPECT_EQ(body["pushAllowed"], c.pushAllowed);
    // The token key is left out altogether when there is none, not sent as an empty value.
    EXPECT_EQ(body.contains("token"), c.token.has_value());
    // No line carries the token.
    for (const QString &line : lines) EXPECT_FALSE(line.contains(QStringLiteral("fcm-token-1"))) << line.toStdString();
  }
}

TEST_F(PushSetupTest, WithoutAConfiguredMessagingAppNothingHappens) {
  messaging->configured = false;
  // Waiting directly works only because no prompt opens here; with one open, nobody would click it
  // and the task would not end.
  runTask(setUp());
  EXPECT_EQ(openPrompt(), nullptr);
  EXPECT_TRUE(registrations().empty());
}

TEST_F(PushSetupTest, TheApnsTokenIsTriedThreeTimesHalfASecondApart) {
  struct RetryCase {
    const char *name;
    std::deque<std::optional<QString>> answers;
    bool fails;
    std::optional<QString> result;
    int calls;
    // One less than the calls, because no pause follows the last try. With an answer on the second
    // try there are two calls and a single pause.
    int pauses;
    bool reported;
  };
  // An empty string counts as no token, just like a missing one, and leads to another try. Only
  // the throwing case files a report, and that is one for all three failures.
  const std::vector<RetryCase> cases = {
      {"empty three times", {QString(), QString(), QString()}, false, std::nullopt, 3, 2, false},
      {"second try", {std::nullopt, QStringLiteral("apns-2")}, false, QStringLiteral("apns-2"), 2, 1, false},
      {"failing", {}, true, std::nullopt, 3, 2, true},
  };
  for (const RetryCase &c : cases) {
    SCOPED_TRACE(c.name);
    messaging->apnsAnswers = c.answers;
    messaging->apnsFails = c.fails;
    // The counter and the recorded sleeps add up across calls, so each round starts them from
    // zero.
    messaging->apnsCalls = 0;
    sleeps.clear();
    int reports = 0;
    const auto token = runTask(ContainerCubit::retryForToken(
        [&reports](const std::exception_ptr &, const QString &) { ++reports; }, [this] { return messaging->apnsToken(); },
        services.sleep));
    EXPECT_EQ(token, c.result);
    EXPECT_EQ(messaging->apnsCalls, c.calls);
    // Built as a count and a value: two pauses expect the list 500 ms, 500 ms.
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(std::size_t(c.pauses), 500ms));
    EXPECT_EQ(reports, c.reported ? 1 : 0);
  }
}

TEST(PushOpenRecord, CarriesTheMessageKeysAsText) {
  using Data = QMap<QString, QString>;
  // Both push_id and push_type are required. With either one missing there is no body, and so
  // nothing to record; the two checks that follow leave out one of them each.
  EXPECT_EQ(ContainerCubit::pushOpenBody(Data{{QStringLiteral("push_id"), QStringLiteral("p1")},
                                              {QStringLiteral("push_type"), QStringLiteral("earnings")}}),
            (Json{{"pushId", "p1"}, {"pushType", "earnings"}}));
  EXPECT_FALSE(ContainerCubit::pushOpenBody(Data{{QStringLiteral("push_type"), QStringLiteral("x")},
                                                 {QStringLiteral("ticker"), QStringLiteral("MSFT")}}));
  EXPECT_FALSE(ContainerCubit::pushOpenBody(Data{{QStringLiteral("push_id"), QStringLiteral("p1")}}));
  const auto full = ContainerCubit::pushOpenBody(Data{{QStringLiteral("audience"), QStringLiteral("all")},
                                                      {QStringLiteral("copy_variant"), QStringLiteral("b")},
                                                      {QStringLiteral("push_id"), QStringLiteral("p1")},
                                                      {QStringLiteral("push_type"), QStringLiteral("volume")},
                                                      {QStringLiteral("ticker"), QStringLiteral("TSLA")},
                                                      {QStringLiteral("window"), QStringLiteral("1d")},
                                                      {QStringLiteral("variant"), QStringLiteral("v2")},
                                                      {QStringLiteral("extra"), QStringLiteral("dropped")}});
  // Known keys are renamed, as copy_variant to copyVariant, and a key outside the known set, here
  // "extra", is dropped.
  EXPECT_EQ(full, (Json{{"pushId", "p1"}, {"pushType", "volume"}, {"ticker", "TSLA"}, {"variant", "v2"},
                        {"window", "1d"}, {"copyVariant", "b"}, {"audience", "all"}}));
}

TEST_F(PushSetupTest, OpenedNotificationsAreRecordedOnceAndOpenTheirCompany) {
  // With the prompt already accepted and the system's permission granted, the set-up runs through
  // without a dialog, so runTask can wait for it.
  prefs->setBool(QStringLiteral("push_opt_in_accepted"), true);
  messaging->granted = platform::PushAuthorizationStatus::authorized;
  // Launched by a notification with a ticker but no push id: nothing is recorded, the company opens.
  platform::PushMessage launch;
  launch.messageId = QStringLiteral("m0");
  // Written in lower case on purpose: the route below has NVDA, so the ticker is put into capitals
  // before it is used.
  launch.data = {{QStringLiteral("ticker"), QStringLiteral("nvda")}};
  messaging->launchMessage = launch;
  runTask(setUp());
  EXPECT_EQ(countOf(QStringLiteral("/push/open")), 0);
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/company/NVDA")});

  EXPECT_TRUE(messaging->listensToOpenedNotifications());
  // A second set-up (a second sign-in) adds no second subscription.
  messaging->launchMessage.reset();
  runTask(setUp());
  platform::PushMessage opened;
  opened.messageId = QStringLiteral("m1");
  opened.data = {{QStringLiteral("push_id"), QStringLiteral("p7")}, {QStringLiteral("push_type"), QStringLiteral("senate")},
                 {QStringLiteral("ticker"), QStringLiteral("MSFT")}};
  Q_EMIT messaging->messageOpenedApp(opened);
  ASSERT_TRUE(spinUntil([this] { return navigation.targets(QStringLiteral("push")).size() == 2; }));
  // The wait above ends at the second navigation; this pause gives a duplicate from a doubled
  // subscription time to show up as well.
  settle(50);
  const auto records = requestsTo(QStringLiteral("/push/open"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().bodyJson(), (Json{{"pushId", "p7"}, {"pushType", "senate"}, {"ticker", "MSFT"}}));
  // Two navigations in all: NVDA from the launch message and MSFT from the one opened while
  // running.
  EXPECT_EQ(navigation.targets(QStringLiteral("push")).last(), QStringLiteral("/company/MSFT"));

  // A ticker that is no ticker is never routed.
  opened.data = {{QStringLiteral("push_id"), QStringLiteral("p8")}, {QStringLiteral("push_type"), QStringLiteral("x")},
                 {QStringLiteral("ticker"), QStringLiteral("../settings")}};
  Q_EMIT messaging->messageOpenedApp(opened);
  // The opening is still recorded although its ticker is refused, so the request count rises to
  // two while the navigation stays where it was.
  ASSERT_TRUE(spinUntil([this] { return countOf(QStringLiteral("/push/open")) == 2; }));
  settle(50);
  EXPECT_EQ(navigation.targets(QStringLiteral("push")).size(), 2);
}

}  // namespace
}  // namespace tarvolo::testing
