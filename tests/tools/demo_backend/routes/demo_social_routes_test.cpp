/*
 * Runs the app's social service against a demo server and follows one signed-in user through the
 * feed, a new post, the user search and the suggestions. The steps share the server's state and
 * depend on their order: the post must exist before it leads the feed, and the follow must come
 * before the second list of suggestions.
 */
#include "support/backend_fixture.h"
#include "services/social/social_service.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

// The social service against the demo backend's feed, posts, search and suggestions.
class DemoSocialRoutesTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    demoServer = std::make_unique<DemoBackendFixture>();
    demoServer->useForApp();
    // The token has to come from the running server, so this step is last. The first arrow operand
    // unwraps the pointer, and the fixture's own arrow reaches the backend.
    storeSessionToken((*demoServer)->issueToken(QStringLiteral("poster")));
  }
  void TearDown() override {
    demoServer.reset();
    BackendTest::TearDown();
  }
  std::unique_ptr<DemoBackendFixture> demoServer;
  SocialService social;
};

TEST_F(DemoSocialRoutesTest, FeedNewPostSearchAndSuggestions) {
  const QList<UserPost> first = runTask(social.getFeed(0));
  // A full first page is needed, because the second request starts at an offset of exactly one
  // page.
  ASSERT_EQ(first.size(), SocialService::kPageSize);
  const QList<UserPost> second = runTask(social.getFeed(SocialService::kPageSize));
  ASSERT_FALSE(second.isEmpty());
  EXPECT_NE(second.front().id, first.front().id) << "the next page goes on from the first";

  const UserPost mine = runTask(social.createPost(QStringLiteral("Long $AAPL")));
  EXPECT_EQ(mine.content, QStringLiteral("Long $AAPL"));
  EXPECT_EQ(runTask(social.getFeed(0)).front().id, mine.id) << "the newest post leads the feed";
  // A text of 281 characters must be refused with a validation error.
  EXPECT_EQ(expectApiFailure(social.createPost(QString(281, QLatin1Char('x')))).code(), QStringLiteral("VALIDATION_ERROR"));
  runTask(social.deletePost(mine.id));
  // Without the deleted post, an older one leads the feed again.
  EXPECT_NE(runTask(social.getFeed(0)).front().id, mine.id);

  const QList<User> suggested = runTask(social.getSuggestions());
  ASSERT_FALSE(suggested.isEmpty());
  const User someone = suggested.front();
  ASSERT_TRUE(someone.username.has_value());
  // Searches by the first four characters, so a partial name must be enough to find the user.
  const QList<User> found = runTask(social.searchUsers(someone.username->left(4), 0));
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const User &u) { return u.id == someone.id; }));
  runTask(social.follow(someone.id));
  const QList<User> after = runTask(social.getSuggestions());
  // Compared by id over the whole list, since the order of the suggestions may change.
  EXPECT_FALSE(std::any_of(after.begin(), after.end(), [&](const User &u) { return u.id == someone.id; }))
      << "a followed user is no longer suggested";
  runTask(social.unfollow(someone.id));
}

}  // namespace
}  // namespace tarvolo::testing
