/*
 * Sends usage events to the backend and keeps any trouble with that away from the code being
 * tracked. An event enters through the sink registered at load time, runs as a background
 * coroutine, is dropped when nobody is signed in, and otherwise is stripped of nulls, checked and
 * posted. Qt values take another way in: one sanitizeProperties overload turns them into JSON, or
 * into text where JSON has no form for them. Errors end inside report(): auth errors on the debug
 * console, others at the crash reporter.
 */
#include "services/analytics/activity_event_reporter.h"

#include "services/api/api_failure.h"

#include "models/common/date_time.h"
#include "platform/crash_reporter.h"
#include "platform/platform_registry.h"
#include "environment/environment.h"
#include "services/api/api_client.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/logging/logger.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace tarvolo {

namespace {
// The environment's usage events go to the backend's activity log, from the
// moment the library is loaded.
[[maybe_unused]] const bool kActivityReporterIsDefaultSink = [] {
  // The lambda asks for instance() only when an event arrives, so registering at load time does
  // not yet create the reporter or touch the API client.
  Environment::setDefaultEventReporter([](const QString &name, const Json &properties) {
    ActivityEventReporter::instance().reportInBackground(name, properties);
  });
  return true;
}();
}  // namespace

namespace {

QString quotedEventName(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A date-time as ISO-8601 text: local times without a zone, UTC with "Z".
QString isoDateTimeText(const QDateTime &value) {
  const bool utc = value.timeSpec() == Qt::UTC;
  // Milliseconds times 1000 gives the microseconds asked for: 1500 ms becomes 1500000. Anything
  // finer than a millisecond is not carried over.
  return DateTime::fromMicrosecondsSinceEpoch(value.toMSecsSinceEpoch() * 1000, utc).toIso8601String();
}

bool isDateValue(const QVariant &value) {
  const int type = value.metaType().id();
  return type == QMetaType::QDateTime || type == QMetaType::QDate;
}

bool isNullValue(const QVariant &value) {
  return !value.isValid() || value.metaType().id() == QMetaType::Nullptr || value.isNull();
}

// The JSON form of a Qt value, or nothing when it has none (dates, objects,
// non-finite numbers inside a list or map).
std::optional<Json> activityJsonForm(const QVariant &value) {
  // A null inside a list or map stays as JSON null; only top-level nulls are dropped, by
  // sanitizeProperties.
  if (isNullValue(value)) return Json(nullptr);
  switch (value.metaType().id()) {
    case QMetaType::Bool: return Json(value.toBool());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: return Json(value.toLongLong());
    // Unsigned types are read apart from the signed ones, so that 18446744073709551615 does not
    // turn into -1.
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: return Json(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
      const double number = value.toDouble();
      if (!std::isfinite(number)) return std::nullopt;
      return Json(number);
    }
    case QMetaType::QString: return Json(value.toString().toStdString());
    case QMetaType::QStringList: {
      Json list = Json::array();
      for (const QString &text : value.toStringList()) list.push_back(text.toStdString());
      return list;
    }
    case QMetaType::QVariantList: {
      Json list = Json::array();
      for (const QVariant &element : value.toList()) {
        auto json = activityJsonForm(element);
        // One element without a JSON form leaves the whole list without one, and the caller then
        // writes all of it as text: the number 1 and a date become "[1, 2024-05-06]".
        if (!json) return std::nullopt;
        list.push_back(std::move(*json));
      }
      return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
      // A hash is copied into a map first, so both kinds are walked in key order.
      const QVariantMap map = value.toMap();
      Json object = Json::object();
      for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        auto json = activityJsonForm(it.value());
        if (!json) return std::nullopt;
        object[it.key().toStdString()] = std::move(*json);
      }
      return object;
    }
    default: return std::nullopt;
  }
}

// The text form of a value that has no JSON form.
QString activityTextForm(const QVariant &value) {
  if (isNullValue(value)) return QStringLiteral("null");
  // Dates have to be handled before the general string conversion below, which would accept them
  // too.
  if (isDateValue(value)) {
    if (value.metaType().id() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
    return isoDateTimeText(value.toDateTime());
  }
  const int type = value.metaType().id();
  if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
    QStringList parts;
    for (const QVariant &element : value.toList()) parts.append(activityTextForm(element));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
  }
  if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
    QStringList parts;
    const QVariantMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
      parts.append(it.key() + QStringLiteral(": ") + activityTextForm(it.value()));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
  }
  if (value.canConvert<QString>()) {
    const QString text = value.toString();
    if (!text.isEmpty() || type == QMetaType::QByteArray) return text;
  }
  return QStringLiteral("Instance of '") + QString::fromLatin1(value.metaType().name()) + QLatin1Char('\'');
}

