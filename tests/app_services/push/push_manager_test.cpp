#include "platform/desktop_notifications.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "support/async_test.h"
#include "support/recording_navigation.h"
#include "app_services/push/push_manager.h"
#include "app_services/push/push_notification_handlers.h"
#include "environment/environment.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/logging/logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Keeps what the manager schedules instead of showing it.
class SchedulingNotifications : public platform::LocalNotifications {
 public:
  // One accepted schedule call. The requested time is kept beside the notification so that a test
  // can compare it with the fixed clock.
  struct Scheduled {
    platform::LocalNotification notification;
    QDateTime at;
  };
  // The handler stays empty until this runs, so a non-empty handler is how a test sees that
  // initialization took place.
  QCoro::Task<bool> initialize(const platform::LocalNotificationSettings &s, ResponseHandler onResponse) override {
    settings = s;
    handler = std::move(onResponse);
    co_return true;
  }
  QCoro::Task<> show(const platform::LocalNotification &) override { co_return; }
  QCoro::Task<> schedule(const platform::LocalNotification &notification, const QDateTime &at) override {
    // Throws before recording, so a refused notification leaves no entry. As this is a coroutine,
    // the exception surfaces where the task is awaited.
    if (fail) throw std::runtime_error("notification service refused");
    scheduled.push_back({notification, at});
    co_return;
  }
  void cancel(int) override {}

  platform::LocalNotificationSettings settings;
  ResponseHandler handler;
  std::vector<Scheduled> scheduled;
  bool fail = false;
};

// A notification daemon that hands out ids and lets the test click.
class ClickableNotificationBackend : public platform::NotificationBackend {
 public:
  // Ids follow the order of arrival: the first call gets 500, the second 501, so a test can
  // address a notification by its position.
  QCoro::Task<std::optional<quint32>> notify(const QString &summary, const QString &, const QStringList &) override {
    summaries.append(summary);
    co_return nextId++;
  }
  void close(quint32) override {}
  bool isAvailable() const override { return true; }
  // The id is not checked against those handed out, which lets a test also send a click that
  // belongs to somebody else.
  void click(quint32 id, const QString &action) { Q_EMIT actionInvoked(id, action); }

  // The manager's own ids start at 1, so the two ranges stay apart here and a mix-up between them
  // would show.
  quint32 nextId = 500;
  QStringList summaries;
};

class StaticPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), QStringLiteral("1.0.0"), QStringLiteral("1")};
  }
};

// The flag hasNotification is independent of title and body, so a data-only message can be built
// too. The message id is the same for each call, so a test showing two messages also shows that
// equal ids do not merge them.
platform::PushMessage pushMessage(std::optional<QString> title, std::optional<QString> body,
                                  QMap<QString, QString> data, bool hasNotification = true) {
  platform::PushMessage message;
  message.messageId = QStringLiteral("m-1");
  message.title = std::move(title);
  message.body = std::move(body);
  message.hasNotification = hasNotification;
  message.data = std::move(data);
  return message;
}

class PushManagerTest : public ::testing::Test {
 protected:
  // Clears the registry first so that no provider of an earlier test survives, then registers the
  // fakes before the environment and the manager are used, so that their lookups find the fakes.
  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    prefs = std::make_shared<platform::MemoryPreferences>();
    secure = std::make_shared<platform::MemorySecureStore>();
    registry.provide<platform::PreferencesStore>(prefs);
    registry.provide<platform::SecureStore>(secure);
    registry.provide<platform::PackageInfoProvider>(std::make_shared<StaticPackageInfo>());
    notifications = std::make_shared<SchedulingNotifications>();
    registry.provide<platform::LocalNotifications>(notifications);
    Environment::instance().resetForTesting();
    runTask(Environment::instance().init());
    setDebugConsoleSink([this](const QString &line) { console.append(line); });
    PushManager::instance().resetForTesting();
    // The lambda reads the member at each call, so a test that changes now moves the manager's
    // clock as well.
    PushManager::instance().setClock([this] { return now; });
  }
  // The manager is reset while the registry still holds the fakes. The console sink captures this
  // fixture and has to be replaced before the fixture is destroyed, or a later log line would
  // write into a dead object.
  void TearDown() override {
    PushManager::instance().resetForTesting();
    setDebugConsoleSink({});
    Environment::instance().resetForTesting();
    platform::PlatformRegistry::instance().clear();
  }

  // Pumps events in turns of at most about 10 ms until the condition holds or 3 seconds have
  // passed. The condition is evaluated once more at the end, so success in the last turn counts. A
  // timeout only returns false, so callers wrap this in an assertion.
  static bool spinUntilTrue(const std::function<bool()> &done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }

  // A whole second without milliseconds: one second later is logged as 2024-05-01T09:00:01.000.
  QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0), Qt::LocalTime);
  std::shared_ptr<platform::MemoryPreferences> prefs;
  std::shared_ptr<platform::MemorySecureStore> secure;
  std::shared_ptr<SchedulingNotifications> notifications;
  QStringList console;
};

