/*
 * Drives the shared ApiClient against a scripted HTTP server and compares three things: what
 * arrived at the server, what the caller got, and the pauses between attempts, which are recorded
 * in `waits`. The client is one instance for the whole process, so tests that loop over cases
 * clear routes, requests, waits or cached tokens themselves before each case. The realtime token
 * tests add a clock that they move by hand, so expiry can be checked without waiting.
 */
#include "support/backend_fixture.h"

#include "services/api/api_client.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/diagnostics/stack_trace.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

using namespace std::chrono_literals;

// Takes whatever data arrives, so a failure in a test that uses it comes from the client and not
// from the parse function.
const auto identity = [](const Json &data) { return data; };
// Throws an ordinary exception, not an ApiException: the client has to turn it into PARSE_ERROR
// itself.
const auto requireObject = [](const Json &data) {
  if (!data.is_object()) throw std::invalid_argument("not an object");
  return data;
};
const auto requireArray = [](const Json &data) {
  if (!data.is_array()) throw std::invalid_argument("not a list");
  return data;
};

// The pauses expected for a number of attempts, growing by one second each: 4 attempts give 1, 2
// and 3 s, and a single attempt gives an empty list.
std::vector<std::chrono::milliseconds> backoff(int attempts) {
  std::vector<std::chrono::milliseconds> waits;
  for (int i = 1; i < attempts; ++i) waits.push_back(std::chrono::seconds(i));
  return waits;
}

class ApiClientTest : public BackendTest {};

// --- error mapping over the wire ---------------------------------------------

struct ErrorCase {
  const char *name;
  QByteArray method;  // GET, POST, PUT, DELETE, or META for getWithMetadata
  // Stays on the route for the whole case, so each retry meets the same answer.
  CannedResponse response;
  QString code;
  QString message;
  std::optional<int> status;
  // Requests in total, the first one included: 4 means three retries. The expected pauses are
  // derived from it too.
  int attempts;
};

