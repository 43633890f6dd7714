/*
 * Keeps one ticker under a fixed key of the preferences store. The methods are const because they
 * change the store, not this object, and a refused write or removal is thrown as an error.
 */
#include "app_services/push/push_deep_link_storage.h"

#include "platform/preferences_store.h"
#include "environment/environment.h"

#include <stdexcept>

namespace tarvolo {

PushDeepLinkStorage::PushDeepLinkStorage() : prefs_(Environment::instance().sharedPrefs()) {}

std::optional<QString> PushDeepLinkStorage::read() const {
  const std::optional<QString> stored = prefs_->getString(QString::fromLatin1(kPendingTickerKey));
  if (!stored) return std::nullopt;
  // Normalised again on reading, so blank stored text counts as no ticker.
  const QString ticker = stored->trimmed().toUpper();
  if (ticker.isEmpty()) return std::nullopt;
  return ticker;
}

void PushDeepLinkStorage::write(const QString &ticker) const {
  if (!prefs_->setString(QString::fromLatin1(kPendingTickerKey), ticker))
    throw std::runtime_error("Could not keep the pending push ticker");
}

void PushDeepLinkStorage::clear() const {
  const QString key = QString::fromLatin1(kPendingTickerKey);
  // Clearing an absent entry succeeds without calling remove.
  if (prefs_->containsKey(key) && !prefs_->remove(key))
    throw std::runtime_error("Could not remove the pending push ticker");
}

}  // namespace tarvolo
