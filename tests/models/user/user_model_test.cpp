/*
 * Pins down which members of a user record may be missing or odd and which make the read fail with
 * JsonTypeError, and what is written back. Further tests cover the strategies taken from the
 * filters, copying with changes, and the equality of follow records. The tests build their own
 * JSON and share no state.
 */
#include "models/user/user_model.h"
#include "support/trade_test_support.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using testing::keysOf;

TEST(UserModelTest, OnlyAnIdReadsWithDefaultsAndWritesEveryAlwaysKey) {
  // Taken before the read, so a date that falls back to the current time can't be earlier. This
  // avoids having to control the clock.
  const DateTime before = DateTime::now();
  User user = User::fromJson(Json{{"id", "u1"}, {"updatedAt", "yesterday"}});
  EXPECT_EQ(user.accountType, AccountType::free);
  EXPECT_FALSE(user.isEmailVerified || user.isPhoneVerified || user.isAdmin);
  EXPECT_TRUE(user.watchlist.isEmpty());
  EXPECT_EQ(user.strategyFilters, Json::object());
  // These are optionals, so the test is for presence: a stored 0 or false would fail it too.
  EXPECT_FALSE(user.followersCount || user.followingCount || user.postsCount || user.isFollowing);
  EXPECT_FALSE(user.createdAt.isBefore(before));  // missing and unreadable dates read as now
  EXPECT_FALSE(user.updatedAt.isBefore(before));

  const Json written = user.toJson();
  // The counts and isFollowing are missing from this list because they are written only when they
  // hold a value. Empty profile texts such as email are written as null instead.
  EXPECT_EQ(keysOf(written),
            (std::vector<std::string>{"id", "createdAt", "updatedAt", "email", "phoneNumber", "firstName", "lastName",
                                      "displayName", "photoUrl", "accountType", "isEmailVerified", "isPhoneVerified",
                                      "googleId", "appleId", "facebookId", "username", "bio", "location", "website",
                                      "isAdmin", "watchlist", "strategyFilters"}));
  EXPECT_TRUE(written["email"].is_null());
  EXPECT_EQ(written["accountType"], "free");
}

TEST(UserModelTest, RoundTripKeepsEveryMember) {
  // Includes the values that are easily lost: a count of 0, a false isFollowing and a null appleId
  // must all come back. The dates already have the written form, with milliseconds and Z, or the
  // comparison of the JSON would fail.
  const Json full = Json::parse(R"({
    "id": "u1", "createdAt": "2024-01-02T03:04:05.000Z", "updatedAt": "2024-02-03T04:05:06.000Z",
    "email": "a@b.c", "phoneNumber": "+1", "firstName": "A", "lastName": "B", "displayName": "AB",
    "photoUrl": "p", "accountType": "admin", "isEmailVerified": true, "isPhoneVerified": false,
    "googleId": "g", "appleId": null, "facebookId": "f", "username": "ab", "bio": "hi", "location": "X",
    "website": "w", "isAdmin": true, "watchlist": ["AAPL"], "strategyFilters": {"LONG_CALL": true},
    "followersCount": 3, "followingCount": 4, "postsCount": 0, "isFollowing": false})");
  const User user = User::fromJson(full);
  EXPECT_EQ(user.toJson(), full);
  EXPECT_EQ(User::fromJson(user.toJson()), user);
}

