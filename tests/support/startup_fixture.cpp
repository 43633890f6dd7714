/*
 * Gives each test global state of its own. SetUp empties the platform registry and resets the
 * environment before it registers fresh fakes and capturing sinks, and TearDown drains queued work
 * first and then takes everything down again, so that one test's doubles do not reach the next.
 */
#include "startup_fixture.h"

#include "async_test.h"

#include "platform/platform_registry.h"
#include "environment/environment.h"
#include "utils/logging/logger.h"

#include <QCoreApplication>

namespace tarvolo::testing {

void StartupTest::SetUp() {
  auto &registry = platform::PlatformRegistry::instance();
  registry.clear();
  Environment::instance().resetForTesting();

  prefs = std::make_shared<platform::MemoryPreferences>();
  crashReporter = std::make_shared<RecordingCrashReporter>();
  analytics = std::make_shared<RecordingAnalytics>();
  // The registry and the fixture share this object, so a test can read or seed what the registered
  // service holds.
  registry.provide<platform::PreferencesStore>(prefs);
  registry.provide<platform::PackageInfoProvider>(std::make_shared<FixedPackageInfo>());
  registry.provide<platform::CrashReporter>(crashReporter);
  registry.provide<platform::AnalyticsClient>(analytics);

  setDebugConsoleSink([this](const QString &line) { console << line; });
  Environment::instance().logger().setEnabled(true);
  Environment::instance().logger().setSink(
      [this](LogLevel level, const QString &line) { log << QString::fromLatin1(logLevelName(level)) + u' ' + line; });
}

void StartupTest::TearDown() {
  // Let deferred deletions and queued work of the test finish while the
  // captures are still alive.
  spinFor(0);
  // The sink captures this fixture and must not outlive it.
  setDebugConsoleSink({});
  Environment::instance().resetForTesting();
  platform::PlatformRegistry::instance().clear();
}


void spinFor(int ms) { spinEventsFor(ms); }

}  // namespace tarvolo::testing
