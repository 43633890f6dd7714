/*
 * Checks that exceptions thrown from a slot or a timer callback inside the running
 * GuardedApplication are counted, logged as errors and passed to the registered crash reporter
 * while the event loop carries on. The test swaps a recording reporter into the process-wide
 * registry, queues three failing calls, spins the loop until a later timer has run, and restores
 * the registry before it asserts.
 */
#include "platform/crash_reporter.h"
#include "platform/platform_registry.h"
#include "utils/diagnostics/guarded_application.h"
#include "environment/environment.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace tarvolo {
namespace {

class RecordingReporter : public platform::CrashReporter {
 public:
  struct Report {
    QString type, message, stack;
  };
  void init(const platform::CrashReporterOptions &o) override { options_ = o; }
  platform::CrashReporterOptions options() const override { return options_; }
  void captureException(const QString &type, const QString &message, const QString &stack) override {
    reports.push_back({type, message, stack});
  }
  void setUser(const std::optional<platform::CrashUser> &) override {}
  std::optional<platform::CrashUser> user() const override { return std::nullopt; }

  std::vector<Report> reports;
  platform::CrashReporterOptions options_;
};

// invokeMethod looks fail up by name, which needs Q_OBJECT, and a Q_OBJECT class in a .cpp needs
// the moc include at the end.
class Thrower : public QObject {
  Q_OBJECT
 public Q_SLOTS:
  void fail() { throw std::runtime_error("slot failed"); }
};

TEST(GuardedApplicationTest, AnExceptionFromASlotIsReportedAndTheLoopGoesOn) {
  auto *app = qobject_cast<GuardedApplication *>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr) << "tests run inside the guarded application";
  auto reporter = std::make_shared<RecordingReporter>();
  auto &registry = platform::PlatformRegistry::instance();
  auto previous = registry.get<platform::CrashReporter>();
  registry.provide<platform::CrashReporter>(reporter);
  QStringList errors;
  Environment::instance().logger().setSink([&](LogLevel level, const QString &line) {
    if (level == LogLevel::error) errors << line;
  });

  // The application is shared with other tests, so only the difference from this count is checked.
  const int caughtBefore = app->caughtCount();
  Thrower thrower;
  bool laterEventRan = false;
  // A queued slot call, a timer slot and a plain event handler, each failing.
  QMetaObject::invokeMethod(&thrower, "fail", Qt::QueuedConnection);
  QTimer::singleShot(0, &thrower, [] { throw std::logic_error("timer failed"); });
  // An int carries no what(), so the text expected for it is the fallback "unknown error".
  QTimer::singleShot(0, &thrower, [] { throw 42; });
  QTimer::singleShot(20, &thrower, [&] { laterEventRan = true; });
  const bool loopWentOn = QTest::qWaitFor([&] { return laterEventRan; }, 2000);

  // Undone before the assertions: a failed ASSERT returns at once, and the sink refers to the
  // local errors list.
  Environment::instance().logger().setSink({});
  if (previous) {
    registry.provide<platform::CrashReporter>(previous);
  } else {
    registry.remove<platform::CrashReporter>();
  }

  EXPECT_TRUE(loopWentOn);
  EXPECT_EQ(app->caughtCount() - caughtBefore, 3);
  ASSERT_EQ(reporter->reports.size(), 3u);
  // Keyed by message so that the checks do not depend on the order in which the three failures
  // were delivered.
  QMap<QString, RecordingReporter::Report> byMessage;
  for (const auto &report : reporter->reports) byMessage.insert(report.message, report);
  ASSERT_TRUE(byMessage.contains(QStringLiteral("slot failed")));
  EXPECT_EQ(byMessage[QStringLiteral("slot failed")].type, QStringLiteral("std::runtime_error"));
  EXPECT_FALSE(byMessage[QStringLiteral("slot failed")].stack.isEmpty());
  ASSERT_TRUE(byMessage.contains(QStringLiteral("timer failed")));
  EXPECT_EQ(byMessage[QStringLiteral("timer failed")].type, QStringLiteral("std::logic_error"));
  ASSERT_TRUE(byMessage.contains(QStringLiteral("unknown error")));
  EXPECT_EQ(byMessage[QStringLiteral("unknown error")].type, QStringLiteral("int"));
  EXPECT_EQ(errors.size(), 3);
}

}  // namespace
}  // namespace tarvolo

#include "guarded_application_test.moc"
