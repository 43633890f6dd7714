/*
 * Runs the account operations as coroutines that send one request each through the shared
 * ApiClient. A reader turns the answer into a User, a JSON object or a plain true, and list
 * operations then pull their texts out of that object. Whatever is thrown on the way, by the
 * request, a reader or the list parsing, is held in `failure` and leaves through translate, so
 * callers meet a single exception type. Apart from getProfile, which also updates the session
 * store, the operations leave no local trace of their result.
 */
#include "services/user/user_service.h"

#include "services/api/api_client.h"
#include "services/session/session_store.h"
#include "environment/environment.h"

#include <exception>
#include <stdexcept>

namespace tarvolo {

namespace {

// The backend's failure keeps its message (and code and status); any other
// failure becomes the operation's fixed text.
UserServiceException translate(const std::exception_ptr &error, const char *fixedText) {
  // Rethrowing is how the held exception's type is found, so `error` must not be null. An
  // ApiException with status 401 keeps that status, and isUnauthorized() still recognises it
  // afterwards. A std::invalid_argument from textList matches neither typed handler, so its
  // technical text is replaced by `fixedText`.
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return UserServiceException(e.message(), e.code(), e.statusCode());
  } catch (const UserServiceException &e) {
    return e;
  } catch (...) {
    return UserServiceException(QString::fromUtf8(fixedText));
  }
}

// Returns the same object it was given, so the reference is valid no longer than the argument.
const Json &requireObject(const Json &data) {
  if (!data.is_object()) throw std::invalid_argument("data is not an object");
  return data;
}

// A list member of texts; missing or null gives an empty list.
QStringList textList(const Json &object, const char *key) {
  QStringList list;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return list;
  // Parsing is all or nothing: ["A", "B"] gives two texts, but ["A", 5] throws instead of
  // returning the part that could be read.
  if (!it->is_array()) throw std::invalid_argument(std::string("\"") + key + "\" is not a list");
  for (const Json &element : *it) {
    if (!element.is_string()) throw std::invalid_argument(std::string("\"") + key + "\" holds a non-text element");
    list.append(QString::fromStdString(element.get<std::string>()));
  }
  return list;
}

auto readUser = [](const Json &data) { return User::fromJson(data); };
// The lambda's return type is deduced as a value, so the caller gets its own copy and not a
// reference into the client's data.
auto readObject = [](const Json &data) { return requireObject(data); };

}  // namespace

// --- UserServiceException ----------------------------------------------------

UserServiceException::UserServiceException(QString message, std::optional<QString> code,
                                           std::optional<int> statusCode)
    : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()),
      message_(std::move(message)),
      code_(std::move(code)),
      statusCode_(statusCode) {}

QString UserServiceException::toString() const { return QStringLiteral("Exception: ") + message_; }

// An absent status or code compares unequal, so a failure that carries neither gives false. The
// code must match exactly, including its upper case.
bool UserServiceException::isUnauthorized() const {
  // By status and code only: a message may hold "401" by chance (a trace id).
  return statusCode_ == 401 || code_ == QLatin1String("UNAUTHORIZED");
}

// --- UserService -------------------------------------------------------------

UserService &UserService::instance() {
  // Created on the first call and kept until the program ends, which lets a suspended operation go
  // on using client_ through `this`.
  static UserService service(ApiClient::instance());
  return service;
}

