/*
 * Maps a social post to and from JSON through a single table whose entries tie keys to members.
 * Both fromJson forms and toJson go through that table, so a new member needs an entry there to be
 * read and written. The author and the trade are handed to their own readers and writers.
 */
#include "models/social/user_post_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {

// The key is tried before its alias, and 0 stands in when neither is present.
records::Field<UserPost> userPostCount(std::string_view key, std::string_view alias, std::int64_t UserPost::*member) {
  return records::Fields<UserPost>::integer({key, alias}, member).firstPresent().orDefault(std::int64_t{0});
}

}  // namespace

const records::Table<UserPost> &UserPost::table() {
  using R = UserPost;
  using F = records::Fields<UserPost>;
  // Built on the first call and shared by all later reads and writes.
  static const records::Table<R> table(
      "UserPost",
      {
          F::base(),
          {
              F::text({"userId"}, &R::userId),
              F::text({"content"}, &R::content),
              F::custom(
                  {"imageUrls"},
                  [](R &p, const records::FieldValues &v) {
                    const JsonView list = jsonread::optionalList(v[0], "imageUrls");
                    // Cleared first so that a read replaces the addresses instead of adding to
                    // them; an absent list therefore leaves none.
                    p.imageUrls.clear();
                    if (list.isList()) list.forEachElement([&](const JsonView &e) { p.imageUrls.append(jsonread::text(e, "imageUrls")); });
                  },
                  "imageUrls",
                  [](const R &p) -> Json {
                    Json urls = Json::array();
                    for (const QString &url : p.imageUrls) urls.push_back(url.toStdString());
                    return urls;
                  }),
              userPostCount("likesCount", "likes", &R::likesCount),
              userPostCount("commentsCount", "comments", &R::commentsCount),
              userPostCount("sharesCount", "shares", &R::sharesCount),
              userPostCount("viewsCount", "views", &R::viewsCount),
              F::boolean({"isLikedByUser"}, &R::isLikedByUser).orDefault(false),
              F::custom(
                  {"user"},
                  [](R &p, const records::FieldValues &v) {
                    const JsonView user = jsonread::optionalObject(v[0], "user");
                    // An absent author leaves the optional empty, and the writer then returns
                    // omitted() to keep the key out. The trade below works the same way.
                    if (user.isObject()) p.user = User::fromJson(user);
                  },
                  "user", [](const R &p) -> Json { return p.user ? p.user->toJson() : records::omitted(); }),
              F::custom(
                  {"trade"},
                  [](R &p, const records::FieldValues &v) {
                    const JsonView trade = jsonread::optionalObject(v[0], "trade");
                    if (trade.isObject()) p.trade = Trade::fromJson(trade);
                  },
                  "trade", [](const R &p) -> Json { return p.trade ? p.trade->toJson() : records::omitted(); }),
              F::text({"sharedTradeId"}, &R::sharedTradeId).omitWhenEmpty(),
          },
      });
  return table;
}

UserPost UserPost::fromJson(const Json &json) { return table().read(json); }
UserPost UserPost::fromJson(const JsonView &json) { return table().read(json); }
Json UserPost::toJson() const { return table().write(*this); }

UserPost UserPost::copyWith(std::optional<User> newUser) const {
  UserPost p = *this;
  // An empty argument means "keep", so this method cannot remove the author.
  if (newUser) p.user = std::move(newUser);
  return p;
}

// Instantiates the table here, where record_table_impl.h is included; the header brings in only
// record_table_fwd.h.
template class records::Table<UserPost>;

}  // namespace tarvolo
