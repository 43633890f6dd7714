/*
 * Runs the SocialCubit's loads, likes, follows, deletes and searches against the loopback server
 * and checks the states it emits, both their content and their order. A test registers answers,
 * runs a task to its end, then reads either the current state or the recorded list of states.
 * Several actions depend on the state they start from: a like or a follow updates a list the cubit
 * holds, and a next page continues from the stored offset. Overlapping calls are made by keeping a
 * started task aside while another one is started.
 */
#include "social_fixture.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Recording starts when the fixture connects to the cubit, so a test that counts states clears the
// list after its own preparations.
class SocialCubitTest : public SocialTest {};

TEST_F(SocialCubitTest, AProfileLoadsTheUserThenThePostsAndFinallyBoth) {
  server.on("GET", api("/users/u-2"), CannedResponse::envelope(Json{{"id", "u-2"}, {"displayName", "Ben Costa"}}));
  server.on("GET", api("/social/users/u-2/posts"), CannedResponse::envelope(postPage(20)));
  runTask(cubit->loadUserProfile(QStringLiteral("u-2")));
  // Loading comes first, then the posts without their user, then the same kind of state with the
  // user filled in. A screen can thus show posts before the profile is complete.
  ASSERT_EQ(states.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<SocialLoadingV2>(states[0]));
  const auto &withoutUser = std::get<UserPostsLoadedV2>(states[1]);
  EXPECT_FALSE(withoutUser.user.has_value());
  const auto &loaded = std::get<UserPostsLoadedV2>(states[2]);
  EXPECT_EQ(loaded.user->displayName, QStringLiteral("Ben Costa"));
  EXPECT_EQ(loaded.posts.size(), 20);
  // 20 posts fill the page limit, which is the sign that more may follow; the next page then
  // starts at offset 20.
  EXPECT_TRUE(loaded.hasMore);
  EXPECT_EQ(loaded.nextOffset, 20);
}

TEST_F(SocialCubitTest, PostsThatAreNotFoundAreNoPosts) {
  // The user is found while the posts answer 404. That combination must end as a loaded profile
  // with an empty list, no further page and offset 0, instead of an error.
  server.on("GET", api("/users/u-2"), CannedResponse::envelope(Json{{"id", "u-2"}}));
  server.on("GET", api("/social/users/u-2/posts"), CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("none")));
  runTask(cubit->loadUserProfile(QStringLiteral("u-2")));
  const auto &loaded = std::get<UserPostsLoadedV2>(cubit->state());
  EXPECT_TRUE(loaded.posts.isEmpty());
  EXPECT_FALSE(loaded.hasMore);
  EXPECT_EQ(loaded.nextOffset, 0);
  EXPECT_EQ(loaded.user->id, QStringLiteral("u-2"));

  server.on("GET", api("/users/u-9"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  runTask(cubit->loadUserProfile(QStringLiteral("u-9")));
  // A user that cannot be loaded fails the whole profile, and the error carries the message of the
  // server's answer.
  EXPECT_EQ(cubit->state(), SocialState(SocialErrorV2{QStringLiteral("down")}));

  // A server error whose text holds "404" is still an error.
  server.on("GET", api("/social/users/u-3/posts"),
            CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("trace 40412")));
  // Loads the posts alone, so the error can come from no other request than this one.
  runTask(cubit->loadUserPosts(QStringLiteral("u-3")));
  EXPECT_TRUE(std::holds_alternative<SocialErrorV2>(cubit->state()));
}

TEST_F(SocialCubitTest, FurtherPagesAppendAndANextPageIsNeverAskedForTwice) {
  // The second answer starts at p-20 and holds 7 posts, too few for a full page.
  server.onSequence("GET", api("/social/users/u-2/posts"),
                    {CannedResponse::envelope(postPage(20)), CannedResponse::envelope(postPage(7, 20))});
  runTask(cubit->loadUserPosts(QStringLiteral("u-2")));
  // Two scroll events at the end of the list before the next page arrives.
  auto first = cubit->loadMoreUserPosts(QStringLiteral("u-2"));
  // This call finds the first one still under way and must end without a request of its own.
  auto second = cubit->loadMoreUserPosts(QStringLiteral("u-2"));
  runTask(std::move(first));
  runTask(std::move(second));
  // One request for the first page and one for the next; a third would mean that the same page was
  // fetched twice.
  EXPECT_EQ(server.count("GET", api("/social/users/u-2/posts")), 2);
  EXPECT_EQ(server.requests().back().query, QStringLiteral("limit=20&offset=20"));
  const auto &loaded = std::get<UserPostsLoadedV2>(cubit->state());
  EXPECT_EQ(loaded.posts.size(), 27);
  EXPECT_FALSE(loaded.hasMore);
  // The offset grows by the posts received, 20 + 7 = 27, not by the page limit, which would give
  // 40.
  EXPECT_EQ(loaded.nextOffset, 27);
  runTask(cubit->loadMoreUserPosts(QStringLiteral("u-2")));  // no more: nothing asked
  EXPECT_EQ(server.count("GET", api("/social/users/u-2/posts")), 2);
}

