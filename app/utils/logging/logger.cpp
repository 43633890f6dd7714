/*
 * Sends log lines to a replaceable sink or, when none is set, to standard error. Logger drops
 * lines while disabled, whereas debugConsole has its own sink and mutex and ignores that flag.
 * Both copy the sink under their lock and call it after the lock is released.
 */
#include "utils/logging/logger.h"

#include <QDateTime>
#include <QtGlobal>

#include <cstdio>

namespace tarvolo {

const char *logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "DEBUG";
    case LogLevel::info: return "INFO";
    case LogLevel::warning: return "WARNING";
    case LogLevel::error: return "ERROR";
  }
  return "INFO";
}

namespace {
bool loggerEnabledByDefault() {
  // An unset or non-numeric variable counts as 0 and leaves the choice to the build, so
  // TARVOLO_LOG=0 does not silence a build that logs by default.
  if (qEnvironmentVariableIntValue("TARVOLO_LOG") != 0) return true;
#ifdef TARVOLO_RELEASE
  return false;
#else
  return true;
#endif
}
}  // namespace

Logger::Logger() : enabled_(loggerEnabledByDefault()) {}

void Logger::log(LogLevel level, const QString &message, const QString &error) {
  if (!enabled_) return;
  QString line = message;
  if (!error.isEmpty()) line += error;
  Sink sink;
  {
    std::lock_guard lock(mutex_);
    // Calling a copy outside the lock lets a sink log or replace the sink itself; the mutex is not
    // recursive, so doing that under the lock would deadlock.
    sink = sink_;
  }
  if (sink) {
    sink(level, line);
    return;
  }
  // The three-string arg() fills all markers in one pass, so a "%1" inside the message is printed
  // as it stands.
  const QString stamped = QStringLiteral("%1 [%2] %3")
                              .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                                   QString::fromLatin1(logLevelName(level)), line);
  std::fprintf(stderr, "%s\n", stamped.toLocal8Bit().constData());
}

void Logger::setSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void Logger::setEnabled(bool enabled) { enabled_ = enabled; }

Logger &logger() {
  static Logger instance;
  return instance;
}

namespace {
std::mutex &consoleMutex() {
  // Function-local statics are built on first use, so debugConsole also works while other static
  // objects are still being initialized.
  static std::mutex m;
  return m;
}
std::function<void(const QString &)> &consoleSink() {
  static std::function<void(const QString &)> sink;
  return sink;
}
}  // namespace

void debugConsole(const QString &line) {
  std::function<void(const QString &)> sink;
  {
    std::lock_guard lock(consoleMutex());
    sink = consoleSink();
  }
  if (sink) {
    sink(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

void setDebugConsoleSink(std::function<void(const QString &)> sink) {
  std::lock_guard lock(consoleMutex());
  consoleSink() = std::move(sink);
}

}  // namespace tarvolo
