/*
 * Shows UserProfileScreen in a real window over the loopback server, works its controls with mouse
 * and key events, and checks both the widgets and the requests that result. Widgets are found by
 * object name. Posts are different: they are painted as rows of a list, so their parts are reached
 * through the hit areas that the row painter reports. Much of the work ends after the event that
 * began it, so a test waits for a state with spinUntil, and flushes deferred deletions before it
 * counts or searches for widgets that may have been replaced.
 */
#include "profile_fixture.h"

#include "features/profile/blocs/user_profile_cubit.h"

#include "features/profile/screens/user_profile_screen.h"
#include "app_services/social/social_cubit.h"
#include "widgets/social/feed_post_cell.h"
#include "widgets/social/feed_post_list.h"
#include "app_services/user/my_user_cubit.h"
#include "widgets/buttons/main_button.h"
#include "widgets/feedback/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The screen's view over its holder: what it shows for the holder's state and
// what its controls ask of the holder, against the loopback backend.
class UserProfileScreenTest : public ProfileTest {
 protected:
  std::unique_ptr<UserProfileScreen> open(UserProfileScreenArguments arguments) {
    auto screen = std::make_unique<UserProfileScreen>(std::move(arguments), myUser);
    // A fixed size gives the rows and the scroll range the same room in each test that opens the
    // screen here.
    screen->resize(800, 900);
    screen->show();
    // The screen has no cubit when there is nobody to show, and then there is no load to wait for.
    if (screen->cubit()) {
      // The variant is tested before std::get, which would throw for another state. The user has
      // to be present as well, since the posts state can exist without one.
      spinUntil([&] { return std::holds_alternative<UserPostsLoadedV2>(screen->cubit()->social().state()) &&
                             std::get<UserPostsLoadedV2>(screen->cubit()->social().state()).user.has_value(); });
    }
    // Widgets dropped with deleteLater remain children until this event is delivered, and
    // findChild could still return an old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return screen;
  }

  template <class W>
  static W *find(const UserProfileScreen &screen, const char *name) {
    // Gives null when no child has both the type and the name, so callers that dereference the
    // result rely on the widget being there.
    return screen.findChild<W *>(QString::fromLatin1(name));
  }
  // Waits until the list laid its rows out and grew to them.
  static void waitForRows(const UserProfileView &view, const QModelIndex &index) {
    PostListView *list = view.postList();
    spinUntil([&] {
      const QRect rect = list->visualRect(index);
      // A row can have a rectangle before the list has grown to hold it. A click placed there
      // would miss the list, so its height has to reach the row's bottom edge.
      return list->isVisible() && rect.height() > 0 && list->height() >= rect.bottom();
    });
  }
  // The hit areas' names of a post's row, as the list lays it out.
  static QStringList areasOf(const UserProfileView &view, int row) {
    PostListView *list = view.postList();
    const QModelIndex index = list->model()->index(row, 0);
    waitForRows(view, index);
    QStringList names;
    // The row's rectangle is passed in viewport coordinates, so the areas that come back lie where
    // the row is on screen.
    for (const HitArea &area : list->rowDelegate()->painter().hitAreas(index, QRectF(list->visualRect(index)))) names.append(area.name);
    return names;
  }
  // Clicks the middle of a part of a post's row; false when the row has no such part.
  static bool clickArea(const UserProfileView &view, int row, const char *name) {
    PostListView *list = view.postList();
    const QModelIndex index = list->model()->index(row, 0);
    waitForRows(view, index);
    for (const HitArea &area : list->rowDelegate()->painter().hitAreas(index, QRectF(list->visualRect(index)))) {
      if (area.name != QLatin1String(name)) continue;
      // Item views take mouse events on their viewport, so the click is sent there and not to the
      // list itself.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, area.rect.center().toPoint());
      return true;
    }
    return false;
  }
  static bool shown(const UserProfileScreen &screen, const char *name) {
    QWidget *w = find<QWidget>(screen, name);
    // Asks about visibility relative to the screen, so a hidden parent in between counts as
    // hidden. A missing widget also gives false, so a false result does not tell the two apart.
    return w && w->isVisibleTo(const_cast<UserProfileScreen *>(&screen));
  }
};