TEST_F(SocialCubitTest, ALikeReplacesThePostInTheListItCameFrom) {
  // The page holds p-0 to p-2, each unliked with 3 likes, so the liked post p-1 sits at index 1.
  server.on("GET", api("/social/users/u-2/posts"), CannedResponse::envelope(postPage(3)));
  runTask(cubit->loadUserPosts(QStringLiteral("u-2")));
  server.on("POST", api("/social/posts/p-1/like"), CannedResponse::envelope(postJson(QStringLiteral("p-1"), QStringLiteral("u-2"), true, 4)));
  // Drops the states of the first load; the two counted below belong to the like.
  states.clear();
  runTask(cubit->likePost(QStringLiteral("p-1")));
  // The like is reported on its own first, then the list returns with the post replaced. The order
  // matters because the last state is the one that stays, and it has to be the list.
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(std::get<PostLikedV2>(states[0]).post.isLikedByUser);
  const auto &list = std::get<UserPostsLoadedV2>(states[1]);
  EXPECT_EQ(list.posts[1].likesCount, 4);
  EXPECT_TRUE(list.posts[1].isLikedByUser);
  // A neighbour stays as it was, so the post is matched by its id.
  EXPECT_FALSE(list.posts[0].isLikedByUser);

  // Two failing likes with the same text: one error state.
  server.on("POST", api("/social/posts/p-2/like"), CannedResponse::failure(409, QStringLiteral("CONFLICT"), QStringLiteral("no")));
  states.clear();
  runTask(cubit->likePost(QStringLiteral("p-2")));
  runTask(cubit->likePost(QStringLiteral("p-2")));
  // The second failure gives a state equal to the current one, and an equal state is not announced
  // again.
  EXPECT_EQ(states.size(), 1u);
}

TEST_F(SocialCubitTest, FollowsUpdateUserListsInPlaceAndReportElsewhere) {
  server.on("POST", api("/social/follow/u-2"),
            CannedResponse::envelope(Json{{"id", "f-1"}, {"followerId", "u-1"}, {"followingId", "u-2"}}));
  server.on("DELETE", api("/social/follow/u-2"), CannedResponse::envelope(Json::object()));
  // Neither user has isFollowing set, so a value found afterwards must come from the follow.
  User ben;
  ben.id = QStringLiteral("u-2");
  User cara;
  cara.id = QStringLiteral("u-3");
  UserSearchResultsV2 search;
  search.query = QStringLiteral("b");
  search.users = {ben, cara};
  // Puts the cubit into a search result directly, without a request. This too is recorded as a
  // state, hence the clearing on the next line.
  cubit->emit(search);
  states.clear();
  runTask(cubit->followUser(QStringLiteral("u-2")));
  ASSERT_EQ(states.size(), 1u);
  const auto &updated = std::get<UserSearchResultsV2>(states[0]);
  // isFollowing is optional: the followed user now holds true, while the other one still holds no
  // value instead of false.
  EXPECT_EQ(updated.users[0].isFollowing, true);
  EXPECT_FALSE(updated.users[1].isFollowing.has_value());

  // Posts of a user are not a user list, so there is nothing to update in place and the follow is
  // reported as a state of its own.
  cubit->emit(UserPostsLoadedV2{QStringLiteral("u-2"), {}, false, 0, ben});
  runTask(cubit->followUser(QStringLiteral("u-2")));
  EXPECT_EQ(std::get<UserFollowedV2>(cubit->state()).follow.followingId, QStringLiteral("u-2"));
  runTask(cubit->unfollowUser(QStringLiteral("u-2")));
  // The unfollow answer holds no record, so the id in this state is the one passed to the call.
  EXPECT_EQ(cubit->state(), SocialState(UserUnfollowedV2{QStringLiteral("u-2")}));
}

