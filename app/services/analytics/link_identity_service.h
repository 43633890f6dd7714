#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tarvolo {

// Ties the analytics identity to the app's user. Before sign-in the analytics
// user id is a link token kept in the preferences store.
class LinkIdentityService {
 public:
  static constexpr const char kLinkTokenKey[] = "zq_link_token";

  static LinkIdentityService &instance();

  // The stored link token; none when absent or empty. Never fails: a failure
  // (such as an uninitialised environment) is logged and reported.
  QCoro::Task<std::optional<QString>> loadLinkToken();

 private:
  LinkIdentityService() = default;
};

}  // namespace tarvolo
