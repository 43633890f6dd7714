#include "models/user/user_model.h"

#include "utils/auth/secure_storage_token_storage.h"

#include <stdexcept>

namespace tarvolo {

namespace {

// The records' own type error, so callers catch every reader's failure alike.
[[noreturn]] void typeError(const char *key, const char *expected) { throw JsonTypeError(key, expected); }

// Absent and null are the same: no value.
const Json *member(const Json &json, const char *key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return nullptr;
  return &*it;
}

QString requiredText(const Json &json, const char *key) {
  const Json *v = member(json, key);
  if (!v || !v->is_string()) typeError(key, "text");
  return QString::fromStdString(v->get<std::string>());
}

std::optional<QString> optText(const Json &json, const char *key) {
  const Json *v = member(json, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) typeError(key, "text");
  return QString::fromStdString(v->get<std::string>());
}

std::optional<qint64> optInt(const Json &json, const char *key) {
  const Json *v = member(json, key);
  if (!v) return std::nullopt;
  if (!v->is_number_integer()) typeError(key, "an integer");
  if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
    typeError(key, "a 64-bit integer");
  return v->get<qint64>();
}

std::optional<bool> optFlag(const Json &json, const char *key) {
  const Json *v = member(json, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) typeError(key, "a boolean");
  return v->get<bool>();
}

// A date, or the time of reading when absent or unreadable.
DateTime dateOrNow(const Json &json, const char *key) {
  auto it = json.find(key);
  if (it == json.end()) return DateTime::now();
  return BaseModel::parseDateTime(*it).value_or(DateTime::now());
}

Json textOrNull(const std::optional<QString> &v) { return v ? Json(v->toStdString()) : Json(nullptr); }
std::string isoText(const DateTime &d) { return d.toIso8601(); }

}  // namespace

AccountType accountTypeFromName(const QString &name) {
  return name == QLatin1String("admin") ? AccountType::admin : AccountType::free;
}

QString accountTypeName(AccountType type) {
  return type == AccountType::admin ? QStringLiteral("admin") : QStringLiteral("free");
}

User User::fromJson(const Json &json) {
  if (!json.is_object()) typeError("user", "an object");
  User u;
  u.id = requiredText(json, "id");
  u.createdAt = dateOrNow(json, "createdAt");
  u.updatedAt = dateOrNow(json, "updatedAt");
  u.email = optText(json, "email");
  u.phoneNumber = optText(json, "phoneNumber");
  u.firstName = optText(json, "firstName");
  u.lastName = optText(json, "lastName");
  u.displayName = optText(json, "displayName");
  u.photoUrl = optText(json, "photoUrl");
  if (auto type = optText(json, "accountType")) u.accountType = accountTypeFromName(*type);
  u.isEmailVerified = optFlag(json, "isEmailVerified").value_or(false);
  u.isPhoneVerified = optFlag(json, "isPhoneVerified").value_or(false);
  u.googleId = optText(json, "googleId");
  u.appleId = optText(json, "appleId");
  u.facebookId = optText(json, "facebookId");
  u.username = optText(json, "username");
  u.bio = optText(json, "bio");
  u.location = optText(json, "location");
  u.website = optText(json, "website");
  u.isAdmin = optFlag(json, "isAdmin").value_or(false);
  if (const Json *w = member(json, "watchlist")) {
    if (!w->is_array()) typeError("watchlist", "a list");
    for (const Json &t : *w) {
      if (!t.is_string()) typeError("watchlist", "a list of texts");
      u.watchlist.append(QString::fromStdString(t.get<std::string>()));
    }
  }
  if (const Json *f = member(json, "strategyFilters")) {
    if (!f->is_object()) typeError("strategyFilters", "an object");
    u.strategyFilters = *f;
  }
  u.followersCount = optInt(json, "followersCount");
  u.followingCount = optInt(json, "followingCount");
  u.postsCount = optInt(json, "postsCount");
  u.isFollowing = optFlag(json, "isFollowing");
  return u;
}

Json User::toJson() const {
  Json j = Json::object();
  j["id"] = id.toStdString();
  j["createdAt"] = isoText(createdAt);
  j["updatedAt"] = isoText(updatedAt);
  j["email"] = textOrNull(email);
  j["phoneNumber"] = textOrNull(phoneNumber);
  j["firstName"] = textOrNull(firstName);
  j["lastName"] = textOrNull(lastName);
  j["displayName"] = textOrNull(displayName);
  j["photoUrl"] = textOrNull(photoUrl);
  j["accountType"] = accountTypeName(accountType).toStdString();
  j["isEmailVerified"] = isEmailVerified;
  j["isPhoneVerified"] = isPhoneVerified;
  j["googleId"] = textOrNull(googleId);
  j["appleId"] = textOrNull(appleId);
  j["facebookId"] = textOrNull(facebookId);
  j["username"] = textOrNull(username);
  j["bio"] = textOrNull(bio);
  j["location"] = textOrNull(location);
  j["website"] = textOrNull(website);
  j["isAdmin"] = isAdmin;
  Json w = Json::array();
  for (const QString &t : watchlist) w.push_back(t.toStdString());
  j["watchlist"] = std::move(w);
  j["strategyFilters"] = strategyFilters.is_object() ? strategyFilters : Json::object();
  if (followersCount) j["followersCount"] = *followersCount;
  if (followingCount) j["followingCount"] = *followingCount;
  if (postsCount) j["postsCount"] = *postsCount;
  if (isFollowing) j["isFollowing"] = *isFollowing;
  return j;
}

QStringList User::extractStrategies(const Json &filters) {
  QStringList ids;
  if (!filters.is_object()) return ids;
  for (const auto &[key, value] : filters.items()) {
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
  User copy = *this;
  if (followersCount) copy.followersCount = followersCount;
  if (isFollowing) copy.isFollowing = isFollowing;
  if (strategyFilters) copy.strategyFilters = *strategyFilters;
  copy.updatedAt = DateTime::now();
  return copy;
}

QCoro::Task<bool> User::isLoggedIn() {
  co_return (co_await SecureStorageTokenStorage::instance().getToken()).has_value();
}

UserFollow UserFollow::fromJson(const Json &json) {
  if (!json.is_object()) typeError("follow", "an object");
  UserFollow f;
  f.id = requiredText(json, "id");
  f.followerId = requiredText(json, "followerId");
  f.followingId = requiredText(json, "followingId");
  f.createdAt = dateOrNow(json, "createdAt");
  return f;
}

Json UserFollow::toJson() const {
  Json j = Json::object();
  j["id"] = id.toStdString();
  j["followerId"] = followerId.toStdString();
  j["followingId"] = followingId.toStdString();
  j["createdAt"] = isoText(createdAt);
  return j;
}

}  // namespace tarvolo