TEST_F(ApiClientTest, MapsEveryFailureToItsCodeAndRetriesOnlyTransientOnes) {
  Json quota = Json::parse(R"({"success": false, "error": {"code": "QUOTA", "message": "Quota used up"}})");
  // Here success is the text "true", not the boolean. That counts as a failure, and with no error
  // object to read, the general API_ERROR is reported.
  Json successText = Json::parse(R"({"success": "true", "data": {}})");
  // An error object without a code keeps its message but gets HTTP_ERROR, even with status 401;
  // UNAUTHORIZED is used when the body gives no error object.
  Json noCode = Json::parse(R"({"error": {"message": "Token expired"}})");
  Json ownCode = Json::parse(R"({"error": {"code": "USER_MISSING", "message": "No such user"}})");
  // A code has to be text. The number 7 makes the answer unreadable, so the result is PARSE_ERROR
  // and not a failure with code "7".
  Json numericCode = Json::parse(R"({"success": false, "error": {"code": 7}})");
  Json errorText = Json::parse(R"({"error": "boom"})");

  // A readable error object in the body wins over the status. Without one, 401, 403, 404, 429 and
  // 500 have their own code and text, and 502 and 503 share HTTP_ERROR. Repeats depend on both
  // answer and method: a 5xx or a failure envelope is tried four times for GET, while a POST that
  // was answered is sent once, since repeating it could write twice. The 4xx rows are sent once as
  // well.
  const std::vector<ErrorCase> cases = {
      {"404 html", "GET", CannedResponse::text(404, "<html>gone</html>", "text/html"), "NOT_FOUND",
       "Resource not found", 404, 1},
      {"404 json", "GET", CannedResponse::json(404, ownCode), "USER_MISSING", "No such user", 404, 1},
      {"401 json without code", "GET", CannedResponse::json(401, noCode), "HTTP_ERROR", "Token expired", 401, 1},
      {"401 html", "GET", CannedResponse::text(401, "nope"), "UNAUTHORIZED", "Authentication required", 401, 1},
      {"403 text", "GET", CannedResponse::text(403, "forbidden"), "FORBIDDEN", "Access denied", 403, 1},
      {"429 empty", "GET", CannedResponse::empty(429), "RATE_LIMIT", "Too many requests", 429, 1},
      {"500 unreadable", "GET", CannedResponse::text(500, "oops"), "SERVER_ERROR", "Internal server error", 500, 4},
      {"500 error not an object", "GET", CannedResponse::json(500, errorText), "SERVER_ERROR",
       "Internal server error", 500, 4},
      {"503 empty", "GET", CannedResponse::empty(503), "HTTP_ERROR", "HTTP 503 error", 503, 4},
      {"502 html", "DELETE", CannedResponse::text(502, "<h1>bad gateway</h1>", "text/html"), "HTTP_ERROR",
       "HTTP 502 error", 502, 4},
      {"503 put", "PUT", CannedResponse::empty(503), "HTTP_ERROR", "HTTP 503 error", 503, 4},
      {"200 own code", "GET", CannedResponse::json(200, quota), "QUOTA", "Quota used up", 200, 4},
      {"200 success as text", "GET", CannedResponse::json(200, successText), "API_ERROR", "Request failed", 200, 4},
      // An answer that cannot be read reads the same way again: not retried.
      {"200 not json", "GET", CannedResponse::text(200, "hello"), "PARSE_ERROR", "Failed to parse response", 200, 1},
      {"200 numeric code", "GET", CannedResponse::json(200, numericCode), "PARSE_ERROR", "Failed to parse response",
       200, 1},
      {"200 parse function rejects", "GET", CannedResponse::envelope(Json::array({1})), "PARSE_ERROR",
       "Failed to parse response", 200, 1},
      {"post 503 sent once", "POST", CannedResponse::empty(503), "HTTP_ERROR", "HTTP 503 error", 503, 1},
      {"post failure envelope sent once", "POST", CannedResponse::json(200, quota), "QUOTA", "Quota used up", 200,
       1},
      {"metadata unreadable 500", "META", CannedResponse::text(500, "oops"), "HTTP_ERROR", "Request failed", 500, 4},
      {"metadata 404 json", "META", CannedResponse::json(404, ownCode), "USER_MISSING", "No such user", 404, 1},
      {"metadata 200 not an object", "META", CannedResponse::json(200, Json::array()), "PARSE_ERROR",
       "Failed to parse response", 200, 1},
  };

  auto &client = ApiClient::instance();
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Without these resets the request count and the pauses of earlier rows would be added to
    // those of the current one.
    server.clearRoutes();
    server.clearRequests();
    waits.clear();
    // META is no HTTP method: getWithMetadata sends a GET, so the route and the count have to use
    // that.
    const QByteArray wireMethod = c.method == "META" ? QByteArray("GET") : c.method;
    server.on(wireMethod, api("/thing"), c.response);

    ApiException error{QString(), QString()};
    if (c.method == "GET") {
      // requireObject matters for the row whose data is a list: the envelope itself is fine there,
      // and only the parse function refuses it. The other GET rows fail before that point.
      error = expectApiFailure(client.get(QStringLiteral("/thing"), requireObject));
    } else if (c.method == "POST") {
      error = expectApiFailure(client.post(QStringLiteral("/thing"), identity, Json::object()));
    } else if (c.method == "PUT") {
      error = expectApiFailure(client.put(QStringLiteral("/thing"), identity, Json::object()));
    } else if (c.method == "DELETE") {
      error = expectApiFailure(client.del(QStringLiteral("/thing"), identity));
    } else {
      error = expectApiFailure(client.getWithMetadata(QStringLiteral("/thing")));
    }
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.statusCode(), c.status);
    EXPECT_EQ(server.count(wireMethod, api("/thing")), c.attempts);
    EXPECT_EQ(waits, backoff(c.attempts));
  }
}

TEST_F(ApiClientTest, TextFormGivesCodeMessageAndStatus) {
  // The status in brackets appears only when there is one, and what() gives the same kind of text
  // as toString().
  EXPECT_EQ(ApiException(QStringLiteral("NOT_FOUND"), QStringLiteral("Resource not found"), 404).toString(),
            QStringLiteral("ApiException: [NOT_FOUND] Resource not found (HTTP 404)"));
  EXPECT_STREQ(ApiException(QStringLiteral("TIMEOUT"), QStringLiteral("Request timed out")).what(),
               "ApiException: [TIMEOUT] Request timed out");
}