TEST_F(UserProfileScreenTest, OnesOwnIdShowsTheOwnControlsAndNoFollow) {
  auto screen = open(forUser(QStringLiteral("me")));
  // Nobody is signed in beforehand: the current user arrives through the screen's own request, and
  // the own controls are checked after that.
  spinUntil([&] { return myUser.state().has_value(); });
  EXPECT_TRUE(shown(*screen, "profile-settings"));
  EXPECT_TRUE(shown(*screen, "profile-edit"));
  EXPECT_TRUE(shown(*screen, "profile-create-post"));
  EXPECT_FALSE(shown(*screen, "profile-follow"));
  EXPECT_FALSE(shown(*screen, "profile-follow-progress"));
  // The date comes from the createdAt value in profileUserJson, 2024-03-07.
  EXPECT_EQ(find<QLabel>(*screen, "profile-joined")->text(), QStringLiteral("Since Mar 07, 2024"));
  EXPECT_TRUE(shown(*screen, "profile-no-posts"));
  QTest::mouseClick(find<QAbstractButton>(*screen, "profile-settings"), Qt::LeftButton);
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/settings")});
}

TEST_F(UserProfileScreenTest, AnotherUserCanBeFollowedAndTheCountFollows) {
  signInAsMe();
  // With a null count the label shows 0 at first, and following turns it into 1.
  serveFollowsOfBen(Json{{"followersCount", nullptr}});
  auto screen = open(forUser(QStringLiteral("ben")));
  auto *follow = find<MainButton>(*screen, "profile-follow");
  ASSERT_TRUE(follow->isVisibleTo(screen.get()));
  EXPECT_EQ(follow->label(), QStringLiteral("Follow"));
  EXPECT_FALSE(shown(*screen, "profile-edit"));
  EXPECT_FALSE(shown(*screen, "profile-settings"));
  auto *followers = screen->findChild<QAbstractButton *>(QStringLiteral("profile-followers"));
  EXPECT_EQ(followers->text(), QStringLiteral("0"));

  QTest::mouseClick(follow, Qt::LeftButton);
  // The next click needs the button to be visible again, so the wait asks for that as well as for
  // the new label.
  spinUntil([&] { return follow->label() == QLatin1String("Unfollow") && follow->isVisibleTo(screen.get()); });
  EXPECT_EQ(follow->label(), QStringLiteral("Unfollow"));
  EXPECT_EQ(followers->text(), QStringLiteral("1"));  // an absent count becomes 1

  QTest::mouseClick(follow, Qt::LeftButton);
  spinUntil([&] { return follow->label() == QLatin1String("Follow") && follow->isVisibleTo(screen.get()); });
  EXPECT_EQ(followers->text(), QStringLiteral("0"));
}

TEST_F(UserProfileScreenTest, TheProfileTabShowsTheOwnControlsBeforeTheCurrentUserIsKnown) {
  // This request is never answered, so the current user stays unknown for the whole test.
  server.on("GET", api("/users/profile"), CannedResponse::stalled());
  UserProfileScreenArguments arguments;
  arguments.userId = QStringLiteral("me");
  // Without a current user to compare ids with, this flag is what tells the screen that the
  // profile is one's own.
  arguments.isOwnProfile = true;
  auto screen = open(arguments);
  EXPECT_FALSE(myUser.state().has_value());
  EXPECT_TRUE(shown(*screen, "profile-settings"));
  EXPECT_TRUE(shown(*screen, "profile-edit"));
  EXPECT_TRUE(shown(*screen, "profile-create-post"));
}

