/*
 * Covers the user search from the text shown in a cell up to the whole FindUsersScreen. Typing in
 * the field leads, after a pause, to a request whose users fill the list, and scrolling near the
 * end asks for the next page. Suggestions fill the same list without a search text. Each row has a
 * FollowButton that sends its own request and settles on the outcome, while opening a row goes
 * through the recorded navigation.
 */
#include "social_fixture.h"

#include "features/social/find_users/find_users_screen.h"
#include "features/social/follow/follow_button.h"
#include "features/social/follow/follow_user_cell.h"
#include "support/recording_navigation.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/lists/record_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QApplication>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Without a value the "isFollowing" key is left out rather than sent as false, which gives a user
// whose follow state is unknown.
Json userJson(int i, std::optional<bool> following = std::nullopt) {
  Json u{{"id", QStringLiteral("u-%1").arg(i).toStdString()},
         {"displayName", QStringLiteral("Ava Berg %1").arg(i).toStdString()},
         {"username", QStringLiteral("ava%1").arg(i).toStdString()}};
  if (following) u["isFollowing"] = *following;
  return u;
}

// from shifts the numbering, so userPage(7, 20) yields u-20 to u-26 and does not collide with the
// first page. Unlike a page of posts, the list sits under a "users" key.
Json userPage(int count, int from = 0) {
  Json users = Json::array();
  for (int i = 0; i < count; ++i) users.push_back(userJson(from + i));
  return Json{{"users", users}};
}