TEST_F(ApiClientTest, NetworkDownFailsAfterFourAttemptsWithoutStatus) {
  // Points the client at a port where nothing listens, so each connection is refused and there is
  // no HTTP status to report.
  qputenv("TARVOLO_API_BASE", HttpTestServer::closedPortUrl().toUtf8());
  auto &client = ApiClient::instance();

  ApiException error = expectApiFailure(client.get(QStringLiteral("/thing"), identity));
  EXPECT_EQ(error.toString(), QStringLiteral("ApiException: [NETWORK_ERROR] No internet connection"));
  EXPECT_FALSE(error.statusCode().has_value());
  EXPECT_EQ(waits, backoff(4));

  // A refused connection never reached the server, so even a write is repeated.
  waits.clear();
  error = expectApiFailure(client.post(QStringLiteral("/thing"), identity, Json::object()));
  EXPECT_EQ(error.code(), QStringLiteral("NETWORK_ERROR"));
  EXPECT_EQ(waits, backoff(4));
}

TEST_F(ApiClientTest, StalledAnswerTimesOutPerAttemptAndPostIsNotRepeated) {
  auto &client = ApiClient::instance();
  // The limit holds for each attempt, not for the call as a whole: the GET below runs into it four
  // times before it gives up.
  client.setAttemptTimeout(150ms);
  server.on("GET", api("/slow"), CannedResponse::stalled());
  server.on("POST", api("/slow"), CannedResponse::stalled());

  ApiException error = expectApiFailure(client.get(QStringLiteral("/slow"), identity));
  EXPECT_EQ(error.toString(), QStringLiteral("ApiException: [TIMEOUT] Request timed out"));
  EXPECT_EQ(server.count("GET", api("/slow")), 4);

  // After a timeout nobody knows whether the server has already acted on the POST, so unlike a
  // refused connection it is not tried again.
  error = expectApiFailure(client.post(QStringLiteral("/slow"), identity, Json::object()));
  EXPECT_EQ(error.code(), QStringLiteral("TIMEOUT"));
  EXPECT_EQ(server.count("POST", api("/slow")), 1);
}

TEST_F(ApiClientTest, RetriedGetSucceedsOnALaterAttempt) {
  // One answer is used up per request: 503, then 500, then success. Three requests therefore mean
  // two pauses, of 1 s and 2 s.
  server.onSequence("GET", api("/flaky"),
                    {CannedResponse::empty(503), CannedResponse::text(500, "x"),
                     CannedResponse::envelope(Json{{"value", 3}})});
  Json data = runTask(ApiClient::instance().get(QStringLiteral("/flaky"), identity));
  EXPECT_EQ(data, Json({{"value", 3}}));
  EXPECT_EQ(server.count("GET", api("/flaky")), 3);
  EXPECT_EQ(waits, backoff(3));
}

TEST_F(ApiClientTest, UninitialisedEnvironmentFailsThroughTheRetryRule) {
  Environment::instance().resetForTesting();
  // The route would answer if a request went out, so the zero requests below show that the call
  // failed before sending.
  server.on("GET", api("/thing"), CannedResponse::envelope(Json::object()));
  try {
    runTask(ApiClient::instance().get(QStringLiteral("/thing"), identity));
    FAIL() << "expected a failure";
  } catch (const StateError &e) {
    // The StateError reaches the caller with its own text. It still went through the retries, as
    // the three pauses below show.
    EXPECT_STREQ(e.what(), Environment::kNotInitialized);
  }
  EXPECT_EQ(server.requests().size(), 0);
  EXPECT_EQ(waits, backoff(4));
}

TEST_F(ApiClientTest, SuccessHandsDataToTheParseFunctionAndMetadataGetsTheEnvelope) {
  // The pagination stands beside data, not inside it. A plain get passes on only [1, 2], so a
  // caller that needs the page has to use getWithMetadata, which returns the whole envelope.
  Json envelope = Json::parse(R"({"success": true, "data": [1, 2], "pagination": {"page": 2}})");
  server.on("GET", api("/etfs"), CannedResponse::json(200, envelope));
  // A successful envelope without data is no error: the parse function receives null and must be
  // able to cope with it.
  server.on("GET", api("/nothing"), CannedResponse::json(200, Json{{"success", true}}));
  auto &client = ApiClient::instance();

  EXPECT_EQ(runTask(client.get(QStringLiteral("/etfs"), [](const Json &d) { return d.size(); })), 2u);
  EXPECT_EQ(runTask(client.getWithMetadata(QStringLiteral("/etfs"))), envelope);
  EXPECT_TRUE(runTask(client.get(QStringLiteral("/nothing"), [](const Json &d) { return d.is_null(); })));
}

