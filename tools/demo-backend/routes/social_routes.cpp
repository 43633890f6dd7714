/*
 * Answers the demo's social calls from posts made up in memory. An author's posts are generated
 * the first time someone asks for them and then kept in DemoSocial, which also records new posts,
 * deletions and likes, while profiles and follows live in DemoUsers. Handlers find posts through
 * postsOf, feedOf or requirePost, and postJson turns each one into the answer as one viewer sees
 * it. Generation has to come before any change to an author's post count, because it sets that
 * count itself. Pictures are drawn on request from their id alone.
 */
#include "demo_backend.h"
#include "demo_users.h"
#include "posted_trades.h"
#include "generators/trade_generators.h"
#include "route_registry.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace tarvolo::demo {

namespace {

// The page size when a request names none; callers may ask for up to 100.
constexpr int kSocialPageSize = 20;
// Caps what a profile's postsCount can ask for: a profile claiming 300 posts gets 45, and its
// count is lowered to match.
constexpr int kSocialMaxGeneratedPosts = 45;

// %1 stands for a ticker and %2 for a user handle. A text may have either, both or neither, and
// postsOf fills in those present.
const char *const kSocialPostTexts[] = {
    "Opened a small position in $%1 after earnings. Watching the 50-day line. #options",
    "Rolled my $%1 covered call out a month for a credit. Slow and steady. #income",
    "$%1 looks stretched here, taking some profit. Thoughts @%2?",
    "Iron condor on $%1 expired worthless this week. Theta did the work. #theta",
    "Reading the latest 10-K of $%1: margins keep improving. Notes at https://tarvolo.app/notes",
    "New month, same plan: buy quality, sell premium, stay patient. #investing",
    "Closed my $%1 put spread early at 70% of max profit. Not greedy today.",
    "Anyone else watching $%1 into the Fed meeting? #macro",
};
const char *const kSocialTickers[] = {"AAPL", "MSFT", "NVDA", "AMZN", "GOOGL", "META", "TSLA", "JPM", "KO", "V"};

// The people whose posts fill the feed and whom the search and the
// suggestions offer; their profiles are generated on first sight.
const char *const kSocialFeedAuthors[] = {"demo-author-1", "demo-author-2", "demo-author-3",
                                          "demo-author-4", "demo-author-5", "demo-author-6"};
// Checked after trimming, so spaces around the text do not count. The error message in the posting
// route repeats this number and has to change with it.
constexpr int kSocialMaxPostLength = 280;

// One post as stored, without anything that depends on who is looking; postJson adds the viewer's
// own like and view of the author.
struct DemoPost {
  QString id;
  QString authorId;
  int index = 0;
  QString content;
  QStringList imageIds;
  // Starting numbers drawn at generation, and 0 for a post a user writes. Liking does not change
  // likes here; postJson adds the viewer's like on top.
  qint64 likes = 0, comments = 0, shares = 0, views = 0;
  // Set on some generated posts only; posts sent through the API have none.
  std::optional<Json> trade;
  QDateTime createdAt;
};

// The social state shared by the routes. Posts are stored once in posts, and byAuthor holds only
// their ids, so an id listed there must also have an entry in posts.
struct DemoSocial {
  explicit DemoSocial(DemoBackend &backend) : backend(backend) {}

