/*
 * Drives UserProfileCubit against the loopback server and checks its state, the notices it emits
 * and the requests it sends. Tests register their answers first, then call open, which resolves
 * whose profile to show, connects the notice signal, starts the cubit and spins until the user has
 * arrived. Actions are coroutines: runTask runs one to its end, while a task kept in a pointer
 * leaves the test free to act in the middle of it. The last two tests call static functions and
 * need no running cubit.
 */
#include "profile_fixture.h"

#include "features/profile/blocs/user_profile_cubit.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace tarvolo::testing {
namespace {

// The profile's holder over the loopback backend, without a screen.
class UserProfileCubitTest : public ProfileTest {
 protected:
  // A started holder for `arguments`, once its first load has ended.
  std::unique_ptr<UserProfileCubit> open(const UserProfileScreenArguments &arguments) {
    std::optional<UserProfileCubit::Opening> opening = UserProfileCubit::resolve(arguments, myUser.state());
    // ASSERT macros need a function that returns void, so the failure is recorded with EXPECT and
    // the null return keeps the code below from reading an empty optional.
    EXPECT_TRUE(opening.has_value());
    if (!opening) return nullptr;
    auto cubit = std::make_unique<UserProfileCubit>(std::move(*opening), myUser);
    // Connected before start so that a notice from the first load is caught too. The cubit is also
    // the context object, so the connection ends when the cubit does.
    QObject::connect(cubit.get(), &UserProfileCubit::notice, cubit.get(),
                     [this](const QString &text, bool failure) { notices.append({text, failure}); });
    cubit->start();
    // Leaving the loading phase is not enough, because a load can also end in failure without a
    // user. The tests read profileUser right after this.
    spinUntil([&] { return cubit->state().phase != ProfileLoadPhase::loading && cubit->state().profileUser.has_value(); });
    return cubit;
  }

