/*
 * Turns the social calls into ApiClient requests and their answers into records. Ids go through
 * socialPath into the path, the client hands the answer's data to a reader that checks its outer
 * shape, and the records are built after the await. A wrong outer shape is therefore thrown inside
 * the client call, a bad record after it. The service keeps only a reference to the client, which
 * must outlive the service and its running tasks.
 */
#include "services/social/social_service.h"

#include "services/api/api_client.h"
#include "utils/logging/logger.h"

#include <stdexcept>

namespace tarvolo {

namespace {

// Returned by value, so the checked data no longer depends on the lifetime of the answer it was
// read from.
Json socialArray(const Json &data) {
  if (!data.is_array()) throw std::invalid_argument("the answer's data is not a list");
  return data;
}

Json socialObject(const Json &data) {
  if (!data.is_object()) throw std::invalid_argument("the answer's data is not an object");
  return data;
}

// Only the id is encoded. The prefix and suffix go in as they are, so they must already be valid
// path text: "/social/posts/", "42" and "/like" give "/social/posts/42/like".
QString socialPath(const char *prefix, const QString &id, const char *suffix = "") {
  return QString::fromLatin1(prefix) + ApiClient::pathSegment(id) + QString::fromLatin1(suffix);
}

}  // namespace

SocialService::SocialService(ApiClient &client) : client_(client) {}
SocialService::SocialService() : SocialService(ApiClient::instance()) {}

QList<UserPost> SocialService::postsFromJson(const Json &list) {
  QList<UserPost> posts;
  posts.reserve(qsizetype(list.size()));
  for (const Json &element : list) {
    if (!element.is_object()) throw std::invalid_argument("a post is not a JSON object");
    posts.append(UserPost::fromJson(element));
  }
  return posts;
}

QList<User> SocialService::searchedUsersFromJson(const Json &data) {
  // Points into data rather than copying the list, and stays null when no known shape matches.
  const Json *list = nullptr;
  if (data.is_array()) {
    list = &data;
  } else if (data.is_object()) {
    // The first member that is present and not null wins, with "users" tried before "data".
    // {"users": null, "data": [...]} reads "data", but {"users": 5, "data": [...]} picks the 5 and
    // throws at the list check below.
    for (const char *key : {"users", "data"}) {
      const auto found = data.find(key);
      if (found != data.end() && !found->is_null()) {
        list = &*found;
        break;
      }
    }
  }
  QList<User> users;
  if (!list) {
    logger().debug(QStringLiteral("Unexpected response format: ") + QString::fromStdString(data.dump()));
    return users;
  }
  if (!list->is_array()) throw std::invalid_argument("the users are not a list");
  users.reserve(qsizetype(list->size()));
  for (const Json &element : *list) {
    if (!element.is_object()) throw std::invalid_argument("a user is not a JSON object");
    users.append(User::fromJson(element));
  }
  return users;
}

// The arguments are taken by value because the coroutine can outlive the caller's expression;
// references could dangle after the await.
QCoro::Task<UserPost> SocialService::createPost(QString content, QStringList imageUrls) {
  Json body = Json{{"content", content.toStdString()}};
  if (!imageUrls.isEmpty()) {
    Json urls = Json::array();
    for (const QString &url : imageUrls) urls.push_back(url.toStdString());
    body["imageUrls"] = std::move(urls);
  }
  const Json data = co_await client_.post(QStringLiteral("/social/posts"), &socialObject, std::move(body));
  co_return UserPost::fromJson(data);
}

QCoro::Task<QList<UserPost>> SocialService::getFeed(int offset) {
  ApiGetOptions options;
  // Query values are sent as text: offset 40 becomes "limit" "20" and "offset" "40".
  options.queryParams = Json{{"limit", std::to_string(kPageSize)}, {"offset", std::to_string(offset)}};
  const Json data = co_await client_.get(QStringLiteral("/social/feed"), &socialArray, std::move(options));
  co_return postsFromJson(data);
}

QCoro::Task<QList<User>> SocialService::searchUsers(QString query, int offset) {
  ApiGetOptions options;
  options.queryParams = Json{{"q", query.toStdString()}, {"limit", std::to_string(kPageSize)}, {"offset", std::to_string(offset)}};
  // Accepts every shape, because a search answer may be a list or an object; searchedUsersFromJson
  // sorts that out after the await.
  const auto any = [](const Json &data) { return data; };
  const Json data = co_await client_.get(QStringLiteral("/social/users/search"), any, std::move(options));
  co_return searchedUsersFromJson(data);
}

QCoro::Task<QList<User>> SocialService::getSuggestions() {
  const Json data = co_await client_.get(QStringLiteral("/social/suggestions"), &socialObject);
  const auto users = data.find("users");
  // Handled here because searchedUsersFromJson would log a null as an unexpected format, while no
  // suggestions is an ordinary answer.
  if (users == data.end() || users->is_null()) co_return QList<User>{};
  co_return searchedUsersFromJson(*users);
}

QCoro::Task<QList<UserPost>> SocialService::getUserPosts(QString userId, int offset) {
  ApiGetOptions options;
  options.queryParams = Json{{"limit", std::to_string(kPageSize)}, {"offset", std::to_string(offset)}};
  const QString path = socialPath("/social/users/", userId, "/posts");
  const Json data = co_await client_.get(path, &socialArray, std::move(options));
  co_return postsFromJson(data);
}

QCoro::Task<UserPost> SocialService::likePost(QString postId) {
  const QString path = socialPath("/social/posts/", postId, "/like");
  const Json data = co_await client_.post(path, &socialObject);
  co_return UserPost::fromJson(data);
}

QCoro::Task<UserPost> SocialService::unlikePost(QString postId) {
  const QString path = socialPath("/social/posts/", postId, "/like");
  // The path is the same as in likePost, and only the verb tells the two apart. del is used with a
  // reader because the updated post is needed from the answer, unlike in deletePost.
  const Json data = co_await client_.del(path, &socialObject);
  co_return UserPost::fromJson(data);
}

QCoro::Task<> SocialService::deletePost(QString postId) {
  const QString path = socialPath("/social/posts/", postId);
  co_await client_.deleteResource(path);
}

QCoro::Task<UserFollow> SocialService::follow(QString userId) {
  const QString path = socialPath("/social/follow/", userId);
  const Json data = co_await client_.post(path, &socialObject);
  co_return UserFollow::fromJson(data);
}

QCoro::Task<> SocialService::unfollow(QString userId) {
  const QString path = socialPath("/social/follow/", userId);
  co_await client_.deleteResource(path);
}

}  // namespace tarvolo
