#include "social_fixture.h"

#include "features/social/services/social_service.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class SocialServiceTest : public BackendTest {
 protected:
  SocialService service;
};

TEST_F(SocialServiceTest, UserPostsComeInPagesOfTwentyByOffset) {
  server.on("GET", api("/social/users/u%2F1/posts"), CannedResponse::envelope(postPage(2)));
  const QList<UserPost> posts = runTask(service.getUserPosts(QStringLiteral("u/1"), 40));
  ASSERT_EQ(posts.size(), 2);
  EXPECT_EQ(posts[1].id, QStringLiteral("p-1"));
  const RecordedRequest request = server.requests().front();
  EXPECT_EQ(request.encodedPath, api("/social/users/u%2F1/posts"));  // the id stays one path segment
  EXPECT_EQ(request.query, QStringLiteral("limit=20&offset=40"));
}

TEST_F(SocialServiceTest, AnswersOfTheWrongKindAndBadRecordsFail) {
  // data null where an object is needed: unreadable, so failed at once (it
  // would read the same way again).
  server.on("DELETE", api("/social/posts/p-1"), CannedResponse::json(200, Json{{"success", true}, {"data", nullptr}}));
  EXPECT_EQ(expectApiFailure(service.deletePost(QStringLiteral("p-1"))).code(), QStringLiteral("PARSE_ERROR"));
  EXPECT_EQ(server.count("DELETE", api("/social/posts/p-1")), 1);
  server.on("DELETE", api("/social/posts/p-2"), CannedResponse::envelope(Json::object()));
  EXPECT_NO_THROW(runTask(service.deletePost(QStringLiteral("p-2"))));

  // A refused like fails at once with the backend's code.
  server.on("POST", api("/social/posts/p-3/like"), CannedResponse::failure(409, QStringLiteral("ALREADY_LIKED"), QStringLiteral("twice")));
  EXPECT_EQ(expectApiFailure(service.likePost(QStringLiteral("p-3"))).code(), QStringLiteral("ALREADY_LIKED"));
  EXPECT_EQ(server.count("POST", api("/social/posts/p-3/like")), 1);

  // A post without its text fails the whole list, without a retry.
  Json page = postPage(2);
  page[1].erase("content");
  server.on("GET", api("/social/users/u-1/posts"), CannedResponse::envelope(page));
  EXPECT_THROW(runTask(service.getUserPosts(QStringLiteral("u-1"), 0)), JsonReadError);
  EXPECT_EQ(server.count("GET", api("/social/users/u-1/posts")), 1);
}

TEST_F(SocialServiceTest, FollowingAnswersTheFollowRecord) {
  server.on("POST", api("/social/follow/u-2"),
            CannedResponse::envelope(Json{{"id", "f-1"}, {"followerId", "u-1"}, {"followingId", "u-2"}, {"createdAt", "2024-03-07T10:00:00Z"}}));
  server.on("DELETE", api("/social/follow/u-2"), CannedResponse::envelope(Json::object()));
  const UserFollow follow = runTask(service.follow(QStringLiteral("u-2")));
  EXPECT_EQ(follow.followingId, QStringLiteral("u-2"));
  EXPECT_NO_THROW(runTask(service.unfollow(QStringLiteral("u-2"))));
}

}  // namespace
}  // namespace tarvolo::testing
