/*
 * Calls SocialService directly, without a cubit or screen, and checks both directions of its
 * traffic. Outgoing, these are the path, the query and the JSON body as the server received them;
 * incoming, the records read from the answer or the exception thrown. Each call returns a task
 * that sends its request and is run to the end here, where a failure surfaces as an exception.
 * Request counts show which failures are not retried.
 */
#include "social_fixture.h"

#include "services/social/social_service.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The service is a plain member, so it is constructed together with the fixture object, before
// SetUp() runs, and each test gets a new one.
class SocialServiceTest : public BackendTest {
 protected:
  SocialService service;
};

TEST_F(SocialServiceTest, UserPostsComeInPagesOfTwentyByOffset) {
  // The id stays one path segment, also one that would climb out of it.
  const struct {
    const char *id;
    // Only the slashes inside the id are escaped: "a/../b" becomes a%2F..%2Fb. The dots may stay,
    // since between escaped slashes they are not a segment of their own.
    const char *path;
  } ids[] = {{"u/1", "/social/users/u%2F1/posts"}, {"a/../b", "/social/users/a%2F..%2Fb/posts"}};
  for (const auto &c : ids) {
    SCOPED_TRACE(c.id);
    server.clearRequests();
    server.on("GET", api(c.path), CannedResponse::envelope(postPage(2)));
    // The offset counts posts, not pages: 40 asks for the third page of twenty.
    const QList<UserPost> posts = runTask(service.getUserPosts(QString::fromLatin1(c.id), 40));
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[1].id, QStringLiteral("p-1"));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().front();
    // Compared in encoded form on purpose. A decoded path would turn %2F back into a slash and
    // hide whether the id had been split.
    EXPECT_EQ(request.encodedPath, api(c.path));
    EXPECT_EQ(request.query, QStringLiteral("limit=20&offset=40"));
  }
}

TEST_F(SocialServiceTest, AnswersOfTheWrongKindAndBadRecordsFail) {
  // A delete or an unfollow needs nothing back: null "data" is success too.
  server.on("DELETE", api("/social/posts/p-1"), CannedResponse::json(200, Json{{"success", true}, {"data", nullptr}}));
  // An exception from the task comes out of runTask(), which is what makes the checks for throwing
  // and not throwing work.
  EXPECT_NO_THROW(runTask(service.deletePost(QStringLiteral("p-1"))));
  EXPECT_EQ(server.count("DELETE", api("/social/posts/p-1")), 1);
  server.on("DELETE", api("/social/follow/u-9"), CannedResponse::json(200, Json{{"success", true}, {"data", nullptr}}));
  EXPECT_NO_THROW(runTask(service.unfollow(QStringLiteral("u-9"))));
  server.on("DELETE", api("/social/posts/p-2"), CannedResponse::envelope(Json::object()));
  EXPECT_NO_THROW(runTask(service.deletePost(QStringLiteral("p-2"))));
  // An id that cannot be one path segment is refused before anything is sent.
  EXPECT_THROW(runTask(service.deletePost(QStringLiteral(".."))), std::invalid_argument);

  // A refused like fails at once with the backend's code.
  server.on("POST", api("/social/posts/p-3/like"), CannedResponse::failure(409, QStringLiteral("ALREADY_LIKED"), QStringLiteral("twice")));
  EXPECT_EQ(expectApiFailure(service.likePost(QStringLiteral("p-3"))).code(), QStringLiteral("ALREADY_LIKED"));
  // A single POST shows that the refused like was not tried again.
  EXPECT_EQ(server.count("POST", api("/social/posts/p-3/like")), 1);

  // A post without its text fails the whole list, without a retry.
  Json page = postPage(2);
  // The first record stays valid, so the failure below shows that the service does not return a
  // shortened list of the good ones.
  page[1].erase("content");
  server.on("GET", api("/social/users/u-1/posts"), CannedResponse::envelope(page));
  EXPECT_THROW(runTask(service.getUserPosts(QStringLiteral("u-1"), 0)), JsonReadError);
  EXPECT_EQ(server.count("GET", api("/social/users/u-1/posts")), 1);
}