TEST_F(SocialCubitTest, DeletingReportsTheIdAndAClosedHolderIgnoresLateAnswers) {
  server.on("DELETE", api("/social/posts/p-1"), CannedResponse::envelope(Json::object()));
  runTask(cubit->deletePost(QStringLiteral("p-1")));
  // Loading is emitted first, then the id of the deleted post.
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<SocialLoadingV2>(states[0]));
  EXPECT_EQ(states[1], SocialState(PostDeletedV2{QStringLiteral("p-1")}));

  server.on("GET", api("/social/users/u-2/posts"), CannedResponse::envelope(postPage(1)));
  // Loading is emitted as soon as the task is started, before the cubit is closed, and so it is
  // the last state it can reach.
  auto task = cubit->loadUserPosts(QStringLiteral("u-2"));
  cubit->closeNow();
  // The task still has to be run to its end after closing: its answer holds one post, and the
  // check below shows that it no longer changes the state.
  runTask(std::move(task));
  EXPECT_TRUE(std::holds_alternative<SocialLoadingV2>(cubit->state()));
}

TEST_F(SocialCubitTest, TheFeedPagesOnceAtATimeAndKeepsItsPostsWhenAPageFails) {
  server.onSequence("GET", api("/social/feed"),
                    {CannedResponse::envelope(postPage(20)), CannedResponse::envelope(postPage(7, 20))});
  runTask(cubit->loadFeed());
  {
    // This reference points into the cubit's current state, which the next page replaces, so it is
    // kept inside the block.
    const auto &first = std::get<FeedLoadedV2>(cubit->state());
    EXPECT_EQ(first.posts.size(), 20);
    EXPECT_TRUE(first.hasMore);
    EXPECT_EQ(first.nextOffset, 20);
  }
  auto one = cubit->loadMoreFeed();
  auto two = cubit->loadMoreFeed();  // a second scroll event before the page came
  // Both tasks are finished before counting. Otherwise a request sent late by the second one could
  // be missed.
  runTask(std::move(one));
  runTask(std::move(two));
  EXPECT_EQ(server.count("GET", api("/social/feed")), 2);
  const auto &all = std::get<FeedLoadedV2>(cubit->state());
  EXPECT_EQ(all.posts.size(), 27);
  EXPECT_FALSE(all.hasMore);
  EXPECT_EQ(all.nextOffset, 27);
  runTask(cubit->loadMoreFeed());
  EXPECT_EQ(server.count("GET", api("/social/feed")), 2) << "no more pages: nothing asked";

  // A next page that fails (or is not found) keeps the posts and stops paging.
  for (const CannedResponse &answer : {CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("gone")),
                                       CannedResponse::failure(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("bad offset"))}) {
    // The count below starts anew for each of the two answers: one request for the first page, one
    // for the page that fails.
    server.clearRequests();
    server.onSequence("GET", api("/social/feed"), {CannedResponse::envelope(postPage(20)), answer});
    runTask(cubit->loadFeed());
    runTask(cubit->loadMoreFeed());
    // Still a loaded feed and not an error state, so the 20 posts remain on show and the failure
    // is carried in pageError.
    const auto *kept = std::get_if<FeedLoadedV2>(&cubit->state());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->posts.size(), 20);
    EXPECT_FALSE(kept->hasMore);
    EXPECT_FALSE(kept->pageError.isEmpty());
    // hasMore is false by now, so this call must send nothing; the count stays at 2.
    runTask(cubit->loadMoreFeed());
    EXPECT_EQ(server.count("GET", api("/social/feed")), 2) << "paging stopped";
  }

  // A failing first page is an error.
  server.on("GET", api("/social/feed"), CannedResponse::failure(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("no")));
  // There are no earlier posts from this load to keep, so unlike a failing next page this one does
  // end as an error.
  runTask(cubit->loadFeed());
  EXPECT_TRUE(std::holds_alternative<SocialErrorV2>(cubit->state()));
  runTask(cubit->loadMoreFeed());  // nothing to page from an error
}

