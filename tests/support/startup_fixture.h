/*
 * Test doubles and a fixture for exercising startup code without real platform services. The
 * recording classes append what they are told to public vectors, which a test reads directly.
 * StartupTest owns them jointly with the platform registry, and its two string lists collect
 * console and logger output in order of arrival.
 */
#pragma once

#include "platform/analytics_client.h"
#include "platform/crash_reporter.h"
#include "platform/memory_preferences.h"
#include "platform/package_info.h"
#include "async_test.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvolo::testing {

class FixedPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo.test"), QStringLiteral("1.0.0"),
            QStringLiteral("1")};
  }
};

struct CapturedReport {
  QString type;
  QString message;
  QString stackTrace;
};

class RecordingCrashReporter : public platform::CrashReporter {
 public:
  std::vector<CapturedReport> reports;
  std::vector<platform::CrashReporterOptions> inits;
  std::optional<platform::CrashUser> scopeUser;

  void init(const platform::CrashReporterOptions &options) override { inits.push_back(options); }
  // The latest init wins, and before the first one the options are default-constructed, so asking
  // early is harmless.
  platform::CrashReporterOptions options() const override { return inits.empty() ? platform::CrashReporterOptions{} : inits.back(); }
  void captureException(const QString &type, const QString &message, const QString &stackTrace) override {
    reports.push_back({type, message, stackTrace});
  }
  void setUser(const std::optional<platform::CrashUser> &user) override { scopeUser = user; }
  std::optional<platform::CrashUser> user() const override { return scopeUser; }
};

class RecordingAnalytics : public platform::AnalyticsClient {
 public:
  std::vector<std::optional<QString>> userIds;
  std::function<void()> failSetUserId;  // throws when set

  // The hook runs before the id is recorded. If it throws, userIds stays as it was and userId()
  // still reports the previous id.
  void setUserId(const std::optional<QString> &userId) override {
    if (failSetUserId) failSetUserId();
    userIds.push_back(userId);
  }
  // A cleared id is recorded as an empty entry. After "a" and then a clear, this returns nullopt
  // while userIds holds both calls.
  std::optional<QString> userId() const override { return userIds.empty() ? std::nullopt : userIds.back(); }
  void logEvent(const QString &, const Json &) override {}
};

// A fresh, uninitialised environment over in-memory platform services, with
// the debug console and the logger captured.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lines of the debug console and of the logger ("LEVEL message").
  QStringList console;
  QStringList log;

  // Created anew in SetUp, so these are null until it has run.
  std::shared_ptr<platform::MemoryPreferences> prefs;
  std::shared_ptr<RecordingCrashReporter> crashReporter;
  std::shared_ptr<RecordingAnalytics> analytics;
};

// Runs the event loop for `ms`.
void spinFor(int ms);

}  // namespace tarvolo::testing
