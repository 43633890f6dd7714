#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tarvolo::platform {

struct CrashReporterOptions {
  QString endpoint;          // empty: reports stay in the local log only
  double tracesSampleRate = 0.5;
};

struct CrashUser {
  QString id;
  QString email;
};

// Captures errors with their stack traces. Never throws towards the caller.
class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void init(const CrashReporterOptions &options) = 0;
  virtual CrashReporterOptions options() const = 0;
  virtual void captureException(const QString &type, const QString &message,
                                const QString &stackTrace) = 0;
  virtual void setUser(const std::optional<CrashUser> &user) = 0;
  virtual std::optional<CrashUser> user() const = 0;
};

}  // namespace tarvolo::platform
