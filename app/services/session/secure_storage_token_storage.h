#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

namespace platform {
class SecureStore;
}

// The session token store: one entry of the platform's secure store
// (platform::SecureStore from the PlatformRegistry).
//
// The entry is read from the store once and then kept in memory until this
// class writes or removes it (sign-in, sign-out) or a different store is
// installed: the desktop's secret service is a D-Bus round trip, and every
// request, usage event and redirect needs the token. The app is the only
// writer of the entry while it runs, so the copy always says what the store
// holds. An empty (or blank) token is no token, on reading and on writing.
class SecureStorageTokenStorage : public QObject {
  Q_OBJECT
 public:
  static constexpr const char kTokenKey[] = "user_access_token_nodejs";

  static SecureStorageTokenStorage &instance();

  // The session token, or nothing; a failing store gives nothing (and is
  // asked again next time).
  QCoro::Task<std::optional<QString>> getToken();
  // True when a session token is held: the signed-in test of the router and
  // the push deep links.
  QCoro::Task<bool> hasToken();
  // Writes the entry, replacing an older value. Fails when the store does,
  // and refuses an empty token (std::invalid_argument).
  QCoro::Task<> saveToken(QString token);
  // Removes the entry; an absent entry is no failure. Fails when the store does.
  QCoro::Task<> deleteToken();

  // Drops the in-memory copy, so that the next read asks the store (a store
  // changed by something other than this class, as tests do).
  void forgetCachedToken();

 Q_SIGNALS:
  // After every successful save or removal.
  void tokenChanged();

 private:
  SecureStorageTokenStorage() = default;
  bool holdsCopyOf(const std::shared_ptr<platform::SecureStore> &store) const;
  void keep(const std::shared_ptr<platform::SecureStore> &store, std::optional<QString> token);

  // The copy and the store it was read from (another store means another copy).
  std::weak_ptr<platform::SecureStore> copiedFrom_;
  std::optional<QString> token_;
  bool hasCopy_ = false;
  // Bumped by every write, so that a read that was under way meanwhile does
  // not keep what it read.
  quint64 generation_ = 0;
};

}  // namespace tarvolo