  // The author's posts, newest first, generated on first sight.
  std::vector<QString> &postsOf(const QString &authorId) {
    auto it = byAuthor.find(authorId);
    if (it != byAuthor.end()) return it->second;
    // Creating the entry first marks the author as generated, so an author with no posts is not
    // generated again. The reference stays valid as other authors are added, since std::map does
    // not move its elements.
    auto &ids = byAuthor[authorId];
    Json &profile = backend.state<DemoUsers>().profile(authorId);
    const int count = std::min<int>(kSocialMaxGeneratedPosts, profile.value("postsCount", 0));
    // Written back so that the profile shows as many posts as the list really holds.
    profile["postsCount"] = count;
    // All draws below come from this one generator in a fixed order, so adding, removing or moving
    // a draw changes every later value for the author.
    auto random = backend.random("posts:" + authorId.toStdString());
    const std::vector<Trade> trades =
        generateTrades(backend.seed(), authorId, {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("NVDA")},
                       count, DateTime::nowUtc());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The newest post is 5 minutes to 2 hours old. Times hang on the moment of generation, so they
    // differ between runs even with the same seed.
    QDateTime when = now.addSecs(-std::uniform_int_distribution<int>(300, 7200)(random));
    for (int i = 0; i < count; ++i) {
      DemoPost post;
      // requirePost reads the author back out of this id, so the author has to stay between the
      // prefix and the last dash.
      post.id = QStringLiteral("post-%1-%2").arg(authorId).arg(i);
      post.authorId = authorId;
      post.index = i;
      const char *text = kSocialPostTexts[std::uniform_int_distribution<int>(0, std::size(kSocialPostTexts) - 1)(random)];
      const char *ticker = kSocialTickers[std::uniform_int_distribution<int>(0, std::size(kSocialTickers) - 1)(random)];
      // Not every text names both: fill in the places it has.
      post.content = QString::fromLatin1(text)
                         .replace(QLatin1String("%1"), QLatin1String(ticker))
                         .replace(QLatin1String("%2"), QLatin1String("ava.berg"));
      // Posts 2, 8, 14 and so on get one picture, and posts 4, 13, 22 and so on get two. The rules
      // never meet: the first needs a remainder of 2 when dividing by 3, the second a remainder of
      // 1.
      if (i % 6 == 2) post.imageIds = {post.id + QStringLiteral("-a")};
      if (i % 9 == 4) post.imageIds = {post.id + QStringLiteral("-a"), post.id + QStringLiteral("-b")};
      post.likes = std::uniform_int_distribution<int>(0, 240)(random);
      post.comments = std::uniform_int_distribution<int>(0, 40)(random);
      post.shares = std::uniform_int_distribution<int>(0, 12)(random);
      // About one post in five has no views at all; the others get 10 to 25000.
      post.views = std::uniform_int_distribution<int>(0, 4)(random) == 0 ? 0 : std::uniform_int_distribution<int>(10, 25000)(random);
      // Every second post, starting with index 1, shows a trade, as long as the generator returned
      // enough of them. Publishing it as well lets the trade's own page find it by id.
      if (i % 2 == 1 && i < int(trades.size())) {
        post.trade = trades[std::size_t(i)].toJson();
        backend.state<DemoPostedTrades>().publish(authorId, trades[std::size_t(i)]);
      }
      post.createdAt = when;
      // Each following post is one hour to four days older, which keeps the list newest first
      // without sorting.
      when = when.addSecs(-std::uniform_int_distribution<int>(3600, 4 * 86400)(random));
      posts.emplace(post.id, post);
      ids.push_back(post.id);
    }
    return ids;
  }

  // Builds the answer for one viewer, so the same post can differ between users. The caller passes
  // the base URL because picture links must be absolute.
  Json postJson(const DemoPost &post, const QString &viewer, const QString &baseUrl) {
    const bool liked = likes.count({viewer, post.id}) > 0;
    Json json = Json::object();
    const std::string created = post.createdAt.toString(Qt::ISODateWithMs).toStdString();
    json["id"] = post.id.toStdString();
    json["createdAt"] = created;
    json["updatedAt"] = created;
    json["userId"] = post.authorId.toStdString();
    json["content"] = post.content.toStdString();
    Json images = Json::array();
    for (const QString &image : post.imageIds) images.push_back((baseUrl + QStringLiteral("/media/posts/") + image + QStringLiteral(".png")).toStdString());
    json["imageUrls"] = images;
    // With 12 starting likes, a viewer who liked the post sees 13 and everyone else still sees 12;
    // likes by other users are not added.
    json["likesCount"] = post.likes + (liked ? 1 : 0);
    json["commentsCount"] = post.comments;
    json["sharesCount"] = post.shares;
    json["viewsCount"] = post.views;
    json["isLikedByUser"] = liked;
    json["user"] = backend.state<DemoUsers>().publicProfile(post.authorId, viewer);
    if (post.trade) json["trade"] = *post.trade;
    return json;
  }

