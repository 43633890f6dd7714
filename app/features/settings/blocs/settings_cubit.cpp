#include "features/settings/blocs/settings_cubit.h"

#include "config/api_config.h"
#include "navigation/navigation.h"
#include "features/user/blocs/my_user_cubit.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "services/auth/auth_service.h"
#include "services/user/user_service.h"
#include "services/session/clear_user_data.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"
#include "widgets/dialogs/confirm_dialog.h"

#include <QDialog>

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

void SettingsCubit::handToCurrentUser(const QPointer<QWidget> &context, std::optional<User> user) {
  if (context && myUser_) myUser_->emit(std::move(user));
}

void SettingsCubit::load(QWidget *context) {
  emit(SettingsLoading{});
  const std::optional<User> stored = Environment::instance().getLocalUser();
  if (stored) {
    fillCounts(*stored);
    emit(SettingsLoaded{stored->toJson(), items_});
  } else {
    emit(SettingsLoaded{Json::object(), items_});
  }
  fireAndForget(refresh(QPointer<QWidget>(context), stored.has_value()));
}

QCoro::Task<> SettingsCubit::refresh(QPointer<QWidget> context, bool hadStoredUser) {
  CubitGuard<SettingsCubit> guard(this);
  std::optional<User> fresh;
  std::exception_ptr failure;
  try {
    fresh = co_await users_.getProfile();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;  // the screen has gone: a late answer changes nothing
  if (fresh) {
    fireAndForget(Environment::instance().saveUser(*fresh));
    handToCurrentUser(context, fresh);
    fillCounts(*fresh);
    emit(SettingsLoaded{fresh->toJson(), items_});
    co_return;
  }
  if (!hadStoredUser) {
    emit(SettingsError{exceptionMessage(failure)});
    co_return;
  }
  // The stored user's rows stay.
  if (const std::optional<User> stored = Environment::instance().getLocalUser()) {
    fillCounts(*stored);
    emit(SettingsLoaded{stored->toJson(), items_});
  }
}

QCoro::Task<> SettingsCubit::signOut(QWidget *context) {
  QPointer<QWidget> screen(context);
  CubitGuard<SettingsCubit> guard(this);
  std::exception_ptr failure;
  try {
    co_await auth_.logout();  // a backend failure is reported there on its own
    co_await clearUserData();
    handToCurrentUser(screen, std::nullopt);
    if (screen) Navigation::current().go(QStringLiteral("/login"));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  Environment::instance().logger().error(QStringLiteral("Error signing out: "), exceptionMessage(failure));
  if (guard.alive()) emit(SettingsError{QStringLiteral("Failed to sign out")});
}

QCoro::Task<> SettingsCubit::deleteAccount(QWidget *dialogContext) {
  QPointer<QWidget> context(dialogContext);
  CubitGuard<SettingsCubit> guard(this);
  ConfirmDialogContent second;
  second.objectName = QStringLiteral("delete-account-final-dialog");
  second.title = QStringLiteral("Delete Account");
  second.text = QStringLiteral("Are you sure you want to delete your account? This action cannot be undone.");
  second.cancelLabel = QStringLiteral("Cancel");
  second.confirmLabel = QStringLiteral("Delete");
  second.destructive = true;
  second.cancelIsDefault = true;
  const bool confirmed = co_await showConfirmDialog(dialogContext, second);
  if (!confirmed) co_return;  // the first dialog stays open
  std::exception_ptr failure;
  try {
    co_await users_.deleteAccount();
    co_await clearUserData();
    handToCurrentUser(context, std::nullopt);
    if (context) {
      // The question is answered: the first dialog goes with the account.
      if (auto *dialog = qobject_cast<QDialog *>(context.data())) dialog->accept();
      Navigation::current().go(QStringLiteral("/login"));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  Environment::instance().logger().error(QStringLiteral("Error deleting account: "), exceptionMessage(failure));
  if (guard.alive()) emit(SettingsError{QStringLiteral("Failed to delete account")});
}

QCoro::Task<> SettingsCubit::openPrivacyPolicy() {
  const QString address = AppConfig::webBase() + QStringLiteral("/privacy-policy");
  auto opener = platform::PlatformRegistry::instance().get<platform::UrlOpener>();
  if (!opener || !opener->open(QUrl(address))) throw std::runtime_error(("Could not launch " + address).toStdString());
  co_return;
}

}  // namespace tarvolo
