/*
 * Runs a small HTTP and websocket server on the loopback address, answering from routes registered
 * on it, from answers scripted at run time, or from answers kept for repeated POSTs. A plain HTTP
 * request reaches dispatch(), which tries the /__demo/ control paths, then the idempotency store,
 * then the scripts, and last the best matching route. Whatever passes the control step is put in
 * the request log under a rising id, and delayed answers use that id later to note how they ended.
 * Websocket upgrades take their own way through acceptWebSockets(), with the same pattern matching
 * and the same log. Routes come from start() or from direct registration, and baseUrl() is of use
 * only after start() has succeeded.
 */
#include "demo_backend.h"

#include "config/api_config.h"
#include "route_registry.h"

#include <QHostAddress>
#include <QHttpServerRouterRule>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>

namespace tarvolo::demo {

namespace {

// The upper-case names matter beyond logging: takeScript() compares them byte for byte with the
// method of a scripted answer. A method without a case here becomes "UNKNOWN".
QByteArray methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case Method::Get: return "GET";
    case Method::Put: return "PUT";
    case Method::Delete: return "DELETE";
    case Method::Post: return "POST";
    case Method::Head: return "HEAD";
    case Method::Options: return "OPTIONS";
    case Method::Patch: return "PATCH";
    case Method::Connect: return "CONNECT";
    case Method::Trace: return "TRACE";
    default: return "UNKNOWN";
  }
}

// Lets routeList() turn a route's method mask back into single methods, in this order. A method
// left out here would be served but not listed.
constexpr Method kAllMethods[] = {Method::Get,     Method::Put,     Method::Delete,
                                  Method::Post,    Method::Head,    Method::Options,
                                  Method::Patch,   Method::Connect, Method::Trace};

QByteArray dumpJson(const Json &value) {
  // Invalid UTF-8 in generated text must not abort a response.
  return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Percent-decoding only: "%20" becomes a space, but a "+" stays a plus sign.
QString decoded(const QString &encoded) { return QUrl::fromPercentEncoding(encoded.toUtf8()); }

// Splits before decoding, so an encoded "%2F" stays inside its segment instead of making a new
// one. A trailing slash counts: "/a/b" gives [a, b], "/a/" gives [a, ""], and "/" gives one empty
// segment.
QStringList pathSegments(const QString &encodedPath) {
  QStringList segments = encodedPath.split(QLatin1Char('/'));
  if (!segments.isEmpty() && segments.front().isEmpty()) segments.removeFirst();
  return segments;
}

// FNV-1a in 64 bits. Unlike std::hash its result is fixed, so random() gives the same sequence for
// the same text on any platform.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  // Reading bytes as unsigned keeps those from 0x80 up from being sign-extended, which would flip
  // the upper bits of the hash.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Joins repeated headers into one member, since a JSON object holds a name once: values "a" and
// "b" become "a, b". The key test is case-sensitive, so spellings that differ in case stay
// separate members.
Json headersJson(const QList<QPair<QByteArray, QByteArray>> &headers) {
  Json object = Json::object();
  for (const auto &[name, value] : headers) {
    const std::string key = name.toStdString();
    const std::string text = value.toStdString();
    if (object.contains(key)) {
      object[key] = object[key].get<std::string>() + ", " + text;
    } else {
      object[key] = text;
    }
  }
  return object;
}

// Claims every websocket upgrade, whatever its path. The HTTP server hands an
// upgrade to its websocket server only when a rule has handled the request;
// acceptWebSockets() then dispatches by path.
class WebSocketUpgradeRule : public QHttpServerRouterRule {
 public:
  using QHttpServerRouterRule::QHttpServerRouterRule;

 protected:
  // Looks at the header alone and ignores the path the rule was registered with. The value is
  // compared without regard to case, so "WebSocket" matches too.
  bool matches(const QHttpServerRequest &request, QRegularExpressionMatch *) const override {
    return DemoBackend::header(request, "Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
  }
};

}  // namespace

// ---- RouteArgs ------------------------------------------------------------

QString RouteArgs::value(const QString &name) const {
  // The first entry with the name wins. An absent name gives an empty string, so a caller who must
  // know whether it was there asks contains().
  for (const auto &[key, value] : values_) {
    if (key == name) return value;
  }
  return {};
}

bool RouteArgs::contains(const QString &name) const {
  return std::any_of(values_.begin(), values_.end(), [&](const auto &entry) { return entry.first == name; });
}

// ---- DemoError ------------------------------------------------------------

DemoError::DemoError(StatusCode status, QString code, QString message, Json details)
    : std::runtime_error(message.toStdString()),
      status_(status),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)) {}

// ---- ScriptedAnswer -------------------------------------------------------

