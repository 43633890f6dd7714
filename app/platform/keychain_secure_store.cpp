/*
 * Keeps secrets in the desktop's key store through QtKeychain and moves to an in-memory store once
 * no backend answers. Reads, writes and removals each build a job in their own coroutine frame and
 * pass it to run, which waits for it and sorts the outcome into success, missing entry, switch to
 * memory or exception. The switch is one-way for the object's life, so later calls skip the key
 * store.
 */
#include "platform/keychain_secure_store.h"

#include "platform/platform_registry.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <stdexcept>

namespace tarvolo::platform {

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

void KeychainSecureStore::registerWith(Registrar &registrar) {
  registrar.provide<SecureStore>(std::make_shared<KeychainSecureStore>());
}

void KeychainSecureStore::switchToMemory(const QString &reason) {
  if (fallback_) return;
  fallback_ = true;
  logger().warning(
      QStringLiteral("[SecureStore] No secret service is available; secrets are kept in memory for this run "
                     "only and will not survive a restart: "),
      reason);
}

QCoro::Task<bool> KeychainSecureStore::run(QKeychain::Job &job, bool entryMayBeMissing) {
  // The job is a local of the calling coroutine, so it must not delete itself on finishing.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.start();
  co_await qCoro(&job, &QKeychain::Job::finished);
  switch (job.error()) {
    case QKeychain::NoError:
      co_return true;
    case QKeychain::EntryNotFound:
      if (entryMayBeMissing) co_return false;
      break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
      // The D-Bus secret service (or any other backend) did not answer.
      switchToMemory(job.errorString());
      co_return false;
    default:
      break;
  }
  throw std::runtime_error("Secure store: " + job.errorString().toStdString());
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(const QString &keyRef) {
  const QString key = keyRef;  // the caller's reference may not outlive the wait
  if (fallback_) co_return memory_.value(key);
  QKeychain::ReadPasswordJob job(service_);
  job.setKey(key);
  if (co_await run(job, true)) co_return job.textData();
  // A false from run means either a missing entry or a switch to memory during this very call; the
  // flag tells them apart.
  if (fallback_) co_return memory_.value(key);
  co_return std::nullopt;
}

QCoro::Task<> KeychainSecureStore::write(const QString &keyRef, const QString &valueRef) {
  const QString key = keyRef;
  const QString value = valueRef;
  if (!fallback_) {
    QKeychain::WritePasswordJob job(service_);
    job.setKey(key);
    job.setTextData(value);
    if (co_await run(job, false)) co_return;
  }
  // Reached in memory mode, including when the job above has just caused the switch; other
  // failures have already thrown.
  memory_.setValue(key, value);
}

QCoro::Task<> KeychainSecureStore::remove(const QString &key) {
  // The reference needs no copy here, as its last use comes before the wait.
  memory_.removeValue(key);
  if (fallback_) co_return;
  QKeychain::DeletePasswordJob job(service_);
  job.setKey(key);
  co_await run(job, true);
}

}  // namespace tarvolo::platform
