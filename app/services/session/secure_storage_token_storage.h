#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace tarvolo {

// The session token store: one entry of the platform's secure store
// (platform::SecureStore from the PlatformRegistry), looked up on every call
// so that the entry's presence is always what the store says.
class SecureStorageTokenStorage : public QObject {
  Q_OBJECT
 public:
  static constexpr const char kTokenKey[] = "user_access_token_nodejs";

  static SecureStorageTokenStorage &instance();

  // The entry's value, or nothing; any failure of the store gives nothing.
  QCoro::Task<std::optional<QString>> getToken();
  // Writes the entry, replacing an older value. Fails when the store does.
  QCoro::Task<> saveToken(QString token);
  // Removes the entry; an absent entry is no failure. Fails when the store does.
  QCoro::Task<> deleteToken();

 Q_SIGNALS:
  // After every successful save or removal.
  void tokenChanged();

 private:
  SecureStorageTokenStorage() = default;
};

}  // namespace tarvolo