TEST_F(ApiClientTest, DecodesBodyByTheCharsetOfItsContentType) {
  // In ISO-8859-1 "é" is the single byte E9, which is not valid UTF-8 at this place. The text can
  // come out right only if the charset of the header is used.
  QByteArray latin1 = QByteArray("{\"success\": true, \"data\": \"Jos") + char(0xE9) + QByteArray("\"}");
  server.on("GET", api("/latin1"), CannedResponse::text(200, latin1, "application/json; charset=ISO-8859-1"));
  // The same text as UTF-8 and without a charset in the header, which is then read as UTF-8.
  server.on("GET", api("/utf8"),
            CannedResponse::text(200, QString::fromUtf8("{\"success\": true, \"data\": \"Jos\u00e9\"}").toUtf8(),
                                 "application/json"));
  auto &client = ApiClient::instance();
  const auto text = [](const Json &d) { return QString::fromStdString(d.get<std::string>()); };
  EXPECT_EQ(runTask(client.get(QStringLiteral("/latin1"), text)), QString::fromUtf8("Jos\u00e9"));
  EXPECT_EQ(runTask(client.get(QStringLiteral("/utf8"), text)), QString::fromUtf8("Jos\u00e9"));
}

// Answers of 64 KB and more are parsed on a worker: they read, fail and are
// refused as the small ones do.
TEST_F(ApiClientTest, LargeAnswersReadAndFailAsSmallOnes) {
  // 100 KB of filler lifts each of these bodies over the 64 KB limit.
  const std::string padding(100 * 1024, 'x');
  // The filler comes before the data, so the one byte that needs the charset lies far into the
  // body.
  QByteArray latin1 = QByteArray("{\"success\": true, \"pad\": \"") + QByteArray::fromStdString(padding) +
                      QByteArray("\", \"data\": \"Jos") + char(0xE9) + QByteArray("\"}");
  server.on("GET", api("/large"), CannedResponse::envelope(Json{{"pad", padding}, {"n", 7}}));
  server.on("GET", api("/large-latin1"), CannedResponse::text(200, latin1, "application/json; charset=ISO-8859-1"));
  // Ends inside a string, with neither the closing quote nor the brace, like an answer that was
  // cut off on the way.
  server.on("GET", api("/large-cut"), CannedResponse::text(200, QByteArray("{\"success\": true, \"data\": \"") +
                                                                    QByteArray::fromStdString(padding)));
  server.on("GET", api("/large-quota"),
            CannedResponse::json(200, Json{{"success", false},
                                           {"pad", padding},
                                           {"error", {{"code", "QUOTA"}, {"message", "Quota used up"}}}}));
  auto &client = ApiClient::instance();

  EXPECT_EQ(runTask(client.get(QStringLiteral("/large"), [](const Json &d) { return d.at("n").get<int>(); })), 7);
  const auto text = [](const Json &d) { return QString::fromStdString(d.get<std::string>()); };
  EXPECT_EQ(runTask(client.get(QStringLiteral("/large-latin1"), text)), QString::fromUtf8("Jos\u00e9"));
  const ApiException cut = expectApiFailure(client.get(QStringLiteral("/large-cut"), identity));
  EXPECT_EQ(cut.code(), QStringLiteral("PARSE_ERROR"));
  EXPECT_EQ(server.count("GET", api("/large-cut")), 1);  // not asked again
  const ApiException quota = expectApiFailure(client.get(QStringLiteral("/large-quota"), identity));
  EXPECT_EQ(quota.code(), QStringLiteral("QUOTA"));
  // This body parses well, but its data is an object. The refusal comes from the parse function
  // and has to be mapped as it is for a small answer.
  const ApiException rejected = expectApiFailure(client.get(QStringLiteral("/large"), requireArray));
  EXPECT_EQ(rejected.code(), QStringLiteral("PARSE_ERROR"));
}

// --- request shape -----------------------------------------------------------

struct HeaderCase {
  const char *name;
  // No value means that nothing is stored; an empty string is stored as an empty token. Both must
  // lead to a request without a bearer.
  std::optional<QString> storedToken;
  ApiGetOptions options;
  std::optional<QByteArray> authorization;  // expected header value, none when absent
};

