#pragma once

#include "models/common/json.h"
#include "platform/crash_reporter.h"

#include <QPointer>
#include <QString>

class QNetworkAccessManager;

namespace tarvolo::platform {

class Registrar;

// Crash reports as JSON lines: each capture appends one object to
// "crash_reports.jsonl" in the application's data directory, with a UTC time
// stamp, the exception's type, message and stack, the user of the current
// scope and the traces sample rate. When the options name an http(s)
// endpoint the same object is also POSTed there; the upload is not awaited
// and its failures are ignored. Bearer tokens and token-like query values in
// the message are blanked before anything is written or sent.
class JsonLinesCrashReporter : public CrashReporter {
 public:
  explicit JsonLinesCrashReporter(QString logFilePath, QNetworkAccessManager *network = nullptr);
  ~JsonLinesCrashReporter() override;

  static QString defaultLogFilePath();
  static void registerWith(Registrar &registrar);

  void init(const CrashReporterOptions &options) override;
  CrashReporterOptions options() const override { return options_; }
  void captureException(const QString &type, const QString &message, const QString &stackTrace) override;
  void setUser(const std::optional<CrashUser> &user) override { user_ = user; }
  std::optional<CrashUser> user() const override { return user_; }

  const QString &logFilePath() const { return path_; }

  // The report object for one capture (what goes into the log and the upload).
  Json makeReport(const QString &type, const QString &message, const QString &stackTrace) const;

  // Blanks credentials that an error text may carry.
  static QString redactSecrets(const QString &text);

 private:
  void append(const Json &report);
  void upload(const Json &report);

  QString path_;
  QPointer<QNetworkAccessManager> network_;
  bool ownsNetwork_ = false;
  CrashReporterOptions options_;
  std::optional<CrashUser> user_;
};

}  // namespace tarvolo::platform
