#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

namespace platform {
class PreferencesStore;
}

// The one ticker of a tapped push message kept until a signed-in main
// container can open it. A newer ticker replaces it. Failures of the store
// reach the caller.
class PushDeepLinkStorage {
 public:
  static constexpr const char kPendingTickerKey[] = "zq_pending_push_ticker";

  // Over the environment's preferences store; fails with the environment's
  // error before it is initialised.
  PushDeepLinkStorage();
  explicit PushDeepLinkStorage(std::shared_ptr<platform::PreferencesStore> prefs) : prefs_(std::move(prefs)) {}

  // The parked ticker, trimmed and upper-cased; none when absent or empty.
  std::optional<QString> read() const;
  void write(const QString &ticker) const;
  void clear() const;

 private:
  // Shared: a handler's coroutine keeps its copy of the storage across waits.
  std::shared_ptr<platform::PreferencesStore> prefs_;
};

}  // namespace tarvolo