TEST_F(SocialServiceTest, FollowingAnswersTheFollowRecord) {
  server.on("POST", api("/social/follow/u-2"),
            CannedResponse::envelope(Json{{"id", "f-1"}, {"followerId", "u-1"}, {"followingId", "u-2"}, {"createdAt", "2024-03-07T10:00:00Z"}}));
  server.on("DELETE", api("/social/follow/u-2"), CannedResponse::envelope(Json::object()));
  // Following reads a record from the answer, unlike unfollowing, which is content with an empty
  // object.
  const UserFollow follow = runTask(service.follow(QStringLiteral("u-2")));
  EXPECT_EQ(follow.followingId, QStringLiteral("u-2"));
  EXPECT_NO_THROW(runTask(service.unfollow(QStringLiteral("u-2"))));
}

TEST_F(SocialServiceTest, TheFeedNewPostsAndTheUserSearch) {
  server.on("GET", api("/social/feed"), CannedResponse::envelope(postPage(2)));
  // The feed uses the same limit of 20 as a user's posts; an offset of 0 is written out in the
  // query, not left off.
  const QList<UserPost> feed = runTask(service.getFeed(0));
  ASSERT_EQ(feed.size(), 2);
  EXPECT_EQ(server.requests().back().query, QStringLiteral("limit=20&offset=0"));

  server.on("POST", api("/social/posts"), CannedResponse::envelope(postJson(QStringLiteral("new-1"))));
  // Without images the body has no "imageUrls" key at all, instead of an empty array. With images
  // their order is kept.
  const struct {
    QStringList images;
    Json body;
  } posts[] = {
      {{}, Json{{"content", "Long $AAPL"}}},
      {{QStringLiteral("https://x/a.png"), QStringLiteral("https://x/b.png")},
       Json{{"content", "Long $AAPL"}, {"imageUrls", Json::array({"https://x/a.png", "https://x/b.png"})}}},
  };
  for (const auto &c : posts) {
    // Each case counts its own POST, so the earlier ones have to go first.
    server.clearRequests();
    EXPECT_EQ(runTask(service.createPost(QStringLiteral("Long $AAPL"), c.images)).id, QStringLiteral("new-1"));
    ASSERT_EQ(server.count("POST", api("/social/posts")), 1);
    // Both sides are compared as parsed JSON, so the order of keys and the spacing of the text do
    // not matter.
    EXPECT_EQ(Json::parse(server.requests().back().body.toStdString()), c.body);
  }
  // A creating POST that failed on the server is not sent again.
  server.clearRequests();
  server.on("POST", api("/social/posts"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  // Called without images, which are optional, and expected to end in the failure the server sent.
  expectApiFailure(service.createPost(QStringLiteral("again")));
  EXPECT_EQ(server.count("POST", api("/social/posts")), 1);

  const Json ben = Json{{"id", "u-2"}, {"displayName", "Ben Costa"}, {"username", "ben"}};
  // The users may come as a bare list, under "users" or under "data". A null "users" is passed
  // over in favour of "data", and an answer with neither gives an empty list, not an exception.
  const struct {
    const char *what;
    Json data;
    int users;
  } searches[] = {
      {"a list", Json::array({ben}), 1},
      {"under users", Json{{"users", Json::array({ben, ben})}}, 2},
      {"under data", Json{{"users", nullptr}, {"data", Json::array({ben})}}, 1},
      {"neither", Json{{"people", Json::array({ben})}}, 0},
  };
  for (const auto &c : searches) {
    SCOPED_TRACE(c.what);
    server.on("GET", api("/social/users/search"), CannedResponse::envelope(c.data));
    EXPECT_EQ(runTask(service.searchUsers(QStringLiteral("be n"), 40)).size(), c.users);
    // The space in "be n" must arrive as %20, and the search text comes before limit and offset.
    EXPECT_EQ(server.requests().back().query, QStringLiteral("q=be%20n&limit=20&offset=40"));
  }
  server.on("GET", api("/social/suggestions"), CannedResponse::envelope(Json{{"users", Json::array({ben})}}));
  // Suggestions take no text and no offset, and are read from the "users" key.
  const QList<User> suggested = runTask(service.getSuggestions());
  ASSERT_EQ(suggested.size(), 1);
  EXPECT_EQ(suggested[0].id, QStringLiteral("u-2"));
}

}  // namespace
}  // namespace tarvolo::testing
