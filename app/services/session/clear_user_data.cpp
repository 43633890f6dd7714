#include "services/session/clear_user_data.h"

#include "services/api/api_client.h"
#include "services/session/secure_storage_token_storage.h"
#include "environment/environment.h"

#include <stdexcept>

namespace tarvolo {

namespace {
void removePreference(const char *key) {
  auto &prefs = Environment::instance().prefs();  // throws before init
  const QString name = QString::fromLatin1(key);
  // Removing an absent key is no failure, whatever the store answers for it.
  if (!prefs.remove(name) && prefs.containsKey(name)) throw std::runtime_error(std::string("could not remove \"") + key + "\"");
}
}  // namespace

QCoro::Task<> clearUserData() {
  ApiClient::instance().clearRealtimeToken();
  QString failure;
  try {
    for (const char *key : {"user", "user_id_nodejs", "user_login_nodejs", "user_name_nodejs", "unique_username_nodejs"}) {
      removePreference(key);
    }
    co_await SecureStorageTokenStorage::instance().deleteToken();
    removePreference("last_login_method");
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  if (!failure.isNull()) Environment::instance().logger().error(QStringLiteral("Failed to clear user data: "), failure);
}

}  // namespace tarvolo