  // Returns a live post or throws 404. It can find a post whose author has not been generated yet,
  // for example after a restart, when a client still holds the id.
  DemoPost &requirePost(const QString &postId) {
    auto it = posts.find(postId);
    if (it == posts.end() || deleted.count(postId)) {
      // A post id names its author: generate that author's posts and look again.
      const QString prefix = QStringLiteral("post-");
      // For post-demo-author-1-3 the last dash stands before the 3, which leaves demo-author-1.
      // Searching from the end is needed because author ids contain dashes themselves.
      const int dash = postId.lastIndexOf(QLatin1Char('-'));
      if (postId.startsWith(prefix) && dash > prefix.size()) postsOf(postId.mid(prefix.size(), dash - prefix.size()));
      it = posts.find(postId);
    }
    // Tested again because generating may not have produced the id, and because a deleted post is
    // still in the map.
    if (it == posts.end() || deleted.count(postId))
      throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Post not found"));
    return it->second;
  }

  // The viewer's feed: the feed authors' posts and the viewer's own, newest first.
  std::vector<const DemoPost *> feedOf(const QString &viewer) {
    std::vector<const DemoPost *> feed;
    QStringList authors{viewer};
    for (const char *author : kSocialFeedAuthors) authors << QString::fromLatin1(author);
    for (const QString &author : authors)
      for (const QString &id : postsOf(author))
        if (!deleted.count(id)) feed.push_back(&posts.at(id));
    // Stable, so posts with equal times keep the order of the authors list, in which the viewer
    // comes first.
    std::stable_sort(feed.begin(), feed.end(), [](const DemoPost *a, const DemoPost *b) { return a->createdAt > b->createdAt; });
    return feed;
  }

