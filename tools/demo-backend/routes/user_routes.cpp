/*
 * Answers the demo backend's user routes: profiles, edits, the watchlist, strategy filters, device
 * registration and opened push messages. Each handler calls requireUser before it reads a body or
 * touches state, then works on the shared DemoUsers object it gets from backend.state. A profile
 * is made up the first time its id is asked for and kept as JSON, and later edits change that
 * stored JSON in place. Input that fails a check leaves the handler as a DemoError thrown by
 * badRequest, so code after a check can rely on it.
 */
#include "demo_backend.h"
#include "demo_users.h"
#include "route_registry.h"

#include "models/user/user_model.h"

#include <QDateTime>

#include <algorithm>
#include <map>

namespace tarvolo::demo {

namespace {

// With 16 first and 16 last names there are 256 possible pairs, so two user ids can end up with
// the same name, username and email. The id is what tells users apart.
const char *const kFirstNames[] = {"Ava", "Ben", "Chloe", "Daniel", "Elena", "Felix", "Grace", "Hugo",
                                   "Iris", "Jonas", "Keira", "Liam", "Mara", "Noah", "Olivia", "Paul"};
const char *const kLastNames[] = {"Berg", "Costa", "Dahl", "Evans", "Fischer", "Garcia", "Hansen", "Ito",
                                  "Jansen", "Keller", "Lund", "Moreau", "Novak", "Ortiz", "Petrov", "Quinn"};
const char *const kCities[] = {"Austin", "Berlin", "Lisbon", "Melbourne", "Oslo", "Toronto", "Zurich"};
const char *const kTickers[] = {"AAPL", "MSFT", "NVDA", "AMZN", "GOOGL", "META", "TSLA", "JPM", "KO", "V"};
const char *const kStrategies[] = {"LONG_CALL", "LONG_PUT", "SHORT_PUT", "COVERED_CALL", "BULL_CALL_SPREAD",
                                   "BEAR_PUT_SPREAD", "IRON_CONDOR", "STRANGLE", "STRADDLE"};
const char *const kBios[] = {"Long-term investor, dividend growth and the occasional covered call.",
                             "Options on large caps, mostly defined-risk spreads.",
                             "Value first. Reading 10-Ks so you don't have to.",
                             "Swing trader, index ETFs and earnings plays."};

// N is deduced from the array, so the range follows the table when entries are added. The
// distribution includes both ends, hence N - 1: for the 7 cities it draws 0 to 6.
template <std::size_t N>
const char *pick(std::mt19937_64 &random, const char *const (&list)[N]) {
  return list[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

std::string isoNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

// Being noreturn lets callers use this as a guard and dereference an iterator or convert a value
// right after it.
[[noreturn]] void badRequest(const QString &message) {
  throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), message);
}

// A null body counts as an empty object, so routes with optional members accept it and routes with
// required ones fail in their own check. A list or a bare value is rejected here, which makes
// find() by key valid for the callers.
Json objectBody(const QHttpServerRequest &request) {
  Json body = DemoBackend::body(request);
  if (body.is_null()) return Json::object();
  if (!body.is_object()) badRequest(QStringLiteral("Request body must be a JSON object"));
  return body;
}

// A missing member, a non-text value and an empty string give the same error. The type is tested
// before get<std::string>(), which would throw its own exception on a number or an object.
QString textMember(const Json &body, const char *key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string() || it->get<std::string>().empty())
    badRequest(QStringLiteral("\"%1\" is required and must be text").arg(QString::fromLatin1(key)));
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

// Returns a reference to the stored entry, so writing through it edits the user's profile. The
// lookup comes first so that generate() runs only for an id that has no entry yet; there is no
// "unknown user" result.
Json &DemoUsers::profile(const QString &userId) {
  auto it = profiles.find(userId);
  if (it != profiles.end()) return it->second;
  return profiles.emplace(userId, generate(userId)).first->second;
}

// Builds a profile without storing it; profile() does that. The draws share one generator, so
// adding, removing or moving one shifts the values of those after it.
Json DemoUsers::generate(const QString &userId) const {
  auto random = backend.random("user:" + userId.toStdString());
  const std::string first = pick(random, kFirstNames);
  const std::string last = pick(random, kLastNames);
  std::string handle = first + "." + last;
  // The parameter is unsigned char because std::tolower is undefined for negative values.
  // "Ava.Berg" becomes "ava.berg", used as both username and email name.
  std::transform(handle.begin(), handle.end(), handle.begin(), [](unsigned char c) { return std::tolower(c); });
  // The account is 30 to 900 days old counted from now, so the update date seven days later still
  // lies at least 23 days in the past.
  const auto created = QDateTime::currentDateTimeUtc().addDays(-std::uniform_int_distribution<int>(30, 900)(random));

  User user;
  user.id = userId;
  user.createdAt = DateTime::fromQDateTime(created);
  user.updatedAt = DateTime::fromQDateTime(created.addDays(7));
  // Each ticker has a one in three chance, so the list may also come out empty.
  for (const char *ticker : kTickers) {
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0) user.watchlist.append(QString::fromLatin1(ticker));
  }
  // A strategy that is not drawn is left out instead of stored as disabled. The {"enabled": true}
  // form is one that enabledStrategies() recognises.
  for (const char *strategy : kStrategies) {
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0) user.strategyFilters[strategy] = Json{{"enabled", true}};
  }
  // Starting at 1000000 keeps the tail at seven digits, so the number has a constant length.
  const int phoneTail = std::uniform_int_distribution<int>(1000000, 9999999)(random);
  user.email = QString::fromStdString(handle + "@example.com");
  user.phoneNumber = QStringLiteral("+1555") + QString::number(phoneTail);
  user.firstName = QString::fromStdString(first);
  user.lastName = QString::fromStdString(last);
  user.displayName = QString::fromStdString(first + " " + last);
  user.isEmailVerified = true;
  user.isPhoneVerified = true;
  user.username = QString::fromStdString(handle);
  user.bio = QString::fromLatin1(pick(random, kBios));
  user.location = QString::fromLatin1(pick(random, kCities));
  user.followersCount = std::uniform_int_distribution<int>(0, 2500)(random);
  user.followingCount = std::uniform_int_distribution<int>(0, 400)(random);
  user.postsCount = std::uniform_int_distribution<int>(0, 45)(random);  // as many as the social routes make
  // Written by the app's own writer, so the demo answers what the app reads.
  return user.toJson();
}

