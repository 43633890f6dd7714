/*
 * Runs the desktop notification service against a fake daemon that records what is sent and can
 * raise the daemon's signals. Calls to show and schedule reach the fake's notify, which returns a
 * daemon id; an action signalled with that id must lead back to the response handler with the
 * right payload. The fixture owns the service, collects the responses and keeps a plain pointer to
 * the fake.
 */
#include "platform/desktop_notifications.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <gtest/gtest.h>

namespace tarvolo::platform {
namespace {

// Stands in for the notification daemon: hands out increasing ids, or none
// when it is "absent".
class FakeBackend : public NotificationBackend {
 public:
  struct Sent {
    QString summary;
    QString body;
    QStringList actions;
  };

  QCoro::Task<std::optional<quint32>> notify(const QString &summary, const QString &body,
                                             const QStringList &actions) override {
    // An absent service records nothing and uses up no id.
    if (!available) co_return std::nullopt;
    sent.push_back({summary, body, actions});
    // Ids start at 100, so the first notification shown is 100 and the second 101. The tests rely
    // on these numbers when they raise signals.
    co_return nextId++;
  }
  void close(quint32 id) override { closedIds.push_back(id); }
  bool isAvailable() const override { return available; }

  // Raises the signal as the daemon would, for ids the service knows as well as for foreign ones.
  void invoke(quint32 id, const QString &key) { Q_EMIT actionInvoked(id, key); }
  void closeFromDaemon(quint32 id) { Q_EMIT closed(id); }

  bool available = true;
  quint32 nextId = 100;
  std::vector<Sent> sent;
  std::vector<quint32> closedIds;
};

class DesktopNotificationsTest : public ::testing::Test {
 protected:
  DesktopNotificationsTest() {
    auto owned = std::make_unique<FakeBackend>();
    // The pointer is taken before ownership moves to the service, and is valid only as long as the
    // service lives.
    backend = owned.get();
    notifications = std::make_unique<DesktopNotifications>(std::move(owned));
  }

  void init(LocalNotificationSettings settings = {}) {
    // The assertion ends only this helper, not the test that called it. It also demands a true
    // result, so a test with an absent service has to call initialize itself.
    ASSERT_TRUE(QCoro::waitFor(notifications->initialize(
        settings, [this](const NotificationResponse &response) { responses.push_back(response); })));
  }

  static LocalNotification message(int id, const char *payload) {
    LocalNotification n;
    n.id = id;
    n.title = QStringLiteral("AAPL");
    n.body = QStringLiteral("Earnings tomorrow");
    // A null payload leaves the optional empty, which is not the same as an empty text.
    if (payload) n.payload = QString::fromUtf8(payload);
    return n;
  }

