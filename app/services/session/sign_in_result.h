#pragma once

#include "models/user/user_model.h"

#include <QString>

#include <optional>

namespace tarvolo {

// How a user signed in; stored as "last_login_method".
enum class LoginMethod { google, phone };

// Its stored name: "google" or "phone".
QString loginMethodName(LoginMethod method);

// What a successful sign-in answer ("/auth/social", "/auth/phone-verification")
// yields: the account, the session token the backend issued, the refresh
// token (the token itself when the answer has none) and whether the account
// was created by this sign-in.
struct SignInResult {
  User user;
  std::optional<QString> token;
  std::optional<QString> refreshToken;
  bool isNewUser = false;

  // The token when it is non-blank text: a sign-in without one has started
  // no session.
  std::optional<QString> sessionToken() const;

  bool operator==(const SignInResult &) const = default;
};

}  // namespace tarvolo
