/*
 * Checks how a UserPost is read, written and copied. Patched versions of one minimal post go
 * through the reader, where counts may come under two spellings and a nested user or trade is read
 * by its own rules. The writer tests compare a bare post with one that carries a trade, then read
 * the written form back. The copy at the end replaces the author and keeps the rest.
 */
#include "models/social/user_post_model.h"
#include "support/trade_test_support.h"

namespace tarvolo {
namespace {

using testing::J;
using testing::patched;
using testing::ReadCase;

// Holds no counts, updatedAt or nested objects, so a case that needs one of them adds it by patch.
const Json kPost = J(R"({"id":"p1","userId":"u1","content":"hello","createdAt":"2024-03-01T10:00:00Z"})");
const Json kTrade = J(R"({"id":"t1","createdAt":"2024-03-01T10:00:00.000Z","updatedAt":"2024-03-01T10:00:00.000Z",
  "userId":"u1","ticker":"AAPL","type":"STOCK","status":"OPEN","privacy":"PUBLIC","legs":[],
  "entryDate":"2024-03-01T10:00:00.000Z","entryPrice":180})");

TEST(UserPostReader, MembersAndFailures) {
  using C = ReadCase<UserPost>;
  // A failure names the key as it stood in the input: likesCount or likes, whichever held 2.0. An
  // error inside the nested user surfaces with the inner member's name, id, because the post does
  // not drop a user it cannot read.
  const std::vector<C> cases = {
      {"counts from their short keys", patched(kPost, J(R"({"likes":5,"commentsCount":null,"comments":2,"views":9})")).dump(),
       [](const UserPost &p) {
         EXPECT_EQ(p.likesCount, 5);
         // A null under the long key does not block the short one: commentsCount is null, so
         // comments supplies 2.
         EXPECT_EQ(p.commentsCount, 2);
         EXPECT_EQ(p.sharesCount, 0);
         EXPECT_EQ(p.viewsCount, 9);
         // Short keys are accepted on input only; the writer uses the long name.
         EXPECT_EQ(p.toJson()["likesCount"], 5);
         EXPECT_FALSE(p.toJson().contains("likes"));
       }},
      {"nested user and trade", patched(kPost, J(R"({"user":{"id":"u1","displayName":"Ann"},"imageUrls":["a.png"]})")).dump(),
       [](const UserPost &p) {
         // Stops the case here if the user is absent, since the next line dereferences it.
         ASSERT_TRUE(p.user);
         EXPECT_EQ(p.user->displayName, "Ann");
         EXPECT_EQ(p.imageUrls, QStringList{"a.png"});
         EXPECT_FALSE(p.trade);
       }},
      {"count with a fraction", patched(kPost, J(R"({"likesCount":2.0})")).dump(), {}, "likesCount"},
      {"short count with a fraction", patched(kPost, J(R"({"likes":2.0})")).dump(), {}, "likes"},
      {"content missing", patched(kPost, {}, {"content"}).dump(), {}, "content"},
      {"image url as a number", patched(kPost, J(R"({"imageUrls":[1]})")).dump(), {}, "imageUrls"},
      {"isLikedByUser as text", patched(kPost, J(R"({"isLikedByUser":"yes"})")).dump(), {}, "isLikedByUser"},
      {"user not an object", patched(kPost, J(R"({"user":"u1"})")).dump(), {}, "user"},
      {"a failing user fails the post", patched(kPost, J(R"({"user":{"displayName":"Ann"}})")).dump(), {}, "id"},
      {"a failing trade fails the post", patched(kPost, J(R"({"trade":{"id":"t1"}})")).dump(), {}, ""},
      {"sharedTradeId as a number", patched(kPost, J(R"({"sharedTradeId":3})")).dump(), {}, "sharedTradeId"},
  };
  testing::runReadCases<UserPost>(cases, [](const Json &j) { return UserPost::fromJson(j); });
}

TEST(UserPostWriter, OptionalPartsOnlyWhenPresent) {
  const UserPost bare = UserPost::fromJson(kPost);
  const Json out = bare.toJson();
  EXPECT_FALSE(out.contains("user"));
  EXPECT_FALSE(out.contains("trade"));
  EXPECT_FALSE(out.contains("sharedTradeId"));
  // These eleven keys are written even for a bare post, in this order, including updatedAt, which
  // the input did not have. The nested parts are left out instead of being written as null.
  EXPECT_EQ(testing::keysOf(out), (std::vector<std::string>{"id", "createdAt", "updatedAt", "userId", "content", "imageUrls",
                                                             "likesCount", "commentsCount", "sharesCount", "viewsCount",
                                                             "isLikedByUser"}));

  const UserPost full = UserPost::fromJson(patched(kPost, Json{{"sharedTradeId", "s1"}, {"trade", kTrade}}));
  ASSERT_TRUE(full.trade);
  EXPECT_EQ(full.trade->entryPrice, 180.0);
  // The post embeds exactly what the trade's own writer produces.
  EXPECT_EQ(full.toJson()["trade"], full.trade->toJson());
  EXPECT_EQ(UserPost::fromJson(full.toJson()), full);

  User author;
  author.id = "u9";
  const UserPost moved = full.copyWith(author);
  EXPECT_EQ(moved.user->id, "u9");
  EXPECT_EQ(moved.createdAt, full.createdAt);
  EXPECT_EQ(moved.trade, full.trade);
  // An empty argument means "keep the present user", so copyWith cannot be used to clear the
  // author.
  EXPECT_EQ(moved.copyWith(std::nullopt).user->id, "u9");
}

}  // namespace
}  // namespace tarvolo