ScriptedAnswer ScriptedAnswer::fromJson(const Json &json) {
  // Builds the error without throwing it, so that each check below shows its own throw. On the
  // control path, handleControl() turns it into a 400 answer.
  auto bad = [](const char *what) {
    return DemoError(StatusCode::BadRequest, QStringLiteral("BAD_REQUEST"), QString::fromLatin1(what));
  };
  if (!json.is_object()) throw bad("A scripted answer is a JSON object");
  ScriptedAnswer answer;
  if (!json.contains("path") || !json["path"].is_string() || json["path"].get<std::string>().empty()) {
    throw bad("A scripted answer needs a \"path\"");
  }
  // Kept as given, while takeScript() compares it with the decoded request path without its query.
  // A script for "/a b" therefore answers a request for "/a%20b"; one written as "/a%20b" would
  // not.
  answer.path = QString::fromStdString(json["path"].get<std::string>());
  if (json.contains("method")) {
    if (!json["method"].is_string()) throw bad("\"method\" must be text");
    answer.method = QByteArray::fromStdString(json["method"].get<std::string>()).toUpper();
  }
  if (json.contains("status")) {
    if (!json["status"].is_number_integer()) throw bad("\"status\" must be an integer");
    answer.status = json["status"].get<int>();
    if (answer.status < 100 || answer.status > 599) throw bad("\"status\" must lie from 100 to 599");
  }
  // A null body counts as no body and leaves the default in place. Text is sent as it stands,
  // without JSON quotes, and anything else is serialized as JSON.
  if (json.contains("body") && !json["body"].is_null()) {
    if (json["body"].is_string()) {
      answer.body = QByteArray::fromStdString(json["body"].get<std::string>());
      answer.contentType = "text/plain; charset=utf-8";
    } else {
      answer.body = dumpJson(json["body"]);
    }
  }
  // Read after the body so that an explicit type replaces the text/plain set for a text body, for
  // example "text/html" for a page given as text.
  if (json.contains("contentType")) {
    if (!json["contentType"].is_string()) throw bad("\"contentType\" must be text");
    answer.contentType = QByteArray::fromStdString(json["contentType"].get<std::string>());
  }
  if (json.contains("delayMs")) {
    if (!json["delayMs"].is_number_integer() || json["delayMs"].get<long long>() < 0) {
      throw bad("\"delayMs\" must be a non-negative integer");
    }
    // The limit is applied as long long, before the value is narrowed to int: 5000000000 becomes
    // 600000 (ten minutes) instead of overflowing.
    answer.delayMs = static_cast<int>(std::min<long long>(json["delayMs"].get<long long>(), 600000));
  }
  if (json.contains("dropConnection")) {
    if (!json["dropConnection"].is_boolean()) throw bad("\"dropConnection\" must be a boolean");
    answer.dropConnection = json["dropConnection"].get<bool>();
  }
  // With "hold" set, dispatch() takes only the delay from this answer and lets the route produce
  // the response, so status and body given here are not sent.
  if (json.contains("hold")) {
    if (!json["hold"].is_boolean()) throw bad("\"hold\" must be a boolean");
    answer.hold = json["hold"].get<bool>();
  }
  // Comes after "body" and "contentType" and so overrides both. The range is checked as long long
  // before the value is read as int.
  if (json.contains("nestedDepth")) {
    const Json &depth = json["nestedDepth"];
    if (!depth.is_number_integer() || depth.get<long long>() < 1 || depth.get<long long>() > 10000000) {
      throw bad("\"nestedDepth\" must be an integer from 1 to 10,000,000");
    }
    answer.body = nestedEnvelope(depth.get<int>());
    answer.contentType = "application/json";
  }
  if (json.contains("times")) {
    if (!json["times"].is_number_integer()) throw bad("\"times\" must be an integer");
    answer.times = json["times"].get<int>();
    // takeScript() counts positive values down and leaves -1 alone, so zero or another negative
    // number would have no meaning there.
    if (answer.times == 0 || answer.times < -1) throw bad("\"times\" must be positive, or -1 for always");
  }
  return answer;
}

// Depth 2 gives {"success":true,"data":[[]]}. The text is put together directly because
// serializing a real Json value recurses once per level, which would exhaust the stack at depths
// in the millions.
QByteArray ScriptedAnswer::nestedEnvelope(int depth) {
  const auto n = static_cast<qsizetype>(std::max(0, depth));
  return QByteArray("{\"success\":true,\"data\":") + QByteArray(n, '[') + QByteArray(n, ']') + QByteArray("}");
}

// ---- RecordedRequest ------------------------------------------------------

QByteArray RecordedRequest::header(const QByteArray &name) const {
  for (const auto &[key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

// Does not throw, unlike DemoBackend::body(), so the log can show any request. A blank body gives
// null, valid JSON its value, and other bytes a JSON string holding the text as received.
Json RecordedRequest::bodyJson() const {
  if (body.trimmed().isEmpty()) return nullptr;
  Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (parsed.is_discarded()) return body.toStdString();
  return parsed;
}

namespace {
// The switch has no default, so a compiler that checks enum switches can point out an ending that
// was added but not named here.
const char *endingName(AnswerEnding ending) {
  switch (ending) {
    case AnswerEnding::open:
      return "open";
    case AnswerEnding::answered:
      return "answered";
    case AnswerEnding::aborted:
      return "aborted";
    case AnswerEnding::dropped:
      return "dropped";
    case AnswerEnding::streamed:
      return "streamed";
  }
  return "open";
}
}  // namespace

Json RecordedRequest::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["method"] = method.toStdString();
  json["path"] = path.toStdString();
  json["query"] = query.toStdString();
  json["headers"] = headersJson(headers);
  json["body"] = bodyJson();
  // Null means that no known token came with the request, which keeps it apart from a real user
  // id.
  json["userId"] = userId ? Json(userId->toStdString()) : Json(nullptr);
  json["status"] = status;
  json["scripted"] = scripted;
  json["repeat"] = repeat;
  json["ending"] = endingName(ending);
  return json;
}

// ---- DemoBackend ----------------------------------------------------------

DemoBackend::DemoBackend(Options options, QObject *parent)
    : QObject(parent), options_(std::move(options)), server_(std::make_unique<QHttpServer>()) {
  // Tokens draw from their own generator, so the same seed hands out the same tokens in the same
  // order from run to run.
  tokenRandom_ = random("session-tokens");
  // The server has no ordinary rules of its own, so requests other than websocket upgrades fall
  // through to this handler. That leaves route choice, 404 and 405 to dispatch().
  server_->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    dispatch(request, std::move(responder));
  });
  server_->route<WebSocketUpgradeRule>(QStringLiteral("/"), [](QHttpServerResponder &&) {});
  connect(server_.get(), &QHttpServer::newWebSocketConnection, this, &DemoBackend::acceptWebSockets);
}

