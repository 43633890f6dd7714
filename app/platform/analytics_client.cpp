/*
 * Appends each analytics event to a local file as one self-contained JSON object per line. The
 * user id is held in memory and stamped on events as they are logged, so a change affects later
 * lines only. An event that has no path or whose file cannot be opened is dropped silently.
 */
#include "platform/analytics_client.h"

#include "platform/platform_registry.h"
#include "platform/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tarvolo::platform {

JsonLinesAnalytics::JsonLinesAnalytics(QString logFilePath) : path_(std::move(logFilePath)) {}

QString JsonLinesAnalytics::defaultLogFilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("analytics.jsonl"));
}

void JsonLinesAnalytics::registerWith(Registrar &registrar) {
  registrar.provide<AnalyticsClient>(std::make_shared<JsonLinesAnalytics>(defaultLogFilePath()));
}

void JsonLinesAnalytics::logEvent(const QString &name, const Json &parameters) {
  Json line = Json::object();
  line["timestamp"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
  line["event"] = name.toStdString();
  // Parameters of another JSON type, such as an array or null, are replaced by {}, so readers find
  // an object here.
  line["parameters"] = parameters.is_object() ? parameters : Json::object();
  line["userId"] = userId_ ? Json(userId_->toStdString()) : Json(nullptr);
  if (path_.isEmpty()) return;
  QFile file(path_);
  if (!openPrivateForAppend(file)) return;  // events carry the user id
  // dump() without an indent writes no line breaks and escapes those inside strings, which keeps
  // one event to one line.
  const std::string text = line.dump() + "\n";
  file.write(text.data(), static_cast<qint64>(text.size()));
}

}  // namespace tarvolo::platform
