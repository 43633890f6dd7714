/*
 * Gives tests two backends to run against, with crash reports and analytics kept in memory. One
 * fixture adds the capturing clients to the loopback server; the other registers its own services
 * and points the app at an in-process demo backend. Both share process-wide singletons, so each
 * set-up starts from a cleared registry and the order of its steps matters.
 */
#pragma once

#include "backend_fixture.h"
#include "platform/analytics_client.h"
#include "platform/crash_reporter.h"
#include "demo_backend_fixture.h"
#include "services/session/secure_storage_token_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

namespace tarvolo::testing {

class CapturingCrashReporter : public platform::CrashReporter {
 public:
  QStringList messages;
  void init(const platform::CrashReporterOptions &) override {}
  platform::CrashReporterOptions options() const override { return {}; }
  // Keeps the message alone; the other two strings are dropped, so a test cannot check them here.
  void captureException(const QString &, const QString &message, const QString &) override { messages.append(message); }
  void setUser(const std::optional<platform::CrashUser> &) override {}
  std::optional<platform::CrashUser> user() const override { return std::nullopt; }
};

class CapturingAnalytics : public platform::AnalyticsClient {
 public:
  std::optional<QString> id;
  std::vector<std::pair<QString, Json>> events;
  void setUserId(const std::optional<QString> &userId) override { id = userId; }
  std::optional<QString> userId() const override { return id; }
  void logEvent(const QString &name, const Json &parameters) override { events.push_back({name, parameters}); }
};

// The loopback server of BackendTest plus a crash reporter and an analytics
// client that keep what they get; events go to the real reporter.
class AnalyticsTest : public BackendTest {
 protected:
  void SetUp() override {
    // Must run first: the base set-up clears the registry, which would drop clients provided
    // before it.
    BackendTest::SetUp();
    crash = std::make_shared<CapturingCrashReporter>();
    analytics = std::make_shared<CapturingAnalytics>();
    platform::PlatformRegistry::instance().provide<platform::CrashReporter>(crash);
    platform::PlatformRegistry::instance().provide<platform::AnalyticsClient>(analytics);
  }

  std::shared_ptr<CapturingCrashReporter> crash;
  std::shared_ptr<CapturingAnalytics> analytics;
};

// The in-process demo backend with a signed-in session for `userId`.
class DemoSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    prefs = std::make_shared<platform::MemoryPreferences>();
    secure = std::make_shared<platform::MemorySecureStore>();
    crash = std::make_shared<CapturingCrashReporter>();
    registry.provide<platform::PreferencesStore>(prefs);
    registry.provide<platform::SecureStore>(secure);
    registry.provide<platform::PackageInfoProvider>(std::make_shared<FakePackageInfo>());
    registry.provide<platform::CrashReporter>(crash);
    auto &env = Environment::instance();
    env.resetForTesting();
    // Runs once the stores and package info are registered, and is driven to its end before the
    // test body starts.
    runTask(env.init());
    setDebugConsoleSink([this](const QString &line) { consoleLines.append(line); });
    demo.useForApp();
    ApiClient::instance().resetForTesting();
  }

  // Empties the console sink because it captures this fixture. The environment variables are put
  // back later, when the demo member is destroyed.
  void TearDown() override {
    ApiClient::instance().resetForTesting();
    Environment::instance().resetForTesting();
    setDebugConsoleSink({});
    platform::PlatformRegistry::instance().clear();
  }

  void signIn(const QString &userId) {
    // Signing in a second user in one test works too: the new token replaces the old entry, and
    // dropping the cached copy makes the storage read it.
    secure->setValue(QStringLiteral("user_access_token_nodejs"), demo->issueToken(userId));
    SecureStorageTokenStorage::instance().forgetCachedToken();  // written behind its back
  }

  QString api(const QString &path) const { return QStringLiteral("/api/v2") + path; }

  DemoBackendFixture demo;
  std::shared_ptr<platform::MemoryPreferences> prefs;
  std::shared_ptr<platform::MemorySecureStore> secure;
  std::shared_ptr<CapturingCrashReporter> crash;
  QStringList consoleLines;
};

}  // namespace tarvolo::testing
