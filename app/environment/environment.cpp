/*
 * Holds the process-wide state that other code reaches through instance(). init() must succeed
 * before preferences, package information or the stored user can be read; usage events and crash
 * capture do not check for it. The user is kept as JSON plus a few separate keys in the
 * preferences store, and read back from that JSON. Usage events pass through trackEvent to a
 * replaceable reporter, which by default forwards to a sink registered separately. Errors from
 * that reporter and errors nobody caught both end in captureException.
 */
#include "environment/environment.h"

#include "constants/platform_values.h"
#include "platform/crash_reporter.h"
#include "platform/platform_registry.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/diagnostics/unhandled_error.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <stdexcept>

namespace tarvolo {

namespace {
// A function-local static is built on first use, so a sink can register while libraries are still
// loading, whatever order their static objects are initialised in.
Environment::EventReporter &defaultEventReporterSlot() {
  static Environment::EventReporter reporter;
  return reporter;
}

// Every usage event goes to the default sink: the backend's activity log
// (ActivityEventReporter registers itself when the library is loaded).
void defaultReporter(const QString &name, const Json &properties) {
  // Until a sink is registered, events are dropped silently.
  if (const auto &reporter = defaultEventReporterSlot()) reporter(name, properties);
}
}  // namespace

void Environment::setDefaultEventReporter(EventReporter reporter) { defaultEventReporterSlot() = std::move(reporter); }

Environment &Environment::instance() {
  static Environment env;
  return env;
}

Environment::Environment() : events_(std::make_unique<EnvironmentEvents>()), reporter_(&defaultReporter) {
  // Errors nobody caught (fireAndForget, event handlers) go to the crash reporter.
  setUnhandledErrorSink([](const std::exception_ptr &error, const QString &stackTrace) {
    // instance() is looked up when an error arrives, not now: calling it while this constructor
    // runs would re-enter the initialisation of the same static.
    Environment::instance().captureException(error, stackTrace);
  });
}

QCoro::Task<> Environment::init() {
  if (initialized_) co_return;
  auto &registry = platform::PlatformRegistry::instance();
  auto store = registry.get<platform::PreferencesStore>();
  if (!store) throw std::runtime_error("Preferences store is not available");
  prefs_ = store;
  auto info = registry.get<platform::PackageInfoProvider>();
  if (!info) throw std::runtime_error("Package information is not available");
  packageInfo_ = info->packageInfo();
  // Set last, so a throw above leaves the environment uninitialised and the next init() starts
  // over.
  initialized_ = true;
}

void Environment::requireInitialized() const {
  if (!initialized_) throw StateError(kNotInitialized);
}

platform::PreferencesStore &Environment::prefs() const {
  requireInitialized();
  return *prefs_;
}

std::shared_ptr<platform::PreferencesStore> Environment::sharedPrefs() const {
  requireInitialized();
  return prefs_;
}

platform::PackageInfo Environment::packageInfo() const {
  requireInitialized();
  return *packageInfo_;
}

// The first write that fails ends the rest and is only logged, so the caller is not told. Keys
// written before it keep their new values.
QCoro::Task<> Environment::saveUser(User user) {
  try {
    auto &store = prefs();
    auto write = [&](const char *key, const QString &value) {
      if (!store.setString(QString::fromLatin1(key), value))
        throw std::runtime_error(std::string("could not write ") + key);
    };
    write("user", QString::fromStdString(user.toJson().dump()));
    write("user_id_nodejs", user.id);
    // The email wins over the phone number as login name. With neither, the key keeps whatever an
    // earlier user left there; the same holds for the two optional names below.
    if (user.email && !user.email->isEmpty()) {
      write("user_login_nodejs", *user.email);
    } else if (user.phoneNumber && !user.phoneNumber->isEmpty()) {
      write("user_login_nodejs", *user.phoneNumber);
    }
    if (user.displayName) write("user_name_nodejs", *user.displayName);
    if (user.username) write("unique_username_nodejs", *user.username);
  } catch (const std::exception &e) {
    logger().error(QStringLiteral("Failed to save user data: "), QString::fromUtf8(e.what()));
  }
  // Nothing is awaited here; this statement is what makes the function a coroutine, as its return
  // type requires.
  co_return;
}

// No stored user and an unreadable one both give nullopt, but only the second is logged.
std::optional<User> Environment::getLocalUser() {
  try {
    auto json = getStoredUserJson();
    if (!json) return std::nullopt;
    return User::fromJson(*json);
  } catch (const std::exception &e) {
    logger().error(QStringLiteral("Failed to get local user data: "), QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

std::optional<Json> Environment::getStoredUserJson() const {
  auto text = prefs().getString(QStringLiteral("user"));
  if (!text) return std::nullopt;
  Json json = Json::parse(text->toStdString());  // throws on bad JSON
  if (!json.is_object()) throw std::invalid_argument("stored user is not a JSON object");
  return json;
}

std::optional<QString> Environment::userId() const {
  return prefs().getString(QStringLiteral("user_id_nodejs"));
}

QCoro::Task<> Environment::syncCrashReportUser() {
  auto user = getLocalUser();
  if (!user) co_return;
  if (auto reporter = platform::PlatformRegistry::instance().get<platform::CrashReporter>()) {
    // The label is the email, else the phone number, else an empty string.
    platform::CrashUser scopeUser{user->id, user->email.value_or(user->phoneNumber.value_or(QString()))};
    reporter->setUser(scopeUser);
  }
}

void Environment::trackEvent(const QString &name, const std::optional<Json> &properties) {
  debugConsole(QStringLiteral("Mixpanel track: ") + name);
  Json props = Json::object();
  if (properties && properties->is_object()) props = *properties;
  bool skip = false;
  if (auto it = props.find("_skipActivityReport"); it != props.end()) {
    // Only a boolean true suppresses the report. The marker is removed in every case, so the
    // reporter does not see it.
    skip = it->is_boolean() && it->get<bool>();
    props.erase("_skipActivityReport");
  }
  // Written after the caller's properties, so a "platform" entry among them is replaced.
  props["platform"] = platform_values::kEventPlatform;
  if (skip || !reporter_) return;
  try {
    reporter_(name, Json(props));
  } catch (const std::exception &e) {
    // An exception from the reporter is captured here, so that tracking does not break the action
    // being tracked.
    captureException(e);
  }
}

void Environment::trackScreenOpen(const QString &screen, const Json &more, ScreenOpenProperties names) {
  Json properties = Json::object();
  properties["screen"] = screen.toStdString();
  if (names == ScreenOpenProperties::withAnalyticsNames) {
    properties["matomoName"] = screen.toStdString();
    properties["matomoAction"] = "";
  }
  if (more.is_object()) {
    // Runs last so the caller's entries win: a "matomoName" in `more` replaces the screen name set
    // above.
    for (const auto &[key, value] : more.items()) properties[key] = value;
  }
  trackEvent(QStringLiteral("Screen Open"), properties);
}

void Environment::setEventReporter(EventReporter reporter) {
  // An empty std::function would make trackEvent drop everything, so it is swapped for the
  // default.
  reporter_ = reporter ? std::move(reporter) : EventReporter(&defaultReporter);
}

void Environment::captureException(const std::exception_ptr &error, const QString &stackTrace) {
  auto reporter = platform::PlatformRegistry::instance().get<platform::CrashReporter>();
  if (!reporter) return;
  // Without a stack from the caller, the one at this point is recorded.
  reporter->captureException(exceptionTypeName(error), exceptionMessage(error),
                             stackTrace.isEmpty() ? currentStackTrace(2) : stackTrace);
}

void Environment::captureException(const std::exception &error, const QString &stackTrace) {
  auto reporter = platform::PlatformRegistry::instance().get<platform::CrashReporter>();
  if (!reporter) return;
  reporter->captureException(exceptionTypeName(error), QString::fromUtf8(error.what()),
                             stackTrace.isEmpty() ? currentStackTrace(2) : stackTrace);
}

bool Environment::isDarkMode(const QWidget *context) {
  const QPalette palette = context ? context->palette() : QApplication::palette();
  // Judged by the window colour actually in use, not by a theme setting. Lightness runs from 0 to
  // 255, so 128 is the middle: a grey of 32 counts as dark, one of 240 as light.
  return palette.color(QPalette::Window).lightness() < 128;
}

QString Environment::backgroundImagePath(const QWidget *context) { return backgroundImagePathForDarkMode(isDarkMode(context)); }

QString Environment::backgroundImagePathForDarkMode(bool dark) {
  return dark ? QStringLiteral("assets/screen_background4.png") : QStringLiteral("assets/screen_background_light.png");
}

bool Environment::isWideLayout(const QWidget *context) {
  // The space the app has is its window's, not the monitor's: a narrow window
  // on a wide screen lays out narrow. Without a view, the primary screen.
  double width = 0;
  if (context && context->window()) {
    width = context->window()->width();
  } else if (QGuiApplication::primaryScreen()) {
    width = QGuiApplication::primaryScreen()->availableGeometry().width();
  }
  // With neither a window nor a screen the width stays 0, which gives the narrow layout. Exactly
  // 800 is narrow too.
  return isWideLayoutWidth(width);
}

// The event channel, the registered default sink and the unhandled-error sink survive this; only
// the state listed here goes back.
void Environment::resetForTesting() {
  prefs_.reset();
  packageInfo_.reset();
  initialized_ = false;
  reporter_ = &defaultReporter;
  logger().setSink({});
}

}  // namespace tarvolo
