#pragma once

#include "environment/environment.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "services/api/api_client.h"
#include "services/session/secure_storage_token_storage.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace tarvolo::testing {

// The app's realtime side against the in-process demo backend: memory
// preferences and secure store, the environment started, the app's clients
// pointed at the backend and every log line kept (printed when a test
// failed). signIn() stores a token the backend accepts.
class RealtimeBackendTest : public ::testing::Test {
 protected:
  class Package : public platform::PackageInfoProvider {
   public:
    platform::PackageInfo packageInfo() const override {
      return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), QStringLiteral("2.5.1"), QStringLiteral("42")};
    }
  };

  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    secure = std::make_shared<platform::MemorySecureStore>();
    registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
    registry.provide<platform::SecureStore>(secure);
    registry.provide<platform::PackageInfoProvider>(std::make_shared<Package>());
    auto &env = Environment::instance();
    env.resetForTesting();
    runTask(env.init());
    env.logger().setEnabled(true);
    env.logger().setSink([this](LogLevel, const QString &line) { logLines.append(line); });
    demo.useForApp();
    ApiClient::instance().resetForTesting();
  }

  // Subclasses let go of what they made first, then call this.
  void TearDown() override {
    if (HasFailure())
      for (const QString &line : logLines) std::fprintf(stderr, "log: %s\n", qPrintable(line));
    QCoreApplication::processEvents();
    ApiClient::instance().resetForTesting();
    Environment::instance().resetForTesting();
    platform::PlatformRegistry::instance().clear();
  }

  // The store is written behind the token storage's back, so its in-memory
  // copy is dropped each time.
  void signIn(const QString &user = QStringLiteral("realtime-user")) {
    secure->setValue(QStringLiteral("user_access_token_nodejs"), demo->issueToken(user));
    SecureStorageTokenStorage::instance().forgetCachedToken();
  }
  void signOut() {
    secure->removeValue(QStringLiteral("user_access_token_nodejs"));
    SecureStorageTokenStorage::instance().forgetCachedToken();
    ApiClient::instance().clearRealtimeToken();
  }

  DemoBackendFixture demo;
  std::shared_ptr<platform::MemorySecureStore> secure;
  QStringList logLines;
};

}  // namespace tarvolo::testing