TEST_F(PushManagerTest, MessageIsScheduledOneSecondLaterWithItsDataAsPayload) {
  runTask(PushManager::instance().showForegroundMessage(
      pushMessage(QStringLiteral("Apple moves"), QStringLiteral("Up 5%"), {{QStringLiteral("ticker"), QStringLiteral("AAPL")}})));
  // An assertion rather than an expectation, because the next line indexes the list.
  ASSERT_EQ(notifications->scheduled.size(), 1u);
  const auto &first = notifications->scheduled[0];
  EXPECT_EQ(first.at, now.addSecs(1));
  EXPECT_EQ(first.notification.id, 1);
  EXPECT_EQ(first.notification.title, QStringLiteral("Apple moves"));
  EXPECT_EQ(first.notification.body, QStringLiteral("Up 5%"));
  EXPECT_EQ(first.notification.payload, QStringLiteral(R"({"ticker":"AAPL"})"));
  // QStringList::value gives an empty string when nothing was logged, so a missing line fails the
  // comparison instead of reading out of range.
  EXPECT_EQ(console.value(0), QStringLiteral("Got a message whilst in the foreground! (Tarvolo App)"));
  EXPECT_TRUE(console.contains(QStringLiteral("Scheduling push for ") + now.addSecs(1).toString(Qt::ISODateWithMs) +
                               QStringLiteral(", ID: 1")));
}

TEST_F(PushManagerTest, EveryNotificationHasItsOwnIdAndMissingPartsAreEmpty) {
  // This message is flagged as having no notification part and has no title, body or data, yet it
  // is still scheduled and uses up id 1.
  runTask(PushManager::instance().showForegroundMessage(pushMessage(std::nullopt, std::nullopt, {}, false)));
  runTask(PushManager::instance().showForegroundMessage(pushMessage(QStringLiteral("Title only"), std::nullopt, {})));
  ASSERT_EQ(notifications->scheduled.size(), 2u);
  EXPECT_EQ(notifications->scheduled[0].notification.id, 1);
  EXPECT_EQ(notifications->scheduled[1].notification.id, 2);
  // Qt treats null and empty strings as equal, so this accepts either form.
  EXPECT_EQ(notifications->scheduled[0].notification.title, QString());
  EXPECT_EQ(notifications->scheduled[0].notification.body, QString());
  // An empty data map gives no payload at all, not the text of an empty JSON object.
  EXPECT_FALSE(notifications->scheduled[0].notification.payload.has_value());
  EXPECT_EQ(notifications->scheduled[1].notification.title, QStringLiteral("Title only"));
  EXPECT_EQ(notifications->scheduled[1].notification.body, QString());

  // Comes last because the flag stays set. The refusal has to reach whoever awaits
  // showForegroundMessage.
  notifications->fail = true;
  EXPECT_ANY_THROW(runTask(PushManager::instance().showForegroundMessage(pushMessage({}, {}, {}))));
}

TEST_F(PushManagerTest, InitializeAsksNoPermissionAndRegistersTheCategory) {
  // Nothing is awaited here, so the settings may be read only after the handler has arrived.
  PushManager::instance().initialize();
  ASSERT_TRUE(spinUntilTrue([&] { return bool(notifications->handler); }));
  const auto &s = notifications->settings;
  EXPECT_FALSE(s.requestAlertPermission || s.requestSoundPermission || s.requestBadgePermission ||
               s.requestProvisionalPermission || s.requestCriticalPermission);
  EXPECT_TRUE(s.presentAlert && s.presentSound && s.presentBadge && s.presentBanner && s.presentList);
  ASSERT_EQ(s.categories.size(), 1);
  EXPECT_EQ(s.categories[0].id, QStringLiteral("demoCategory"));
  EXPECT_TRUE(s.categories[0].showTitleWhenPreviewsHidden);
  QStringList actions;
  for (const auto &action : s.categories[0].actions) actions.append(action.id + QLatin1Char('=') + action.title);
  EXPECT_EQ(actions, (QStringList{QStringLiteral("id_1=Action 1"), QStringLiteral("id_2=Action 2"), QStringLiteral("id_3=Action 3")}));
  // Checked by position, so the order of the actions matters as well as their ids.
  EXPECT_EQ(s.categories[0].actions[1].option, platform::NotificationAction::Option::destructive);
  EXPECT_EQ(s.categories[0].actions[2].option, platform::NotificationAction::Option::foreground);
}