TEST_F(UserProfileScreenTest, SavingWithNothingChangedSendsAnEmptyMap) {
  signInAsMe();
  server.on("PUT", api("/users/me"), CannedResponse::envelope(profileUserJson(QStringLiteral("me"), Json{{"bio", "New bio"}})));
  UserProfileScreenArguments arguments = forUser(QStringLiteral("me"));
  arguments.startInEditMode = true;
  auto screen = open(arguments);
  EXPECT_TRUE(screen->cubit()->state().editMode);
  EXPECT_TRUE(shown(*screen, "profile-edit-display-name"));
  EXPECT_FALSE(shown(*screen, "profile-edit"));
  EXPECT_EQ(find<QLineEdit>(*screen, "profile-edit-username")->text(), QStringLiteral("ben"));
  QTest::mouseClick(find<QWidget>(*screen, "profile-edit-save"), Qt::LeftButton);
  // The server counts the request before the screen has handled the answer, so the wait also asks
  // for the end of edit mode.
  spinUntil([&] { return server.count("PUT", api("/users/me")) == 1 && !screen->cubit()->state().editMode; });
  EXPECT_FALSE(shown(*screen, "profile-edit-display-name"));
  EXPECT_EQ(SnackBar::current(screen->view())->message(), QStringLiteral("Profile updated successfully"));

  // What is typed reaches the holder; an emptied field is the empty text.
  QTest::mouseClick(find<QWidget>(*screen, "profile-edit"), Qt::LeftButton);
  EXPECT_TRUE(shown(*screen, "profile-edit-display-name"));
  // Select all and Backspace go through the field's key handling, as a person's typing would, and
  // leave it empty.
  QTest::keyClick(find<QLineEdit>(*screen, "profile-edit-display-name"), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(find<QLineEdit>(*screen, "profile-edit-display-name"), Qt::Key_Backspace);
  // The touched field holds an empty text, while the untouched one holds nothing. That difference
  // decides which fields the next save sends.
  EXPECT_EQ(screen->cubit()->state().editedDisplayName, QString());
  EXPECT_FALSE(screen->cubit()->state().editedUsername.has_value());
  QTest::mouseClick(find<QWidget>(*screen, "profile-edit-save"), Qt::LeftButton);
  spinUntil([&] { return server.count("PUT", api("/users/me")) == 2; });
  EXPECT_EQ(server.requestsTo("PUT", api("/users/me")).back().json().dump(), R"({"displayName":""})");
}

TEST_F(UserProfileScreenTest, AFailedSaveKeepsTheEditsAndSaysWhy) {
  signInAsMe();
  server.on("PUT", api("/users/me"), CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Username taken")));
  UserProfileScreenArguments arguments = forUser(QStringLiteral("me"));
  arguments.startInEditMode = true;
  auto screen = open(arguments);
  // The field starts as "ben" with the cursor at its end, so one typed letter makes "benx".
  QTest::keyClicks(find<QLineEdit>(*screen, "profile-edit-username"), QStringLiteral("x"));
  QTest::mouseClick(find<QWidget>(*screen, "profile-edit-save"), Qt::LeftButton);
  // The snack bar appears once the failure has come back, so waiting for it also waits for the
  // answer.
  spinUntil([&] { return SnackBar::current(screen->view()) != nullptr; });
  EXPECT_EQ(SnackBar::current(screen->view())->message(), QStringLiteral("Error updating profile: Username taken"));
  EXPECT_TRUE(shown(*screen, "profile-edit-username"));
  // The typed text has to survive the update that follows the failure, so the field must not be
  // filled again from the user record.
  EXPECT_EQ(find<QLineEdit>(*screen, "profile-edit-username")->text(), QStringLiteral("benx"));
}

TEST_F(UserProfileScreenTest, ScrollingToTheEndAsksForTheNextPageOnlyWhileThereIsOne) {
  server.onSequence("GET", api("/social/users/ben/posts"),
                    {CannedResponse::envelope(profilePosts(QStringLiteral("ben"), 20)),
                     CannedResponse::envelope(profilePosts(QStringLiteral("ben"), 3, 20))});
  auto screen = open(forUser(QStringLiteral("ben")));
  EXPECT_EQ(screen->view()->postCount(), 20);
  EXPECT_TRUE(shown(*screen, "profile-more-spinner"));
  QScrollBar *bar = screen->view()->scrollArea()->verticalScrollBar();
  // The range grows when the rows are laid out, which happens after the posts have loaded. If it
  // stayed at 0, setting the bar to its maximum would change nothing and no page would be asked
  // for.
  spinUntil([&] { return bar->maximum() > 0; }, 2000);
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  // A scroll bar reports a change only when its value differs, so the second position is one step
  // away from the first.
  bar->setValue(bar->maximum() - 1);  // a second scroll event while the page is on its way
  spinUntil([&] { return screen->cubit()->state().posts.size() == 23; });
  // Clears widgets that the new page replaced, so the spinner check below does not find one that
  // is waiting for deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(server.count("GET", api("/social/users/ben/posts")), 2);
  EXPECT_EQ(server.requestsTo("GET", api("/social/users/ben/posts")).back().query, QStringLiteral("limit=20&offset=20"));
  EXPECT_EQ(screen->view()->postCount(), 23);
  EXPECT_FALSE(shown(*screen, "profile-more-spinner"));
  // The list is at its end again, but the last page had 3 posts, so the request count has to stay
  // at 2.
  bar->setValue(bar->maximum());
  spinFor(std::chrono::milliseconds(30));
  EXPECT_EQ(server.count("GET", api("/social/users/ben/posts")), 2);
}

TEST_F(UserProfileScreenTest, PostsOpenTheirTradeAndOffersNoComments) {
  Json posts = profilePosts(QStringLiteral("ben"), 1);
  // The slash in the trade id has to arrive encoded in the pushed location; as a plain slash it
  // would make two path segments.
  posts[0]["trade"] = Json{{"id", "t/42"}, {"createdAt", "2024-01-02T00:00:00Z"}, {"updatedAt", "2024-01-02T00:00:00Z"},
                           {"userId", "ben"}, {"ticker", "AAPL"}, {"type", "STOCK"}, {"status", "OPEN"}, {"privacy", "PUBLIC"},
                           {"legs", Json::array()}, {"entryDate", "2024-01-02T00:00:00Z"}, {"entryPrice", 100.0}};
  server.on("GET", api("/social/users/ben/posts"), CannedResponse::envelope(posts));
  auto screen = open(forUser(QStringLiteral("ben")));
  ASSERT_EQ(screen->view()->postCount(), 1);
  FeedPostCell *cell = screen->view()->postCell(0);
  ASSERT_TRUE(clickArea(*screen->view(), 0, "trade"));
  spinUntil([&] { return !navigation.targets(QStringLiteral("push")).isEmpty(); });
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/trade/t%2F42")});  // one path segment
  // A widget with this attribute lets mouse events pass through it, so a click on the comment
  // button does not act on the button.
  EXPECT_TRUE(cell->commentButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A long profile paints its posts as rows of a list as tall as its rows, in
// the page's scrolling: cells are made only for the rows the page shows.
TEST_F(UserProfileScreenTest, TwoThousandPostsMakeCellsOnlyForTheRowsInView) {
  // The canned answer ignores the limit in the query and gives 2000 posts at once, so this test
  // needs no paging.
  server.on("GET", api("/social/users/ben/posts"), CannedResponse::envelope(profilePosts(QStringLiteral("ben"), 2000)));
  auto screen = open(forUser(QStringLiteral("ben")));
  ASSERT_EQ(screen->view()->postCount(), 2000);
  PostListView *list = screen->view()->postList();
  FeedPostRowPainter *rows = list->rowPainter();
  // Cells are made as rows are painted, so the test waits for the first one before it checks the
  // upper bound; a count of 0 would pass that bound without proving anything.
  ASSERT_TRUE(spinUntil([&] { return rows->cellsMade() > 0; }));
  QApplication::processEvents();
  EXPECT_LE(rows->cellsMade(), FeedPostRowPainter::kKeptCells) << "cells for the rows in view only";
  EXPECT_GE(list->height(), list->visualRect(list->model()->index(1999, 0)).bottom()) << "the list holds every row";
  EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "the page scrolls, not the list";

  QScrollBar *bar = screen->view()->scrollArea()->verticalScrollBar();
  // Makes sure the long list really extends the page's range; otherwise the ten steps below could
  // stop early and show few new rows.
  ASSERT_GT(bar->maximum(), list->height() / 2);
  const int page = screen->view()->scrollArea()->viewport()->height();
  for (int step = 0; step < 10; ++step) {
    // One step is the height of the viewport, so it brings a fresh screenful of rows into view.
    bar->setValue(bar->value() + page);
    // Events are processed after each step so that its rows are painted. Without this the ten
    // moves could merge into one repaint and skip the rows in between.
    QApplication::processEvents();
  }
  EXPECT_GT(rows->cellsMade(), 0);
  // Ten screenfuls may make more cells than are kept, but the number has to stay far below the
  // 2000 posts.
  EXPECT_LT(rows->cellsMade(), 200);
  EXPECT_LE(rows->cellsKept(), FeedPostRowPainter::kKeptCells) << "old cells are let go";
}

// A tap on a painted row's like likes that post; one's own posts have the
// menu, and another viewer's cells are made again without it.
TEST_F(UserProfileScreenTest, TheRowsPartsFollowThePostAndTheViewer) {
  signInAsMe();
  server.on("GET", api("/social/users/me/posts"), CannedResponse::envelope(profilePosts(QStringLiteral("me"), 2)));
  // The answer to the like is the whole post p-0 with the flag and count changed, and the state
  // takes the new flag from it.
  Json liked = profilePosts(QStringLiteral("me"), 1)[0];
  liked["isLikedByUser"] = true;
  liked["likesCount"] = 1;
  server.on("POST", api("/social/posts/p-0/like"), CannedResponse::envelope(liked));
  auto screen = open(forUser(QStringLiteral("me")));
  ASSERT_EQ(screen->view()->postCount(), 2);
  EXPECT_TRUE(areasOf(*screen->view(), 0).contains(QStringLiteral("menu")));

  ASSERT_TRUE(clickArea(*screen->view(), 0, "like"));
  // value(0) gives a default post if the list is empty, so the wait can go on without reading out
  // of range.
  ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().posts.value(0).isLikedByUser; }));
  EXPECT_EQ(server.count("POST", api("/social/posts/p-0/like")), 1);
  EXPECT_EQ(screen->view()->postCount(), 2);
  EXPECT_TRUE(screen->view()->postCell(0)->post().isLikedByUser) << "the liked post's cell is made again";

  // The viewer becomes "ben" while the profile and its posts still belong to "me", so the same
  // rows have to lose their menu.
  myUser.setUser(User::fromJson(profileUserJson(QStringLiteral("ben"))));
  // The screen's cubit follows the shared current user, and the rows are checked once that change
  // has reached its state.
  ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().currentUser && screen->cubit()->state().currentUser->id == QStringLiteral("ben"); }));
  QApplication::processEvents();
  EXPECT_FALSE(areasOf(*screen->view(), 0).contains(QStringLiteral("menu"))) << "another viewer has no menu on these posts";
}