TEST_F(ApiClientTest, SendsStandardHeadersInOrderAndTheRightBearer) {
  // Another base address on the same test server, so its requests are recorded as well while the
  // client sees a foreign base.
  const QString realtimeBase = server.baseUrl() + QStringLiteral("/rt/api");
  // In the options the first value is the explicit token, the second the base address and the
  // fourth skipAuth. An empty explicit token falls back to the stored one, but only for the usual
  // base: a foreign base gets the token named for it or none, so the session token does not leak
  // there.
  const std::vector<HeaderCase> cases = {
      {"stored token", QStringLiteral("tok-123"), {}, QByteArray("Bearer tok-123")},
      {"no token", std::nullopt, {}, std::nullopt},
      {"empty stored token", QString(), {}, std::nullopt},
      {"empty explicit token", QStringLiteral("tok-123"), {QString(), {}, {}, false, {}}, QByteArray("Bearer tok-123")},
      {"explicit token", QStringLiteral("tok-123"), {QStringLiteral("other"), {}, {}, false, {}}, QByteArray("Bearer other")},
      {"skipAuth ignores explicit token", QStringLiteral("tok-123"), {QStringLiteral("other"), {}, {}, true, {}},
       std::nullopt},
      {"other base with its token", QStringLiteral("tok-123"), {QStringLiteral("rt-9"), realtimeBase, {}, false, {}},
       QByteArray("Bearer rt-9")},
      {"other base never gets the session token", QStringLiteral("tok-123"), {std::nullopt, realtimeBase, {}, false, {}},
       std::nullopt},
  };
  server.on("GET", QStringLiteral("*"), CannedResponse::envelope(Json::object()));
  const QList<QByteArray> standard = {"Accept", "Content-Type", "X-App-Version", "X-Platform"};

  for (const HeaderCase &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    secure->removeValue(QStringLiteral("user_access_token_nodejs"));
    // The token storage keeps a copy of its own. Removing the entry alone would let the token of
    // the row before be sent again.
    SecureStorageTokenStorage::instance().forgetCachedToken();
    if (c.storedToken) storeSessionToken(*c.storedToken);

    runTask(ApiClient::instance().get(QStringLiteral("/headers"), identity, c.options));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    // The HTTP layer adds headers of its own, such as Host. Only the names under test are kept, in
    // the order received, so one comparison checks order, completeness and whether Authorization
    // is there.
    QList<QByteArray> ours;
    for (const QByteArray &name : request.headerNames())
      if (standard.contains(name) || name == "Authorization") ours.append(name);
    QList<QByteArray> expected = standard;
    if (c.authorization) expected.append("Authorization");
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-App-Version"), "2.5.1");
    EXPECT_EQ(request.header("X-Platform"), "macOS");
    if (c.authorization) {
      EXPECT_EQ(request.header("Authorization"), *c.authorization);
    }
  }
}

TEST_F(ApiClientTest, IsAuthenticatedFollowsTheStoredToken) {
  auto &client = ApiClient::instance();
  EXPECT_FALSE(runTask(client.isAuthenticated()));
  storeSessionToken(QString());
  EXPECT_FALSE(runTask(client.isAuthenticated()));  // an empty token is none
  storeSessionToken(QStringLiteral("tok"));
  EXPECT_TRUE(runTask(client.isAuthenticated()));
  // A store that cannot be read counts as having no token. Both calls answer normally instead of
  // passing the read error on.
  secure->failReads = true;
  SecureStorageTokenStorage::instance().forgetCachedToken();  // a locked store, read afresh
  EXPECT_FALSE(runTask(client.isAuthenticated()));
  EXPECT_FALSE(runTask(client.getAuthToken()).has_value());
}

TEST_F(ApiClientTest, QueryValuesAreTextAndReplaceTheAddressQuery) {
  server.on("GET", api("/list"), CannedResponse::envelope(Json::array()));
  ApiGetOptions options;
  // Each value turns into text, null included, which is sent as "null" and not left out. The "&",
  // "=" and space in q are encoded so that it stays one value. The parameters keep their order,
  // and old=1 from the address is gone.
  options.queryParams = Json::parse(R"({"limit": 20, "cursor": null, "q": "a&b=c d", "ratio": 0.5, "open": true})");
  runTask(ApiClient::instance().get(QStringLiteral("/list?old=1"), identity, options));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().first().query, QStringLiteral("limit=20&cursor=null&q=a%26b%3Dc%20d&ratio=0.5&open=true"));
}

