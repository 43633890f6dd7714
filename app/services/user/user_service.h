#pragma once

#include "models/common/json.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tarvolo {

class ApiClient;

// Failure of a UserService operation. Its text is the backend's or the
// client's message (or the operation's fixed text); it also carries the
// client's code and HTTP status when the backend call failed, so that a
// rejected session (status 401, code "UNAUTHORIZED") can be recognised
// without reading the text. Text form: "Exception: " + message.
class UserServiceException : public std::runtime_error {
 public:
  explicit UserServiceException(QString message, std::optional<QString> code = std::nullopt,
                                std::optional<int> statusCode = std::nullopt);

  const QString &message() const { return message_; }
  const std::optional<QString> &code() const { return code_; }
  const std::optional<int> &statusCode() const { return statusCode_; }
  QString toString() const;

  // Status 401 or code "UNAUTHORIZED"; the message text takes no part.
  bool isUnauthorized() const;

 private:
  QString message_;
  std::optional<QString> code_;
  std::optional<int> statusCode_;
};

// What a screen may say of a failed user-service call: the service's message
// ("Could not get user data", the client's "No internet connection"), never
// an exception's text form; `otherwise` for any other failure.
QString userServiceMessage(const std::exception_ptr &error, const QString &otherwise);

// The signed-in user's own account on the main backend: profile, another
// user's public profile, edits, deletion, watchlist, chosen strategies and
// the device registration for push messages. Every failure is a
// UserServiceException.
class UserService {
 public:
  static UserService &instance();

  // GET "/users/profile"; stores the user's id, login, name and username.
  QCoro::Task<User> getProfile();
  // GET "/users/" + id.
  QCoro::Task<User> getUserById(QString userId);
  // PUT "/users/me" with the caller's fields.
  QCoro::Task<User> updateProfile(Json fields);
  // DELETE "/users/profile"; true whatever "data" holds.
  QCoro::Task<bool> deleteAccount();
  QCoro::Task<QStringList> addToWatchlist(QString ticker);
  QCoro::Task<QStringList> removeFromWatchlist(QString ticker);
  QCoro::Task<QStringList> getStrategies();
  QCoro::Task<QStringList> updateStrategies(QStringList strategyIds);
  // POST "/users/me/devices": "pushAllowed" first, "token" when given, the
  // device-information members in their order, "nativeAuthStatus" last.
  QCoro::Task<bool> updateDeviceInfo(std::optional<QString> pushToken, Json deviceInfo, QString nativeAuthStatus,
                                     bool pushAllowed);

 private:
  explicit UserService(ApiClient &client) : client_(client) {}
  ApiClient &client_;
};

}  // namespace tarvolo
