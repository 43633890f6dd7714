/*
 * Writes and removes the stored session, which is split between the secure store (the token,
 * awaited) and the preferences (written synchronously). The preference helpers turn a refused
 * write or removal into an exception, and the callers differ in what they do with it: begin() and
 * rememberProfile() let it out, forgetSignIn() logs it and goes on, end() stops there and logs it.
 * Nothing is rolled back, so the order of the steps decides what a failure leaves behind.
 */
#include "services/session/session_store.h"

#include "environment/environment.h"
#include "models/user/user_model.h"
#include "services/api/api_client.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace tarvolo {

namespace {

constexpr char kUserIdKey[] = "user_id_nodejs";
constexpr char kLastLoginMethodKey[] = "last_login_method";

void writeSessionPreference(const char *key, const QString &value) {
  if (!Environment::instance().prefs().setString(QString::fromLatin1(key), value))
    throw std::runtime_error(std::string("could not write \"") + key + "\"");
}

void removeSessionPreference(const char *key) {
  auto &prefs = Environment::instance().prefs();  // throws before init
  const QString name = QString::fromLatin1(key);
  // Removing an absent key is no failure, whatever the store answers for it.
  if (!prefs.remove(name) && prefs.containsKey(name))
    throw std::runtime_error(std::string("could not remove \"") + key + "\"");
}

}  // namespace

SessionStore &SessionStore::instance() {
  static SessionStore store;
  return store;
}

QCoro::Task<> SessionStore::begin(SignInResult result, LoginMethod method) {
  const std::optional<QString> token = result.sessionToken();
  if (!token) throw std::invalid_argument("A sign-in without a session token starts no session");
  co_await SecureStorageTokenStorage::instance().saveToken(*token);
  // An empty id skips the write and leaves the key as it was.
  if (!result.user.id.isEmpty()) writeSessionPreference(kUserIdKey, result.user.id);
  writeSessionPreference(kLastLoginMethodKey, loginMethodName(method));
}

void SessionStore::rememberLoginMethod(LoginMethod method) {
  writeSessionPreference(kLastLoginMethodKey, loginMethodName(method));
}

void SessionStore::rememberProfile(const User &user) {
  writeSessionPreference(kUserIdKey, user.id);
  // The e-mail wins when both are present; with neither, the key is not touched.
  if (user.email) {
    writeSessionPreference("user_login_nodejs", *user.email);
  } else if (user.phoneNumber) {
    writeSessionPreference("user_login_nodejs", *user.phoneNumber);
  }
  if (user.displayName) writeSessionPreference("user_name_nodejs", *user.displayName);
  if (user.username) writeSessionPreference("unique_username_nodejs", *user.username);
}

QCoro::Task<bool> SessionStore::forgetSignIn() {
  bool complete = true;
  auto failed = [&complete](const std::exception_ptr &error) {
    complete = false;
    auto &env = Environment::instance();
    env.logger().error(QStringLiteral("Sign-out step failed: "), exceptionMessage(error));
    env.captureException(error, QString());
  };
  std::exception_ptr error;
  try {
    co_await SecureStorageTokenStorage::instance().deleteToken();
  } catch (...) {
    error = std::current_exception();
  }
  if (error) failed(error);
  // Reset, or a failed token removal would be reported a second time as a failure of the next
  // step.
  error = nullptr;
  try {
    removeSessionPreference(kUserIdKey);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) failed(error);
  co_return complete;
}

QCoro::Task<> SessionStore::end() {
  ApiClient::instance().clearRealtimeToken();
  QString failure;
  try {
    for (const char *key : {"user", kUserIdKey, "user_login_nodejs", "user_name_nodejs", "unique_username_nodejs"}) {
      removeSessionPreference(key);
    }
    co_await SecureStorageTokenStorage::instance().deleteToken();
    // Comes last, so it survives any earlier failure: if deleteToken() throws, the five user keys
    // are gone but the login method stays.
    removeSessionPreference(kLastLoginMethodKey);
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  // Null means that nothing failed. Testing for empty instead would hide an exception whose
  // message is empty.
  if (!failure.isNull()) Environment::instance().logger().error(QStringLiteral("Failed to clear user data: "), failure);
}

}  // namespace tarvolo
