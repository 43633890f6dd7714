#pragma once

#include "services/session/sign_in_result.h"

#include <QCoro/QCoroTask>

namespace tarvolo {

struct User;

// The one writer of the stored session: the session token entry of the
// secure store and the preferences "user_id_nodejs" and "last_login_method"
// (with the other stored-user keys of a loaded profile). Both sign-in paths,
// the profile load, sign-out and the clearing of a rejected or deleted
// account go through it. (Environment::saveUser, which stores the user
// record, keeps the record's keys beside it as it always has.)
class SessionStore {
 public:
  static SessionStore &instance();

  // Stores the session of a completed sign-in: the session token (awaited),
  // then "user_id_nodejs" when the user has an id, then "last_login_method".
  // A result without a session token stores nothing and throws
  // std::invalid_argument (callers check SignInResult::sessionToken first);
  // a failing token write throws and stores nothing else.
  QCoro::Task<> begin(SignInResult result, LoginMethod method);
  // "last_login_method" alone: a code was sent for a phone sign-in.
  void rememberLoginMethod(LoginMethod method);
  // The stored-user keys of a loaded profile: "user_id_nodejs", then
  // "user_login_nodejs" (the e-mail, else the phone number, when either is
  // there), "user_name_nodejs" and "unique_username_nodejs" when present.
  // Throws when a write fails; writes already made stay.
  void rememberProfile(const User &user);
  // The local part of sign-out: removes the session token and
  // "user_id_nodejs". Both are tried; a failing step is logged ("Sign-out
  // step failed: ") and reported. True when both ran.
  QCoro::Task<bool> forgetSignIn();
  // Clears the whole stored session: the realtime token cache, then one after
  // the other "user", "user_id_nodejs", "user_login_nodejs",
  // "user_name_nodejs", "unique_username_nodejs", the session token and
  // "last_login_method". The first failure stops the sequence (later entries
  // stay) and is logged as "Failed to clear user data: " + the error; never
  // fails.
  QCoro::Task<> end();

 private:
  SessionStore() = default;
};

}  // namespace tarvolo