TEST_F(ApiClientTest, BodiesAreJsonAndAWriteWithoutBodySendsNone) {
  server.on("POST", api("/items"), CannedResponse::envelope(Json::object()));
  server.on("PUT", api("/items"), CannedResponse::envelope(Json::object()));
  auto &client = ApiClient::instance();
  // The body keeps the order of the keys, b before a, and sends "ü" as plain UTF-8 bytes, not as
  // an escape.
  runTask(client.postData(QStringLiteral("/items"), Json::parse(R"({"b": 1, "a": "\u00fc"})")));
  // With no body given, nothing is sent, not even "null" or an empty object.
  runTask(client.put(QStringLiteral("/items"), identity));
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests()[0].body, QString::fromUtf8("{\"b\":1,\"a\":\"\u00fc\"}").toUtf8());
  EXPECT_TRUE(server.requests()[1].body.isEmpty());
}

TEST_F(ApiClientTest, LogsNeverHoldTheTokenOrTheBody) {
  storeSessionToken(QStringLiteral("secret-session-token"));
  server.on("POST", api("/auth/phone-verification"), CannedResponse::envelope(Json::object()));
  runTask(ApiClient::instance().postData(QStringLiteral("/auth/phone-verification"),
                                         Json{{"verificationCode", "code-98765"}}));
  // The checks for absent text further down would pass on an empty log too, so first make sure
  // that something was logged.
  ASSERT_FALSE(logLines.isEmpty());
  EXPECT_TRUE(logsContain(QStringLiteral("Request headers: includes auth")));
  EXPECT_TRUE(logsContain(QStringLiteral("POST ") + server.baseUrl() + api("/auth/phone-verification")));
  EXPECT_TRUE(logsContain(QStringLiteral("API Response [200]: ")));
  EXPECT_FALSE(logsContain(QStringLiteral("secret-session-token")));
  EXPECT_FALSE(logsContain(QStringLiteral("code-98765")));
}

TEST_F(ApiClientTest, PathSegmentEncodesOutsideValuesAsOneSegment) {
  EXPECT_EQ(ApiClient::pathSegment(QStringLiteral("BRK.B")), QStringLiteral("BRK.B"));
  // "/", "?" and "#" would end the segment and are encoded. "%" is encoded as well, or a value
  // that already looks encoded would be decoded into something else.
  EXPECT_EQ(ApiClient::pathSegment(QStringLiteral("a/b?c#d%e f")), QStringLiteral("a%2Fb%3Fc%23d%25e%20f"));
  // Encoding cannot help here: dots stay as they are, so "." and ".." would be resolved as path
  // steps, and an empty value would leave no segment at all. Such values are refused.
  for (const char *bad : {"", ".", ".."}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ApiClient::pathSegment(QString::fromLatin1(bad)), std::invalid_argument);
  }
  server.on("GET", api("/users/*"), CannedResponse::envelope(Json::object()));
  // Dots within a longer value are accepted. As the slash is encoded, "../admin?x=1" stays a
  // single segment below /users and adds no query.
  runTask(ApiClient::instance().get(QStringLiteral("/users/") + ApiClient::pathSegment(QStringLiteral("../admin?x=1")),
                                    identity));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().first().encodedPath, api("/users/..%2Fadmin%3Fx%3D1"));
  EXPECT_TRUE(server.requests().first().query.isEmpty());
}

