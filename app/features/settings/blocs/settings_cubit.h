#pragma once

#include "state/safe_cubit.h"
#include "features/settings/blocs/settings_host.h"
#include "features/settings/blocs/settings_state.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <exception>

namespace tarvolo {

class AuthService;
class MyUserCubit;
class UserService;

// The settings screen's state holder: the rows built from the stored user at
// once and refreshed from the backend, sign-out and account deletion. It asks
// its host (the screen) for the second deletion question and the way to the
// sign-in; without a host it asks nothing and goes nowhere.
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

  // The screen that answers the holder's questions; it outlives the holder
  // or closes it before it goes.
  void setHost(SettingsHost *host) { host_ = host; }

  // Rows from the stored user, then refreshed from the backend without waiting.
  void load();
  // Signs out (whatever the backend answers), wipes the stored session and
  // has the host show the sign-in.
  QCoro::Task<> signOut();
  // Asks the host the second question and deletes the account.
  QCoro::Task<> deleteAccount();
  // Opens the web site's "/privacy-policy"; fails with "Could not launch " + the address.
  QCoro::Task<> openPrivacyPolicy();

  // The rows with the counts of `user` written in.
  void fillCounts(const User &user);

 private:
  QCoro::Task<> refresh(bool hadStoredUser);
  bool showStoredUser();  // the rows of the stored user (none: no counts); whether one was stored
  void endSession();
  static LoadFailure sessionFailure(const QString &logLine, const QString &message);
  static constexpr int kProfileLane = 0;

  AuthService &auth_;
  UserService &users_;
  QPointer<MyUserCubit> myUser_;
  SettingsHost *host_ = nullptr;
  QList<SettingsMenuItem> items_;
};

}  // namespace tarvolo