  QList<std::pair<QString, bool>> notices;
};

TEST_F(UserProfileCubitTest, FollowAndUnfollowMoveTheFlagAndTheCount) {
  signInAsMe();
  // This record has neither a follower count nor isFollowing, so the first toggle has to treat the
  // missing flag as not followed and send a POST.
  serveFollowsOfBen(Json{{"followersCount", nullptr}});
  auto cubit = open(forUser(QStringLiteral("ben")));
  ASSERT_TRUE(cubit->state().showsFollowControl());
  EXPECT_FALSE(cubit->state().showsOwnControls());

  // A second toggle while the first runs starts nothing.
  auto first = std::make_unique<QCoro::Task<>>(cubit->toggleFollow());
  // A QCoro task runs as far as its first suspension when it is called, so the flag is already set
  // here although the answer has not arrived.
  EXPECT_TRUE(cubit->state().followLoading);
  // This call finds followLoading set and finishes without a request, which the count of one POST
  // below confirms.
  runTask(cubit->toggleFollow());
  spinUntil([&] { return !cubit->state().followLoading; });
  EXPECT_EQ(server.count("POST", api("/social/follow/ben")), 1);
  EXPECT_EQ(cubit->state().profileUser->isFollowing, true);
  EXPECT_EQ(cubit->state().profileUser->followersCount, 1);  // an absent count becomes 1

  runTask(cubit->toggleFollow());
  EXPECT_EQ(server.count("DELETE", api("/social/follow/ben")), 1);
  EXPECT_EQ(cubit->state().profileUser->isFollowing, false);
  EXPECT_EQ(cubit->state().profileUser->followersCount, 0);
  EXPECT_FALSE(cubit->state().followLoading);
}

TEST_F(UserProfileCubitTest, AnUnfollowNeverTakesTheCountBelowZero) {
  signInAsMe();
  // The flag and the count disagree on purpose: taking one follower from 0 would give -1, and the
  // expected result is 0.
  server.on("GET", api("/users/cara"),
            CannedResponse::envelope(profileUserJson(QStringLiteral("cara"), Json{{"isFollowing", true}, {"followersCount", 0}})));
  // SetUp has no answers for "cara", so the record, the posts and the unfollow are all registered
  // here.
  server.on("GET", api("/social/users/cara/posts"), CannedResponse::envelope(Json::array()));
  server.on("DELETE", api("/social/follow/cara"), CannedResponse::envelope(Json::object()));
  auto cubit = open(forUser(QStringLiteral("cara")));
  runTask(cubit->toggleFollow());
  EXPECT_EQ(cubit->state().profileUser->isFollowing, false);
  EXPECT_EQ(cubit->state().profileUser->followersCount, 0);
}

TEST_F(UserProfileCubitTest, AFailedFollowIsANoticeOnceTheUserIsKnown) {
  signInAsMe();
  server.on("POST", api("/social/follow/ben"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  auto cubit = open(forUser(QStringLiteral("ben")));
  runTask(cubit->toggleFollow());
  // A failed follow also moves the phase to failed, even though the profile itself had loaded. The
  // header look therefore cannot depend on the phase alone.
  EXPECT_EQ(cubit->state().phase, ProfileLoadPhase::failed);
  EXPECT_EQ(cubit->state().profileUser->isFollowing, false);
  EXPECT_EQ(cubit->state().headerLook(), ProfileHeaderLook::user);  // the header stays
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].first.toStdString(), "Something went wrong. Please try again.");  // never the failure's text
  EXPECT_TRUE(notices[0].second);
  EXPECT_FALSE(cubit->state().followLoading);
}

TEST_F(UserProfileCubitTest, PagingAsksForTheNextPageOnlyWhileThereIsOne) {
  // A full page of 20 means there may be more, while 3 is fewer than the limit and ends the
  // paging.
  server.onSequence("GET", api("/social/users/ben/posts"),
                    {CannedResponse::envelope(profilePosts(QStringLiteral("ben"), 20)),
                     CannedResponse::envelope(profilePosts(QStringLiteral("ben"), 3, 20))});
  auto cubit = open(forUser(QStringLiteral("ben")));
  EXPECT_EQ(cubit->state().posts.size(), 20);
  EXPECT_TRUE(cubit->state().showsMorePosts());
  cubit->loadMorePosts();
  cubit->loadMorePosts();  // the end of the list again while the page is on its way
  spinUntil([&] { return cubit->state().posts.size() == 23; });
  EXPECT_EQ(server.count("GET", api("/social/users/ben/posts")), 2);
  // The offset equals the number of posts already held, so the second page starts at 20.
  EXPECT_EQ(server.requestsTo("GET", api("/social/users/ben/posts")).back().query, QStringLiteral("limit=20&offset=20"));
  EXPECT_FALSE(cubit->state().showsMorePosts());
  cubit->loadMorePosts();
  // A wrongly sent request would reach the server a little later, so the loop has to run for a
  // while before the count can prove that none was made.
  spinFor(std::chrono::milliseconds(30));
  EXPECT_EQ(server.count("GET", api("/social/users/ben/posts")), 2);
}

TEST_F(UserProfileCubitTest, SavingSendsOnlyTheChangedFields) {
  signInAsMe();
  // The answer carries a bio that nobody typed, which shows below that the current user is taken
  // from the server's answer and not from the edited fields.
  server.on("PUT", api("/users/me"), CannedResponse::envelope(profileUserJson(QStringLiteral("me"), Json{{"bio", "New bio"}})));
  UserProfileScreenArguments arguments = forUser(QStringLiteral("me"));
  arguments.startInEditMode = true;
  auto cubit = open(arguments);
  EXPECT_TRUE(cubit->state().editMode);

  runTask(cubit->save());  // nothing changed: an empty map
  EXPECT_EQ(server.requestsTo("PUT", api("/users/me")).front().json(), Json::object());
  EXPECT_EQ(myUser.state()->bio, QStringLiteral("New bio"));
  EXPECT_FALSE(cubit->state().editMode);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0], std::make_pair(QStringLiteral("Profile updated successfully"), false));
  // Opening the profile made the first GET, so the second one belongs to the reload after the
  // save.
  spinUntil([&] { return server.count("GET", api("/users/me")) == 2; });  // the profile loads again

  // A changed field goes alone; an emptied one as the empty text.
  cubit->startEditing();
  // An empty text differs from a field that was never edited: the first is sent as "", the second
  // is left out of the body.
  cubit->editDisplayName(QString());
  runTask(cubit->save());
  ASSERT_EQ(server.count("PUT", api("/users/me")), 2);
  EXPECT_EQ(server.requestsTo("PUT", api("/users/me")).back().json().dump(), R"({"displayName":""})");
  EXPECT_FALSE(cubit->state().editedDisplayName.has_value());  // the typed values went with edit mode
}

TEST_F(UserProfileCubitTest, AFailedSaveKeepsEditModeAndTheTypedValues) {
  signInAsMe();
  // The message of this answer appears in the notice, unlike that of the failed follow, where a
  // general text is shown.
  server.on("PUT", api("/users/me"), CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Username taken")));
  UserProfileScreenArguments arguments = forUser(QStringLiteral("me"));
  arguments.startInEditMode = true;
  auto cubit = open(arguments);
  cubit->editUsername(QStringLiteral("benx"));
  runTask(cubit->save());
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0], std::make_pair(QStringLiteral("Error updating profile: Username taken"), true));
  EXPECT_TRUE(cubit->state().editMode);
  EXPECT_EQ(cubit->state().editedUsername, QStringLiteral("benx"));
  // The current user changes only after a successful answer, so it still has the old name while
  // the edit field keeps "benx".
  EXPECT_EQ(myUser.state()->username, QStringLiteral("ben"));

  cubit->cancelEditing();
  EXPECT_FALSE(cubit->state().editMode);
  EXPECT_FALSE(cubit->state().editedUsername.has_value());
}

