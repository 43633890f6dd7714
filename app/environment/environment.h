#pragma once

#include "models/common/json.h"
#include "models/user/user_model.h"
#include "platform/package_info.h"
#include "platform/preferences_store.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tarvolo {

// App-wide broadcast of small text maps; created with the environment, never closed.
class EnvironmentEvents : public QObject {
  Q_OBJECT
 public:
  void add(const QMap<QString, QString> &event) { Q_EMIT event_(event); }
 Q_SIGNALS:
  void event_(const QMap<QString, QString> &event);
};

// The process-wide environment: preferences, package information, logger,
// event channel, usage-event tracking, crash capture and the stored user.
class Environment {
 public:
  using EventReporter = std::function<void(const QString &name, const Json &properties)>;

  static Environment &instance();

  static constexpr const char kNotInitialized[] =
      "Environment not initialized. Call Environment().init() first.";

  // One-time set-up: the preferences store, then the package information.
  // A failure goes to the caller; a later call retries.
  QCoro::Task<> init();
  bool isInitialized() const { return initialized_; }

  platform::PreferencesStore &prefs() const;
  // The same store, shared: for work that may outlive this environment's hold
  // on it (a coroutine waiting on the network while the store is replaced).
  std::shared_ptr<platform::PreferencesStore> sharedPrefs() const;
  platform::PackageInfo packageInfo() const;
  Logger &logger() { return tarvolo::logger(); }
  EnvironmentEvents &events() { return *events_; }

  // Stored copy of the signed-in user.
  QCoro::Task<> saveUser(User user);  // by value: the task may outlive the caller's copy
  std::optional<User> getLocalUser();
  std::optional<Json> getStoredUserJson() const;  // throws on bad data
  std::optional<QString> userId() const;          // throws when not initialised
  QCoro::Task<> syncCrashReportUser();

  // Usage events: returns at once; the reporter runs in the background.
  void trackEvent(const QString &name, const std::optional<Json> &properties = std::nullopt);
  // What a "Screen Open" carries besides "screen" and the entries of `more`.
  enum class ScreenOpenProperties {
    // "matomoName" = the screen and "matomoAction" = "" after "screen".
    withAnalyticsNames,
    // Nothing else: for a screen whose event carries its own analytics names
    // (in its own order), other ones, or none.
    exactly,
  };
  // The "Screen Open" event of a screen: "screen" is `screen`, then the
  // analytics names as `properties` says, then the entries of `more` in
  // order (an entry named as one before replaces its value in place). Every
  // screen reports its opening through this.
  void trackScreenOpen(const QString &screen, const Json &more = Json::object(),
                       ScreenOpenProperties properties = ScreenOpenProperties::withAnalyticsNames);
  // Replaces the sink (tests); empty restores the default sink.
  void setEventReporter(EventReporter reporter);
  // The default sink of every environment: set once by the analytics service
  // (the backend's activity log), which sits above this layer.
  static void setDefaultEventReporter(EventReporter reporter);

  // Hands an error and its stack to the crash reporter without waiting.
  void captureException(const std::exception_ptr &error, const QString &stackTrace = {});
  void captureException(const std::exception &error, const QString &stackTrace = {});

  // View helpers.
  static bool isDarkMode(const QWidget *context);
  static QString backgroundImagePath(const QWidget *context);
  // The screen background picture of the dark or the light theme.
  static QString backgroundImagePathForDarkMode(bool dark);
  static bool isWideLayout(const QWidget *context);
  static bool isWideLayoutWidth(double logicalWidth) { return logicalWidth > 800.0; }

  // Tests: back to the uninitialised state.
  void resetForTesting();

 private:
  Environment();
  void requireInitialized() const;

  std::shared_ptr<platform::PreferencesStore> prefs_;
  std::optional<platform::PackageInfo> packageInfo_;
  std::unique_ptr<EnvironmentEvents> events_;
  EventReporter reporter_;
  bool initialized_ = false;
};

}  // namespace tarvolo
