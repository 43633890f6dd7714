/*
 * Converts users and follow relations between JSON and structs. One static table per record
 * declares each key with its reading and writing rule, and both fromJson overloads and toJson go
 * through that table, so the two directions stay in step. Strategy filters are kept as raw JSON
 * and are interpreted only when extractStrategies is asked for the enabled ids.
 */
#include "models/user/user_model.h"

#include "models/common/record_table.h"
#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {

// The follower counts are 64-bit integers of Qt's spelling; read strictly,
// written only when present.
records::Field<User> userCount(std::string_view key, std::optional<qint64> User::*member) {
  // The lambdas outlive this call inside the static table, and the reader holds `key` as a view.
  // The characters behind it must therefore live as long as the program, which the string literals
  // passed below do.
  return records::Fields<User>::custom(
      {key},
      [member, key](User &u, const records::FieldValues &v) {
        const auto n = jsonread::optionalInteger(v[0], key);
        // Assigns in both cases, so an absent count empties the member rather than keeping an
        // earlier value.
        u.*member = n ? std::optional<qint64>(*n) : std::nullopt;
      },
      key, [member](const User &u) -> Json { return u.*member ? Json(static_cast<std::int64_t>(*(u.*member))) : records::omitted(); });
}

// The table is built on the first call and shared by every later read and write. The order of the
// fields is also the order of the written keys, so moving an entry changes the output.
const records::Table<User> &userTable() {
  using F = records::Fields<User>;
  static const records::Table<User> table(
      "User",
      {
          F::base(),
          {
              F::text({"email"}, &User::email),
              F::text({"phoneNumber"}, &User::phoneNumber),
              F::text({"firstName"}, &User::firstName),
              F::text({"lastName"}, &User::lastName),
              F::text({"displayName"}, &User::displayName),
              F::text({"photoUrl"}, &User::photoUrl),
              F::custom(
                  {"accountType"},
                  [](User &u, const records::FieldValues &v) {
                    const auto name = jsonread::optionalText(v[0], "accountType");
                    // A missing account type and an unknown one both become free, and the original
                    // text is not kept: "pro" reads as free and is written back as "free".
                    u.accountType = name ? accountTypeFromName(*name) : AccountType::free;
                  },
                  "accountType", [](const User &u) -> Json { return accountTypeName(u.accountType).toStdString(); }),
              F::boolean({"isEmailVerified"}, &User::isEmailVerified).orDefault(false),
              F::boolean({"isPhoneVerified"}, &User::isPhoneVerified).orDefault(false),
              F::text({"googleId"}, &User::googleId),
              F::text({"appleId"}, &User::appleId),
              F::text({"facebookId"}, &User::facebookId),
              F::text({"username"}, &User::username),
              F::text({"bio"}, &User::bio),
              F::text({"location"}, &User::location),
              F::text({"website"}, &User::website),
              F::boolean({"isAdmin"}, &User::isAdmin).orDefault(false),
              F::custom(
                  {"watchlist"},
                  [](User &u, const records::FieldValues &v) {
                    // Elements are appended below, so the list has to start empty. Order and
                    // duplicates are kept as they arrive, and an element that is not text fails
                    // the whole read.
                    u.watchlist.clear();
                    jsonread::optionalList(v[0], "watchlist").forEachElement([&](const JsonView &e) {
                      u.watchlist.append(jsonread::text(e, "watchlist"));
                    });
                  },
                  "watchlist",
                  [](const User &u) -> Json {
                    Json list = Json::array();
                    for (const QString &ticker : u.watchlist) list.push_back(ticker.toStdString());
                    return list;
                  }),
              F::custom(
                  {"strategyFilters"},
                  [](User &u, const records::FieldValues &v) {
                    const JsonView filters = jsonread::optionalObject(v[0], "strategyFilters");
                    // An absent member becomes an empty object, so after a read the filters can be
                    // walked as an object. The writer tests the kind again because the member is
                    // public and copyWith accepts any Json.
                    u.strategyFilters = filters.isObject() ? filters.toJson() : Json::object();
                  },
                  "strategyFilters",
                  [](const User &u) -> Json { return u.strategyFilters.is_object() ? u.strategyFilters : Json::object(); }),
              userCount("followersCount", &User::followersCount),
              userCount("followingCount", &User::followingCount),
              userCount("postsCount", &User::postsCount),
              F::boolean({"isFollowing"}, &User::isFollowing).omitWhenEmpty(),
          },
      });
  return table;
}

const records::Table<UserFollow> &userFollowTable() {
  using F = records::Fields<UserFollow>;
  static const records::Table<UserFollow> table("UserFollow", {
                                                                  F::text({"id"}, &UserFollow::id),
                                                                  F::text({"followerId"}, &UserFollow::followerId),
                                                                  F::text({"followingId"}, &UserFollow::followingId),
                                                                  F::date({"createdAt"}, &UserFollow::createdAt).orNow(),
                                                              });
  return table;
}

}  // namespace

// The comparison is exact and case-sensitive: "Admin" gives free.
AccountType accountTypeFromName(const QString &name) {
  return name == QLatin1String("admin") ? AccountType::admin : AccountType::free;
}

QString accountTypeName(AccountType type) {
  return type == AccountType::admin ? QStringLiteral("admin") : QStringLiteral("free");
}

User User::fromJson(const Json &json) { return userTable().read(json); }
User User::fromJson(const JsonView &json) { return userTable().read(json); }
Json User::toJson() const { return userTable().write(*this); }

// Anything but an object yields an empty list, so callers need not test the filters first.
QStringList User::extractStrategies(const Json &filters) {
  QStringList ids;
  if (!filters.is_object()) return ids;
  for (const auto &[key, value] : filters.items()) {
    // The kind is tested before get<bool>(), which throws on other kinds, and contains() comes
    // before the lookup because a const lookup needs the key to exist. For example {"a": true,
    // "b": {"enabled": true}, "c": {"enabled": "yes"}, "d": 1} gives a and b.
    const bool enabled = (value.is_boolean() && value.get<bool>()) ||
                         (value.is_object() && value.contains("enabled") && value["enabled"].is_boolean() &&
                          value["enabled"].get<bool>());
    if (enabled) ids.append(QString::fromStdString(key));
  }
  return ids;
}

QStringList User::enabledStrategies() const { return extractStrategies(strategyFilters); }

User User::copyWith(std::optional<qint64> followersCount, std::optional<bool> isFollowing,
                    std::optional<Json> strategyFilters) const {
  // An empty argument means "keep", so this method cannot clear a count or isFollowing. Given
  // filters replace the old ones as a whole and are not merged. Even a call without arguments
  // moves updatedAt.
  User copy = *this;
  if (followersCount) copy.followersCount = followersCount;
  if (isFollowing) copy.isFollowing = isFollowing;
  if (strategyFilters) copy.strategyFilters = *strategyFilters;
  copy.updatedAt = DateTime::now();
  return copy;
}

UserFollow UserFollow::fromJson(const Json &json) { return userFollowTable().read(json); }
UserFollow UserFollow::fromJson(const JsonView &json) { return userFollowTable().read(json); }
Json UserFollow::toJson() const { return userFollowTable().write(*this); }

template class records::Table<User>;
template class records::Table<UserFollow>;

}  // namespace tarvolo
