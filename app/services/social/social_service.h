#pragma once

#include "models/social/user_post_model.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvolo {

class ApiClient;

// The social backend client, over the shared ApiClient: the feed
// and one user's posts in pages, new posts, likes, deletion, the user search,
// follow suggestions, following and unfollowing. It
// sees only the envelope's "data" and turns it into records; failures of
// the client pass unchanged, a record that cannot be read fails with the
// reader's error. Ids go into the path as one encoded segment each.
class SocialService {
 public:
  static constexpr int kPageSize = 20;

  explicit SocialService(ApiClient &client);
  SocialService();

  // POST "/social/posts" with {"content"} and, when there are any, "imageUrls":
  // the created post. Sent once: a creating request is never repeated.
  QCoro::Task<UserPost> createPost(QString content, QStringList imageUrls = {});
  // GET "/social/feed" with "limit" "20" and "offset": the page of posts.
  QCoro::Task<QList<UserPost>> getFeed(int offset);
  // GET "/social/users/search" with "q", "limit" "20" and "offset". The users
  // are "data" itself, or its "users" or its "data" list; any other answer
  // is no users.
  QCoro::Task<QList<User>> searchUsers(QString query, int offset);
  // GET "/social/suggestions": the users of "data"'s "users" list, in order.
  QCoro::Task<QList<User>> getSuggestions();
  // GET "/social/users/" + id + "/posts" with "limit" "20" and "offset".
  QCoro::Task<QList<UserPost>> getUserPosts(QString userId, int offset);
  // POST / DELETE "/social/posts/" + id + "/like": the updated post.
  QCoro::Task<UserPost> likePost(QString postId);
  QCoro::Task<UserPost> unlikePost(QString postId);
  // DELETE "/social/posts/" + id; whatever "data" holds (null too) is success.
  QCoro::Task<> deletePost(QString postId);
  // POST "/social/follow/" + id: the follow record; DELETE unfollows (any "data").
  QCoro::Task<UserFollow> follow(QString userId);
  QCoro::Task<> unfollow(QString userId);

  // The records of a "data" list of posts, in order; one bad post fails the list.
  static QList<UserPost> postsFromJson(const Json &list);
  // The users of a search answer (see searchUsers); empty for any other shape.
  static QList<User> searchedUsersFromJson(const Json &data);

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
