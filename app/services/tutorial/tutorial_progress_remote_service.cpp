/*
 * Reads and writes the completed tutorial keys at the backend on a best-effort basis. The answers
 * are checked inside the client call, so a malformed one ends in the same handler as a failed
 * request. Failures are logged at debug level and go no further, so a caller cannot tell a failed
 * read from an empty list, or a failed write from a successful one.
 */
#include "services/tutorial/tutorial_progress_remote_service.h"

#include "models/common/json.h"
#include "services/api/api_client.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <stdexcept>

namespace tarvolo {

namespace {

void requireObjectData(const Json &data) {
  if (!data.is_object()) throw std::invalid_argument("response data is not an object");
}

// The answer of a write: an object, otherwise ignored.
bool acceptObjectData(const Json &data) {
  requireObjectData(data);
  return true;
}

void logRemoteFailure(const char *operation, const std::exception_ptr &error) {
  Environment::instance().logger().debug(
      QStringLiteral("TutorialProgressRemoteService.") + QString::fromLatin1(operation) + QStringLiteral(" error: ") +
      exceptionMessage(error));
}

}  // namespace

TutorialProgressRemoteService::TutorialProgressRemoteService() : apiClient_(&ApiClient::instance()) {}

TutorialProgressRemoteService::TutorialProgressRemoteService(ApiClient &apiClient) : apiClient_(&apiClient) {}

QCoro::Task<QStringList> TutorialProgressRemoteService::fetchCompleted() const {
  // Copied before the await, so nothing after it reads a member; the client itself must outlive
  // the task.
  ApiClient *client = apiClient_;
  try {
    auto readKeys = [](const Json &data) {
      requireObjectData(data);
      QStringList keys;
      auto it = data.find("tutorials");
      if (it == data.end() || it->is_null()) return keys;
      if (!it->is_array()) throw std::invalid_argument("\"tutorials\" is not a list");
      for (const Json &entry : *it) {
        // Unusable entries are skipped, while a wrong outer shape fails the read. Entries with the
        // keys "a", "a" and "b" and a stray number give "a", "b" in order of first appearance.
        if (!entry.is_object()) continue;
        auto key = entry.find("tutorialKey");
        if (key == entry.end() || !key->is_string()) continue;
        const QString text = QString::fromStdString(key->get<std::string>());
        if (!keys.contains(text)) keys.append(text);
      }
      return keys;
    };
    // Awaited inside the try, so that a failure is caught here instead of reaching the caller.
    co_return co_await client->get(QString::fromLatin1(kEndpoint), readKeys);
  } catch (...) {
    logRemoteFailure("fetchCompleted", std::current_exception());
  }
  // Reached only after a failure.
  co_return QStringList{};
}

QCoro::Task<> TutorialProgressRemoteService::markManyCompleted(QStringList keys) const {
  // With nothing to mark, no request is sent.
  if (keys.isEmpty()) co_return;
  ApiClient *client = apiClient_;
  try {
    Json list = Json::array();
    for (const QString &key : keys) list.push_back(key.toStdString());
    Json body = Json::object();
    body["tutorials"] = std::move(list);
    co_await client->put(QString::fromLatin1(kEndpoint), &acceptObjectData, std::move(body));
  } catch (...) {
    logRemoteFailure("markManyCompleted", std::current_exception());
  }
}

QCoro::Task<> TutorialProgressRemoteService::markCompleted(QString key) const {
  ApiClient *client = apiClient_;
  // The path is built inside the try too, so a key that cannot be encoded is logged like a failed
  // request.
  try {
    // The key is one path segment, whatever it holds.
    const QString endpoint = QString::fromLatin1(kEndpoint) + QLatin1Char('/') + ApiClient::pathSegment(key);
    co_await client->put(endpoint, &acceptObjectData);
  } catch (...) {
    logRemoteFailure("markCompleted", std::current_exception());
  }
}

}  // namespace tarvolo