TEST_F(SocialCubitTest, ANewerSearchWinsAndClearingDropsTheOneOnItsWay) {
  // Ids are the prefix plus a running number, for example new0 to new19, so pages built with
  // different prefixes do not share ids.
  const auto users = [](int n, const char *prefix) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) list.push_back(Json{{"id", std::string(prefix) + std::to_string(i)}, {"username", prefix}});
    return Json{{"users", list}};
  };
  // One route serves the whole test and decides by the query: a search for "old" gets no answer,
  // offset 20 gets a short page of 3, and anything else, "newer" included, gets a full page of 20.
  server.onRequest("GET", api("/social/users/search"), [&](const RecordedRequest &r) {
    if (r.query.startsWith(QStringLiteral("q=old"))) return CannedResponse::stalled();
    if (r.query.contains(QStringLiteral("offset=20"))) return CannedResponse::envelope(users(3, "more"));
    return CannedResponse::envelope(users(20, "new"));
  });
  auto older = cubit->searchUsers(QStringLiteral("old"));
  // The older search must have reached the server before the newer one starts, or there would be
  // nothing on its way to overtake.
  ASSERT_TRUE(server.waitForRequests(1));
  runTask(cubit->searchUsers(QStringLiteral("new")));
  // The older task has to come to an end although its answer is stalled, and must leave the newer
  // result in place.
  runTask(std::move(older));
  const auto *found = std::get_if<UserSearchResultsV2>(&cubit->state());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->query, QStringLiteral("new"));
  EXPECT_EQ(found->users.size(), 20);
  EXPECT_TRUE(found->hasMore);

  auto one = cubit->loadMoreUsers(QStringLiteral("new"));
  auto two = cubit->loadMoreUsers(QStringLiteral("new"));
  // The pair sends one request for the next page, so 3 users are added once: 20 + 3 = 23. A
  // doubled page would give 26.
  runTask(std::move(one));
  runTask(std::move(two));
  const auto &more = std::get<UserSearchResultsV2>(cubit->state());
  EXPECT_EQ(more.users.size(), 23);
  EXPECT_FALSE(more.hasMore);
  EXPECT_EQ(more.nextOffset, 23);

  auto pending = cubit->searchUsers(QStringLiteral("newer"));
  // Clearing happens while the search for "newer" is pending, and that search would be answered
  // with 20 users.
  cubit->clearSearch();
  runTask(std::move(pending));
  // Gives a late answer time to arrive, so that a result coming back after the clearing would be
  // noticed.
  spinFor(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::holds_alternative<SocialInitialV2>(cubit->state())) << "a cleared search does not come back";

  server.on("GET", api("/social/suggestions"), CannedResponse::envelope(users(2, "s")));
  runTask(cubit->loadFollowSuggestions());
  const auto *suggested = std::get_if<FollowSuggestionsLoadedV2>(&cubit->state());
  ASSERT_NE(suggested, nullptr);
  EXPECT_EQ(suggested->users.size(), 2);
}

// Following tells its caller how it ended: 409 means the follow already
// stands (done, no error); any other failure is not done and shows an error.
TEST_F(SocialCubitTest, FollowingSaysWhetherItWorked) {
  // done is the value the task returns to its caller; the state is checked next to it because both
  // must tell the same outcome.
  const struct {
    const char *what;
    CannedResponse answer;
    bool done;
  } cases[] = {
      {"agreed", CannedResponse::envelope(Json{{"id", "f-1"}, {"followerId", "u-1"}, {"followingId", "u-2"}, {"createdAt", "2024-03-07T10:00:00Z"}}), true},
      {"already following", CannedResponse::failure(409, QStringLiteral("CONFLICT"), QStringLiteral("Already following")), true},
      {"refused", CannedResponse::failure(403, QStringLiteral("FORBIDDEN"), QStringLiteral("no")), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    server.on("POST", api("/social/follow/u-2"), c.answer);
    // Each case starts from a state without a user list. From a list the follow would be updated
    // in place, and no UserFollowedV2 would appear.
    cubit->emit(SocialInitialV2{});
    EXPECT_EQ(runTask(cubit->followUser(QStringLiteral("u-2"))), c.done);
    if (c.done) {
      const auto *followed = std::get_if<UserFollowedV2>(&cubit->state());
      ASSERT_NE(followed, nullptr);
      // In the conflict case the server sends no follow record, yet the state still names the
      // followed user, taken from the id of the call.
      EXPECT_EQ(followed->follow.followingId, QStringLiteral("u-2"));
    } else {
      EXPECT_TRUE(std::holds_alternative<SocialErrorV2>(cubit->state()));
    }
  }
  // A conflict on unfollowing is handled alike: the follow is already gone, so the call reports
  // true and the state says unfollowed.
  server.on("DELETE", api("/social/follow/u-2"), CannedResponse::failure(409, QStringLiteral("CONFLICT"), QStringLiteral("Not following")));
  EXPECT_TRUE(runTask(cubit->unfollowUser(QStringLiteral("u-2"))));
  EXPECT_TRUE(std::holds_alternative<UserUnfollowedV2>(cubit->state()));
}

}  // namespace
}  // namespace tarvolo::testing
