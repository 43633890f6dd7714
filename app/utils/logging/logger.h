#pragma once

#include <QString>

#include <functional>
#include <mutex>

namespace tarvolo {

enum class LogLevel { debug, info, warning, error };

const char *logLevelName(LogLevel level);

// The app's logger. In release builds its filter lets nothing through
// (setting TARVOLO_LOG=1 in the environment lets every line through again).
// Never hand it a token, a key or a code.
class Logger {
 public:
  Logger();

  using Sink = std::function<void(LogLevel, const QString &line)>;

  void debug(const QString &message, const QString &error = {}) { log(LogLevel::debug, message, error); }
  void info(const QString &message, const QString &error = {}) { log(LogLevel::info, message, error); }
  void warning(const QString &message, const QString &error = {}) { log(LogLevel::warning, message, error); }
  void error(const QString &message, const QString &error = {}) { log(LogLevel::error, message, error); }

  void log(LogLevel level, const QString &message, const QString &error = {});

  // Replaces where lines go (tests capture them). Empty: standard error.
  void setSink(Sink sink);
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }

 private:
  std::mutex mutex_;
  Sink sink_;
  bool enabled_;
};

// The process's logger: one for the whole app, made on first use. The
// environment hands out the same object (Environment::logger()).
Logger &logger();

// Lines that must reach the console in every build.
void debugConsole(const QString &line);
void setDebugConsoleSink(std::function<void(const QString &)> sink);

}  // namespace tarvolo
