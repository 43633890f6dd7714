/*
 * Builds a FeedScreen for each case over the loopback server and checks what a user would see:
 * rows, the row for further pages, the profile prompt, the empty view and the failure view.
 * Answers are registered before the screen is constructed, because construction alone starts the
 * first load. From there the posts travel through the cubit's state into the list model, and the
 * painter turns model rows into cells as they come into view. Layout and painting happen in the
 * event loop, so the checks spin it before they read sizes, scroll ranges or counters.
 */
#include "social_fixture.h"

#include "features/social/screens/feed_screen.h"
#include "widgets/social/feed_post_cell.h"
#include "widgets/social/feed_post_list.h"
#include "widgets/lists/record_list_view.h"

#include <QApplication>
#include <QScrollBar>
#include "widgets/sections/page_frame.h"
#include "widgets/state/error/error_state_widget.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The session token is stored before a test body runs, so it is in place when a screen sends its
// first request.
class FeedScreenTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
  }
  // Without the names the member still has an id, so an incomplete profile here means a known user
  // lacking a username and display name, not a missing user.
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
  // A page of 20 fills the limit, so more may follow; the second page brings p-20 to p-26, and its
  // 7 posts fall short of 20, which ends the paging at 27 rows.
  server.onSequence("GET", api("/social/feed"), {CannedResponse::envelope(postPage(20)), CannedResponse::envelope(postPage(7, 20))});
  FeedScreen screen(false, nullptr, member(true));
  ASSERT_TRUE(spinUntil([&] { return screen.posts()->rowCount() == 20; }));
  EXPECT_FALSE(screen.moreSpinner()->isHidden()) << "more may follow";
  EXPECT_TRUE(screen.profilePrompt()->isHidden());
  runTask(screen.cubit()->loadMoreFeed());
  ASSERT_EQ(screen.posts()->rowCount(), 27);
  EXPECT_TRUE(screen.moreSpinner()->isHidden());
  EXPECT_EQ(server.requests().front().query, QStringLiteral("limit=20&offset=0"));

  // The last three columns name the one view expected to show. In the first case the server does
  // have 3 posts, yet the row count must stay 0 because the prompt stands in their place.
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
    // The answer has to be replaced before the next screen exists, or that screen would load the
    // previous case's feed.
    server.on("GET", api("/social/feed"), c.answer);
    FeedScreen other(false, nullptr, member(c.complete));
    // Row count cannot signal the end of loading here, since the expected number is 0 from start
    // to finish; the cubit leaving its loading state can.
    ASSERT_TRUE(spinUntil([&] { return !std::holds_alternative<SocialLoadingV2>(other.cubit()->state()); }));
    EXPECT_EQ(!other.profilePrompt()->isHidden(), c.prompt);
    EXPECT_EQ(!other.emptyView()->isHidden(), c.empty);
    // The frame swaps whole pages for a failure, so the current page is compared with the failure
    // view. The cast brings both sides to the same pointer type.
    EXPECT_EQ(other.frame()->currentPage() == static_cast<QWidget *>(other.frame()->failureView()), c.failure);
    EXPECT_EQ(other.posts()->rowCount(), 0);
  }
  // No user at all counts as an incomplete profile too.
  EXPECT_FALSE(FeedScreen::isSocialProfileComplete(std::nullopt));
}

// The row saying more posts follow shows at the list's end only, where the
// next page is asked for, and keeps its room so the list does not jump.
TEST_F(FeedScreenTest, TheMoreRowShowsOnlyAtTheEndOfAScrollingList) {
  server.on("GET", api("/social/feed"), CannedResponse::envelope(postPage(20)));
  FeedScreen screen(false, nullptr, member(true));
  // The window must be too small for 20 posts. If they all fitted, the top and the end of the list
  // would be the same position and the check on the hidden row would mean nothing.
  screen.resize(400, 700);
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return screen.posts()->rowCount() == 20; }));
  // The scroll bar gets its range when the list is laid out, which needs a turn of the event loop
  // after the rows arrive.
  QApplication::processEvents();
  QScrollBar *bar = screen.postList()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_TRUE(screen.moreSpinner()->isHidden()) << "at the top of a long list";
  // Taken while the row is hidden, to be compared once it shows.
  const int listHeight = screen.postList()->height();
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  EXPECT_FALSE(screen.moreSpinner()->isHidden()) << "at the end";
  EXPECT_EQ(screen.postList()->height(), listHeight);
}

