#pragma once

#include "config/api_config.h"
#include "models/common/json.h"
#include "models/company/company_volatility_data_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace tarvolo {

// A non-200 answer of the analysis backend.
class PythonBackendException : public std::runtime_error {
 public:
  PythonBackendException(int statusCode, QString body);

  const QString &message() const { return message_; }
  int statusCode() const { return statusCode_; }
  const QString &body() const { return body_; }

  // "PythonBackendException: <message> (Status: <status>)\nBody: <body>"
  QString toString() const;

 private:
  QString message_;
  int statusCode_;
  QString body_;
};

// Client of the analysis backend: a plain JSON exchange authorised by an API
// key ("X-API-Key"), without the main backend's envelope, token or retries.
// The key lives in the secure store under "python_api_key"; a key still found
// in the preferences (where it used to be placed) is moved there on first use.
class PythonBackendService {
 public:
  static constexpr const char kApiKeyName[] = "python_api_key";

  explicit PythonBackendService(ApiConfig &config = ApiConfig::instance()) : config_(config) {}

  // POST analysis base + "/api/get_company_data" with {"ticker": ticker}.
  // Status 200: the JSON object answered. Any other status:
  // PythonBackendException. Time-outs (RequestTimeout), network failures
  // (NetworkFailure) and decoding errors pass through.
  QCoro::Task<Json> getCompanyData(QString ticker);

  // The company's volatility percentiles; any failure gives no value.
  QCoro::Task<std::optional<CompanyVolatilityData>> getVolatilityData(QString ticker);

  // The key to send: "" when none is stored.
  static QCoro::Task<QString> apiKey();

  // Test hook: the wait for an answer (60 seconds).
  static void setTimeout(std::chrono::milliseconds timeout);

 private:
  ApiConfig &config_;
};

}  // namespace tarvolo