// Works on a copy, so blanking the contact fields leaves the stored profile intact. The follow
// flag looks up the pair (viewer, userId) in that order, and is false when there is no viewer.
Json DemoUsers::publicProfile(const QString &userId, const std::optional<QString> &viewer) {
  Json user = profile(userId);
  user["email"] = nullptr;
  user["phoneNumber"] = nullptr;
  user["isFollowing"] = viewer ? follows.count({*viewer, userId}) > 0 : false;
  return user;
}

// A filter counts as on when it is plain true or an object whose "enabled" is true. For {"A":
// true, "B": {"enabled": false}, "C": {"enabled": true}} the result holds A and C. The user must
// have a "strategyFilters" member, because a const lookup cannot create it.
Json DemoUsers::enabledStrategies(const Json &user) {
  Json ids = Json::array();
  for (const auto &[id, filter] : user["strategyFilters"].items()) {
    if ((filter.is_boolean() && filter.get<bool>()) ||
        (filter.is_object() && filter.value("enabled", Json(false)) == Json(true)))
      ids.push_back(id);
  }
  return ids;
}

namespace {

// The prefix with its space is 7 characters, which mid(7) cuts off. A header without exactly that
// prefix gives an empty string.
QString bearerToken(const QHttpServerRequest &request) {
  const QByteArray value = DemoBackend::header(request, "Authorization");
  return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

}  // namespace

TARVOLO_DEMO_ROUTES(users) {
  // The signed-in user's own profile, and deleting the account (which ends
  // the session).
  backend.route(QStringLiteral("/users/profile"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    return DemoBackend::ok(backend.state<DemoUsers>().profile(user));
  });
  backend.route(QStringLiteral("/users/profile"), Method::Delete, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    // Erasing drops the user's edits; a later profile() call for the same id generates a new
    // entry.
    backend.state<DemoUsers>().profiles.erase(user);
    backend.revokeToken(bearerToken(request));
    return DemoBackend::ok(Json{{"deleted", true}});
  });

  // Another user's public profile: no contact data, with the follow flag.
  backend.route(QStringLiteral("/users/:id"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString viewer = backend.requireUser(request);
                  return DemoBackend::ok(
                      backend.state<DemoUsers>().publicProfile(args.value(QStringLiteral("id")), viewer));
                });