TEST_F(UserProfileScreenTest, DeletingOwnPostsAsksFirstAndReloads) {
  signInAsMe();
  // The first page holds p-0 and p-1; the second starts from 1 and holds p-1 alone, as if p-0 had
  // been deleted.
  server.onSequence("GET", api("/social/users/me/posts"),
                    {CannedResponse::envelope(profilePosts(QStringLiteral("me"), 2)),
                     CannedResponse::envelope(profilePosts(QStringLiteral("me"), 1, 1))});
  server.on("DELETE", api("/social/posts/p-0"), CannedResponse::envelope(Json::object()));
  auto screen = open(forUser(QStringLiteral("me")));
  ASSERT_EQ(screen->view()->postCount(), 2);
  screen->view()->postCell(0)->userSection()->chooseDelete();
  // Choosing delete opens a dialog, and the DELETE request follows from its confirm button, which
  // is clicked below.
  spinUntil([&] { return !openDialogs(QStringLiteral("delete-post-dialog")).isEmpty(); });
  QDialog *dialog = openDialogs(QStringLiteral("delete-post-dialog")).front();
  EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Delete post"));
  dialog->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  // The second GET shows that the list was asked for again. The state check adds that posts and
  // user are present before the rows are counted.
  spinUntil([&] { return server.count("GET", api("/social/users/me/posts")) == 2 &&
                         std::holds_alternative<UserPostsLoadedV2>(screen->cubit()->social().state()) &&
                         std::get<UserPostsLoadedV2>(screen->cubit()->social().state()).user.has_value(); });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(server.count("DELETE", api("/social/posts/p-0")), 1);
  EXPECT_EQ(screen->view()->postCount(), 1);
}

