/*
 * Gives the profile tests their JSON records, canned server answers and signed-in state. SetUp
 * registers the default answers for "me" and "ben"; a test then changes them by registering a
 * route again, and must do so before it opens a profile, since opening sends the requests. The
 * navigation recorder and the current-user cubit live in the fixture, so they outlast the cubits
 * and screens that test bodies create as locals.
 */
#pragma once

#include "support/auth_fixture.h"

#include "features/profile/models/user_profile_screen_arguments.h"
#include "app_services/user/my_user_cubit.h"

namespace tarvolo::testing {

// A user record as the backend sends it, with `changes` written over it.
inline Json profileUserJson(const QString &id, const Json &changes = Json::object()) {
  Json user = {{"id", id.toStdString()},          {"createdAt", "2024-03-07T12:00:00"}, {"displayName", "Ben Costa"},
               {"username", "ben"},              {"bio", "Options on large caps."},    {"followersCount", 10},
               {"followingCount", 4},            {"postsCount", 2}};
  // A change replaces the value under its key and keeps the other fields. A null is stored as a
  // JSON null, so the key stays present without a value.
  for (const auto &[key, value] : changes.items()) user[key] = value;
  return user;
}

// `count` posts of `userId`, numbered from `from`.
inline Json profilePosts(const QString &userId, int count, int from = 0) {
  // The start number keeps pages from overlapping: a count of 3 from 20 gives p-20, p-21 and p-22.
  Json page = Json::array();
  for (int i = 0; i < count; ++i) {
    page.push_back(Json{{"id", QStringLiteral("p-%1").arg(from + i).toStdString()},
                        {"userId", userId.toStdString()},
                        {"content", "Post"},
                        {"user", {{"id", userId.toStdString()}, {"username", "ben"}}}});
  }
  return page;
}

// Signed in as "me" against the loopback server, which knows "me" (no
// posts) and "ben" (two posts, not followed).
class ProfileTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
    // UserProfileCubit::resolve falls back to this stored id when the arguments name nobody.
    prefs->setString(QStringLiteral("user_id_nodejs"), QStringLiteral("me"));
    server.on("GET", api("/users/profile"), CannedResponse::envelope(profileUserJson(QStringLiteral("me"))));
    server.on("GET", api("/users/me"), CannedResponse::envelope(profileUserJson(QStringLiteral("me"))));
    server.on("GET", api("/users/ben"), CannedResponse::envelope(profileUserJson(QStringLiteral("ben"), Json{{"isFollowing", false}})));
    server.on("GET", api("/social/users/me/posts"), CannedResponse::envelope(Json::array()));
    server.on("GET", api("/social/users/ben/posts"), CannedResponse::envelope(profilePosts(QStringLiteral("ben"), 2)));
  }

  // "ben" with `changes` in his record, followed and unfollowed as asked.
  void serveFollowsOfBen(const Json &changes) {
    // SetUp has already registered this route, and the tests rely on the later answer taking its
    // place. Unless the changes contain isFollowing, the record no longer has that field.
    server.on("GET", api("/users/ben"), CannedResponse::envelope(profileUserJson(QStringLiteral("ben"), changes)));
    server.on("POST", api("/social/follow/ben"),
              CannedResponse::envelope(Json{{"id", "f-1"}, {"followerId", "me"}, {"followingId", "ben"}}));
    server.on("DELETE", api("/social/follow/ben"), CannedResponse::envelope(Json::object()));
  }

  // Fills the current user directly, without a request. Tests that skip this call start with no
  // current user, and the profile has to fetch it.
  void signInAsMe() { myUser.setUser(User::fromJson(profileUserJson(QStringLiteral("me")))); }

  static UserProfileScreenArguments forUser(const QString &id) {
    UserProfileScreenArguments arguments;
    arguments.userId = id;
    return arguments;
  }

  MyUserCubit myUser;
  RecordingNavigation navigation;
};

}  // namespace tarvolo::testing
