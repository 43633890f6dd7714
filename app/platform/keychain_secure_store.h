#pragma once

#include "platform/memory_secure_store.h"

#include <QString>

namespace QKeychain {
class Job;
}

namespace tarvolo::platform {

class Registrar;

// Secrets in the desktop's secret service through QtKeychain, under the
// service name "Tarvolo". When no secret service answers (a headless session,
// no keyring daemon) the store keeps the values in memory for the rest of the
// run and says so once in the log. It never falls back to a plain-text file.
class KeychainSecureStore : public SecureStore {
 public:
  explicit KeychainSecureStore(QString service = QStringLiteral("Tarvolo"));

  static void registerWith(Registrar &registrar);

  QCoro::Task<std::optional<QString>> read(const QString &key) override;
  QCoro::Task<> write(const QString &key, const QString &value) override;
  QCoro::Task<> remove(const QString &key) override;

  bool usingMemoryFallback() const { return fallback_; }
  // False once no secret service answered and values went to memory.
  bool keepsValuesAcrossRuns() const override { return !fallback_; }

 private:
  // Runs a job to its end; true when it succeeded. A missing backend switches
  // the store to memory and yields false; other failures throw.
  QCoro::Task<bool> run(QKeychain::Job &job, bool entryMayBeMissing);
  void switchToMemory(const QString &reason);

  QString service_;
  bool fallback_ = false;
  MemorySecureStore memory_;
};

}  // namespace tarvolo::platform
