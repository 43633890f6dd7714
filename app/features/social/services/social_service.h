#pragma once

#include "models/social/user_post_model.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace tarvolo {

class ApiClient;

// The social feature's backend client, over the shared ApiClient: one
// user's posts in pages, likes, deletion, following and unfollowing. It
// sees only the envelope's "data" and turns it into records; failures of
// the client pass unchanged, a record that cannot be read fails with the
// reader's error. Ids go into the path as one encoded segment each.
class SocialService {
 public:
  static constexpr int kPageSize = 20;

  explicit SocialService(ApiClient &client);
  SocialService();

  // GET "/social/users/" + id + "/posts" with "limit" "20" and "offset".
  QCoro::Task<QList<UserPost>> getUserPosts(QString userId, int offset);
  // POST / DELETE "/social/posts/" + id + "/like": the updated post.
  QCoro::Task<UserPost> likePost(QString postId);
  QCoro::Task<UserPost> unlikePost(QString postId);
  // DELETE "/social/posts/" + id; "data" must be an object.
  QCoro::Task<> deletePost(QString postId);
  // POST "/social/follow/" + id: the follow record; DELETE unfollows ("data" an object).
  QCoro::Task<UserFollow> follow(QString userId);
  QCoro::Task<> unfollow(QString userId);

  // The records of a "data" list of posts, in order; one bad post fails the list.
  static QList<UserPost> postsFromJson(const Json &list);

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