TEST_F(UserProfileCubitTest, ASaveAnsweredAfterTheHolderClosedChangesNothing) {
  signInAsMe();
  server.on("PUT", api("/users/me"), CannedResponse::envelope(profileUserJson(QStringLiteral("me"), Json{{"bio", "Late"}})));
  UserProfileScreenArguments arguments = forUser(QStringLiteral("me"));
  arguments.startInEditMode = true;
  auto cubit = open(arguments);
  // The task is held while the cubit is closed, which puts the close between sending the request
  // and handling its answer.
  auto save = std::make_unique<QCoro::Task<>>(cubit->save());
  cubit->closeNow();
  // The PUT still reaches the server after the close. The extra 50 milliseconds give its answer
  // time to come back, so the checks below cover a late answer and not one still on its way.
  spinUntil([&] { return server.count("PUT", api("/users/me")) == 1; });
  spinFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_NE(myUser.state()->bio, QStringLiteral("Late"));
  // The late answer does not end edit mode either, so the state stays as it was at the close.
  EXPECT_TRUE(cubit->state().editMode);
}

TEST_F(UserProfileCubitTest, TheCurrentUserIsLoadedOnceWhenTheHolderHasNone) {
  // signInAsMe is not called, so myUser is empty and the cubit has to ask for the current user
  // itself.
  auto cubit = open(forUser(QStringLiteral("me")));
  // open waits for the shown user only; the current user comes from another request and may arrive
  // later.
  spinUntil([&] { return cubit->state().currentUser.has_value(); });
  EXPECT_TRUE(cubit->state().isOwnProfile());
  EXPECT_FALSE(cubit->state().showsFollowControl());
  EXPECT_EQ(server.count("GET", api("/users/profile")), 1);
}

TEST_F(UserProfileCubitTest, WhoseProfileOpens) {
  User me;
  me.id = QStringLiteral("me");
  User ann;
  ann.id = QStringLiteral("ann");
  struct OpeningCase {
    const char *name;
    UserProfileScreenArguments arguments;
    std::optional<QString> storedId;
    std::optional<User> currentUser;
    std::optional<QString> target;  // none: nobody to show
    bool ownUserArgument = false;   // the opening carries the current user as its user
  };
  UserProfileScreenArguments byId;
  byId.userId = QStringLiteral("ben");
  UserProfileScreenArguments byUser;
  byUser.user = ann;
  UserProfileScreenArguments emptyId;
  // The optional holds an empty string here, which is not the same as an unset id. Edit mode is
  // switched on so that the last check also sees a true value pass through the fallback.
  emptyId.userId = QString();
  emptyId.startInEditMode = true;
  const std::vector<OpeningCase> cases = {
      {"the argument's id first", byId, QStringLiteral("me"), me, QStringLiteral("ben")},
      {"else its user's id", byUser, QStringLiteral("me"), me, QStringLiteral("ann")},
      {"else the stored id", UserProfileScreenArguments{}, QStringLiteral("me"), std::nullopt, QStringLiteral("me")},
      {"an empty id counts as none", emptyId, QStringLiteral("me"), std::nullopt, QStringLiteral("me")},
      {"no id at all: the current user", emptyId, std::nullopt, me, QStringLiteral("me"), true},
      {"nobody", UserProfileScreenArguments{}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const OpeningCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The stored id would carry over from one case to the next, so each pass either sets or
    // removes it.
    if (c.storedId) {
      prefs->setString(QStringLiteral("user_id_nodejs"), *c.storedId);
    } else {
      prefs->remove(QStringLiteral("user_id_nodejs"));
    }
    const std::optional<UserProfileCubit::Opening> opening = UserProfileCubit::resolve(c.arguments, c.currentUser);
    // Stops the test on a mismatch, so that past this line the opening and the expected target are
    // both present or both absent.
    ASSERT_EQ(opening.has_value(), c.target.has_value());
    if (!opening) continue;
    EXPECT_EQ(opening->targetId, *c.target);
    // A user argument alone does not count: "ann" is passed as a user too, but the comparison with
    // "me" gives false for her.
    EXPECT_EQ(opening->arguments.user.has_value() && opening->arguments.user->id == QStringLiteral("me"), c.ownUserArgument);
    EXPECT_EQ(opening->arguments.startInEditMode, c.arguments.startInEditMode);
  }
}

TEST(UserProfileTrade, TheTradeIdIsOnePathSegment) {
  // Reserved characters are percent-encoded so that the id cannot split the path or begin a query
  // or fragment: "a/b" becomes a%2Fb. Encoding would leave ".." as it is, a step up in the path,
  // and an empty id would leave no segment, so both give no location.
  const std::vector<std::pair<QString, std::optional<QString>>> cases = {
      {QStringLiteral("t-42"), QStringLiteral("/trade/t-42")},
      {QStringLiteral("a/b"), QStringLiteral("/trade/a%2Fb")},
      {QStringLiteral("x?y#z"), QStringLiteral("/trade/x%3Fy%23z")},
      {QStringLiteral(".."), std::nullopt},
      {QString(), std::nullopt},
  };
  for (const auto &[id, location] : cases) {
    SCOPED_TRACE(id.toStdString());
    EXPECT_EQ(UserProfileCubit::tradeLocation(id), location);
  }
}

}  // namespace
}  // namespace tarvolo::testing