// Rows are painted cells made only for the posts in view, kept while they
// stay near it; a like repaints its row and keeps the scroll position.
TEST_F(FeedScreenTest, AFeedOfThousandsOfPostsMakesCellsOnlyForTheRowsInView) {
  server.on("GET", api("/social/feed"), CannedResponse::envelope(postPage(20)));
  FeedScreen screen(false, nullptr, member(true));
  screen.resize(700, 800);
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return screen.posts()->rowCount() == 20; }));
  QList<UserPost> many;
  for (int i = 0; i < 5000; ++i) many.append(UserPost::fromJson(postJson(QStringLiteral("p-%1").arg(i))));
  // The posts go straight into the model, past the server and its pages of 20, so the row count
  // alone grows to 5000.
  screen.posts()->showPosts(many);
  ASSERT_EQ(screen.posts()->rowCount(), 5000);
  ASSERT_TRUE(spinUntil([&] { return screen.rowPainter()->cellsMade() > 0; }));
  QApplication::processEvents();
  const int inView = screen.rowPainter()->cellsMade();
  EXPECT_LE(inView, FeedPostRowPainter::kKeptCells) << "cells for the rows in view only";

  QScrollBar *bar = screen.postList()->verticalScrollBar();
  for (int step = 0; step < 10; ++step) {
    // One viewport height per step replaces the visible rows with new ones, which forces new
    // cells. Over ten steps the running total must stay below 200, while the cells still held stay
    // within kKeptCells.
    bar->setValue(bar->value() + screen.postList()->viewport()->height());
    QApplication::processEvents();
  }
  EXPECT_LT(screen.rowPainter()->cellsMade(), 200);
  EXPECT_LE(screen.rowPainter()->cellsKept(), FeedPostRowPainter::kKeptCells) << "old cells are let go";

  // A post that changes in place keeps the rows and the scroll position.
  const int at = bar->value();
  // Writing to the copy detaches it from many, so the model receives a list that differs in the
  // first post alone. That post lies far above the viewport, where a reset of the model would show
  // as a jump of the scroll bar.
  QList<UserPost> liked = many;
  liked[0].isLikedByUser = true;
  screen.posts()->showPosts(liked);
  EXPECT_EQ(screen.posts()->rowCount(), 5000);
  EXPECT_EQ(bar->value(), at);
  EXPECT_TRUE(screen.posts()->recordAt(0)->isLikedByUser);
}

// A tap on a painted row reaches the part of the post under it.
TEST_F(FeedScreenTest, TheRowsPartsAreTheirCellsParts) {
  server.on("GET", api("/social/feed"), CannedResponse::envelope(postPage(3)));
  // The page gives p-0 as unliked with 3 likes, the answer as liked with 4. Seeing 4 later proves
  // that the row took over the server's post.
  Json liked = postJson(QStringLiteral("p-0"), QStringLiteral("u-2"), true, 4);
  server.on("POST", api("/social/posts/p-0/like"), CannedResponse::envelope(liked));
  FeedScreen screen(false, nullptr, member(true));
  screen.resize(700, 800);
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return screen.posts()->rowCount() == 3; }));
  RecordListView *list = screen.postList();
  // Hit areas are laid out inside the rectangle handed in, so the row's visual rectangle serves
  // both as input and as the bound each area must keep.
  const QRectF row = QRectF(list->visualRect(screen.posts()->index(0)));
  std::vector<QString> names;
  for (const HitArea &area : list->rowDelegate()->painter().hitAreas(screen.posts()->index(0), row)) {
    names.push_back(area.name);
    EXPECT_TRUE(row.contains(area.rect)) << area.name.toStdString();
  }
  EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("like")), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("text")), names.end());
  // The member is u-1 and the posts belong to u-2, so the owner's menu must be missing.
  EXPECT_EQ(std::find(names.begin(), names.end(), QStringLiteral("menu")), names.end()) << "another's post has no menu";

  // Emitting the signal stands for the tap; the name is the one the hit areas report for that
  // part.
  Q_EMIT list->areaActivated(0, QStringLiteral("like"));
  ASSERT_TRUE(spinUntil([&] { return screen.posts()->recordAt(0)->isLikedByUser; }));
  EXPECT_EQ(server.count("POST", api("/social/posts/p-0/like")), 1);
  EXPECT_EQ(screen.posts()->recordAt(0)->likesCount, 4);
}

}  // namespace
}  // namespace tarvolo::testing
