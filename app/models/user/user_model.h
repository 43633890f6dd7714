#pragma once

#include "models/common/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

// The app's user. (Grows with the social records; the members the shell and
// sign-in use are these.)
struct User {
  QString id;
  QDateTime createdAt;
  QDateTime updatedAt;
  std::optional<QString> email;
  std::optional<QString> phoneNumber;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<QString> displayName;
  std::optional<QString> username;
  std::optional<QString> bio;
  std::optional<QString> photoUrl;
  std::optional<qint64> followersCount;
  std::optional<qint64> followingCount;
  std::optional<qint64> postsCount;
  std::optional<bool> isFollowing;
  QStringList watchlist;
  Json strategyFilters = Json::object();

  // Fails (throws a type error) when "id" is not text or a member has the wrong type.
  static User fromJson(const Json &json);
  Json toJson() const;

  bool operator==(const User &) const = default;
};

}  // namespace tarvolo
