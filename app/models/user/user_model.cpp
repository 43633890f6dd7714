#include "models/user/user_model.h"

#include <stdexcept>

namespace tarvolo {

namespace {
const Json *member(const Json &json, const char *key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return nullptr;
  return &*it;
}
std::optional<QString> optText(const Json &json, const char *key) {
  const Json *v = member(json, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw std::invalid_argument(std::string("type error: \"") + key + "\" is not text");
  return QString::fromStdString(v->get<std::string>());
}
std::optional<qint64> optInt(const Json &json, const char *key) {
  const Json *v = member(json, key);
  if (!v) return std::nullopt;
  if (!v->is_number_integer()) throw std::invalid_argument(std::string("type error: \"") + key + "\" is not an integer");
  return v->get<qint64>();
}
std::optional<bool> optBool(const Json &json, const char *key) {
  const Json *v = member(json, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) throw std::invalid_argument(std::string("type error: \"") + key + "\" is not a boolean");
  return v->get<bool>();
}
QDateTime date(const Json &json, const char *key) {
  const Json *v = member(json, key);
  if (v && v->is_string()) {
    QDateTime d = QDateTime::fromString(QString::fromStdString(v->get<std::string>()), Qt::ISODateWithMs);
    if (d.isValid()) return d;
  }
  return QDateTime::currentDateTime();
}
Json textOrNull(const std::optional<QString> &v) { return v ? Json(v->toStdString()) : Json(nullptr); }
template <typename T>
Json valueOrNull(const std::optional<T> &v) { return v ? Json(*v) : Json(nullptr); }
}  // namespace

User User::fromJson(const Json &json) {
  if (!json.is_object()) throw std::invalid_argument("type error: user is not an object");
  User u;
  const Json *id = member(json, "id");
  if (!id || !id->is_string()) throw std::invalid_argument("type error: \"id\" is not text");
  u.id = QString::fromStdString(id->get<std::string>());
  u.createdAt = date(json, "createdAt");
  u.updatedAt = date(json, "updatedAt");
  u.email = optText(json, "email");
  u.phoneNumber = optText(json, "phoneNumber");
  u.firstName = optText(json, "firstName");
  u.lastName = optText(json, "lastName");
  u.displayName = optText(json, "displayName");
  u.username = optText(json, "username");
  u.bio = optText(json, "bio");
  u.photoUrl = optText(json, "photoUrl");
  u.followersCount = optInt(json, "followersCount");
  u.followingCount = optInt(json, "followingCount");
  u.postsCount = optInt(json, "postsCount");
  u.isFollowing = optBool(json, "isFollowing");
  if (const Json *w = member(json, "watchlist")) {
    if (!w->is_array()) throw std::invalid_argument("type error: \"watchlist\" is not a list");
    for (const Json &t : *w) {
      if (!t.is_string()) throw std::invalid_argument("type error: watchlist entry is not text");
      u.watchlist.append(QString::fromStdString(t.get<std::string>()));
    }
  }
  if (const Json *f = member(json, "strategyFilters")) {
    if (!f->is_object()) throw std::invalid_argument("type error: \"strategyFilters\" is not an object");
    u.strategyFilters = *f;
  }
  return u;
}

Json User::toJson() const {
  Json j = Json::object();
  j["id"] = id.toStdString();
  j["createdAt"] = createdAt.toString(Qt::ISODateWithMs).toStdString();
  j["updatedAt"] = updatedAt.toString(Qt::ISODateWithMs).toStdString();
  j["email"] = textOrNull(email);
  j["phoneNumber"] = textOrNull(phoneNumber);
  j["firstName"] = textOrNull(firstName);
  j["lastName"] = textOrNull(lastName);
  j["displayName"] = textOrNull(displayName);
  j["username"] = textOrNull(username);
  j["bio"] = textOrNull(bio);
  j["photoUrl"] = textOrNull(photoUrl);
  j["followersCount"] = valueOrNull(followersCount);
  j["followingCount"] = valueOrNull(followingCount);
  j["postsCount"] = valueOrNull(postsCount);
  j["isFollowing"] = valueOrNull(isFollowing);
  Json w = Json::array();
  for (const QString &t : watchlist) w.push_back(t.toStdString());
  j["watchlist"] = w;
  j["strategyFilters"] = strategyFilters;
  return j;
}

}  // namespace tarvolo