QCoro::Task<User> UserService::getProfile() {
  std::exception_ptr failure;
  try {
    User user = co_await client_.get(QStringLiteral("/users/profile"), readUser);
    // Inside the try on purpose of order: the profile is stored before the caller resumes, and an
    // exception from storing it fails the whole call.
    SessionStore::instance().rememberProfile(user);
    co_return user;
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not get user data");
}

QCoro::Task<User> UserService::getUserById(QString userId) {
  std::exception_ptr failure;
  try {
    co_return co_await client_.get(QStringLiteral("/users/") + ApiClient::pathSegment(userId), readUser);
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not get user data");
}

QCoro::Task<User> UserService::updateProfile(Json fields) {
  std::exception_ptr failure;
  try {
    co_return co_await client_.put(QStringLiteral("/users/me"), readUser, std::move(fields));
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not update profile");
}

QCoro::Task<bool> UserService::deleteAccount() {
  std::exception_ptr failure;
  try {
    // The answer's content is ignored, so the result is true or an exception, never false.
    auto readDone = [](const Json &) { return true; };
    co_return co_await client_.del(QStringLiteral("/users/profile"), readDone);
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not delete account");
}

QCoro::Task<QStringList> UserService::addToWatchlist(QString ticker) {
  std::exception_ptr failure;
  try {
    Json body = Json::object();
    body["ticker"] = ticker.toStdString();
    const Json data = co_await client_.post(QStringLiteral("/users/me/watchlist"), readObject, std::move(body));
    // The result is the list in the backend's answer, not a locally extended one. An answer
    // without "watchlist" reads as an empty list.
    co_return textList(data, "watchlist");
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not add to watchlist");
}

QCoro::Task<QStringList> UserService::removeFromWatchlist(QString ticker) {
  std::exception_ptr failure;
  try {
    const Json data =
        co_await client_.del(QStringLiteral("/users/me/watchlist/") + ApiClient::pathSegment(ticker), readObject);
    // As with adding, the list comes from the answer, so callers can replace their own copy with
    // it.
    co_return textList(data, "watchlist");
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not remove from watchlist");
}

QCoro::Task<QStringList> UserService::getStrategies() {
  std::exception_ptr failure;
  try {
    const Json data = co_await client_.get(QStringLiteral("/users/profile/strategies"), readObject);
    co_return textList(data, "strategies");
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not get user strategies");
}

QCoro::Task<QStringList> UserService::updateStrategies(QStringList strategyIds) {
  std::exception_ptr failure;
  try {
    // Starts as an array because a default Json is null: with no ids the request then carries an
    // empty list.
    Json ids = Json::array();
    for (const QString &id : strategyIds) ids.push_back(id.toStdString());
    Json body = Json::object();
    body["strategies"] = std::move(ids);
    const Json data = co_await client_.put(QStringLiteral("/users/profile/strategies"), readObject, std::move(body));
    co_return textList(data, "strategies");
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not update user strategies");
}

namespace {

// The request body of updateDeviceInfo.
Json deviceBody(const std::optional<QString> &pushToken, const Json &deviceInfo, const QString &nativeAuthStatus,
                bool pushAllowed) {
  Json body = Json::object();
  body["pushAllowed"] = pushAllowed;
  if (pushToken) body["token"] = pushToken->toStdString();
  // Members of `deviceInfo` overwrite those set so far: its "token" would replace `pushToken`. The
  // two arguments written afterwards win over members of the same name. Anything but an object,
  // null included, adds nothing.
  if (deviceInfo.is_object()) {
    for (const auto &[key, value] : deviceInfo.items()) body[key] = value;
  }
  body["pushAllowed"] = pushAllowed;  // keeps its first place
  body.erase("nativeAuthStatus");     // always the last member
  body["nativeAuthStatus"] = nativeAuthStatus.toStdString();
  return body;
}

}  // namespace

QCoro::Task<bool> UserService::updateDeviceInfo(std::optional<QString> pushToken, Json deviceInfo,
                                                QString nativeAuthStatus, bool pushAllowed) {
  std::exception_ptr failure;
  try {
    Json body = deviceBody(pushToken, deviceInfo, nativeAuthStatus, pushAllowed);
    // Logs only that a request is being sent; the push token and device details stay out of this
    // line.
    Environment::instance().logger().debug(QStringLiteral("=== SENDING DEVICE DATA TO BACKEND ==="));
    // The value is dropped, but readObject still makes an answer that is not an object fail the
    // call.
    co_await client_.post(QStringLiteral("/users/me/devices"), readObject, std::move(body));
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  throw translate(failure, "Could not update device info");
}

// A failure that is not a UserServiceException, such as a plain std::runtime_error, gives
// `otherwise`, so its technical text is not shown. `error` must not be null.
QString userServiceMessage(const std::exception_ptr &error, const QString &otherwise) {
  try {
    std::rethrow_exception(error);
  } catch (const UserServiceException &e) {
    return e.message();
  } catch (...) {
    return otherwise;
  }
}

}  // namespace tarvolo
