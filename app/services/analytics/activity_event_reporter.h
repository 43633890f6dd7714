#pragma once

#include "models/common/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <exception>

namespace tarvolo {

class ApiClient;
class ApiException;

// Sends usage events to the main backend's "/activity/events". The only sink
// of usage events: Environment::trackEvent hands every event here. Nothing is
// queued or retried later: an event without a session, or whose sending
// fails, is lost. Never fails towards the caller.
class ActivityEventReporter {
 public:
  static constexpr const char kEndpoint[] = "/activity/events";

  // The process-wide reporter over the shared ApiClient.
  static ActivityEventReporter &instance();

  explicit ActivityEventReporter(ApiClient &client);

  // One attempt: skipped (with a console line) without a session token,
  // otherwise {"event", "occurredAt", "properties"} is posted. Completes when
  // the attempt is over.
  QCoro::Task<> report(QString name, Json properties = Json::object());

  // Starts `report` without waiting for it.
  void reportInBackground(const QString &name, const Json &properties);

  // The properties made fit for the body: entries whose value is null are
  // dropped, everything else is kept in order.
  static Json sanitizeProperties(const Json &properties);
  // The same for Qt values, in the given order: invalid or null values are
  // dropped, numbers, booleans and texts kept, dates and times become their
  // ISO-8601 text, lists and maps their JSON form; a value with no JSON form
  // (a list holding a date, an object) becomes its text form.
  static Json sanitizeProperties(const QList<QPair<QString, QVariant>> &properties);

  static bool isAuthError(const ApiException &error);
  // Hands a failure to the crash reporter, tagged as this reporter's.
  static void reportFailure(const std::exception_ptr &error, const QString &stackTrace);

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
