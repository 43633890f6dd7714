#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tarvolo::platform {

// The platform's key store for secrets (session token, API keys).
// Failures throw std::runtime_error with a readable message.
class SecureStore {
 public:
  virtual ~SecureStore() = default;
  virtual QCoro::Task<std::optional<QString>> read(const QString &key) = 0;
  virtual QCoro::Task<> write(const QString &key, const QString &value) = 0;
  virtual QCoro::Task<> remove(const QString &key) = 0;

  // Whether what is written now is still there at the next start. A store
  // that keeps secrets in memory only answers false; callers that move a
  // secret out of a file use this to avoid losing it.
  virtual bool keepsValuesAcrossRuns() const { return true; }
};

}  // namespace tarvolo::platform
