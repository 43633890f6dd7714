/*
 * Records errors as JSON objects, one per line in a local file, and also posts them to an endpoint
 * if one is set. captureException drives the whole path: makeReport builds the object from the
 * error, the current user and the options, append writes it, and upload sends it. Options and user
 * are read at the time of each report, so a later init or change of user affects only the reports
 * that follow.
 */
#include "platform/json_lines_crash_reporter.h"

#include "platform/platform_registry.h"
#include "platform/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace tarvolo::platform {

JsonLinesCrashReporter::JsonLinesCrashReporter(QString logFilePath, QNetworkAccessManager *network)
    : path_(std::move(logFilePath)), network_(network) {}

// Only a manager created by upload is deleted here; one passed to the constructor stays with its
// owner.
JsonLinesCrashReporter::~JsonLinesCrashReporter() {
  if (ownsNetwork_ && network_) delete network_.data();
}

QString JsonLinesCrashReporter::defaultLogFilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("crash_reports.jsonl"));
}

void JsonLinesCrashReporter::registerWith(Registrar &registrar) {
  registrar.provide<CrashReporter>(std::make_shared<JsonLinesCrashReporter>(defaultLogFilePath()));
}

void JsonLinesCrashReporter::init(const CrashReporterOptions &options) { options_ = options; }

// Replaces the secret and keeps its label, so the message stays readable: "Bearer abc" becomes
// "Bearer [redacted]", and "?token=abc&x=1" becomes "?token=[redacted]&x=1". A value in the second
// pattern ends at "&", white space or a quote.
QString JsonLinesCrashReporter::redactSecrets(const QString &text) {
  static const QRegularExpression bearer(QStringLiteral(R"((Bearer\s+)[A-Za-z0-9._~+/=-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression query(
      QStringLiteral(R"(\b((?:access_token|id_token|refresh_token|token|api_key|apikey|key|code|password)=)[^&\s"']+)"),
      QRegularExpression::CaseInsensitiveOption);
  QString out = text;
  out.replace(bearer, QStringLiteral("\\1[redacted]"));
  out.replace(query, QStringLiteral("\\1[redacted]"));
  return out;
}

Json JsonLinesCrashReporter::makeReport(const QString &type, const QString &message,
                                        const QString &stackTrace) const {
  Json report = Json::object();
  report["timestamp"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
  report["type"] = type.toStdString();
  report["message"] = redactSecrets(message).toStdString();
  report["stackTrace"] = stackTrace.toStdString();
  if (user_) {
    Json user = Json::object();
    user["id"] = user_->id.toStdString();
    user["email"] = user_->email.toStdString();
    report["user"] = std::move(user);
  } else {
    // The key is written as null without a user, so each report has the same fields.
    report["user"] = nullptr;
  }
  report["tracesSampleRate"] = options_.tracesSampleRate;
  return report;
}

void JsonLinesCrashReporter::captureException(const QString &type, const QString &message,
                                              const QString &stackTrace) {
  // A crash reporter that throws would hide the error it was given.
  try {
    const Json report = makeReport(type, message, stackTrace);
    // The local line is written before the network is tried, so a failing upload does not cost the
    // record.
    append(report);
    upload(report);
  } catch (...) {
  }
}

void JsonLinesCrashReporter::append(const Json &report) {
  if (path_.isEmpty()) return;
  QFile file(path_);
  if (!openPrivateForAppend(file)) return;  // reports carry the user's e-mail
  // dump without an indent escapes line breaks inside strings, so a multi-line stack trace still
  // takes up one line of the file.
  const std::string line = report.dump() + "\n";
  file.write(line.data(), static_cast<qint64>(line.size()));
}

void JsonLinesCrashReporter::upload(const Json &report) {
  if (options_.endpoint.isEmpty()) return;
  const QUrl url(options_.endpoint);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return;
  // The manager is created on the first upload that needs it, and later uploads reuse it.
  if (!network_) {
    network_ = new QNetworkAccessManager;
    ownsNetwork_ = true;
  }
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setTransferTimeout(30'000);
  QNetworkReply *reply = network_->post(request, QByteArray::fromStdString(report.dump()));
  // The post runs on after this method returns. Its outcome is not looked at, and the reply
  // deletes itself once finished, which the 30-second transfer timeout also brings about for a
  // stalled connection.
  QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

}  // namespace tarvolo::platform
