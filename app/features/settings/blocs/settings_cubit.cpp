#include "features/settings/blocs/settings_cubit.h"

#include "config/api_config.h"
#include "app_services/user/my_user_cubit.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "services/auth/auth_service.h"
#include "services/user/user_service.h"
#include "services/session/clear_user_data.h"
#include "state/guarded_call.h"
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
      {QString::fromUtf8(kCompanies), Json(0)},          {QString::fromUtf8(kStrategies), Json(0)},
      {QString::fromUtf8(kFilterOptions), Json("")},     {QString::fromUtf8(kPrivacyPolicy), Json("")},
      {QString::fromUtf8(kSignOut), Json(nullptr)},      {QString::fromUtf8(kDeleteAccount), Json(nullptr)},
  };
}

void SettingsCubit::fillCounts(const User &user) {
  for (SettingsMenuItem &item : items_) {
    if (item.title == QString::fromUtf8(kCompanies)) item.value = qint64(user.watchlist.size());
    if (item.title == QString::fromUtf8(kStrategies)) item.value = qint64(user.enabledStrategies().size());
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
  emit(SettingsLoaded{stored ? stored->toJson() : Json::object(), items_});
  return stored.has_value();
}

void SettingsCubit::load() {
  emit(SettingsLoading{});
  const bool hadStoredUser = showStoredUser();
  fireAndForget(refresh(hadStoredUser));
}

QCoro::Task<> SettingsCubit::refresh(bool hadStoredUser) {
  const auto keepStoredOrFail = [this, hadStoredUser](const std::exception_ptr &failure) {
    if (hadStoredUser) {
      // The stored user's rows stay, while one is stored.
      if (Environment::instance().getLocalUser()) (void)showStoredUser();
    } else {
      emit(SettingsError{exceptionMessage(failure)});
    }
  };
  const std::optional<User> fresh = co_await guardedCall(this, users_.getProfile(), keepStoredOrFail);
  if (!fresh) co_return;  // failed, or the screen has gone: a late answer changes nothing
  fireAndForget(Environment::instance().saveUser(*fresh));
  if (myUser_) myUser_->setUser(*fresh);
  fillCounts(*fresh);
  emit(SettingsLoaded{fresh->toJson(), items_});
}

void SettingsCubit::failSession(const QString &logLine, const QString &message, const std::exception_ptr &failure) {
  Environment::instance().logger().error(logLine, exceptionMessage(failure));
  emit(SettingsError{message});
}

void SettingsCubit::endSession() {
  if (myUser_) myUser_->clear();
  if (host_) host_->showSignIn();
}

QCoro::Task<> SettingsCubit::signOut() {
  const auto failed = [this](const std::exception_ptr &failure) {
    failSession(QStringLiteral("Error signing out: "), QStringLiteral("Failed to sign out"), failure);
  };
  const bool signedOut = co_await guardedCall(this, signOutAndForget(auth_), failed);
  if (signedOut) endSession();
}

QCoro::Task<> SettingsCubit::deleteAccount() {
  if (!host_) co_return;  // nobody to ask
  CubitGuard<SettingsCubit> guard(this);
  const bool confirmed = co_await host_->confirmAccountDeletion();
  if (!confirmed || !guard.alive()) co_return;  // the first question stays open
  const auto failed = [this](const std::exception_ptr &failure) {
    failSession(QStringLiteral("Error deleting account: "), QStringLiteral("Failed to delete account"), failure);
  };
  const bool deleted = co_await guardedCall(this, deleteAndForget(users_), failed);
  if (deleted) endSession();
}

QCoro::Task<> SettingsCubit::openPrivacyPolicy() {
  const QString address = AppConfig::webBase() + QStringLiteral("/privacy-policy");
  auto opener = platform::PlatformRegistry::instance().get<platform::UrlOpener>();
  if (!opener || !opener->open(QUrl(address))) throw std::runtime_error(("Could not launch " + address).toStdString());
  co_return;
}

}  // namespace tarvolo