DemoBackend::~DemoBackend() {
  // Sockets first, while the route state their handlers may touch still exists.
  const auto sockets = sockets_;
  // The loop runs over a copy, so a change to sockets_ during a deletion cannot disturb it.
  // Entries whose socket has already gone are null, and deleting null does nothing.
  for (const QPointer<QWebSocket> &socket : sockets) delete socket.data();
  // Done here rather than left to member destruction: connections that go down with the server can
  // still reach setEnding() through settleLater(), and that needs requests_ alive.
  server_.reset();
}

bool DemoBackend::start() {
  // Routes are installed once even when listening fails and start() is called again; a second
  // round would throw in addRouteEntry() as duplicates.
  if (!routesInstalled_) {
    routesInstalled_ = true;
    if (options_.installRegisteredRoutes) {
      for (const RegisteredRoutes &entry : registeredRouteInstallers()) entry.installer(*this);
    }
  }
  // A port other than 0 means the server is already listening, so a repeated call succeeds without
  // binding again.
  if (port_ != 0) return true;
  // Port 0 in the options asks the system for a free port, and listen() returns the one in use. It
  // returns 0 on failure, which leaves start() ready for another try.
  port_ = server_->listen(QHostAddress::LocalHost, options_.port);
  return port_ != 0;
}

QString DemoBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QString DemoBackend::appVersion() const {
  return options_.appVersion.isEmpty() ? AppConfig::appVersion() : options_.appVersion;
}

// Gives each purpose its own sequence, so drawing more numbers for one does not shift another.
// Each call returns a fresh generator at its beginning; a caller who wants to go on must keep it.
std::mt19937_64 DemoBackend::random(std::string_view purpose) const {
  // The multiplier is odd, so multiplying modulo 2^64 maps different seeds to different values.
  // Seed 0 leaves the hash of the purpose alone.
  return std::mt19937_64(fnv1a(purpose) ^ (options_.seed * 0x9E3779B97F4A7C15ull));
}

// ---- routes ---------------------------------------------------------------

std::vector<DemoBackend::Segment> DemoBackend::parsePattern(const QString &pattern) {
  if (!pattern.startsWith(QLatin1Char('/'))) {
    throw std::logic_error("Demo route pattern must start with '/': " + pattern.toStdString());
  }
  std::vector<Segment> segments;
  const QStringList parts = pathSegments(pattern);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString &part = parts[i];
    if (part.startsWith(QLatin1Char(':')) && part.size() > 1) {
      segments.push_back({Segment::Param, part.mid(1)});
    } else if (part.startsWith(QLatin1Char('*')) && part.size() > 1) {
      if (i != parts.size() - 1) {
        throw std::logic_error("Demo route: '*' may only stand in the last segment: " + pattern.toStdString());
      }
      segments.push_back({Segment::Rest, part.mid(1)});
    } else {
      // A lone ":" or "*" ends up here too, as it carries no name. Literals are compared with
      // decoded request segments, so patterns are written in decoded form.
      segments.push_back({Segment::Literal, part});
    }
  }
  return segments;
}

bool DemoBackend::matches(const std::vector<Segment> &segments, const QStringList &path, RouteArgs *args) {
  // Values gather in a local object and reach the caller only on a full match, so a failed attempt
  // leaves *args untouched.
  RouteArgs found;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment &segment = segments[i];
    const auto index = static_cast<qsizetype>(i);
    if (segment.kind == Segment::Rest) {
      if (index >= path.size()) return false;
      const QString rest = path.mid(index).join(QLatin1Char('/'));
      if (rest.isEmpty()) return false;
      found.insert(segment.text, decoded(rest));
      if (args) *args = std::move(found);
      return true;
    }
    if (index >= path.size()) return false;
    if (segment.kind == Segment::Literal) {
      if (decoded(path[index]) != segment.text) return false;
    } else {
      // An empty segment is no value, so "/users/" does not match "/users/:id".
      if (path[index].isEmpty()) return false;
      found.insert(segment.text, decoded(path[index]));
    }
  }
  // The loop has used up the pattern; a path with segments left over, even just the empty one
  // after a trailing slash, is not a match.
  if (static_cast<qsizetype>(segments.size()) != path.size()) return false;
  if (args) *args = std::move(found);
  return true;
}

// Compares from left to right; the first position with different kinds decides, by the order of
// the kinds in their enum. For "/a/:x/c" and "/a/:y/:z" that is the third segment. Patterns of
// equal rank give false both ways, so the route registered first stays chosen.
bool DemoBackend::morePrecise(const std::vector<Segment> &a, const std::vector<Segment> &b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].kind != b[i].kind) return a[i].kind < b[i].kind;
  }
  return a.size() > b.size();
}