// nlohmann writes a non-finite number as null; the backend must never get a
// body that silently says something else than what was tracked.
void requireEncodableJson(const Json &value) {
  // Walks the value depth first and throws at the first non-finite number. In report() this
  // happens before the post, so such an event is not sent and goes to reportFailure instead.
  if (value.is_number_float() && !std::isfinite(value.get<double>()))
    throw std::domain_error("Converting object to an encodable object failed: non-finite number");
  if (value.is_structured())
    for (const Json &element : value) requireEncodableJson(element);
}

}  // namespace

ActivityEventReporter &ActivityEventReporter::instance() {
  static ActivityEventReporter reporter(ApiClient::instance());
  return reporter;
}

ActivityEventReporter::ActivityEventReporter(ApiClient &client) : client_(client) {}

void ActivityEventReporter::reportInBackground(const QString &name, const Json &properties) {
  fireAndForget(report(name, properties));
}

// Both parameters are taken by value because the coroutine can outlive its caller:
// reportInBackground returns while the send is still waiting, and its references may be gone by
// then.
QCoro::Task<> ActivityEventReporter::report(QString name, Json properties) {
  try {
    // Inside the try block, so a failing token check is handled like a failing send.
    const bool signedIn = co_await client_.isAuthenticated();
    if (!signedIn) {
      debugConsole(QStringLiteral("Skipping analytics event ") + quotedEventName(name) +
                   QStringLiteral(" because no auth token is present."));
      co_return;
    }
    Json body = Json::object();
    body["event"] = name.toStdString();
    // Milliseconds since the epoch, taken after the sign-in check has finished, not at the moment
    // of the call.
    body["occurredAt"] = QDateTime::currentMSecsSinceEpoch();
    Json sanitized = sanitizeProperties(properties);
    // An event without usable properties is sent without the "properties" key, not with an empty
    // object.
    if (!sanitized.empty()) body["properties"] = std::move(sanitized);
    requireEncodableJson(body);
    co_await client_.postData(QString::fromLatin1(kEndpoint), std::move(body));
  } catch (const ApiException &e) {
    // An auth error, such as a token that is no longer accepted, is expected in use and is kept
    // out of the crash reports.
    if (isAuthError(e)) {
      debugConsole(QStringLiteral("Received auth error while sending analytics event ") + quotedEventName(name) +
                   QStringLiteral(": ") + e.toString());
    } else {
      reportFailure(std::current_exception(), currentStackTrace());
    }
  } catch (...) {
    reportFailure(std::current_exception(), currentStackTrace());
  }
}

// Drops nulls at the top level only: {"a": null, "b": {"c": null}} becomes {"b": {"c": null}}.
// Anything that is not an object gives an empty object.
Json ActivityEventReporter::sanitizeProperties(const Json &properties) {
  Json result = Json::object();
  if (!properties.is_object()) return result;
  for (const auto &[key, value] : properties.items()) {
    if (value.is_null()) continue;
    result[key] = value;
  }
  return result;
}

// When a key occurs twice, the later non-null value wins; a later null is skipped and leaves the
// earlier value in place.
Json ActivityEventReporter::sanitizeProperties(const QList<QPair<QString, QVariant>> &properties) {
  Json result = Json::object();
  for (const auto &[key, value] : properties) {
    if (isNullValue(value)) continue;
    if (isDateValue(value)) {
      result[key.toStdString()] = activityTextForm(value).toStdString();
      continue;
    }
    const int type = value.metaType().id();
    // Must come before activityJsonForm, which has no form for NaN or infinity; the fallback would
    // then send the number as text and the check in report() would not see it.
    if (type == QMetaType::Double || type == QMetaType::Float) {
      // Kept as it is, finite or not: a non-finite number fails the send.
      result[key.toStdString()] = value.toDouble();
      continue;
    }
    if (auto json = activityJsonForm(value)) {
      result[key.toStdString()] = std::move(*json);
    } else {
      result[key.toStdString()] = activityTextForm(value).toStdString();
    }
  }
  return result;
}

bool ActivityEventReporter::isAuthError(const ApiException &error) { return isUnauthorized(error); }

void ActivityEventReporter::reportFailure(const std::exception_ptr &error, const QString &stackTrace) {
  // Without a registered crash reporter the failure is dropped silently.
  auto reporter = platform::PlatformRegistry::instance().get<platform::CrashReporter>();
  if (!reporter) return;
  reporter->captureException(exceptionTypeName(error),
                             QStringLiteral("[ActivityEventReporter] ") + exceptionMessage(error), stackTrace);
}

}  // namespace tarvolo
