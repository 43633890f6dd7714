#pragma once

#include "state/safe_cubit.h"
#include "features/settings/blocs/settings_state.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace tarvolo {

class AuthService;
class MyUserCubit;
class UserService;

// The settings screen's state holder: the rows built from the stored user at
// once and refreshed from the backend, sign-out and account deletion.
class SettingsCubit : public SafeCubit<SettingsState> {
 public:
  static constexpr const char kCompanies[] = "🏦 Companies";
  static constexpr const char kStrategies[] = "🎯 Strategies";
  static constexpr const char kFilterOptions[] = "🧩 Strategies Filter Options";
  static constexpr const char kPrivacyPolicy[] = "🥱 Privacy Policy";
  static constexpr const char kSignOut[] = "🚪 Sign Out";
  static constexpr const char kDeleteAccount[] = "❌ Delete Account";

  SettingsCubit(MyUserCubit *myUser, QObject *parent = nullptr);
  SettingsCubit(AuthService &auth, UserService &users, MyUserCubit *myUser, QObject *parent = nullptr);

  const QList<SettingsMenuItem> &menuItems() const { return items_; }

  // Rows from the stored user, then refreshed from the backend without waiting.
  void load(QWidget *context);
  // Signs out (whatever the backend answers), wipes the stored session and goes to "/login".
  QCoro::Task<> signOut(QWidget *context);
  // Asks a second time over `dialogContext` and deletes the account.
  QCoro::Task<> deleteAccount(QWidget *dialogContext);
  // Opens the web site's "/privacy-policy"; fails with "Could not launch " + the address.
  QCoro::Task<> openPrivacyPolicy();

  // The rows with the counts of `user` written in.
  void fillCounts(const User &user);

 private:
  QCoro::Task<> refresh(QPointer<QWidget> context, bool hadStoredUser);
  void handToCurrentUser(const QPointer<QWidget> &context, std::optional<User> user);

  AuthService &auth_;
  UserService &users_;
  QPointer<MyUserCubit> myUser_;
  QList<SettingsMenuItem> items_;
};

}  // namespace tarvolo