void DemoBackend::addRoute(const QString &fullPath, Methods methods, Handler handler) {
  Route route;
  route.pattern = fullPath;
  route.segments = parsePattern(fullPath);
  route.methods = methods;
  route.handler = std::move(handler);
  addRouteEntry(std::move(route));
}

// Fills streamHandler instead of handler, which is what dispatch() tests. Such a handler receives
// the responder itself and writes status and body on its own, so the answer delays do not apply to
// it.
void DemoBackend::streamRoute(const QString &fullPath, Methods methods, StreamHandler handler) {
  Route route;
  route.pattern = fullPath;
  route.segments = parsePattern(fullPath);
  route.methods = methods;
  route.streamHandler = std::move(handler);
  addRouteEntry(std::move(route));
}

void DemoBackend::addRouteEntry(Route route) {
  // Parameter names are ignored: "/users/:id" and "/users/:name" match the same paths and
  // morePrecise() could not rank them. They may stand side by side only when their methods do not
  // overlap.
  auto sameShape = [](const std::vector<Segment> &a, const std::vector<Segment> &b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].kind != b[i].kind) return false;
      if (a[i].kind == Segment::Literal && a[i].text != b[i].text) return false;
    }
    return true;
  };
  for (const Route &existing : routes_) {
    if (sameShape(existing.segments, route.segments) && (existing.methods & route.methods)) {
      throw std::logic_error("Demo route registered twice: " + route.pattern.toStdString());
    }
  }
  if (!route.methods) throw std::logic_error("Demo route without methods: " + route.pattern.toStdString());
  routes_.push_back(std::move(route));
}

void DemoBackend::websocket(const QString &fullPath, SocketHandler handler) {
  SocketRoute route{fullPath, parsePattern(fullPath), std::move(handler)};
  // Here only equal pattern text counts as a duplicate. Among patterns of equal rank,
  // acceptWebSockets() takes the one registered first.
  for (const SocketRoute &existing : socketRoutes_) {
    if (existing.pattern == route.pattern) {
      throw std::logic_error("Demo websocket registered twice: " + fullPath.toStdString());
    }
  }
  socketRoutes_.push_back(std::move(route));
}

QStringList DemoBackend::routeList() const {
  QStringList list;
  for (const Route &route : routes_) {
    for (Method method : kAllMethods) {
      if (route.methods & method) list << QString::fromLatin1(methodName(method)) + QLatin1Char(' ') + route.pattern;
    }
  }
  for (const SocketRoute &route : socketRoutes_) list << QStringLiteral("WEBSOCKET ") + route.pattern;
  return list;
}

// ---- sessions -------------------------------------------------------------

QString DemoBackend::issueToken(const QString &userId) {
  QString token;
  do {
    // The two halves are drawn in separate statements, which fixes their order and so keeps tokens
    // reproducible. Each is padded to 16 hex digits, making "demo-" plus 32 digits; the loop draws
    // again if a token is already in use.
    const std::uint64_t high = tokenRandom_();
    const std::uint64_t low = tokenRandom_();
    token = QStringLiteral("demo-%1%2").arg(high, 16, 16, QLatin1Char('0')).arg(low, 16, 16, QLatin1Char('0'));
  } while (tokens_.contains(token));
  tokens_.insert(token, userId);
  return token;
}

void DemoBackend::revokeToken(const QString &token) { tokens_.remove(token); }

std::optional<QString> DemoBackend::userIdForToken(const QString &token) const {
  const auto it = tokens_.constFind(token);
  if (it == tokens_.constEnd()) return std::nullopt;
  return it.value();
}

// Does not throw: a missing header, another scheme, an empty token and an unknown token all give
// nullopt. The scheme must be spelled "Bearer " exactly.
std::optional<QString> DemoBackend::userIdForRequest(const QHttpServerRequest &request) const {
  const QByteArray authorization = header(request, "Authorization");
  static const QByteArray kBearer = "Bearer ";
  if (!authorization.startsWith(kBearer)) return std::nullopt;
  const QString token = QString::fromUtf8(authorization.mid(kBearer.size()).trimmed());
  if (token.isEmpty()) return std::nullopt;
  return userIdForToken(token);
}

