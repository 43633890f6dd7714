#pragma once

#include "models/common/base_model.h"
#include "models/common/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

enum class AccountType { free, admin };

// "free" or "admin"; any other text reads as free.
AccountType accountTypeFromName(const QString &name);
QString accountTypeName(AccountType type);

// The app's own user: the signed-in person and every user the social screens
// show. Reading is strict: a member of the wrong JSON kind fails the read.
struct User : BaseModel {
  std::optional<QString> email;
  std::optional<QString> phoneNumber;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<QString> displayName;
  std::optional<QString> photoUrl;
  AccountType accountType = AccountType::free;
  bool isEmailVerified = false;
  bool isPhoneVerified = false;
  std::optional<QString> googleId;
  std::optional<QString> appleId;
  std::optional<QString> facebookId;
  std::optional<QString> username;
  std::optional<QString> bio;
  std::optional<QString> location;
  std::optional<QString> website;
  bool isAdmin = false;
  QStringList watchlist;
  Json strategyFilters = Json::object();  // strategy id -> its filter
  std::optional<qint64> followersCount;
  std::optional<qint64> followingCount;
  std::optional<qint64> postsCount;
  std::optional<bool> isFollowing;  // whether the signed-in user follows this one

  // Throws JsonTypeError when "id" is not text or a member has the wrong
  // kind. Missing or unreadable dates read as now.
  static User fromJson(const Json &json);
  static User fromJson(const JsonView &json);
  // Keys in record order; the always-written ones as null when empty, the
  // counts and "isFollowing" only when present.
  Json toJson() const;

  // The enabled strategy ids of `strategyFilters`.
  QStringList enabledStrategies() const;
  // Keys, in order, whose value is true or an object with "enabled" true.
  static QStringList extractStrategies(const Json &filters);

  // Copy with the given members replaced; `updatedAt` becomes now.
  User copyWith(std::optional<qint64> followersCount = std::nullopt, std::optional<bool> isFollowing = std::nullopt,
                std::optional<Json> strategyFilters = std::nullopt) const;

  bool operator==(const User &) const = default;
};

// One user following another. Equal when the three ids are; the date takes no part.
struct UserFollow {
  QString id;
  QString followerId;
  QString followingId;
  DateTime createdAt;

  // Throws JsonTypeError when one of the three ids is not text.
  static UserFollow fromJson(const Json &json);
  static UserFollow fromJson(const JsonView &json);
  Json toJson() const;

  bool operator==(const UserFollow &other) const {
    return id == other.id && followerId == other.followerId && followingId == other.followingId;
  }
};

}  // namespace tarvolo

template <>
struct std::hash<tarvolo::UserFollow> {
  std::size_t operator()(const tarvolo::UserFollow &f) const noexcept {
    return qHashMulti(0, f.id, f.followerId, f.followingId);
  }
};