TEST(UserModelTest, AccountTypeAndStrictReads) {
  EXPECT_EQ(User::fromJson(Json{{"id", "u"}, {"accountType", "admin"}}).accountType, AccountType::admin);
  // Matching is case-sensitive, and an unknown name falls back to free, so a misspelt type never
  // grants admin. Only a value that is not a text fails.
  EXPECT_EQ(User::fromJson(Json{{"id", "u"}, {"accountType", "Admin"}}).accountType, AccountType::free);
  EXPECT_EQ(User::fromJson(Json{{"id", "u"}, {"accountType", "gold"}}).accountType, AccountType::free);
  EXPECT_TRUE(User::fromJson(Json{{"id", "u"}, {"watchlist", nullptr}}).watchlist.isEmpty());

  // Falling back stops at the wrong kind: a null watchlist reads as empty, but one that is a text
  // or holds a number fails the whole user. Counts must be integers, so 3.0 is refused.
  const std::vector<std::pair<const char *, Json>> failing = {
      {"no id", Json{{"email", "a"}}},
      {"numeric id", Json{{"id", 1}}},
      {"watchlist holds a number", Json{{"id", "u"}, {"watchlist", {"AAPL", 3}}}},
      {"watchlist not a list", Json{{"id", "u"}, {"watchlist", "AAPL"}}},
      {"filters not an object", Json{{"id", "u"}, {"strategyFilters", Json::array()}}},
      {"real count", Json{{"id", "u"}, {"followersCount", 3.0}}},
      {"text flag", Json{{"id", "u"}, {"isAdmin", "true"}}},
      {"numeric account type", Json{{"id", "u"}, {"accountType", 1}}},
      {"numeric text member", Json{{"id", "u"}, {"bio", 7}}},
  };
  for (const auto &[name, json] : failing) {
    // Names the case in the output, since the assertion looks the same on each pass.
    SCOPED_TRACE(name);
    EXPECT_THROW(User::fromJson(json), JsonTypeError);
  }
}

TEST(UserModelTest, EnabledStrategiesKeepFilterOrder) {
  // A strategy counts as enabled when its value is true or an object whose "enabled" is true. The
  // text "true" and the number 1 don't count. Names need not be known ones: MY_OWN is kept.
  const Json filters = Json::parse(R"({"LONG_CALL": {"enabled": true}, "SHORT_PUT": true, "COVERED_CALL": {"enabled": false},
                                       "MY_OWN": true, "ODD": {"enabled": "true"}, "NUM": 1})");
  EXPECT_EQ(User::extractStrategies(filters), QStringList({"LONG_CALL", "SHORT_PUT", "MY_OWN"}));
  User user = User::fromJson(Json{{"id", "u"}, {"strategyFilters", filters}});
  EXPECT_EQ(user.enabledStrategies(), QStringList({"LONG_CALL", "SHORT_PUT", "MY_OWN"}));
}

TEST(UserModelTest, CopyWithReplacesOnlyWhatIsGivenAndTouchesUpdatedAt) {
  User user = User::fromJson(Json::parse(
      R"({"id": "u", "updatedAt": "2020-01-01T00:00:00.000Z", "followersCount": 5, "strategyFilters": {"A": true}})"));
  // The first argument is the follower count, the second isFollowing. An empty argument means
  // "keep", so the 5 stays. With updatedAt in 2020, the new stamp is later without any waiting.
  User copy = user.copyWith(std::nullopt, true);
  EXPECT_EQ(copy.isFollowing, true);
  EXPECT_EQ(copy.followersCount, 5);
  EXPECT_EQ(copy.strategyFilters, user.strategyFilters);
  EXPECT_GT(copy.updatedAt, user.updatedAt);
  EXPECT_EQ(user.copyWith(6).followersCount, 6);
}

TEST(UserModelTest, FollowsCompareByTheirIdsOnly) {
  UserFollow a = UserFollow::fromJson(Json::parse(
      R"({"id": "f1", "followerId": "u1", "followingId": "u2", "createdAt": "2024-01-01T00:00:00Z"})"));
  UserFollow b = UserFollow::fromJson(Json::parse(
      R"({"id": "f1", "followerId": "u1", "followingId": "u2", "createdAt": "2025-01-01T00:00:00Z"})"));
  EXPECT_EQ(a, b);
  // Equal follows must hash alike, or a hashed container would hold both; createdAt therefore has
  // to stay out of the hash as well as out of the comparison.
  EXPECT_EQ(std::hash<UserFollow>{}(a), std::hash<UserFollow>{}(b));
  EXPECT_EQ(keysOf(a.toJson()), (std::vector<std::string>{"id", "followerId", "followingId", "createdAt"}));
  EXPECT_THROW(UserFollow::fromJson(Json{{"id", "f1"}, {"followerId", "u1"}}), JsonTypeError);
}

}  // namespace
}  // namespace tarvolo
