#pragma once

#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "services/api/api_client.h"
#include "async_test.h"
#include "http_test_server.h"
#include "environment/environment.h"
#include "services/session/secure_storage_token_storage.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tarvolo::testing {

class FakePackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), QStringLiteral("2.5.1"), QStringLiteral("42")};
  }
};

// Preferences that write down the order of removals and can refuse one key.
class RecordingPreferences : public platform::MemoryPreferences {
 public:
  std::function<void(const QString &)> onRemove;
  QString refuseRemoval;

  bool remove(const QString &key) override {
    if (onRemove) onRemove(key);
    if (key == refuseRemoval) return false;
    return MemoryPreferences::remove(key);
  }
};

// A secure store whose calls can be made to fail and whose removals are seen.
// It stands in for the desktop's key store, so it counts as lasting.
class RecordingSecureStore : public platform::MemorySecureStore {
 public:
  RecordingSecureStore() { setKeepsValuesAcrossRuns(true); }
  std::function<void(const QString &)> onRemove;
  bool failReads = false;
  bool failWrites = false;
  bool failRemovals = false;
  int reads = 0;

  QCoro::Task<std::optional<QString>> read(const QString &key) override {
    ++reads;
    if (failReads) throw std::runtime_error("secure store locked");
    co_return value(key);
  }
  QCoro::Task<> write(const QString &key, const QString &v) override {
    if (failWrites) throw std::runtime_error("secure store locked");
    setValue(key, v);
    co_return;
  }
  QCoro::Task<> remove(const QString &key) override {
    if (failRemovals) throw std::runtime_error("secure store locked");
    if (onRemove) onRemove(key);
    removeValue(key);
    co_return;
  }
};

// A loopback backend, fresh platform services, an initialised environment,
// the client pointed at the server, retry waits recorded instead of slept,
// and every log and console line captured.
class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    prefs = std::make_shared<RecordingPreferences>();
    secure = std::make_shared<RecordingSecureStore>();
    registry.provide<platform::PreferencesStore>(prefs);
    registry.provide<platform::SecureStore>(secure);
    registry.provide<platform::PackageInfoProvider>(std::make_shared<FakePackageInfo>());

    auto &env = Environment::instance();
    env.resetForTesting();
    runTask(env.init());
    env.logger().setEnabled(true);
    env.logger().setSink([this](LogLevel level, const QString &line) {
      logLines.append(line);
      if (level == LogLevel::error) errorLines.append(line);
    });
    setDebugConsoleSink([this](const QString &line) { logLines.append(line); });

    ASSERT_TRUE(server.start());
    qputenv("TARVOLO_API_BASE", server.baseUrl().toUtf8());
    qputenv("TARVOLO_ANALYSIS_BASE", server.baseUrl().toUtf8());
    qputenv("TARVOLO_REALTIME_BASE", server.baseUrl().toUtf8());

    auto &client = ApiClient::instance();
    client.resetForTesting();
    client.setSleeper([this](std::chrono::milliseconds wait) -> QCoro::Task<> {
      waits.push_back(wait);
      co_return;
    });
  }

  void TearDown() override {
    ApiClient::instance().resetForTesting();
    Environment::instance().resetForTesting();
    setDebugConsoleSink({});
    platform::PlatformRegistry::instance().clear();
    qunsetenv("TARVOLO_API_BASE");
    qunsetenv("TARVOLO_ANALYSIS_BASE");
    qunsetenv("TARVOLO_REALTIME_BASE");
  }

  static QString api(const QString &path) { return QStringLiteral("/api/v2") + path; }

  // Writes the entry behind the token storage's back, as another program
  // would, and makes the storage read it again.
  void storeSessionToken(const QString &token) {
    secure->setValue(QStringLiteral("user_access_token_nodejs"), token);
    SecureStorageTokenStorage::instance().forgetCachedToken();
  }

  // Runs the task and hands back the ApiException it must fail with.
  template <typename T>
  ApiException expectApiFailure(QCoro::Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const ApiException &e) {
      return e;
    } catch (const std::exception &e) {
      ADD_FAILURE() << "failed with another error: " << e.what();
      return ApiException(QStringLiteral("-"), QStringLiteral("-"));
    }
    ADD_FAILURE() << "the call did not fail";
    return ApiException(QStringLiteral("-"), QStringLiteral("-"));
  }

  bool logsContain(const QString &text) const {
    for (const QString &line : logLines)
      if (line.contains(text)) return true;
    return false;
  }

  HttpTestServer server;
  std::shared_ptr<RecordingPreferences> prefs;
  std::shared_ptr<RecordingSecureStore> secure;
  std::vector<std::chrono::milliseconds> waits;
  QStringList logLines;
  QStringList errorLines;
};

}  // namespace tarvolo::testing
