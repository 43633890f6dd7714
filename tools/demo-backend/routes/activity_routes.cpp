/*
 * Takes usage events posted to "/activity/events" and appends them to the ActivityLog held in the
 * backend's state. A malformed body throws through activityBadRequest before the log is touched,
 * so a refused request leaves nothing behind.
 */
#include "demo_backend.h"
#include "route_registry.h"
#include "routes/activity_routes.h"

namespace tarvolo::demo {

namespace {

[[noreturn]] void activityBadRequest(const QString &message) {
  throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), message);
}

}  // namespace

TARVOLO_DEMO_ROUTES(activity) {
  // Usage events of the signed-in user:
  // {"event": text, "occurredAt": epoch ms, "properties"?: object}.
  backend.route(QStringLiteral("/activity/events"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    Json body = DemoBackend::body(request);
    if (!body.is_object()) activityBadRequest(QStringLiteral("Request body must be a JSON object"));
    auto event = body.find("event");
    if (event == body.end() || !event->is_string() || event->get<std::string>().empty())
      activityBadRequest(QStringLiteral("\"event\" is required and must be text"));
    if (!body.contains("occurredAt") || !body["occurredAt"].is_number_integer())
      activityBadRequest(QStringLiteral("\"occurredAt\" must be milliseconds since the epoch"));
    if (body.contains("properties") && !body["properties"].is_object())
      activityBadRequest(QStringLiteral("\"properties\" must be an object"));
    // Written after the checks and over any "userId" the client sent, so a stored event carries
    // the user of its session.
    body["userId"] = user.toStdString();
    auto &log = backend.state<ActivityLog>();
    log.events.push_back(body);
    // The count covers the events of all users, since the log is not split by user.
    return DemoBackend::ok(Json{{"accepted", true}, {"count", log.events.size()}});
  });
}

}  // namespace tarvolo::demo