  DemoBackend &backend;
  // One counter for all users, giving ids such as post-u7-new1; the "new" keeps them apart from
  // generated ids, which end in a plain number.
  int nextNewPost = 1;
  // Post ids per author, newest first. Deleted ids stay in the list, so readers have to check
  // deleted.
  std::map<QString, std::vector<QString>> byAuthor;
  std::map<QString, DemoPost> posts;
  // Deleting only adds the id here; the post itself stays in posts.
  std::set<QString> deleted;
  std::set<std::pair<QString, QString>> likes;  // (viewer, post id)
};

// A missing, non-numeric or negative value gives the fallback, so callers can rely on a result of
// 0 or more. Zero is accepted, and as a limit it gives an empty page.
int socialQueryInt(const QHttpServerRequest &request, const QString &key, int fallback) {
  bool ok = false;
  const int value = request.query().queryItemValue(key).toInt(&ok);
  return ok && value >= 0 ? value : fallback;
}

QString socialBaseUrl(const DemoBackend &backend) { return backend.baseUrl(); }

// A picture for a post: a soft gradient with the post's number, drawn here.
QByteArray socialPostPicture(const QString &imageId) {
  // The colours and the curve come from the hash of the id, so asking again within a run draws the
  // same picture and nothing has to be stored. A hash of 1000 gives hues 280 and 142.
  const uint hash = qHash(imageId);
  QImage image(640, 420, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient gradient(0, 0, 640, 420);
  gradient.setColorAt(0, QColor::fromHsv(int(hash % 360), 120, 150));
  gradient.setColorAt(1, QColor::fromHsv(int((hash / 7) % 360), 160, 70));
  p.fillRect(image.rect(), gradient);
  p.setPen(QPen(QColor(255, 255, 255, 150), 6));
  QPolygonF line;
  // A sine wave around height 300, sampled every 40 pixels. The factor x / 640 makes it start flat
  // at the left edge and swing up to 160 pixels towards the right.
  for (int x = 0; x <= 640; x += 40) line << QPointF(x, 300 - 160.0 * std::sin((x + int(hash % 97)) / 90.0) * (x / 640.0));
  p.drawPolyline(line);
  // Painting has to end before the image is saved.
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// The social endpoints: the feed and a user's posts in pages of 20, new
// posts, likes, deleting one's own post, the user search, follow
// suggestions, following and unfollowing. Posts are
// generated per author from the seed; likes and follows are kept per viewer.
TARVOLO_DEMO_ROUTES(social) {
  backend.route(QStringLiteral("/social/users/:id/posts"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString viewer = backend.requireUser(request);
                  auto &social = backend.state<DemoSocial>();
                  const std::vector<QString> &ids = social.postsOf(args.value(QStringLiteral("id")));
                  const int limit = std::min(socialQueryInt(request, QStringLiteral("limit"), kSocialPageSize), 100);
                  const int offset = socialQueryInt(request, QStringLiteral("offset"), 0);
                  Json page = Json::array();
                  int skipped = 0;
                  for (const QString &id : ids) {
                    // Deleted posts are passed over before the offset is counted, so they take no
                    // place in any page. With offset 2, the first two live posts are skipped and
                    // the third opens the page.
                    if (social.deleted.count(id)) continue;
                    if (skipped++ < offset) continue;
                    if (int(page.size()) >= limit) break;
                    page.push_back(social.postJson(social.posts.at(id), viewer, socialBaseUrl(backend)));
                  }
                  return DemoBackend::ok(page);
                });

  backend.route(QStringLiteral("/social/posts/:id/like"), Method::Post | Method::Delete,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString viewer = backend.requireUser(request);
                  auto &social = backend.state<DemoSocial>();
                  DemoPost &post = social.requirePost(args.value(QStringLiteral("id")));
                  // Likes are a set, so liking twice or removing a like that is not there changes
                  // nothing and still answers with the post.
                  if (request.method() == Method::Post) {
                    social.likes.insert({viewer, post.id});
                  } else {
                    social.likes.erase({viewer, post.id});
                  }
                  return DemoBackend::ok(social.postJson(post, viewer, socialBaseUrl(backend)));
                });

  backend.route(QStringLiteral("/social/posts/:id"), Method::Delete,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString viewer = backend.requireUser(request);
                  auto &social = backend.state<DemoSocial>();
                  DemoPost &post = social.requirePost(args.value(QStringLiteral("id")));
                  // Comes after requirePost, so an unknown or already deleted post answers 404 and
                  // only someone else's live post answers 403.
                  if (post.authorId != viewer)
                    throw DemoError(StatusCode::Forbidden, QStringLiteral("FORBIDDEN"),
                                    QStringLiteral("Only the author can delete a post"));
                  social.deleted.insert(post.id);
                  Json &author = backend.state<DemoUsers>().profile(viewer);
                  // A profile without the field is read as 1 and so ends at 0; the count never
                  // goes below zero.
                  author["postsCount"] = std::max<qint64>(0, author.value("postsCount", qint64(1)) - 1);
                  return DemoBackend::ok(Json{{"deleted", true}});
                });

  backend.route(QStringLiteral("/social/follow/:id"), Method::Post | Method::Delete,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString viewer = backend.requireUser(request);
                  const QString target = args.value(QStringLiteral("id"));
                  if (target == viewer)
                    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"),
                                    QStringLiteral("You cannot follow yourself"));
                  auto &users = backend.state<DemoUsers>();
                  Json &followed = users.profile(target);
                  Json &follower = users.profile(viewer);
                  // Adds delta to a counter, reading a missing one as 0 and stopping at zero.
                  auto bump = [](Json &account, const char *key, int delta) {
                    account[key] = std::max<qint64>(0, account.value(key, qint64(0)) + delta);
                  };
                  if (request.method() == Method::Post) {
                    // The counters move only when the pair is new, so a repeated follow does not
                    // count twice. Unfollowing follows the same rule through the number of erased
                    // pairs.
                    if (users.follows.insert({viewer, target}).second) {
                      bump(followed, "followersCount", 1);
                      bump(follower, "followingCount", 1);
                    }
                    Json follow = Json::object();
                    follow["id"] = ("follow-" + viewer + "-" + target).toStdString();
                    follow["followerId"] = viewer.toStdString();
                    follow["followingId"] = target.toStdString();
                    follow["createdAt"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
                    return DemoBackend::ok(follow);
                  }
                  if (users.follows.erase({viewer, target}) > 0) {
                    bump(followed, "followersCount", -1);
                    bump(follower, "followingCount", -1);
                  }
                  return DemoBackend::ok(Json{{"unfollowed", true}});
                });

  backend.route(QStringLiteral("/social/feed"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString viewer = backend.requireUser(request);
    auto &social = backend.state<DemoSocial>();
    const int limit = std::min(socialQueryInt(request, QStringLiteral("limit"), kSocialPageSize), 100);
    const int offset = socialQueryInt(request, QStringLiteral("offset"), 0);
    const std::vector<const DemoPost *> feed = social.feedOf(viewer);
    Json page = Json::array();
    // The whole feed is built and sorted for each request and then cut. An offset past the end
    // gives an empty page, and the cast is fine because socialQueryInt never returns a negative
    // number.
    for (std::size_t i = std::size_t(offset); i < feed.size() && int(page.size()) < limit; ++i)
      page.push_back(social.postJson(*feed[i], viewer, socialBaseUrl(backend)));
    return DemoBackend::ok(page);
  });

