/*
 * Records which tutorials each user has completed and answers with that user's whole list, after a
 * read as well as after an update. The handlers share one DemoTutorialProgress, held in memory.
 * Keys from a request pass through checkedTutorialKey before they reach complete, which does no
 * checking of its own.
 */
#include "demo_backend.h"
#include "route_registry.h"

#include <QDateTime>
#include <QRegularExpression>

#include <map>
#include <vector>

namespace tarvolo::demo {

namespace {

// Tutorials completed per user, in the order they were first completed.
struct DemoTutorialProgress {
  struct Entry {
    std::string key;
    std::string completedAt;
  };
  std::map<QString, std::vector<Entry>> byUser;

  // Adds the key with the current UTC time, or keeps the existing entry, so the first completion
  // time survives repeats. The linear search also keeps keys unique per user.
  void complete(const QString &user, const std::string &key) {
    auto &entries = byUser[user];
    for (const Entry &e : entries)
      if (e.key == key) return;  // repeating a completion changes nothing
    entries.push_back({key, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()});
  }

  // Looks the user up without creating an entry; an unknown user gets an empty list, not an error.
  Json listFor(const QString &user) const {
    Json list = Json::array();
    auto it = byUser.find(user);
    if (it == byUser.end()) return Json{{"tutorials", list}};
    for (const Entry &e : it->second) list.push_back(Json{{"tutorialKey", e.key}, {"completedAt", e.completedAt}});
    return Json{{"tutorials", list}};
  }
};

// Marked noreturn because callers go on as if their check had passed.
[[noreturn]] void tutorialBadRequest(const QString &message) {
  throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), message);
}

// Tutorial keys are short lower-case names.
std::string checkedTutorialKey(const QString &key) {
  // Static, so the pattern is built once and reused by later requests. The anchors make it cover
  // the whole key: "first_trade" passes, "First-Trade" does not.
  static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_]{1,64}$"));
  if (!pattern.match(key).hasMatch()) tutorialBadRequest(QStringLiteral("Unknown tutorial key"));
  return key.toStdString();
}

}  // namespace

TARVOLO_DEMO_ROUTES(tutorials) {
  // The signed-in user's completed tutorials: {"tutorials": [{"tutorialKey", "completedAt"}]}.
  backend.route(QStringLiteral("/users/me/tutorials"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    return DemoBackend::ok(backend.state<DemoTutorialProgress>().listFor(user));
  });
  // Several completed at once: {"tutorials": [key, ...]}; answers the whole list.
  backend.route(QStringLiteral("/users/me/tutorials"), Method::Put, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const Json body = DemoBackend::body(request);
    if (!body.is_object() || !body.contains("tutorials") || !body["tutorials"].is_array())
      tutorialBadRequest(QStringLiteral("\"tutorials\" must be a list of keys"));
    // Keys are collected and checked before any is stored, so one bad key in the list leaves the
    // user's progress unchanged.
    std::vector<std::string> keys;
    for (const Json &key : body["tutorials"]) {
      if (!key.is_string()) tutorialBadRequest(QStringLiteral("every tutorial key must be text"));
      keys.push_back(checkedTutorialKey(QString::fromStdString(key.get<std::string>())));
    }
    auto &progress = backend.state<DemoTutorialProgress>();
    // A key listed twice is recorded once, and an empty list changes no completions.
    for (const std::string &key : keys) progress.complete(user, key);
    return DemoBackend::ok(progress.listFor(user));
  });
  // One completed tutorial; answers the whole list.
  backend.route(QStringLiteral("/users/me/tutorials/:key"), Method::Put,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString user = backend.requireUser(request);
                  const std::string key = checkedTutorialKey(args.value(QStringLiteral("key")));
                  auto &progress = backend.state<DemoTutorialProgress>();
                  // Repeating this request is harmless: the answer shows the original completion
                  // time.
                  progress.complete(user, key);
                  return DemoBackend::ok(progress.listFor(user));
                });
}

}  // namespace tarvolo::demo
