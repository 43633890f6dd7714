#include "social_fixture.h"

#include "features/social/screens/feed_screen.h"
#include "features/social/widgets/feed_post_cell.h"
#include "widgets/sections/page_frame.h"
#include "widgets/state/error/error_state_widget.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class FeedScreenTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
  }
  static User member(bool complete) {
    User u;
    u.id = QStringLiteral("u-1");
    if (complete) {
      u.username = QStringLiteral("ann");
      u.displayName = QStringLiteral("Ann Lee");
    }
    return u;
  }
};

TEST_F(FeedScreenTest, PagesOfPostsAppendAndTheOtherStates) {
  server.onSequence("GET", api("/social/feed"), {CannedResponse::envelope(postPage(20)), CannedResponse::envelope(postPage(7, 20))});
  FeedScreen screen(false, nullptr, member(true));
  ASSERT_TRUE(spinUntil([&] { return screen.postCells().size() == 20; }));
  EXPECT_FALSE(screen.moreSpinner()->isHidden()) << "more may follow";
  EXPECT_TRUE(screen.profilePrompt()->isHidden());
  FeedPostCell *first = screen.postCells().front();
  runTask(screen.cubit()->loadMoreFeed());
  ASSERT_EQ(screen.postCells().size(), 27);
  EXPECT_EQ(screen.postCells().front(), first) << "a further page adds cells, the shown ones stay";
  EXPECT_TRUE(screen.moreSpinner()->isHidden());
  EXPECT_EQ(server.requests().front().query, QStringLiteral("limit=20&offset=0"));

  const struct {
    const char *what;
    bool complete;
    CannedResponse answer;
    bool prompt, empty, failure;
  } cases[] = {
      {"an unfinished social profile", false, CannedResponse::envelope(postPage(3)), true, false, false},
      {"nobody posted", true, CannedResponse::envelope(Json::array()), false, true, false},
      {"a failing feed", true, CannedResponse::failure(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("no")), false, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    server.on("GET", api("/social/feed"), c.answer);
    FeedScreen other(false, nullptr, member(c.complete));
    ASSERT_TRUE(spinUntil([&] { return !std::holds_alternative<SocialLoadingV2>(other.cubit()->state()); }));
    EXPECT_EQ(!other.profilePrompt()->isHidden(), c.prompt);
    EXPECT_EQ(!other.emptyView()->isHidden(), c.empty);
    EXPECT_EQ(other.frame()->currentPage() == static_cast<QWidget *>(other.frame()->failureView()), c.failure);
    EXPECT_TRUE(other.postCells().isEmpty());
  }
  EXPECT_FALSE(FeedScreen::isSocialProfileComplete(std::nullopt));
}

}  // namespace
}  // namespace tarvolo::testing