  backend.route(QStringLiteral("/users/me"), Method::Put, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const Json body = objectBody(request);
    Json &profile = backend.state<DemoUsers>().profile(user);
    // Only these three members are taken from the body and others are ignored. An absent key keeps
    // its old value, while an empty string is accepted and stored.
    for (const char *key : {"displayName", "username", "bio"}) {
      auto it = body.find(key);
      if (it == body.end()) continue;
      if (!it->is_string()) badRequest(QStringLiteral("\"%1\" must be text").arg(QString::fromLatin1(key)));
      profile[key] = *it;
    }
    profile["updatedAt"] = isoNow();
    return DemoBackend::ok(profile);
  });

  // Watchlist of tickers.
  backend.route(QStringLiteral("/users/me/watchlist"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    // Trimming and upper-casing turns " aapl " into "AAPL", so the duplicate test below compares
    // one spelling.
    const std::string ticker = textMember(objectBody(request), "ticker").trimmed().toUpper().toStdString();
    Json &watchlist = backend.state<DemoUsers>().profile(user)["watchlist"];
    // Adding a ticker that is already listed is not an error; the reply carries the unchanged
    // list.
    if (std::find(watchlist.begin(), watchlist.end(), Json(ticker)) == watchlist.end()) watchlist.push_back(ticker);
    return DemoBackend::ok(Json{{"watchlist", watchlist}});
  });
  backend.route(QStringLiteral("/users/me/watchlist/:ticker"), Method::Delete,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString user = backend.requireUser(request);
                  // Upper-cased like the tickers added by the POST route, so deleting "aapl" finds
                  // "AAPL".
                  const Json ticker = args.value(QStringLiteral("ticker")).toUpper().toStdString();
                  Json &watchlist = backend.state<DemoUsers>().profile(user)["watchlist"];
                  // Removal copies the other entries to a new list, so a ticker that is not there
                  // simply leaves the contents as they were.
                  Json kept = Json::array();
                  for (const Json &entry : watchlist)
                    if (entry != ticker) kept.push_back(entry);
                  watchlist = kept;
                  return DemoBackend::ok(Json{{"watchlist", watchlist}});
                });

  // The options strategies the user chose.
  backend.route(QStringLiteral("/users/profile/strategies"), Method::Get,
                [&backend](const QHttpServerRequest &request) {
                  const QString user = backend.requireUser(request);
                  return DemoBackend::ok(
                      Json{{"strategies", DemoUsers::enabledStrategies(backend.state<DemoUsers>().profile(user))}});
                });
  backend.route(QStringLiteral("/users/profile/strategies"), Method::Put,
                [&backend](const QHttpServerRequest &request) {
                  const QString user = backend.requireUser(request);
                  const Json body = objectBody(request);
                  auto it = body.find("strategies");
                  if (it == body.end() || !it->is_array()) badRequest(QStringLiteral("\"strategies\" must be a list"));
                  // The new set is built completely before the profile is touched, so a bad id in
                  // the list leaves the old filters in place. Repeated ids collapse into one key,
                  // and an empty list clears the selection.
                  Json filters = Json::object();
                  for (const Json &id : *it) {
                    if (!id.is_string()) badRequest(QStringLiteral("every strategy id must be text"));
                    filters[id.get<std::string>()] = Json{{"enabled", true}};
                  }
                  Json &profile = backend.state<DemoUsers>().profile(user);
                  profile["strategyFilters"] = filters;
                  profile["updatedAt"] = isoNow();
                  return DemoBackend::ok(Json{{"strategies", DemoUsers::enabledStrategies(profile)}});
                });

  // Device registration for push messages.
  backend.route(QStringLiteral("/users/me/devices"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const Json body = objectBody(request);
    if (!body.contains("pushAllowed") || !body["pushAllowed"].is_boolean())
      badRequest(QStringLiteral("\"pushAllowed\" must be a boolean"));
    // Called for its check alone; the text itself reaches the record with the copied body.
    textMember(body, "nativeAuthStatus");
    auto &devices = backend.state<DemoUsers>().devices;
    Json device = body;
    // Set after the body is copied, so a "userId" sent by the client is replaced by the signed-in
    // user.
    device["userId"] = user.toStdString();
    device["registeredAt"] = isoNow();
    devices.push_back(device);
    // The size is read after the push, so the first registration gets "device-1". Registering
    // again adds another record with the next number.
    return DemoBackend::ok(Json{{"registered", true}, {"deviceId", "device-" + std::to_string(devices.size())}});
  });

  // A push message the user opened.
  backend.route(QStringLiteral("/push/open"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    Json body = objectBody(request);
    textMember(body, "pushId");
    textMember(body, "pushType");
    // Overwrites a "userId" that the client may have put in the body.
    body["userId"] = user.toStdString();
    backend.state<DemoUsers>().pushOpens.push_back(body);
    return DemoBackend::ok(Json{{"recorded", true}});
  });
}

}  // namespace tarvolo::demo
