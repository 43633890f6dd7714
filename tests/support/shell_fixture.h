#pragma once

#include "state/holder_provider.h"
#include "app_services/user/my_user_cubit.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "services/api/api_client.h"
#include "services/etf/etf_service.h"
#include "services/portfolio/portfolio_service.h"
#include "async_test.h"
#include "demo_backend_fixture.h"
#include "environment/environment.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/logging/logger.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <optional>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace tarvolo::testing {

class ShellPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), version, build};
  }
  QString version = QStringLiteral("2.5.1");
  QString build = QStringLiteral("42");
};

// The shell's tests: the in-process demo backend with the app pointed at it,
// in-memory preferences and secure store, an initialised environment, retry
// waits skipped, and every console and log line captured. `signIn` stores a
// session the backend knows.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    prefs = std::make_shared<platform::MemoryPreferences>();
    secure = std::make_shared<platform::MemorySecureStore>();
    secure->setKeepsValuesAcrossRuns(true);
    package = std::make_shared<ShellPackageInfo>();
    registry.provide<platform::PreferencesStore>(prefs);
    registry.provide<platform::SecureStore>(secure);
    registry.provide<platform::PackageInfoProvider>(package);

    demo = std::make_unique<DemoBackendFixture>();
    demo->useForApp();

    auto &env = Environment::instance();
    env.resetForTesting();
    runTask(env.init());
    env.logger().setEnabled(true);
    env.logger().setSink([this](LogLevel, const QString &line) { lines.append(line); });
    env.setEventReporter([this](const QString &name, const Json &props) { events.push_back({name, props}); });
    setDebugConsoleSink([this](const QString &line) { lines.append(line); });

    // The services' caches are the process's: each test starts without them.
    PortfolioService::clearDashboardCache();
    EtfService::clearSearchCache();
    EtfService::clearFilterOptionsCache();

    auto &client = ApiClient::instance();
    client.resetForTesting();
    client.setSleeper([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  }

  void TearDown() override {
    settle(20);
    ApiClient::instance().resetForTesting();
    Environment::instance().setEventReporter({});
    Environment::instance().resetForTesting();
    setDebugConsoleSink({});
    platform::PlatformRegistry::instance().clear();
    demo.reset();
  }

  void signIn(const QString &userId = QStringLiteral("user-1")) {
    secure->setValue(QStringLiteral("user_access_token_nodejs"), (*demo)->issueToken(userId));
    SecureStorageTokenStorage::instance().forgetCachedToken();  // written behind its back
  }
  bool hasSession() const { return secure->value(QStringLiteral("user_access_token_nodejs")).has_value(); }

  // Requests the backend received under the main base, by path.
  std::vector<demo::RecordedRequest> requestsTo(const QString &path) const {
    return (*demo)->requestsTo(QStringLiteral("/api/v2") + path);
  }
  int countOf(const QString &path) const { return int(requestsTo(path).size()); }

  bool logged(const QString &text) const {
    for (const QString &line : lines)
      if (line.contains(text)) return true;
    return false;
  }

  static void settle(int ms = 50) { spinEventsFor(ms); }

  std::shared_ptr<platform::MemoryPreferences> prefs;
  std::shared_ptr<platform::MemorySecureStore> secure;
  std::shared_ptr<ShellPackageInfo> package;
  std::unique_ptr<DemoBackendFixture> demo;
  QStringList lines;
  std::vector<std::pair<QString, Json>> events;
};

// A root view that provides the current user's holder, as the app's does.
struct ProvidedRoot {
  ProvidedRoot() {
    window = std::make_unique<QWidget>();
    window->resize(1220, 700);
    users = new MyUserCubit(window.get());
    provideHolder<MyUserCubit>(window.get(), users);
  }
  std::unique_ptr<QWidget> window;
  MyUserCubit *users = nullptr;
};

}  // namespace tarvolo::testing
