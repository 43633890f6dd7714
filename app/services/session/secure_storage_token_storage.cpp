#include "services/session/secure_storage_token_storage.h"

#include "platform/platform_registry.h"
#include "platform/secure_store.h"

#include <stdexcept>

namespace tarvolo {

namespace {
std::shared_ptr<platform::SecureStore> secureStore() {
  return platform::PlatformRegistry::instance().get<platform::SecureStore>();
}
QString tokenKey() { return QString::fromLatin1(SecureStorageTokenStorage::kTokenKey); }
}  // namespace

SecureStorageTokenStorage &SecureStorageTokenStorage::instance() {
  static SecureStorageTokenStorage storage;
  return storage;
}

QCoro::Task<std::optional<QString>> SecureStorageTokenStorage::getToken() {
  auto store = secureStore();
  if (!store) co_return std::nullopt;
  try {
    co_return co_await store->read(tokenKey());
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<> SecureStorageTokenStorage::saveToken(QString token) {
  auto store = secureStore();
  if (!store) throw std::runtime_error("Secure store is not available");
  co_await store->write(tokenKey(), token);
  Q_EMIT tokenChanged();
}

QCoro::Task<> SecureStorageTokenStorage::deleteToken() {
  auto store = secureStore();
  if (!store) throw std::runtime_error("Secure store is not available");
  co_await store->remove(tokenKey());
  Q_EMIT tokenChanged();
}

}  // namespace tarvolo