TEST(FollowUserCellText, NamesHandlesInitialsAndCounts) {
  // Each argument may be missing, which differs from an empty string: a missing username gives no
  // handle, an empty one gives a bare "@".
  const auto user = [](std::optional<QString> display, std::optional<QString> username, std::optional<qint64> followers,
                       std::optional<qint64> posts) {
    User u;
    u.id = QStringLiteral("u-1");
    u.displayName = display;
    u.username = username;
    u.followersCount = followers;
    u.postsCount = posts;
    return u;
  };
  // Name and initial fall back separately: with only the username "ben" the name becomes "ben",
  // but the initial is still "U" as for an unknown user. Counts below a thousand stay as they are,
  // 1500 becomes 1.5K, and 999'999 rounds up into the next unit as 1.0M instead of 1000.0K. A
  // count that is missing is dropped together with its separator.
  const struct {
    const char *what;
    User user;
    QString name, handle, initial, counts;
  } cases[] = {
      {"nothing known", user({}, {}, {}, {}), "Unknown", "", "U", ""},
      {"a small first letter", user(QStringLiteral("ava"), QStringLiteral("ava.berg"), 1500, {}), "ava", "@ava.berg", "A",
       "1.5K followers"},
      {"only the username", user({}, QStringLiteral("ben"), 12, 999'999), "ben", "@ben", "U", "12 followers • 1.0M posts"},
      {"an empty username", user(QStringLiteral("Cy"), QString(), {}, 3), "Cy", "@", "C", "3 posts"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const FollowUserCellText text = FollowUserCellText::of(c.user);
    EXPECT_EQ(text.name, c.name);
    EXPECT_EQ(text.handle, c.handle);
    EXPECT_EQ(text.initial, c.initial);
    EXPECT_EQ(text.counts, c.counts);
  }
}

// These tests use the server and session token of SocialTest; its cubit and recorded states are
// not read here.
class FindUsersTest : public SocialTest {};

TEST_F(FindUsersTest, TypingSearchesOnceForTheLastTextAndPagesOneAtATime) {
  // The 20 users of the first answer fill a page and the 7 of the second do not, so paging ends at
  // 27.
  server.onSequence("GET", api("/social/users/search"),
                    {CannedResponse::envelope(userPage(20)), CannedResponse::envelope(userPage(7, 20))});
  FindUsersScreen screen(QVariant(), false);
  screen.resize(600, 400);
  screen.show();
  screen.searchField()->setText(QStringLiteral("av"));
  // This pause must stay shorter than the delay the screen waits after typing. Were it longer,
  // "av" would go out as a search of its own and two requests would be counted below.
  spinFor(std::chrono::milliseconds(200));
  screen.searchField()->setText(QStringLiteral("ava b"));
  ASSERT_TRUE(spinUntil([&] { return screen.users()->records().size() == 20; }));
  ASSERT_EQ(server.count("GET", api("/social/users/search")), 1);
  EXPECT_EQ(server.requests().front().queryValue(QStringLiteral("q")), QStringLiteral("ava b"));
  EXPECT_FALSE(screen.moreRow()->isHidden()) << "a full page may have more";

  // Two scroll events near the end ask for the next page once.
  screen.onScroll();
  QScrollBar *bar = screen.userList()->verticalScrollBar();
  // Without room to scroll, setting the bar to its maximum would move nothing.
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  screen.onScroll();
  // Both scroll events have come before the loop spins, so the second one meets a page that is
  // still on its way. The total of 2 requests is the first page plus one next page.
  ASSERT_TRUE(spinUntil([&] { return screen.users()->records().size() == 27; }));
  EXPECT_EQ(server.count("GET", api("/social/users/search")), 2);
  EXPECT_EQ(server.requests().back().queryValue(QStringLiteral("offset")), QStringLiteral("20"));
  EXPECT_TRUE(screen.moreRow()->isHidden());

  // Only the rows in view are painted.
  QApplication::processEvents();
  EXPECT_LT(screen.userList()->rowDelegate()->paintedRows(), 27);

  // An emptied field shows the start view at once, without a request.
  screen.searchField()->clear();
  // No spinning between clear() and this check: the start view has to be in place when clear()
  // returns, with no typing delay.
  EXPECT_EQ(screen.emptyTitle()->text(), QStringLiteral("Start searching for users"));
  EXPECT_EQ(server.count("GET", api("/social/users/search")), 2);
}

TEST_F(FindUsersTest, TheFollowButtonFlipsOnlyOnSuccessOrConflict) {
  // A conflict says that the follow already stands, so the button ends as following and shows no
  // message. Another failure leaves it as it was and is reported in a snack bar.
  const struct {
    const char *what;
    CannedResponse answer;
    bool following;
    QString snack;  // empty: none
  } cases[] = {
      {"success", CannedResponse::envelope(Json{{"id", "f-1"}, {"followerId", "me"}, {"followingId", "u-1"}}), true, {}},
      {"already followed", CannedResponse::failure(409, QStringLiteral("CONFLICT"), QStringLiteral("Already following")), true, {}},
      {"a server error", CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")), false,
       QStringLiteral("Failed to follow")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    server.on("GET", api("/social/suggestions"), CannedResponse::envelope(Json{{"users", Json::array({userJson(1)})}}));
    server.on("POST", api("/social/follow/u-1"), c.answer);
    FindUsersScreen screen(QVariant(), false);
    screen.resize(600, 400);
    screen.show();
    screen.showSuggestions();
    ASSERT_TRUE(spinUntil([&] { return screen.users()->records().size() == 1; }));
    // The record has no follow flag, and the button treats that as not following.
    FollowButton *button = screen.buttonFor(screen.users()->records().front());
    EXPECT_EQ(button->label(), QStringLiteral("Follow")) << "a user whose flag is missing";
    // Calling the toggle already starts it, before anything runs the task; that is why the button
    // is loading on the next line. The first task is kept aside so that the second press falls
    // into this time.
    auto press = button->handleFollowToggle();
    EXPECT_TRUE(button->isLoading());
    runTask(button->handleFollowToggle());  // a press while loading is ignored
    // The first press is finished here, and the later checks read its outcome.
    runTask(std::move(press));
    EXPECT_FALSE(button->isLoading());
    EXPECT_EQ(button->isFollowing(), c.following);
    EXPECT_EQ(server.count("POST", api("/social/follow/u-1")), 1);
    // There may be no snack bar at all; that case is compared as an empty text.
    SnackBar *bar = SnackBar::current(&screen);
    EXPECT_EQ(bar ? bar->message() : QString(), c.snack);
    EXPECT_EQ(screen.users()->records().size(), 1) << "the row stays";
    // Each case expects exactly one POST, so the count must start from zero again.
    server.clearRequests();
  }
}

TEST_F(FindUsersTest, ARowOpensTheUserAndTheListFollowsTheHolder) {
  // The recorder is set up before the screen so that it can catch the push made by openUser().
  RecordingNavigation navigation;
  server.on("GET", api("/social/suggestions"), CannedResponse::envelope(Json{{"users", Json::array({userJson(3, true)})}}));
  FindUsersScreen screen(QVariantMap{{QStringLiteral("title"), QStringLiteral("Followers")}}, false);
  screen.showSuggestions();
  ASSERT_TRUE(spinUntil([&] { return screen.users()->records().size() == 1; }));
  EXPECT_EQ(screen.buttonFor(screen.users()->records().front())->label(), QStringLiteral("Following"));
  // Takes a row number, not an id: row 0 holds u-3, which gives the target /user/u-3.
  screen.openUser(0);
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/user/u-3")});
  // Without arguments the title falls back to this text.
  EXPECT_EQ(FindUsersScreen::titleOf(QVariant()), QStringLiteral("Find Users"));
}

}  // namespace
}  // namespace tarvolo::testing
