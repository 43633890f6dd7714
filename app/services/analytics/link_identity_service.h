#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tarvolo {

// Ties the analytics identity to the app's user. Before sign-in the analytics
// user id is a link token kept in the preferences store; at sign-in it
// becomes the user's id, and an analytics event records that the two are one
// person.
class LinkIdentityService {
 public:
  static constexpr const char kLinkTokenKey[] = "zq_link_token";
  static constexpr const char kLastLinkedUserIdKey[] = "zq_last_linked_user_id";
  static constexpr const char kPromoteEvent[] = "stitch_promote_to_user_id";

  static LinkIdentityService &instance();

  // The stored link token; none when absent or empty. Never fails: a failure
  // (such as an uninitialised environment) is logged and reported.
  QCoro::Task<std::optional<QString>> loadLinkToken();

  // After a sign-in: stores the id as the last linked user, makes it the
  // analytics user id and, when a link token is stored, logs the analytics
  // event that joins the two. Never fails: a failure stops the remaining
  // steps and is logged and reported.
  QCoro::Task<> promoteToUser(QString userId);

 private:
  LinkIdentityService() = default;
};

}  // namespace tarvolo