TEST_F(PushManagerTest, TappingEitherOfTwoQuickNotificationsOpensItsOwnTicker) {
  // The real notification layer over a daemon stand-in: two messages in quick
  // succession are two notifications, each with its payload.
  auto owned = std::make_unique<ClickableNotificationBackend>();
  // Taken before the move, which leaves owned empty. It is valid only while the desktop layer
  // keeps the backend.
  ClickableNotificationBackend *daemon = owned.get();
  auto desktop = std::make_shared<platform::DesktopNotifications>(std::move(owned));
  // Takes the place of the fixture's scheduling fake, and has to be registered before the manager
  // is initialized.
  platform::PlatformRegistry::instance().provide<platform::LocalNotifications>(desktop);
  secure->setValue(QStringLiteral("user_access_token_nodejs"), QStringLiteral("session"));
  SecureStorageTokenStorage::instance().forgetCachedToken();  // written behind its back
  RecordingNavigation navigation;
  navigation.setLocation(QStringLiteral("/home"));

  // With a clock one second behind, the manager's one-second delay ends at about the present
  // moment, so the popups are due at once.
  PushManager::instance().setClock([] { return QDateTime::currentDateTime().addSecs(-1); });
  PushManager::instance().initialize();
  runTask(PushManager::instance().showForegroundMessage(pushMessage(QStringLiteral("Apple"), {}, {{QStringLiteral("ticker"), QStringLiteral("aapl")}})));
  runTask(PushManager::instance().showForegroundMessage(pushMessage(QStringLiteral("Microsoft"), {}, {{QStringLiteral("ticker"), QStringLiteral("msft")}})));
  // Both popups must exist before the clicks, since the daemon hands out 500 and 501 only when it
  // is asked to show them.
  ASSERT_TRUE(spinUntilTrue([&] { return desktop->shownCount() == 2; }));
  EXPECT_EQ(daemon->summaries, (QStringList{QStringLiteral("Apple"), QStringLiteral("Microsoft")}));

  // A click on the popup itself and one on an action button both open the ticker of their own
  // payload, in upper case: aapl leads to /company/AAPL.
  daemon->click(500, QStringLiteral("default"));
  daemon->click(501, QStringLiteral("id_2"));
  daemon->click(999, QStringLiteral("default"));  // another program's notification
  ASSERT_TRUE(spinUntilTrue([&] { return navigation.targets(QStringLiteral("push")).size() >= 2; }));
  // Waits on after the two expected targets so that a third, caused by the foreign id, would still
  // turn up in the exact comparison below.
  spinFor(std::chrono::milliseconds(20));
  EXPECT_EQ(navigation.targets(QStringLiteral("push")),
            (QStringList{QStringLiteral("/company/AAPL"), QStringLiteral("/company/MSFT")}));
}

// The same response is sent with no payload, with JSON null and with a ticker. With no session
// stored, the ticker is not opened but kept in the preferences in upper case, nvda as NVDA, and
// the first two must not cause any navigation either.
TEST_F(PushManagerTest, TapWithoutPayloadOpensNothingAndSignedOutParks) {
  RecordingNavigation navigation;
  navigation.setLocation(QStringLiteral("/login"));
  platform::NotificationResponse response;
  response.notificationId = 3;
  response.actionId = QStringLiteral("id_1");
  notificationTapBackground(response);
  response.payload = QStringLiteral("null");
  notificationTapBackground(response);
  response.payload = QStringLiteral(R"({"ticker":"nvda"})");
  response.input = QStringLiteral("typed");
  notificationTapBackground(response);
  ASSERT_TRUE(spinUntilTrue([&] { return prefs->containsKey(QStringLiteral("zq_pending_push_ticker")); }));
  EXPECT_TRUE(navigation.calls.isEmpty());
  EXPECT_EQ(prefs->getString(QStringLiteral("zq_pending_push_ticker")), QStringLiteral("NVDA"));
  EXPECT_TRUE(console.contains(QStringLiteral("notification(3) action tapped: id_1 with payload: null")));
  EXPECT_TRUE(console.contains(QStringLiteral("notification action tapped with input: typed")));
}

TEST_F(PushManagerTest, BackgroundMessageIsShownThroughTheManager) {
  // Neither awaited nor preceded by initialize, and still the message has to arrive at the same
  // scheduling fake.
  firebaseMessagingBackgroundHandler(pushMessage(QStringLiteral("Late"), {}, {{QStringLiteral("ticker"), QStringLiteral("KO")}}));
  ASSERT_TRUE(spinUntilTrue([&] { return notifications->scheduled.size() == 1; }));
  EXPECT_EQ(notifications->scheduled[0].notification.payload, QStringLiteral(R"({"ticker":"KO"})"));
  EXPECT_TRUE(console.contains(QStringLiteral("start push manager")));
}

}  // namespace
}  // namespace tarvolo::testing
