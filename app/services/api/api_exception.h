#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace tarvolo {

// Failure of a main-backend call: a code (one of the client's own or one the
// backend sent), a message and, when there was a response, its HTTP status.
class ApiException : public std::runtime_error {
 public:
  ApiException(QString code, QString message, std::optional<int> statusCode = std::nullopt);

  const QString &code() const { return code_; }
  const QString &message() const { return message_; }
  const std::optional<int> &statusCode() const { return statusCode_; }

  // "ApiException: [CODE] message", then " (HTTP status)" when a status is present.
  QString toString() const;

  static QString describe(const QString &code, const QString &message, const std::optional<int> &statusCode);

 private:
  QString code_;
  QString message_;
  std::optional<int> statusCode_;
};

// An answer that cannot be read, and would read the same way if asked for
// again: a 2xx body that is no JSON, has the wrong shape or is refused for its
// size or depth, or a redirect that is refused. The client does not retry it.
// Callers catch it as an ApiException.
class UnreadableAnswerException : public ApiException {
 public:
  using ApiException::ApiException;
};

}  // namespace tarvolo
