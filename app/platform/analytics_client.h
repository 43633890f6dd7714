#pragma once

#include "models/common/json.h"

#include <QString>

#include <optional>

namespace tarvolo::platform {

class Registrar;

// The analytics service of the cloud app: a user id and named events.
class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void setUserId(const std::optional<QString> &userId) = 0;
  virtual std::optional<QString> userId() const = 0;
  virtual void logEvent(const QString &name, const Json &parameters = Json::object()) = 0;
};

// Events as JSON lines in "analytics.jsonl" of the application's data
// directory: time stamp (UTC), event name, parameters and the user id.
class JsonLinesAnalytics : public AnalyticsClient {
 public:
  explicit JsonLinesAnalytics(QString logFilePath);

  static QString defaultLogFilePath();
  static void registerWith(Registrar &registrar);

  void setUserId(const std::optional<QString> &userId) override { userId_ = userId; }
  std::optional<QString> userId() const override { return userId_; }
  void logEvent(const QString &name, const Json &parameters = Json::object()) override;

  const QString &logFilePath() const { return path_; }

 private:
  QString path_;
  std::optional<QString> userId_;
};

}  // namespace tarvolo::platform
