/*
 * Serves the secure-store coroutines straight from a hash table; they finish without suspending.
 */
#include "platform/memory_secure_store.h"

namespace tarvolo::platform {

std::optional<QString> MemorySecureStore::value(const QString &key) const {
  auto it = values_.constFind(key);
  // Only an absent key gives nullopt; a stored empty string comes back as a value.
  if (it == values_.constEnd()) return std::nullopt;
  return *it;
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(const QString &key) { co_return value(key); }

QCoro::Task<> MemorySecureStore::write(const QString &key, const QString &value) {
  setValue(key, value);
  co_return;
}

QCoro::Task<> MemorySecureStore::remove(const QString &key) {
  removeValue(key);
  co_return;
}

}  // namespace tarvolo::platform