  FakeBackend *backend = nullptr;
  std::unique_ptr<DesktopNotifications> notifications;
  std::vector<NotificationResponse> responses;
};

// Both notifications carry the app id 1, so that id can't tell them apart. The payload has to be
// kept per daemon id, or the second would overwrite that of the first.
TEST_F(DesktopNotificationsTest, NotificationsWithTheSameAppIdAreEachShownAndAnsweredWithTheirOwnPayload) {
  init();
  QCoro::waitFor(notifications->show(message(1, R"({"ticker":"AAPL"})")));
  QCoro::waitFor(notifications->show(message(1, R"({"ticker":"TSLA"})")));
  ASSERT_EQ(backend->sent.size(), 2u);
  EXPECT_EQ(notifications->shownCount(), 2);

  backend->invoke(101, QStringLiteral("default"));  // the body of the second
  // Answered in reverse order, so simply using the latest payload would be noticed. The key
  // "default" stands for a click on the body and reaches the handler as an empty action id; other
  // keys are passed on as they are.
  backend->invoke(100, QStringLiteral("id_2"));     // an action of the first
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_EQ(responses[0].notificationId, 1);
  EXPECT_EQ(responses[0].actionId, QString());
  EXPECT_EQ(responses[0].payload, QStringLiteral(R"({"ticker":"TSLA"})"));
  EXPECT_EQ(responses[1].actionId, QStringLiteral("id_2"));
  EXPECT_EQ(responses[1].payload, QStringLiteral(R"({"ticker":"AAPL"})"));
}

TEST_F(DesktopNotificationsTest, ActionsOnNotificationsItDidNotSendAreIgnored) {
  init();
  QCoro::waitFor(notifications->show(message(7, "p")));
  backend->invoke(99, QStringLiteral("default"));    // another program's notification
  backend->invoke(12345, QStringLiteral("id_1"));
  EXPECT_TRUE(responses.empty());

  // Once the daemon reports a notification closed, its record is dropped, and a late action on 100
  // is treated like one on a foreign id.
  backend->closeFromDaemon(100);                     // ours, but gone now
  backend->invoke(100, QStringLiteral("default"));
  EXPECT_TRUE(responses.empty());
}

TEST_F(DesktopNotificationsTest, CategoryActionsAreOfferedBesideTheBody) {
  LocalNotificationSettings settings;
  settings.categories = {NotificationCategory{
      QStringLiteral("demoCategory"),
      {{QStringLiteral("id_1"), QStringLiteral("Action 1"), NotificationAction::Option::plain},
       {QStringLiteral("id_2"), QStringLiteral("Action 2"), NotificationAction::Option::destructive}}}};
  init(settings);
  LocalNotification withCategory = message(1, nullptr);
  withCategory.categoryId = QStringLiteral("demoCategory");
  QCoro::waitFor(notifications->show(withCategory));
  QCoro::waitFor(notifications->show(message(2, nullptr)));

  ASSERT_EQ(backend->sent.size(), 2u);
  // The actions form a flat list of key and label in turn. The body's "default" comes first with
  // an empty label, followed by those of the category in their order.
  EXPECT_EQ(backend->sent[0].actions,
            (QStringList{QStringLiteral("default"), QString(), QStringLiteral("id_1"), QStringLiteral("Action 1"),
                         QStringLiteral("id_2"), QStringLiteral("Action 2")}));
  // Without a category only the click on the body is offered.
  EXPECT_EQ(backend->sent[1].actions, (QStringList{QStringLiteral("default"), QString()}));

  backend->invoke(101, QStringLiteral("default"));
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].payload, std::nullopt);  // no payload: nothing to open
}

TEST_F(DesktopNotificationsTest, AScheduledNotificationShowsAtItsMomentUnlessCancelled) {
  init();
  QCoro::waitFor(notifications->schedule(message(1, "a"), QDateTime::currentDateTime().addMSecs(150)));
  QCoro::waitFor(notifications->schedule(message(2, "b"), QDateTime::currentDateTime().addMSecs(150)));
  EXPECT_TRUE(backend->sent.empty());  // scheduling only
  EXPECT_EQ(notifications->pendingCount(), 2);
  // Cancelling goes by the app id, as a scheduled notification has no daemon id until it is shown.
  notifications->cancel(2);
  QCoro::waitFor(notifications->schedule(message(3, "c"), QDateTime::currentDateTime().addSecs(-5)));  // past: at once

  // Waits for the overdue notification 3 and for 1, which is due after 150 ms. Cancelled number 2
  // must not be among them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return backend->sent.size() >= 2; }, 3000));
  // Leaves time for the cancelled one to appear after all, as both were due at nearly the same
  // moment.
  QTest::qWait(250);
  ASSERT_EQ(backend->sent.size(), 2u);
  EXPECT_EQ(notifications->pendingCount(), 0);
}

TEST_F(DesktopNotificationsTest, WithoutANotificationServiceEverythingIsASilentNoOp) {
  backend->available = false;
  EXPECT_FALSE(QCoro::waitFor(notifications->initialize({}, [](const NotificationResponse &) {})));
  QCoro::waitFor(notifications->show(message(1, "p")));
  // Without a daemon id there is nothing to answer or close, so the notification isn't counted as
  // shown, and the cancel below sends no close.
  EXPECT_EQ(notifications->shownCount(), 0);
  backend->invoke(100, QStringLiteral("default"));
  notifications->cancel(1);
  EXPECT_TRUE(backend->closedIds.empty());
}

}  // namespace
}  // namespace tarvolo::platform