TEST_F(ApiClientTest, RedirectsAreFollowedOnlyWithinTheSameOrigin) {
  // A redirect carries the request's headers along, bearer token included.
  storeSessionToken(QStringLiteral("tok-123"));
  // A second server has a port of its own, which makes it a different origin. It answers
  // everything, so a redirect that was followed would show up in its requests.
  HttpTestServer elsewhere;
  ASSERT_TRUE(elsewhere.start());
  elsewhere.on("GET", QStringLiteral("*"), CannedResponse::envelope(Json::object()));
  CannedResponse away = CannedResponse::empty(302);
  away.headers = {{"Location", (elsewhere.baseUrl() + QStringLiteral("/collect")).toUtf8()}};
  CannedResponse here = CannedResponse::empty(302);
  here.headers = {{"Location", (server.baseUrl() + api("/new-home")).toUtf8()}};
  server.on("GET", api("/moved-away"), away);
  server.on("GET", api("/moved-here"), here);
  server.on("GET", api("/new-home"), CannedResponse::envelope(Json{{"v", 1}}));
  auto &client = ApiClient::instance();

  EXPECT_EQ(runTask(client.get(QStringLiteral("/moved-here"), identity)), Json({{"v", 1}}));
  ASSERT_EQ(server.count("GET", api("/new-home")), 1);
  EXPECT_EQ(server.requestsTo("GET", api("/new-home")).first().header("Authorization"), "Bearer tok-123");

  ApiException error = expectApiFailure(client.get(QStringLiteral("/moved-away"), identity));
  // The redirect that is not followed is reported as a failure with its own status, and the other
  // server has received nothing, so the bearer token stayed at home.
  EXPECT_EQ(error.statusCode(), 302);
  EXPECT_EQ(elsewhere.requests().size(), 0);

  // 303 asks for the new address with GET; 307 for the same POST again.
  struct Case {
    int status;
    QByteArray methodThere;
    QByteArray bodyThere;
  };
  // A POST of {"a":1} goes to /write in both rows. After 303 it arrives at /there as a GET with an
  // empty body, after 307 as a POST with the same body.
  for (const Case &c : {Case{303, "GET", ""}, Case{307, "POST", R"({"a":1})"}}) {
    SCOPED_TRACE(c.status);
    // Only the requests are cleared. The GET route of the 303 row stays, but it does not match the
    // POST that the 307 row expects.
    server.clearRequests();
    CannedResponse moved = CannedResponse::empty(c.status);
    moved.headers = {{"Location", api("/there").toUtf8()}};  // relative to the request
    server.on("POST", api("/write"), moved);
    server.on(c.methodThere, api("/there"), CannedResponse::envelope(Json{{"v", 2}}));
    EXPECT_EQ(runTask(client.postData(QStringLiteral("/write"), Json{{"a", 1}})), Json({{"v", 2}}));
    ASSERT_EQ(server.count(c.methodThere, api("/there")), 1);
    EXPECT_EQ(server.requestsTo(c.methodThere, api("/there")).first().body, c.bodyThere);
  }
}

// --- realtime token ----------------------------------------------------------

class RealtimeTokenTest : public ApiClientTest {
 protected:
  void SetUp() override {
    ApiClientTest::SetUp();
    now = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    // The clock reads `now` at each call, so a test moves time by assigning to it; otherwise time
    // stands still at noon.
    ApiClient::instance().setClock([this] { return now; });
    storeSessionToken(QStringLiteral("session-1"));
  }

  void answer(const Json &data) {
    // Leaves only the newest answer in place. Recorded requests are kept, so fetches() goes on
    // counting across several answers until a test clears them.
    server.clearRoutes();
    server.on("POST", api("/auth/realtime-token"), CannedResponse::envelope(data));
  }
  int fetches() const { return server.count("POST", api("/auth/realtime-token")); }
  std::optional<QString> token() { return runTask(ApiClient::instance().getRealtimeToken()); }
  // The expiry as the server would write it, counted from the current `now`: at(20) at noon gives
  // "2024-03-01T12:00:20Z".
  std::string at(qint64 secondsAhead) const {
    return now.addSecs(secondsAhead).toString(Qt::ISODate).toStdString();
  }

  QDateTime now;
};

TEST_F(RealtimeTokenTest, WithoutExpiryItIsReusedFor510Seconds) {
  answer(Json{{"token", "rt-1"}});
  // Offsets below count from the moment of the fetch, as `now` itself is overwritten on the way.
  const QDateTime start = now;
  EXPECT_EQ(token(), QStringLiteral("rt-1"));
  now = start.addSecs(509);
  // Every caller gets the whole cached token, not only the first.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(token(), QStringLiteral("rt-1"));
  EXPECT_EQ(fetches(), 1);
  answer(Json{{"token", "rt-2"}});
  // The limit itself is already too late: at 509 s the cached token is used, at 510 s a new one is
  // fetched.
  now = start.addSecs(510);
  EXPECT_EQ(token(), QStringLiteral("rt-2"));
  EXPECT_EQ(fetches(), 2);
  // The realtime fetch itself carries the session token.
  EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer session-1");
}

