#include "features/settings/blocs/settings_cubit.h"

#include "utils/formatting/number_format.h"
#include "config/api_config.h"
#include "app_services/user/my_user_cubit.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "services/auth/auth_service.h"
#include "services/user/user_service.h"
#include "services/session/clear_user_data.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <stdexcept>

namespace tarvolo {

SettingsCubit::SettingsCubit(MyUserCubit *myUser, QObject *parent)
    : SettingsCubit(AuthService::instance(), UserService::instance(), myUser, parent) {}

SettingsCubit::SettingsCubit(AuthService &auth, UserService &users, MyUserCubit *myUser, QObject *parent)
    : SafeCubit<SettingsState>(SettingsInitial{}, parent), auth_(auth), users_(users), myUser_(myUser) {
  items_ = {
      {QString::fromUtf8(kCompanies), QStringLiteral("0")}, {QString::fromUtf8(kStrategies), QStringLiteral("0")},
      {QString::fromUtf8(kFilterOptions), QString()},      {QString::fromUtf8(kPrivacyPolicy), QString()},
      {QString::fromUtf8(kSignOut), std::nullopt},         {QString::fromUtf8(kDeleteAccount), std::nullopt},
  };
}

void SettingsCubit::fillCounts(const User &user) {
  for (SettingsMenuItem &item : items_) {
    if (item.title == QString::fromUtf8(kCompanies)) item.value = formatCount(double(user.watchlist.size()));
    if (item.title == QString::fromUtf8(kStrategies)) item.value = formatCount(double(user.enabledStrategies().size()));
  }
}

namespace {

// The session's end on the backend and here; neither touches the holder, so
// both run on when the screen goes meanwhile.
QCoro::Task<> signOutAndForget(AuthService &auth) {
  co_await auth.logout();  // a backend failure is reported there on its own
  co_await clearUserData();
}

QCoro::Task<> deleteAndForget(UserService &users) {
  co_await users.deleteAccount();
  co_await clearUserData();
}

}  // namespace

bool SettingsCubit::showStoredUser() {
  const std::optional<User> stored = Environment::instance().getLocalUser();
  if (stored) fillCounts(*stored);
  emit(SettingsLoaded{stored, items_});
  return stored.has_value();
}

void SettingsCubit::load() {
  emit(SettingsLoading{});
  const bool hadStoredUser = showStoredUser();
  fireAndForget(refresh(hadStoredUser));
}

namespace {

// The user service's message ("No internet connection", "Could not get user
// data") is what the settings show after "Error: "; never an exception's text.
QString settingsFailureText(const LoadError &failure) { return userServiceMessage(failure.error, failure.userText); }

}  // namespace

QCoro::Task<> SettingsCubit::refresh(bool hadStoredUser) {
  const auto keepStoredOrFail = [this, hadStoredUser](const LoadError &failure) {
    if (hadStoredUser) {
      // The stored user's rows stay, while one is stored.
      if (Environment::instance().getLocalUser()) (void)showStoredUser();
    } else {
      emit(SettingsError{settingsFailureText(failure)});
    }
  };
  const auto start = [this] { return users_.getProfile(); };
  // A late answer (the screen has gone) changes nothing.
  const auto apply = [this](User fresh) {
    fireAndForget(Environment::instance().saveUser(fresh));
    if (myUser_) myUser_->setUser(fresh);
    fillCounts(fresh);
    emit(SettingsLoaded{fresh, items_});
  };
  LoadFailure how;
  how.logLine = QStringLiteral("Error refreshing the profile: ");
  how.report = false;  // the stored rows or the error text tell the user
  co_await loadOn(kProfileLane, start, apply, keepStoredOrFail, how);
}

LoadFailure SettingsCubit::sessionFailure(const QString &logLine, const QString &message) {
  LoadFailure how;
  how.logLine = logLine;
  how.userText = message;
  how.report = false;  // the error lines of the Part; nothing goes to the crash reporter
  return how;
}

void SettingsCubit::endSession() {
  if (myUser_) myUser_->clear();
  if (host_) host_->showSignIn();
}

QCoro::Task<> SettingsCubit::signOut() {
  // The session ends here and on the backend even when the screen goes
  // meanwhile: the work runs outside the holder's stop.
  const auto start = runsToTheEnd([this] { return signOutAndForget(auth_); });
  const auto done = [this] { endSession(); };
  const auto failed = [this](const LoadError &failure) { emit(SettingsError{failure.userText}); };
  const LoadFailure how = sessionFailure(QStringLiteral("Error signing out: "), QStringLiteral("Failed to sign out"));
  co_await callDetached(start, done, failed, how);
}

QCoro::Task<> SettingsCubit::deleteAccount() {
  if (!host_) co_return;  // nobody to ask
  CubitGuard<SettingsCubit> guard(this);
  const bool confirmed = co_await host_->confirmAccountDeletion();
  if (!confirmed || !guard.alive()) co_return;  // the first question stays open
  const auto start = runsToTheEnd([this] { return deleteAndForget(users_); });
  const auto done = [this] { endSession(); };
  const auto failed = [this](const LoadError &failure) { emit(SettingsError{failure.userText}); };
  const LoadFailure how =
      sessionFailure(QStringLiteral("Error deleting account: "), QStringLiteral("Failed to delete account"));
  co_await callDetached(start, done, failed, how);
}

QCoro::Task<> SettingsCubit::openPrivacyPolicy() {
  const QString address = AppConfig::webBase() + QStringLiteral("/privacy-policy");
  auto opener = platform::PlatformRegistry::instance().get<platform::UrlOpener>();
  if (!opener || !opener->open(QUrl(address))) throw std::runtime_error(("Could not launch " + address).toStdString());
  co_return;
}

}  // namespace tarvolo