// In an ordinary route invoke() turns this throw into a 401 envelope. In a stream or websocket
// handler there is no such answer, and the connection is aborted or closed instead.
QString DemoBackend::requireUser(const QHttpServerRequest &request) const {
  if (auto user = userIdForRequest(request)) return *user;
  throw DemoError(StatusCode::Unauthorized, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Authentication required"));
}

// ---- request and response helpers -----------------------------------------

QByteArray DemoBackend::header(const QHttpServerRequest &request, const QByteArray &name) {
  const auto headers = request.headers();
  for (const auto &[key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

Json DemoBackend::body(const QHttpServerRequest &request) {
  const QByteArray bytes = request.body();
  // A blank body gives null rather than an error, so a route whose body is optional needs no
  // special case; handlers that need an object must check for one.
  if (bytes.trimmed().isEmpty()) return nullptr;
  Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (parsed.is_discarded()) {
    throw DemoError(StatusCode::BadRequest, QStringLiteral("BAD_REQUEST"), QStringLiteral("Request body is not JSON"));
  }
  return parsed;
}

QHttpServerResponse DemoBackend::ok(const Json &data) {
  Json envelope = Json::object();
  envelope["success"] = true;
  envelope["data"] = data;
  return json(envelope);
}

QHttpServerResponse DemoBackend::ok(const Json &data, const Json &extraMembers) {
  Json envelope = Json::object();
  envelope["success"] = true;
  envelope["data"] = data;
  if (extraMembers.is_object()) {
    for (auto it = extraMembers.begin(); it != extraMembers.end(); ++it) {
      // The envelope's own members cannot be overridden: an extra "success": false is skipped,
      // while an extra "meta" is added beside "data".
      if (it.key() != "success" && it.key() != "data") envelope[it.key()] = it.value();
    }
  }
  return json(envelope);
}

QHttpServerResponse DemoBackend::fail(StatusCode status, const QString &code, const QString &message,
                                      const Json &details) {
  Json error = Json::object();
  error["code"] = code.toStdString();
  error["message"] = message.toStdString();
  error["details"] = details;
  Json envelope = Json::object();
  envelope["success"] = false;
  envelope["error"] = std::move(error);
  return json(envelope, status);
}

QHttpServerResponse DemoBackend::unauthorized() {
  return fail(StatusCode::Unauthorized, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Authentication required"));
}

QHttpServerResponse DemoBackend::json(const Json &value, StatusCode status) {
  return QHttpServerResponse(QByteArrayLiteral("application/json"), dumpJson(value), status);
}

QHttpServerResponse DemoBackend::raw(const QByteArray &body, const QByteArray &contentType, StatusCode status) {
  // QHttpServerResponse takes the type first and the body second, the reverse of raw(). Both are
  // QByteArray, so swapping them would still compile.
  return QHttpServerResponse(contentType, body, status);
}

void DemoBackend::streamChunks(QHttpServerResponder &&responder, QList<QByteArray> chunks, int intervalMs,
                               const QByteArray &contentType, StatusCode status) {
  // Fetched before the responder is moved away below.
  QTcpSocket *socket = responder.socket();
  // The responder can only be moved, yet the lambdas below all need it; shared ownership keeps it
  // alive until the last of them is gone.
  auto out = std::make_shared<QHttpServerResponder>(std::move(responder));
  out->writeStatusLine(status);
  out->writeHeader("Content-Type", contentType);
  out->writeHeader("Transfer-Encoding", "chunked");
  auto writeChunk = [out](const QByteArray &chunk) {
    if (chunk.isEmpty()) return;  // an empty chunk would end the body early
    // Chunked framing puts the size in hex before the data, so 16 bytes go out as "10", a line
    // break, the data and another line break.
    out->writeBody(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
  };
  auto finish = [out] { out->writeBody("0\r\n\r\n"); };
  if (chunks.isEmpty()) {
    finish();
    return;
  }
  // The first chunk leaves at once and the rest one per interval. Three chunks at 100 ms go out at
  // about 0, 100 and 200 ms, the end marker together with the last.
  writeChunk(chunks.takeFirst());
  if (chunks.isEmpty()) {
    finish();
    return;
  }
  // The timer lives on the socket: when the client goes away, the stream ends with it.
  auto *timer = new QTimer(socket);
  timer->setInterval(std::max(0, intervalMs));
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, out, writeChunk, finish, pending = std::move(chunks)]() mutable {
                     // The list is never empty here: the timer starts only with chunks left and is
                     // stopped in the same call that takes the last one.
                     writeChunk(pending.takeFirst());
                     if (pending.isEmpty()) {
                       finish();
                       timer->stop();
                       timer->deleteLater();
                     }
                   });
  timer->start();
}

// ---- scripted answers ----------------------------------------------------

void DemoBackend::script(ScriptedAnswer answer) {
  // Repeats what fromJson() does, for answers built in code, because takeScript() compares the
  // method exactly.
  answer.method = answer.method.toUpper();
  scripts_.push_back(std::move(answer));
}

void DemoBackend::clearScripts() { scripts_.clear(); }

std::optional<ScriptedAnswer> DemoBackend::takeScript(const QByteArray &method, const QString &path) {
  // Searches from the newest to the oldest, so a later script covers an earlier one for the same
  // path, and the earlier one applies again when the later is used up. An empty method matches
  // any.
  for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it) {
    if (it->path != path) continue;
    if (!it->method.isEmpty() && it->method != method) continue;
    // Copied first, because the entry may be erased on the next line.
    ScriptedAnswer answer = *it;
    // With times at 2 the first use leaves 1 and the second erases the entry; -1 is never counted
    // down. A reverse iterator's base() points one element further on, hence the std::next().
    if (it->times > 0 && --it->times == 0) scripts_.erase(std::next(it).base());
    return answer;
  }
  return std::nullopt;
}

void DemoBackend::answerScripted(std::uint64_t id, const ScriptedAnswer &answer, QHttpServerResponder &&responder) {
  // Both branches need the socket or the responder, and the socket can be asked for only while the
  // responder has not been moved.
  QTcpSocket *socket = responder.socket();
  if (answer.dropConnection) {
    settleLater(id, answer.delayMs, socket, [socket] {
      socket->abort();
      return AnswerEnding::dropped;
    });
    return;
  }
  answerLater(id, answer.delayMs, raw(answer.body, answer.contentType, static_cast<StatusCode>(answer.status)),
              std::move(responder));
}

void DemoBackend::answerLater(std::uint64_t id, int delayMs, QHttpServerResponse response, QHttpServerResponder &&responder) {
  if (delayMs <= 0) {
    response.write(std::move(responder));
    setEnding(id, AnswerEnding::answered);
    return;
  }
  QTcpSocket *socket = responder.socket();
  // settleLater() takes a std::function, whose callable must be copyable. Responder and response
  // can only be moved, so the lambda holds them through shared pointers.
  auto out = std::make_shared<QHttpServerResponder>(std::move(responder));
  auto held = std::make_shared<QHttpServerResponse>(std::move(response));
  settleLater(id, delayMs, socket, [out, held] {
    held->write(std::move(*out));
    return AnswerEnding::answered;
  });
}

void DemoBackend::settleLater(std::uint64_t id, int delayMs, QTcpSocket *socket, std::function<AnswerEnding()> act) {
  // Without a delay, or without a socket to watch, the action runs before this call returns.
  if (delayMs <= 0 || !socket) {
    setEnding(id, act());
    return;
  }
  // Lives as long as the connection, or until the answer has gone.
  auto *pending = new QObject(socket);
  // Three events can settle the answer: the timer, the client's disconnect, and the destruction of
  // the socket. The first sets this flag and the others then do nothing. It is shared because the
  // handlers outlive one another.
  auto done = std::make_shared<bool>(false);
  // Turns null when the backend goes, so a late callback does not touch a request log that no
  // longer exists.
  QPointer<DemoBackend> self(this);
  auto settle = [self, id, done, pending](AnswerEnding ending) {
    if (*done) return;
    *done = true;
    if (self) self->setEnding(id, ending);
    pending->deleteLater();
  };
  connect(socket, &QAbstractSocket::disconnected, pending, [settle] { settle(AnswerEnding::aborted); });
  // The connection went without a word (the server's end): nothing written.
  connect(pending, &QObject::destroyed, this, [self, id, done] {
    if (*done) return;
    *done = true;
    if (self) self->setEnding(id, AnswerEnding::aborted);
  });
  // Using pending as the context cancels the timer when the connection is destroyed, so act() does
  // not run on a dead socket.
  QTimer::singleShot(delayMs, pending, [settle, done, act = std::move(act)] {
    // The flag is tested here as well as in settle(), because act() is evaluated before settle()
    // is entered and would otherwise write to a client that has already left.
    if (!*done) settle(act());
  });
}

// ---- request log ----------------------------------------------------------

std::uint64_t DemoBackend::record(RecordedRequest request) {
  // Ids only rise and entries are only appended, which keeps requests_ sorted by id; the binary
  // search in setEnding() relies on that.
  request.id = ++lastRequestId_;
  requests_.push_back(std::move(request));
  while (requests_.size() > kMaxRecordedRequests) requests_.pop_front();
  return lastRequestId_;
}

void DemoBackend::setEnding(std::uint64_t id, AnswerEnding ending) {
  const auto it = std::lower_bound(requests_.begin(), requests_.end(), id,
                                   [](const RecordedRequest &request, std::uint64_t wanted) { return request.id < wanted; });
  // The entry may have been cleared or pushed out of the log while its answer waited. Nothing
  // happens then, and as ids go on rising after a clear, a late ending cannot land on a newer
  // request.
  if (it != requests_.end() && it->id == id) it->ending = ending;
}

std::vector<RecordedRequest> DemoBackend::requests() const { return {requests_.begin(), requests_.end()}; }

std::vector<RecordedRequest> DemoBackend::requestsTo(const QString &path) const {
  std::vector<RecordedRequest> matching;
  for (const RecordedRequest &request : requests_) {
    // Paths are logged in encoded form, so both spellings are accepted: "/a%20b" and "/a b" find
    // the same request.
    if (request.path == path || decoded(request.path) == path) matching.push_back(request);
  }
  return matching;
}

void DemoBackend::clearRequests() { requests_.clear(); }

void DemoBackend::logLine(const QByteArray &method, const QString &path, int status) const {
  if (!options_.logRequests) return;
  // Path only: queries may carry tokens (websocket "?token=").
  std::fprintf(stderr, "%s %s -> %d\n", method.constData(), path.toUtf8().constData(), status);
  std::fflush(stderr);
}

// ---- dispatch -------------------------------------------------------------

QHttpServerResponse DemoBackend::invoke(const Route &route, const QHttpServerRequest &request,
                                        const RouteArgs &args) {
  // DemoError and Json::exception are both std::exceptions, so the general handler must come last
  // or it would turn their answers into 500s.
  try {
    return route.handler(request, args);
  } catch (const DemoError &error) {
    return fail(error.status(), error.code(), error.message(), error.details());
  } catch (const Json::exception &error) {
    // A handler reading a member of the wrong type out of the request.
    return fail(StatusCode::BadRequest, QStringLiteral("BAD_REQUEST"), QStringLiteral("Malformed request"),
                error.what());
  } catch (const std::exception &error) {
    std::fprintf(stderr, "Demo route %s failed: %s\n", route.pattern.toUtf8().constData(), error.what());
    return fail(StatusCode::InternalServerError, QStringLiteral("SERVER_ERROR"),
                QStringLiteral("Internal server error"), error.what());
  }
}

void DemoBackend::dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder) {
  const QByteArray method = methodName(request.method());
  // The encoded form is kept for the log and for splitting into segments; the decoded one serves
  // scripts, the signal and log lines.
  const QString encodedPath = request.url().path(QUrl::FullyEncoded);
  const QString path = decoded(encodedPath);

  // Control requests return before anything is recorded, so reading the log does not add to it. An
  // unknown path under this prefix leaves the responder unused and goes on as an ordinary request.
  if (path.startsWith(QLatin1String("/__demo/")) && handleControl(request, responder)) return;

  RecordedRequest entry;
  entry.method = method;
  entry.path = encodedPath;
  entry.query = request.url().query(QUrl::FullyEncoded);
  entry.headers = request.headers();
  entry.body = request.body();
  // Looked up before the handler runs, so a request that revokes its own token is still logged
  // under its user.
  entry.userId = userIdForRequest(request);
  // A directly connected slot runs before the request is recorded, so it does not find this
  // request in requests() yet.
  Q_EMIT requestReceived(QString::fromLatin1(method), path);

  // A repeat of a POST already taken is answered as the first was, not run.
  const QByteArray idempotencyKey =
      request.method() == Method::Post ? header(request, "Idempotency-Key").trimmed() : QByteArray();
  if (!idempotencyKey.isEmpty()) {
    // The key alone decides, whatever the path or body. A repeat neither runs a handler nor uses
    // up a script, and is sent without delay; if the first has no answer to give back, the repeat
    // gets 409.
    if (const auto kept = keptAnswers_.constFind(idempotencyKey); kept != keptAnswers_.constEnd()) {
      const KeptAnswer first = kept.value();
      entry.repeat = true;
      entry.status = first.answered ? first.status : 409;
      logLine(method, path, entry.status);
      const std::uint64_t id = record(std::move(entry));
      answerLater(id, 0,
                  first.answered ? raw(first.body, first.contentType, static_cast<StatusCode>(first.status))
                                 : fail(StatusCode::Conflict, QStringLiteral("DUPLICATE_REQUEST"),
                                        QStringLiteral("This request was already received")),
                  std::move(responder));
      return;
    }
  }

  std::optional<ScriptedAnswer> answer = takeScript(method, path);
  // The longer delay wins, they are not added: a hold of 500 ms with a general answer delay of 200
  // ms sends the answer after 500 ms.
  int holdMs = 0;
  // The script's count has already been taken by takeScript(). Resetting the answer lets the
  // request go on to its route, so it is not marked as scripted.
  if (answer && answer->hold) {
    holdMs = answer->delayMs;
    answer.reset();
  }
  if (answer) {
    entry.status = answer->dropConnection ? 0 : answer->status;
    entry.scripted = true;
    const std::uint64_t id = record(std::move(entry));
    logLine(method, path, answer->status);
    if (!idempotencyKey.isEmpty()) {
      KeptAnswer kept;
      // A dropped or delayed answer has not reached the client at this point, so it is kept as not
      // answered and a repeat gets 409 instead of the body.
      kept.answered = !answer->dropConnection && answer->delayMs <= 0;
      kept.status = answer->status;
      kept.contentType = answer->contentType;
      kept.body = answer->body;
      keepAnswer(idempotencyKey, std::move(kept));
    }
    answerScripted(id, *answer, std::move(responder));
    return;
  }

  const QStringList segments = pathSegments(encodedPath);
  const Route *best = nullptr;
  RouteArgs bestArgs;
  // Tells 405 from 404: it is set when a pattern fits the path, even if the method does not.
  bool pathKnown = false;
  for (const Route &route : routes_) {
    RouteArgs args;
    if (!matches(route.segments, segments, &args)) continue;
    pathKnown = true;
    if (!(route.methods & request.method())) continue;
    if (!best || morePrecise(route.segments, best->segments)) {
      best = &route;
      bestArgs = std::move(args);
    }
  }

  if (best && best->streamHandler) {
    if (!idempotencyKey.isEmpty()) keepAnswer(idempotencyKey, {});
    // Recorded before the handler runs, because the handler writes its own answer and no response
    // comes back here. For the same reason the line below logs status 0.
    entry.ending = AnswerEnding::streamed;
    record(std::move(entry));
    logLine(method, path, 0);
    // Taken before the responder is moved into the handler, and guarded because the connection may
    // be gone by the time an exception arrives.
    QPointer<QTcpSocket> socket = responder.socket();
    try {
      best->streamHandler(request, bestArgs, std::move(responder));
    } catch (const std::exception &error) {
      std::fprintf(stderr, "Demo stream %s failed: %s\n", best->pattern.toUtf8().constData(), error.what());
      // The handler owns the responder now, so no error envelope can be sent; aborting keeps the
      // client from waiting for the rest.
      if (socket) socket->abort();
    }
    return;
  }

  QHttpServerResponse response =
      best ? invoke(*best, request, bestArgs)
      : pathKnown
          ? fail(StatusCode::MethodNotAllowed, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("Method not allowed"))
          : fail(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Resource not found"));
  // Status and data are read here and below, before the response is moved into answerLater().
  entry.status = static_cast<int>(response.statusCode());
  logLine(method, path, entry.status);
  const std::uint64_t id = record(std::move(entry));
  // The handler has run, so the answer is kept as answered even if it is still held back: a repeat
  // gets it at once while the first request waits.
  if (!idempotencyKey.isEmpty()) {
    keepAnswer(idempotencyKey, {true, static_cast<int>(response.statusCode()), response.mimeType(), response.data()});
  }
  // A held answer is settled now (the log and the state say so); it leaves later.
  answerLater(id, std::max(holdMs, answerDelayMs_), std::move(response), std::move(responder));
}

void DemoBackend::keepAnswer(const QByteArray &key, KeptAnswer answer) {
  // Tested before the insert, or the key would always be found. A replaced answer keeps its place
  // in line, so keptOrder_ holds each key once and the oldest key goes first when the limit is
  // passed.
  if (!keptAnswers_.contains(key)) keptOrder_.push_back(key);
  keptAnswers_.insert(key, std::move(answer));
  while (keptOrder_.size() > kMaxIdempotencyKeys) {
    keptAnswers_.remove(keptOrder_.front());
    keptOrder_.pop_front();
  }
}

bool DemoBackend::handleControl(const QHttpServerRequest &request, QHttpServerResponder &responder) {
  const QString path = request.url().path();
  const Method method = request.method();
  // Moves the responder away, so a request may be answered once only. The DemoErrors caught below
  // are thrown before their branch has sent anything.
  auto send = [&responder](QHttpServerResponse response) { response.write(std::move(responder)); };
  try {
    if (path == QLatin1String("/__demo/requests") && method == Method::Get) {
      Json list = Json::array();
      for (const RecordedRequest &entry : requests_) list.push_back(entry.toJson());
      send(ok(list));
    } else if (path == QLatin1String("/__demo/requests") && method == Method::Delete) {
      // Counted before the log is emptied, so that the answer can tell how many entries were
      // cleared.
      const auto count = requests_.size();
      clearRequests();
      send(ok(Json{{"cleared", count}}));
    } else if (path == QLatin1String("/__demo/script") && method == Method::Post) {
      script(ScriptedAnswer::fromJson(body(request)));
      send(ok(Json{{"scripts", scripts_.size()}}));
    } else if (path == QLatin1String("/__demo/script") && method == Method::Delete) {
      clearScripts();
      send(ok(Json{{"scripts", 0}}));
    } else if (path == QLatin1String("/__demo/tokens") && method == Method::Post) {
      const Json input = body(request);
      if (!input.is_object() || !input.contains("userId") || !input["userId"].is_string() ||
          input["userId"].get<std::string>().empty()) {
        throw DemoError(StatusCode::BadRequest, QStringLiteral("BAD_REQUEST"), QStringLiteral("\"userId\" is required"));
      }
      send(ok(Json{{"token", issueToken(QString::fromStdString(input["userId"].get<std::string>())).toStdString()}}));
    } else if (path == QLatin1String("/__demo/routes") && method == Method::Get) {
      Json list = Json::array();
      const QStringList routes = routeList();
      for (const QString &route : routes) list.push_back(route.toStdString());
      send(ok(list));
    } else if (path == QLatin1String("/__demo/info") && method == Method::Get) {
      send(ok(Json{{"baseUrl", baseUrl().toStdString()},
                   {"seed", options_.seed},
                   {"signInCode", options_.signInCode.toStdString()}}));
    } else {
      // Nothing has been sent on this path, so dispatch() can still use the responder.
      return false;
    }
  } catch (const DemoError &error) {
    send(fail(error.status(), error.code(), error.message(), error.details()));
  }
  return true;
}

// ---- websockets -----------------------------------------------------------

void DemoBackend::acceptWebSockets() {
  // One signal may stand for several waiting connections, so the queue is emptied each time.
  while (server_ && server_->hasPendingWebSocketConnections()) {
    QWebSocket *socket = server_->nextPendingWebSocketConnection().release();
    if (!socket) break;
    // release() gave up the unique_ptr's ownership; from here the backend is the parent, and the
    // socket is deleted on disconnect or with the backend.
    socket->setParent(this);
    // Drops the entries that became null when their sockets were deleted, so the list does not
    // grow with each connection ever made.
    sockets_.removeAll(QPointer<QWebSocket>());
    sockets_.append(socket);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);

    const QUrl url = socket->requestUrl();
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    RecordedRequest entry;
    entry.method = "WEBSOCKET";
    entry.path = encodedPath;
    entry.query = url.query(QUrl::FullyEncoded);
    const QNetworkRequest handshake = socket->request();
    const QList<QByteArray> names = handshake.rawHeaderList();
    for (const QByteArray &name : names) entry.headers.append({name, handshake.rawHeader(name)});

    const QStringList segments = pathSegments(encodedPath);
    const SocketRoute *best = nullptr;
    RouteArgs bestArgs;
    for (const SocketRoute &route : socketRoutes_) {
      RouteArgs args;
      if (matches(route.segments, segments, &args) && (!best || morePrecise(route.segments, best->segments))) {
        best = &route;
        bestArgs = std::move(args);
      }
    }
    // By now the handshake is complete, so 404 appears only in the log; the client sees the
    // connection open and then close with a reason.
    entry.status = best ? 101 : 404;
    entry.ending = best ? AnswerEnding::streamed : AnswerEnding::answered;
    logLine(entry.method, decoded(encodedPath), entry.status);
    record(std::move(entry));
    Q_EMIT requestReceived(QStringLiteral("WEBSOCKET"), decoded(encodedPath));
    if (!best) {
      socket->close(QWebSocketProtocol::CloseCodeBadOperation, QStringLiteral("Unknown websocket path"));
      continue;
    }
    try {
      best->handler(socket, bestArgs);
    } catch (const std::exception &error) {
      // A failing handler costs only its own connection, and the loop goes on with the next one.
      std::fprintf(stderr, "Demo websocket %s failed: %s\n", best->pattern.toUtf8().constData(), error.what());
      socket->close(QWebSocketProtocol::CloseCodeBadOperation, QStringLiteral("Internal server error"));
    }
  }
}

}  // namespace tarvolo::demo
