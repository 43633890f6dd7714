/*
 * Turns calls about posts and follows into requests on a shared ApiClient and the answers into
 * records. Each request builds its path, awaits the client with a shape check for the answer's
 * data, and where a record is wanted lets the model's fromJson read it. The service holds only a
 * reference to the client, so the client must outlive it.
 */
#include "features/social/services/social_service.h"

#include "services/api/api_client.h"

#include <stdexcept>

namespace tarvolo {

namespace {

// Passed to the client as the reader of the data: it hands the JSON on unchanged or throws, so
// getUserPosts gives postsFromJson nothing but a list.
Json socialArray(const Json &data) {
  if (!data.is_array()) throw std::invalid_argument("the answer's data is not a list");
  return data;
}

Json socialObject(const Json &data) {
  if (!data.is_object()) throw std::invalid_argument("the answer's data is not an object");
  return data;
}

// Only the id is encoded; prefix and suffix go in as they stand and must be valid path text.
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

QCoro::Task<QList<UserPost>> SocialService::getUserPosts(QString userId, int offset) {
  ApiGetOptions options;
  // The offset is sent as given, not multiplied by kPageSize: with 20 posts a page, the third page
  // needs 40.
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
  const Json data = co_await client_.del(path, &socialObject);
  co_return UserPost::fromJson(data);
}

QCoro::Task<> SocialService::deletePost(QString postId) {
  const QString path = socialPath("/social/posts/", postId);
  // The answer must be an object but is then dropped; success is the task ending without an
  // exception.
  co_await client_.del(path, &socialObject);
}

QCoro::Task<UserFollow> SocialService::follow(QString userId) {
  const QString path = socialPath("/social/follow/", userId);
  const Json data = co_await client_.post(path, &socialObject);
  co_return UserFollow::fromJson(data);
}

QCoro::Task<> SocialService::unfollow(QString userId) {
  const QString path = socialPath("/social/follow/", userId);
  co_await client_.del(path, &socialObject);
}

}  // namespace tarvolo
