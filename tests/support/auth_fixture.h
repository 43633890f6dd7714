#pragma once

#include "analytics_fixture.h"
#include "platform/sign_in_providers.h"
#include "platform/window_manager.h"
#include "services/auth/auth_service.h"
#include "recording_navigation.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tarvolo::testing {

// Google's account chooser as a test drives it: an account, a cancellation
// or a failure, and an access token or none.
class FakeGoogleSignIn : public platform::GoogleSignIn {
 public:
  std::optional<platform::GoogleAccount> account;  // none: the user cancels
  std::optional<QString> token = QStringLiteral("google-access");
  QString initializedWith;
  int signOuts = 0;
  int cancels = 0;
  bool failSignOut = false;

  void initialize(const QString &clientId) override { initializedWith = clientId; }
  bool isConfigured() const override { return true; }
  QCoro::Task<platform::GoogleAccount> authenticate(const QStringList &) override {
    if (!account) throw std::runtime_error("Google sign-in was cancelled");
    co_return platform::GoogleAccount(*account);  // a copy: co_return moves
  }
  QCoro::Task<std::optional<QString>> accessToken(const QStringList &, bool) override {
    co_return std::optional<QString>(token);
  }
  QCoro::Task<> signOut() override {
    ++signOuts;
    if (failSignOut) throw std::runtime_error("google sign-out failed");
    co_return;
  }
  void cancel() override { ++cancels; }
};

// The credential exchange as a test drives it.
class FakeAuthServiceClient : public platform::AuthServiceClient {
 public:
  bool configured = true;
  std::optional<platform::AuthServiceUser> user =
      platform::AuthServiceUser{QStringLiteral("uid-1"), QStringLiteral("ava@example.com"), QStringLiteral("Ava Berg"), std::nullopt};
  std::optional<QString> token = QStringLiteral("auth-id-token");
  bool signedIn = false;
  int signOuts = 0;
  std::optional<QString> exchangedIdToken;

  bool isConfigured() const override { return configured; }
  QCoro::Task<std::optional<platform::AuthServiceUser>> signInWithGoogleCredential(
      const std::optional<QString> &, const std::optional<QString> &idToken) override {
    exchangedIdToken = idToken;
    signedIn = user.has_value();
    co_return std::optional<platform::AuthServiceUser>(user);
  }
  std::optional<platform::AuthServiceUser> currentUser() const override {
    return signedIn ? user : std::nullopt;
  }
  QCoro::Task<std::optional<QString>> idToken() override { co_return std::optional<QString>(token); }
  QCoro::Task<> signOut() override {
    ++signOuts;
    signedIn = false;
    co_return;
  }
};

// Window calls recorded, run at once.
class RecordingWindowManager : public platform::WindowManager {
 public:
  QStringList calls;
  void setSize(const QSize &s) override { calls.append(QStringLiteral("size %1x%2").arg(s.width()).arg(s.height())); }
  void setMinimumSize(const QSize &) override {}
  void center() override { calls.append(QStringLiteral("center")); }
  void setTitle(const QString &t) override { calls.append(QStringLiteral("title ") + t); }
  void show() override { calls.append(QStringLiteral("show")); }
  void hide() override {}
  void focus() override {}
  bool isVisible() const override { return true; }
  QSize size() const override { return {}; }
  void waitUntilReadyToShow(std::function<void()> callback) override { QTimer::singleShot(0, std::move(callback)); }
};

// The loopback server, capturing crash reports and analytics, fakes of
// Google and the credential exchange, a recording navigation, and every
// usage event kept as (name, properties).
class AuthTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    google = std::make_shared<FakeGoogleSignIn>();
    google->account = platform::GoogleAccount{QStringLiteral("g-1"), QStringLiteral("ava@gmail.com"),
                                              QStringLiteral("Ava G Berg"), std::nullopt, QStringLiteral("google-id-token")};
    exchange = std::make_shared<FakeAuthServiceClient>();
    windows = std::make_shared<RecordingWindowManager>();
    auto &registry = platform::PlatformRegistry::instance();
    registry.provide<platform::GoogleSignIn>(google);
    registry.provide<platform::AuthServiceClient>(exchange);
    registry.provide<platform::WindowManager>(windows);
    Environment::instance().setEventReporter([this](const QString &name, const Json &properties) {
      events.push_back({name, properties});
    });
    // The activity log endpoint answers so that background reports end quietly.
    server.on("POST", api("/activity/events"), CannedResponse::envelope(Json::object()));
    server.on("GET", api("/users/me/tutorials"), CannedResponse::envelope(Json{{"tutorials", Json::array()}}));
  }

  void TearDown() override {
    closeDialogs();
    AnalyticsTest::TearDown();
  }

  // A service over the shared client with the fakes, an attribution of the
  // test's choice and the identity promotions recorded.
  std::unique_ptr<AuthService> makeService() {
    AuthService::Providers providers;
    providers.authServiceClient = [this] { return exchange; };
    providers.googleSignIn = [this] { return google; };
    providers.analytics = [this] { return analytics; };
    providers.attribution = [this]() -> QCoro::Task<Json> { co_return attribution; };
    providers.googleClientId = [] { return QStringLiteral("client-1.apps.googleusercontent.com"); };
    providers.promoteIdentity = [this](const QString &id) { promoted.append(id); };
    return std::make_unique<AuthService>(ApiClient::instance(), std::move(providers));
  }

  // A sign-in answer of the backend.
  static Json signInAnswer(const Json &token, const QString &userId = QStringLiteral("u-1")) {
    Json data = Json::object();
    if (!token.is_null()) data["token"] = token;
    data["user"] = Json{{"id", userId.toStdString()}, {"phoneNumber", "+4930123456"}};
    return data;
  }

  // The crash reports of the flow under test: activity reports of earlier
  // tests may still end during this one, against a server that is gone.
  QStringList ownReports() const {
    QStringList reports = crash->messages;
    reports.removeIf([](const QString &m) { return m.startsWith(QLatin1String("[ActivityEventReporter]")); });
    return reports;
  }

  std::vector<Json> propertiesOf(const QString &event) const {
    std::vector<Json> out;
    for (const auto &[name, properties] : events)
      if (name == event) out.push_back(properties);
    return out;
  }

  // The top-level dialogs currently open, of one element key.
  static QList<QDialog *> openDialogs(const QString &objectName) {
    QList<QDialog *> found;
    // Dialogs are windows of their own or layers inside the app's window.
    for (QWidget *w : QApplication::topLevelWidgets()) {
      QList<QDialog *> candidates = w->findChildren<QDialog *>();
      if (auto *dialog = qobject_cast<QDialog *>(w)) candidates.prepend(dialog);
      for (QDialog *dialog : candidates)
        if (dialog->isVisible() && dialog->objectName() == objectName && !found.contains(dialog)) found.append(dialog);
    }
    return found;
  }

  static void closeDialogs() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) dialog->reject();
      for (QDialog *child : w->findChildren<QDialog *>())
        if (child->isVisible()) child->reject();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::shared_ptr<FakeGoogleSignIn> google;
  std::shared_ptr<FakeAuthServiceClient> exchange;
  std::shared_ptr<RecordingWindowManager> windows;
  Json attribution = Json::object();
  QStringList promoted;
  std::vector<std::pair<QString, Json>> events;
};

}  // namespace tarvolo::testing