TEST_F(UserProfileScreenTest, NobodyToShowMakesNoRequest) {
  // With no stored id, no arguments and no current user, none of the sources for a target is left.
  prefs->remove(QStringLiteral("user_id_nodejs"));
  auto screen = open(UserProfileScreenArguments{});
  EXPECT_EQ(screen->cubit(), nullptr);
  EXPECT_EQ(find<QLabel>(*screen, "profile-unavailable-text")->text(),
            QStringLiteral("Unable to load profile. Please try logging in again."));
  spinFor(std::chrono::milliseconds(20));
  // The server's whole request list is checked, so a stray request for the current user would fail
  // the test too.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UserProfileScreenTest, AProfileThatCannotLoadShowsTheDimmedPlaceholder) {
  signInAsMe();
  server.on("GET", api("/users/ghost"), CannedResponse::failure(403, QStringLiteral("FORBIDDEN"), QStringLiteral("hidden")));
  // Built without open, which waits for a loaded user, and here none ever arrives.
  auto screen = std::make_unique<UserProfileScreen>(forUser(QStringLiteral("ghost")), myUser);
  screen->show();
  spinUntil([&] { return screen->cubit()->state().phase == ProfileLoadPhase::failed; });
  EXPECT_EQ(find<QLabel>(*screen, "profile-username")->text(), QStringLiteral("username"));
  // The dimming is a graphics effect on the label, so its presence is what tells the placeholder
  // from a real name.
  EXPECT_NE(find<QLabel>(*screen, "profile-username")->graphicsEffect(), nullptr);
  EXPECT_FALSE(find<QAbstractButton>(*screen, "profile-followers")->isEnabled());
  // A load that fails before any user is known shows itself through the placeholder alone, without
  // a snack bar.
  EXPECT_EQ(SnackBar::current(screen->view()), nullptr);
}

}  // namespace
}  // namespace tarvolo::testing
