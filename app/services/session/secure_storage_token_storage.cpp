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

std::optional<QString> nonBlankToken(std::optional<QString> token) {
  if (token && token->trimmed().isEmpty()) return std::nullopt;
  return token;
}
}  // namespace

SecureStorageTokenStorage &SecureStorageTokenStorage::instance() {
  static SecureStorageTokenStorage storage;
  return storage;
}

bool SecureStorageTokenStorage::holdsCopyOf(const std::shared_ptr<platform::SecureStore> &store) const {
  // Compared by owner, so a new store at a freed store's address is another store.
  return hasCopy_ && !copiedFrom_.owner_before(store) && !store.owner_before(copiedFrom_);
}

void SecureStorageTokenStorage::keep(const std::shared_ptr<platform::SecureStore> &store,
                                     std::optional<QString> token) {
  copiedFrom_ = store;
  token_ = std::move(token);
  hasCopy_ = true;
}

void SecureStorageTokenStorage::forgetCachedToken() {
  ++generation_;
  hasCopy_ = false;
  token_.reset();
  copiedFrom_.reset();
}

QCoro::Task<std::optional<QString>> SecureStorageTokenStorage::getToken() {
  auto store = secureStore();
  if (!store) co_return std::nullopt;
  // A copy: QCoro's co_return moves from a non-const lvalue.
  if (holdsCopyOf(store)) co_return std::optional<QString>(token_);
  const quint64 generation = generation_;
  std::optional<QString> token;
  try {
    // Awaited on a line of its own: GCC 12 mishandles a co_await result
    // passed straight on as an argument.
    std::optional<QString> stored = co_await store->read(tokenKey());
    token = nonBlankToken(std::move(stored));
  } catch (...) {
    co_return std::nullopt;
  }
  if (generation == generation_) keep(store, token);
  co_return token;
}

QCoro::Task<bool> SecureStorageTokenStorage::hasToken() { co_return (co_await getToken()).has_value(); }

QCoro::Task<> SecureStorageTokenStorage::saveToken(QString token) {
  if (token.trimmed().isEmpty()) throw std::invalid_argument("An empty session token cannot be stored");
  auto store = secureStore();
  if (!store) throw std::runtime_error("Secure store is not available");
  forgetCachedToken();
  const quint64 generation = generation_;
  co_await store->write(tokenKey(), token);
  // A later write that finished first leaves no copy: the store decides.
  if (generation == generation_) keep(store, std::move(token));
  Q_EMIT tokenChanged();
}

QCoro::Task<> SecureStorageTokenStorage::deleteToken() {
  auto store = secureStore();
  if (!store) throw std::runtime_error("Secure store is not available");
  forgetCachedToken();
  const quint64 generation = generation_;
  co_await store->remove(tokenKey());
  if (generation == generation_) keep(store, std::nullopt);
  Q_EMIT tokenChanged();
}

}  // namespace tarvolo