  backend.route(QStringLiteral("/social/posts"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString viewer = backend.requireUser(request);
    const Json body = DemoBackend::body(request);
    // When the body is not an object, the iterator is left empty; the check below tests is_object
    // first and so never compares it.
    const auto content = body.is_object() ? body.find("content") : Json::const_iterator();
    if (!body.is_object() || content == body.end() || !content->is_string())
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("content must be text"));
    const QString text = QString::fromStdString(content->get<std::string>()).trimmed();
    if (text.isEmpty())
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("A post needs some text"));
    // QString counts UTF-16 units, so many emoji count as two.
    if (text.size() > kSocialMaxPostLength)
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("A post holds at most 280 characters"));
    auto &social = backend.state<DemoSocial>();
    // Must run before the count is raised below: on first sight it generates the viewer's posts
    // and sets postsCount, which would otherwise overwrite or include the new post.
    std::vector<QString> &mine = social.postsOf(viewer);
    DemoPost post;
    post.id = QStringLiteral("post-%1-new%2").arg(viewer).arg(social.nextNewPost++);
    post.authorId = viewer;
    post.content = text;
    post.createdAt = QDateTime::currentDateTimeUtc();
    social.posts.emplace(post.id, post);
    // Goes to the front because the list is kept newest first.
    mine.insert(mine.begin(), post.id);
    Json &author = backend.state<DemoUsers>().profile(viewer);
    author["postsCount"] = author.value("postsCount", qint64(0)) + 1;
    return DemoBackend::ok(social.postJson(social.posts.at(post.id), viewer, socialBaseUrl(backend)));
  });

  backend.route(QStringLiteral("/social/users/search"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString viewer = backend.requireUser(request);
    const QString query = request.query().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    const int limit = std::min(socialQueryInt(request, QStringLiteral("limit"), kSocialPageSize), 100);
    const int offset = socialQueryInt(request, QStringLiteral("offset"), 0);
    auto &users = backend.state<DemoUsers>();
    Json found = Json::array();
    int skipped = 0;
    for (const char *author : kSocialFeedAuthors) {
      Json profile = users.publicProfile(QString::fromLatin1(author), viewer);
      const QString name = QString::fromStdString(profile.value("displayName", std::string()));
      const QString handle = QString::fromStdString(profile.value("username", std::string()));
      // An empty query matches everyone; otherwise part of the display name or handle is enough,
      // in any case. Only the fixed feed authors are searched.
      if (!query.isEmpty() && !name.contains(query, Qt::CaseInsensitive) && !handle.contains(query, Qt::CaseInsensitive)) continue;
      if (skipped++ < offset) continue;
      if (int(found.size()) >= limit) break;
      found.push_back(std::move(profile));
    }
    return DemoBackend::ok(Json{{"users", found}});
  });

  backend.route(QStringLiteral("/social/suggestions"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString viewer = backend.requireUser(request);
    auto &users = backend.state<DemoUsers>();
    Json suggested = Json::array();
    for (const char *author : kSocialFeedAuthors) {
      const QString id = QString::fromLatin1(author);
      // Leaves out the viewer and people already followed, so the list shrinks with each follow
      // and may become empty.
      if (id == viewer || users.follows.count({viewer, id})) continue;
      suggested.push_back(users.publicProfile(id, viewer));
    }
    return DemoBackend::ok(Json{{"users", suggested}});
  });

  // The pictures the generated posts show.
  backend.rawRoute(QStringLiteral("/media/posts/:image"), Method::Get,
                   [](const QHttpServerRequest &, const RouteArgs &args) {
                     QString image = args.value(QStringLiteral("image"));
                     if (!image.endsWith(QLatin1String(".png")))
                       return DemoBackend::raw("not found", "text/plain", StatusCode::NotFound);
                     // Removes ".png" to get back the image id that postJson put into the link. No
                     // list of pictures is consulted, so any id gets a drawing.
                     image.chop(4);
                     return DemoBackend::raw(socialPostPicture(image), "image/png");
                   });
}

}  // namespace tarvolo::demo