TEST_F(RealtimeTokenTest, ExpiryWithinTheMarginOrUnreadableFetchesAgain) {
  struct Case {
    const char *name;
    Json expiresAt;
  };
  // With 20 s left the token is too close to its end to be reused, and "soon" is no date at all.
  // In both cases the token is still handed to the caller that fetched it.
  const std::vector<Case> cases = {{"20 s ahead", at(20)}, {"unreadable", "soon"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    ApiClient::instance().clearRealtimeToken();
    answer(Json{{"token", "rt-1"}, {"expiresAt", c.expiresAt}});
    EXPECT_EQ(token(), QStringLiteral("rt-1"));
    EXPECT_EQ(token(), QStringLiteral("rt-1"));
    // Both calls return the same text, so only the count of two shows that the second one did not
    // use the cache.
    EXPECT_EQ(fetches(), 2);
  }
  // An expiry well ahead is honoured.
  server.clearRequests();
  // The token runs for 3600 s and is asked for again after 3000 s. That is well past the 510 s
  // used without an expiry, so the one fetch proves that the stated time counts.
  answer(Json{{"token", "rt-3"}, {"expiresAt", at(3600)}});
  token();
  now = now.addSecs(3000);
  EXPECT_EQ(token(), QStringLiteral("rt-3"));
  EXPECT_EQ(fetches(), 1);
}

TEST_F(RealtimeTokenTest, FailureGivesNothingAndKeepsTheOldCache) {
  answer(Json{{"token", "rt-1"}, {"expiresAt", at(600)}});
  const QDateTime start = now;
  EXPECT_EQ(token(), QStringLiteral("rt-1"));

  server.clearRoutes();
  server.on("POST", api("/auth/realtime-token"), CannedResponse::empty(500));
  now = start.addSecs(580);  // past expiry minus the margin
  // The old token has 20 s left, which is within the margin. It is not handed out as a substitute
  // when the new fetch fails; the caller gets no value and the reason goes to the log.
  EXPECT_FALSE(token().has_value());
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to fetch realtime token: ")));

  // Turning the clock back shows that the failed fetch did not wipe the cache: the old token is
  // valid again, and the count stays at two, one success and one failure.
  now = start.addSecs(100);
  EXPECT_EQ(token(), QStringLiteral("rt-1"));
  EXPECT_EQ(fetches(), 2);
}

TEST_F(RealtimeTokenTest, AnswerWithoutTokenCachesNothing) {
  // An empty token is none: a websocket must never get "Bearer " alone.
  for (const Json &data : {Json{{"expiresAt", at(600)}}, Json{{"token", ""}, {"expiresAt", at(600)}},
                           Json{{"token", " "}, {"expiresAt", at(600)}}}) {
    SCOPED_TRACE(data.dump());
    server.clearRequests();
    answer(data);
    // Asked twice because a missing token must not be remembered either: each call goes to the
    // server again, so a later good answer would be picked up at once.
    EXPECT_FALSE(token().has_value());
    EXPECT_FALSE(token().has_value());
    EXPECT_EQ(fetches(), 2);
  }
}

TEST_F(RealtimeTokenTest, ASessionChangeDropsTheCache) {
  // Without an expiry this token would last 510 s, and the clock does not move in this test. A new
  // fetch can therefore come only from the change of session.
  answer(Json{{"token", "rt-1"}});
  EXPECT_EQ(token(), QStringLiteral("rt-1"));

  // Through the token store (sign-in of another user) ...
  runTask(SecureStorageTokenStorage::instance().saveToken(QStringLiteral("session-2")));
  answer(Json{{"token", "rt-2"}});
  EXPECT_EQ(token(), QStringLiteral("rt-2"));
  EXPECT_EQ(fetches(), 2);

  // ... or behind its back (the entry changed in the key store).
  storeSessionToken(QStringLiteral("session-3"));
  answer(Json{{"token", "rt-3"}});
  // Nothing tells the client about this change; it has to show when the next token is asked for,
  // or the new user would get the realtime token of the one before.
  EXPECT_EQ(token(), QStringLiteral("rt-3"));
  EXPECT_EQ(fetches(), 3);
}

}  // namespace
}  // namespace tarvolo::testing
