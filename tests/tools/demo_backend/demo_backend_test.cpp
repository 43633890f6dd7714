/*
 * Tests the demo backend over real HTTP and WebSocket connections: routing, tokens, the request
 * log, scripted answers, delays, idempotency keys and streaming. In most of the cases a fixture
 * holds a running backend; the arrow operator reaches the backend itself to add routes or read its
 * log, and the dot sends requests to it as a client would. Scripted answers take precedence over
 * routes and stay until their count is used up or they are cleared, so the order of requests
 * within a test matters. The last test starts the finished program as a process and checks what it
 * prints and how it exits.
 */
#include "config/api_config.h"
#include "support/demo_backend_fixture.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <optional>
#include <stdexcept>

namespace tarvolo {
namespace {

using demo::DemoBackend;
using demo::DemoError;
using demo::Method;
using demo::RouteArgs;
using demo::StatusCode;

// Waits with an event loop and does not sleep, so timers and sockets that belong to this thread
// keep being served meanwhile.
void spinFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Tests compare this with the whole body, so "details" has to be present as null; an answer that
// leaves the key out does not match.
Json errorEnvelope(const std::string &code, const std::string &message) {
  return Json{{"success", false}, {"error", {{"code", code}, {"message", message}, {"details", nullptr}}}};
}

// The framework builds a new instance for each test, so routes, tokens, scripts and log entries do
// not carry over from one to the next.
class DemoBackendTest : public ::testing::Test {
 protected:
  DemoBackendFixture demo;
};

TEST_F(DemoBackendTest, AppVersionAnswersTheVersionRecordInTheEnvelope) {
  const auto reply = demo.request("GET", "/api/v2/app/version");

  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("Content-Type"), "application/json");
  const Json body = reply.json();
  ASSERT_TRUE(body.is_object()) << reply.body.toStdString();
  // The envelope keeps the order in which its keys were written. Sorted by name, "data" would come
  // first.
  EXPECT_EQ(body.begin().key(), "success");
  EXPECT_EQ(body["success"], true);
  EXPECT_EQ(body["data"]["appVersion"], AppConfig::appVersion().toStdString());
  ASSERT_TRUE(body["data"]["mac"].is_string());
  EXPECT_TRUE(body["data"]["mac"].get<std::string>().starts_with("https://"));
  ASSERT_TRUE(body["data"]["downloadPage"].is_string());
  EXPECT_TRUE(body["data"]["downloadPage"].get<std::string>().starts_with("https://"));
}

TEST(DemoBackendOptions, AppVersionOfferedIsConfigurable) {
  demo::DemoBackendOptions options;
  options.appVersion = QStringLiteral("9.8.7");
  // The version is an option given at construction, so this test builds its own fixture and does
  // not use the shared class.
  DemoBackendFixture demo(options);

  EXPECT_EQ(demo.request("GET", "/api/v2/app/version").json()["data"]["appVersion"], "9.8.7");
}

TEST_F(DemoBackendTest, ProtectedRouteAcceptsOnlyIssuedBearerTokens) {
  // Routes are registered without the prefix under which they are served: this one answers at
  // /api/v2/test/me.
  demo->route(QStringLiteral("/test/me"), Method::Get, [this](const QHttpServerRequest &request) {
    return DemoBackend::ok(Json{{"userId", demo->requireUser(request).toStdString()}});
  });
  const QByteArray token = demo->issueToken(QStringLiteral("user-1")).toUtf8();
  // A token that was good once, to tell revoking apart from a token the backend has not issued.
  const QByteArray revoked = demo->issueToken(QStringLiteral("user-2")).toUtf8();
  demo->revokeToken(QString::fromUtf8(revoked));

  struct Case {
    const char *name;
    // No value means the header is not sent at all, which is a different case from a header with
    // an empty token.
    std::optional<QByteArray> authorization;
    std::optional<std::string> user;  // none: 401
  };
  const Case cases[] = {
      {"no header", std::nullopt, std::nullopt},
      {"unknown token", "Bearer demo-0000", std::nullopt},
      {"revoked token", "Bearer " + revoked, std::nullopt},
      {"token without scheme", token, std::nullopt},
      {"empty bearer", "Bearer ", std::nullopt},
      {"issued token", "Bearer " + token, "user-1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QList<QPair<QByteArray, QByteArray>> headers;
    if (c.authorization) headers.append({"Authorization", *c.authorization});
    const auto reply = demo.request("GET", "/api/v2/test/me", {}, headers);
    if (c.user) {
      EXPECT_EQ(reply.status, 200);
      EXPECT_EQ(reply.json()["data"]["userId"], *c.user);
    } else {
      EXPECT_EQ(reply.status, 401);
      // Every refusal gives the same envelope, so the answer does not tell a revoked token from an
      // unknown or missing one.
      EXPECT_EQ(reply.json(), errorEnvelope("UNAUTHORIZED", "Authentication required"));
    }
  }
}

TEST_F(DemoBackendTest, RequestLogRecordsWhatArrivedAndLeavesOutTheTestHooks) {
  demo->route(QStringLiteral("/test/echo"), Method::Post,
              [](const QHttpServerRequest &request) { return DemoBackend::ok(DemoBackend::body(request)); });
  const QString token = demo->issueToken(QStringLiteral("user-7"));

  const auto echoed = demo.requestJson("POST", "/api/v2/test/echo?limit=20&cursor=null", Json{{"ticker", "AAPL"}},
                                       {{"Authorization", "Bearer " + token.toUtf8()}, {"X-Platform", "macOS"}});
  EXPECT_EQ(echoed.json()["data"], Json({{"ticker", "AAPL"}}));
  // No route matches this path, yet the request has to appear in the log with its 404.
  demo.request("GET", "/api/v2/nowhere");

  const auto log = demo.request("GET", "/__demo/requests");
  ASSERT_EQ(log.status, 200);
  const Json entries = log.json()["data"];
  // Two requests were sent before the log was read, and reading it through the hook adds no entry
  // of its own.
  ASSERT_EQ(entries.size(), 2u) << entries.dump();
  EXPECT_EQ(entries[0]["method"], "POST");
  EXPECT_EQ(entries[0]["path"], "/api/v2/test/echo");
  // The query is logged as the raw text, apart from the path, so "cursor=null" stays a string and
  // is not turned into a missing value.
  EXPECT_EQ(entries[0]["query"], "limit=20&cursor=null");
  EXPECT_EQ(entries[0]["body"], Json({{"ticker", "AAPL"}}));
  EXPECT_EQ(entries[0]["headers"]["X-Platform"], "macOS");
  // The log works out the user from the bearer token by itself; the echo handler does not ask for
  // one.
  EXPECT_EQ(entries[0]["userId"], "user-7");
  EXPECT_EQ(entries[0]["status"], 200);
  EXPECT_EQ(entries[1]["method"], "GET");
  EXPECT_EQ(entries[1]["path"], "/api/v2/nowhere");
  EXPECT_EQ(entries[1]["userId"], nullptr);
  EXPECT_EQ(entries[1]["status"], 404);

  EXPECT_EQ(demo->requestsTo(QStringLiteral("/api/v2/test/echo")).size(), 1u);
  // Clearing the log leaves it empty, so the DELETE that did it is not recorded either.
  EXPECT_EQ(demo.request("DELETE", "/__demo/requests").status, 200);
  EXPECT_TRUE(demo->requests().empty());
}

TEST_F(DemoBackendTest, RoutesMatchLiteralsBeforePlaceholdersAndReportUnknownPathsAndMethods) {
  // Builds a handler that reports which route ran and what its placeholder caught. The key is
  // captured by value because the handler outlives this call. The literal route has no
  // placeholder, so its value reads as empty.
  auto answerWith = [](const QString &key) {
    return [key](const QHttpServerRequest &, const RouteArgs &args) {
      return DemoBackend::ok(Json{{"route", key.toStdString()}, {"value", args.value(key).toStdString()}});
    };
  };
  // The placeholder route comes first: precedence must not depend on order.
  demo->route(QStringLiteral("/test/items/:id"), Method::Get, answerWith(QStringLiteral("id")));
  demo->route(QStringLiteral("/test/items/special"), Method::Get, answerWith(QStringLiteral("special")));
  demo->route(QStringLiteral("/test/files/*path"), Method::Get, answerWith(QStringLiteral("path")));

  struct Case {
    const char *method;
    const char *path;
    int status;
    Json expected;  // "data" on 200, else the whole error envelope
  };
  // A ":" placeholder takes exactly one non-empty segment, decoded, so a%20b arrives as "a b",
  // while items/ and items/42/more find no route. A "*" placeholder takes the rest of the path
  // with its slashes. A path that exists under another method gives 405 and not 404.
  const Case cases[] = {
      {"GET", "/api/v2/test/items/42", 200, {{"route", "id"}, {"value", "42"}}},
      {"GET", "/api/v2/test/items/special", 200, {{"route", "special"}, {"value", ""}}},
      {"GET", "/api/v2/test/items/a%20b", 200, {{"route", "id"}, {"value", "a b"}}},
      {"GET", "/api/v2/test/files/2024/q1/report.csv", 200, {{"route", "path"}, {"value", "2024/q1/report.csv"}}},
      {"GET", "/api/v2/test/items", 404, errorEnvelope("NOT_FOUND", "Resource not found")},
      {"GET", "/api/v2/test/items/", 404, errorEnvelope("NOT_FOUND", "Resource not found")},
      {"GET", "/api/v2/test/items/42/more", 404, errorEnvelope("NOT_FOUND", "Resource not found")},
      {"DELETE", "/api/v2/test/items/42", 405, errorEnvelope("METHOD_NOT_ALLOWED", "Method not allowed")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const auto reply = demo.request(c.method, QString::fromLatin1(c.path));
    EXPECT_EQ(reply.status, c.status);
    const Json body = reply.json();
    EXPECT_EQ(c.status == 200 ? body["data"] : body, c.expected) << reply.body.toStdString();
  }
}

TEST_F(DemoBackendTest, MalformedOrDuplicateRoutesAreRefused) {
  auto handler = [](const QHttpServerRequest &) { return DemoBackend::ok(nullptr); };
  // GET on this path is already answered by the backend's own version route; asking for POST along
  // with it does not get the registration through.
  EXPECT_THROW(demo->route(QStringLiteral("/app/version"), Method::Get | Method::Post, handler), std::logic_error);
  // Same shape, other placeholder name: still the same route.
  demo->route(QStringLiteral("/test/users/:id"), Method::Get, handler);
  EXPECT_THROW(demo->route(QStringLiteral("/test/users/:userId"), Method::Get, handler), std::logic_error);
  // The method is part of a route's identity, so the same path may be registered again for PUT.
  EXPECT_NO_THROW(demo->route(QStringLiteral("/test/users/:id"), Method::Put, handler));
  // A "*" placeholder swallows the rest of the path, so nothing may follow it.
  EXPECT_THROW(demo->route(QStringLiteral("/test/*rest/more"), Method::Get, handler), std::logic_error);
}

TEST_F(DemoBackendTest, HandlerFailuresBecomeErrorEnvelopes) {
  // The return type has to be spelled out: a lambda that only throws would otherwise be deduced to
  // return void.
  demo->route(QStringLiteral("/test/forbidden"), Method::Get, [](const QHttpServerRequest &) -> QHttpServerResponse {
    throw DemoError(StatusCode::Forbidden, QStringLiteral("FORBIDDEN"), QStringLiteral("Access denied"));
  });
  demo->route(QStringLiteral("/test/crash"), Method::Get, [](const QHttpServerRequest &) -> QHttpServerResponse {
    // An exception the backend does not know becomes a 500 with a general code, where a DemoError
    // brings its own status and code.
    throw std::runtime_error("generator ran dry");
  });
  // Neither a body that is not JSON nor a value of the wrong type is caught here. Both have to
  // come out as the client's mistake, 400, and not as a 500.
  demo->route(QStringLiteral("/test/echo"), Method::Post,
              [](const QHttpServerRequest &request) { return DemoBackend::ok(DemoBackend::body(request)["n"].get<int>()); });

  struct Case {
    const char *method;
    const char *path;
    QByteArray body;
    int status;
    std::string code;
  };
  const Case cases[] = {
      {"GET", "/api/v2/test/forbidden", {}, 403, "FORBIDDEN"},
      {"GET", "/api/v2/test/crash", {}, 500, "SERVER_ERROR"},
      {"POST", "/api/v2/test/echo", "{not json", 400, "BAD_REQUEST"},
      {"POST", "/api/v2/test/echo", R"({"n": "seven"})", 400, "BAD_REQUEST"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body.toStdString());
    const auto reply = demo.request(c.method, QString::fromLatin1(c.path), c.body);
    EXPECT_EQ(reply.status, c.status);
    const Json body = reply.json();
    EXPECT_EQ(body["success"], false);
    EXPECT_EQ(body["error"]["code"], c.code);
  }
  // The same route with a proper number succeeds, so the 400s above came from the bodies.
  EXPECT_EQ(demo.request("POST", "/api/v2/test/echo", R"({"n": 7})").json()["data"], 7);
}

TEST_F(DemoBackendTest, ScriptedAnswersReplaceTheRouteUntilUsedUp) {
  struct Case {
    const char *name;
    Json script;
    int status;
    QByteArray contentType;
    QByteArray body;
  };
  // Bodies are compared byte by byte, so key order counts. A script without a status gives 200 and
  // one without a content type gives JSON. A string body goes out as it is, without JSON quotes,
  // and a missing one is empty.
  const Case cases[] = {
      {"unsuccessful envelope with an own code",
       {{"path", "/api/v2/app/version"},
        {"body", {{"success", false}, {"error", {{"code", "QUOTA"}, {"message", "Quota exceeded"}}}}}},
       200,
       "application/json",
       R"({"success":false,"error":{"code":"QUOTA","message":"Quota exceeded"}})"},
      {"HTML error page",
       {{"path", "/api/v2/app/version"}, {"status", 404}, {"contentType", "text/html"}, {"body", "<h1>Not Found</h1>"}},
       404,
       "text/html",
       "<h1>Not Found</h1>"},
      {"empty 503", {{"path", "/api/v2/app/version"}, {"status", 503}, {"contentType", "text/plain"}}, 503, "text/plain",
       ""},
      {"401 with a message but no code",
       {{"path", "/api/v2/app/version"}, {"status", 401}, {"body", {{"error", {{"message", "Session expired"}}}}}},
       401,
       "application/json",
       R"({"error":{"message":"Session expired"}})"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The case is const, so the count is added to a copy. With one use, the script answers the
    // first request below and leaves the second to the route.
    Json script = c.script;
    script["times"] = 1;
    ASSERT_EQ(demo.requestJson("POST", "/__demo/script", script).status, 200);

    const auto scripted = demo.request("GET", "/api/v2/app/version");
    EXPECT_EQ(scripted.status, c.status);
    EXPECT_EQ(scripted.header("Content-Type"), c.contentType);
    EXPECT_EQ(scripted.body, c.body);
    // Used up: the real route answers again.
    EXPECT_EQ(demo.request("GET", "/api/v2/app/version").json()["success"], true);
  }

  const auto log = demo->requestsTo(QStringLiteral("/api/v2/app/version"));
  // Four cases with two requests each. The scripted answer comes first in each pair, so entry 0 is
  // scripted and entry 1 is not.
  ASSERT_EQ(log.size(), 8u);
  EXPECT_TRUE(log[0].scripted);
  EXPECT_FALSE(log[1].scripted);
}

TEST_F(DemoBackendTest, ScriptedAnswersFilterByMethodAndLastUntilCleared) {
  demo::ScriptedAnswer answer;
  // Lower case on purpose: the filter has to match the POST requests below all the same.
  answer.method = "post";
  answer.path = QStringLiteral("/api/v2/app/version");
  answer.status = 429;
  demo->script(answer);

  EXPECT_EQ(demo.request("GET", "/api/v2/app/version").status, 200);
  // No count was set, so the script answers again and again until it is cleared. Afterwards the
  // same POST gets 405, as the real route takes GET but not POST.
  EXPECT_EQ(demo.request("POST", "/api/v2/app/version").status, 429);
  EXPECT_EQ(demo.request("POST", "/api/v2/app/version").status, 429);
  EXPECT_EQ(demo.request("DELETE", "/__demo/script").status, 200);
  EXPECT_EQ(demo.request("POST", "/api/v2/app/version").status, 405);

  // A script needs a path, a valid HTTP status and a count of at least one; each entry breaks one
  // of these rules.
  const Json bad[] = {{{"status", 500}}, {{"path", "/x"}, {"status", 42}}, {{"path", "/x"}, {"times", 0}}};
  for (const Json &script : bad) {
    SCOPED_TRACE(script.dump());
    const auto reply = demo.requestJson("POST", "/__demo/script", script);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json()["error"]["code"], "BAD_REQUEST");
  }
}

TEST_F(DemoBackendTest, DelayedAndDroppedAnswers) {
  demo::ScriptedAnswer slow;
  slow.path = QStringLiteral("/api/v2/slow");
  slow.status = 200;
  slow.body = R"({"success":true,"data":1})";
  slow.delayMs = 150;
  // Set without a count, so it serves both the patient request and the abandoned one further down.
  demo->script(slow);

  // How the last request ended (the log's "ending"), once it has.
  const auto lastEnding = [this] {
    // The client can have its reply before the backend has noted how the request ended, so this
    // polls for up to two seconds. If the entry is still open then, that is what it returns and
    // the comparison fails. At least one request has to be in the log before this is called.
    QElapsedTimer waiting;
    waiting.start();
    while (demo->requests().back().ending == demo::AnswerEnding::open && waiting.elapsed() < 2000) spinFor(10);
    return demo->requests().back().ending;
  };

  QElapsedTimer clock;
  clock.start();
  const auto waited = demo.request("GET", "/api/v2/slow");
  EXPECT_EQ(waited.status, 200);
  // Ten milliseconds below the delay, to leave room for a timer that fires slightly early.
  EXPECT_GE(clock.elapsed(), 140);
  EXPECT_EQ(lastEnding(), demo::AnswerEnding::answered);

  // The client gives up before the answer is due: the backend must drop the
  // pending answer with the connection, not write to a dead socket, and log
  // the request aborted.
  const auto abandoned = demo.request("GET", "/api/v2/slow", {}, {}, 30);
  EXPECT_TRUE(abandoned.timedOut);
  // Well past the 150 ms at which the answer was due, so a write to the closed connection would
  // have happened by now.
  spinFor(300);
  EXPECT_EQ(lastEnding(), demo::AnswerEnding::aborted);

  // A held route answers as itself, late; a client gone meanwhile is no fault.
  demo::ScriptedAnswer held;
  held.path = QStringLiteral("/api/v2/app/version");
  // Holding delays the route and does not replace it: the real answer arrives after 150 ms, and
  // the log does not count it as scripted. The two uses are spent on the request that waits and on
  // the one that gives up.
  held.hold = true;
  held.delayMs = 150;
  held.times = 2;
  demo->script(held);
  clock.restart();
  const auto late = demo.request("GET", "/api/v2/app/version");
  EXPECT_GE(clock.elapsed(), 140);
  EXPECT_EQ(late.status, 200);
  EXPECT_TRUE(late.json()["data"].contains("appVersion"));
  EXPECT_FALSE(demo->requestsTo(QStringLiteral("/api/v2/app/version")).back().scripted);
  EXPECT_EQ(lastEnding(), demo::AnswerEnding::answered);
  EXPECT_TRUE(demo.request("GET", "/api/v2/app/version", {}, {}, 30).timedOut);
  spinFor(300);
  EXPECT_EQ(lastEnding(), demo::AnswerEnding::aborted);
  // "hold" has to be a boolean; a string is refused and not read as true.
  EXPECT_EQ(demo.requestJson("POST", "/__demo/script", Json{{"path", "/x"}, {"hold", "yes"}}).status, 400);

  demo::ScriptedAnswer dropped;
  dropped.path = QStringLiteral("/api/v2/drop");
  dropped.dropConnection = true;
  demo->script(dropped);
  const auto closed = demo.request("GET", "/api/v2/drop");
  // The connection closed without an HTTP response, so there is no status to report, just a
  // network error.
  EXPECT_EQ(closed.status, 0);
  EXPECT_NE(closed.error, QNetworkReply::NoError);
  EXPECT_EQ(lastEnding(), demo::AnswerEnding::dropped);

  // The held script has been used twice, so the route answers normally again, and the dropped
  // connection has not harmed the backend.
  EXPECT_EQ(demo.request("GET", "/api/v2/app/version").status, 200);
  EXPECT_EQ(lastEnding(), demo::AnswerEnding::answered);
}

// The answer delay holds every route's answer: a client that gives up first
// leaves its request aborted in the log, and the late timer writes nothing
// and changes nothing; one that waits gets the route's answer.
TEST_F(DemoBackendTest, TheAnswerDelayHoldsEveryRoute) {
  // The client gives up after 30 ms, far ahead of the 300 ms delay. The 500 ms wait that follows
  // lets the late timer run out before the log is read.
  demo->setAnswerDelay(300);
  EXPECT_TRUE(demo.request("GET", "/api/v2/app/version", {}, {}, 30).timedOut);
  spinFor(500);
  const Json log = demo.request("GET", "/__demo/requests").json()["data"];
  ASSERT_FALSE(log.empty());
  // The hook's own request is not logged, so the last entry is still the abandoned one.
  EXPECT_EQ(log.back()["path"], "/api/v2/app/version");
  EXPECT_EQ(log.back()["ending"], "aborted");

  demo->setAnswerDelay(100);
  QElapsedTimer clock;
  clock.start();
  const auto waited = demo.request("GET", "/api/v2/app/version");
  EXPECT_GE(clock.elapsed(), 90);
  EXPECT_EQ(waited.status, 200);
  EXPECT_TRUE(waited.json()["data"].contains("appVersion"));
  EXPECT_EQ(demo->requests().back().ending, demo::AnswerEnding::answered);
  demo->setAnswerDelay(0);
}

TEST_F(DemoBackendTest, APostWithAKnownIdempotencyKeyIsNotRunAgain) {
  // Counts real runs of the handler. The number also goes into the answer, so a replayed answer
  // shows an old count.
  int runs = 0;
  demo->route(QStringLiteral("/count"), Method::Post, [&runs](const QHttpServerRequest &) {
    ++runs;
    return DemoBackend::ok(Json{{"n", runs}});
  });
  // An empty key sends no header at all, which is how the requests without a key are made.
  const auto post = [&](const QByteArray &key) {
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!key.isEmpty()) headers.append({"Idempotency-Key", key});
    return demo.request("POST", "/api/v2/count", "{}", headers);
  };

  EXPECT_EQ(post("k1").json()["data"]["n"], 1);
  const auto repeat = post("k1");
  EXPECT_EQ(repeat.status, 200);
  EXPECT_EQ(repeat.json()["data"]["n"], 1);  // the first answer once more
  EXPECT_EQ(post("k2").json()["data"]["n"], 2);
  EXPECT_EQ(post({}).json()["data"]["n"], 3);  // without a key every request runs
  EXPECT_EQ(post({}).json()["data"]["n"], 4);
  EXPECT_EQ(runs, 4);
  const auto log = demo->requestsTo(QStringLiteral("/api/v2/count"));
  // Five requests but four runs: the second one was answered from the first, and the log marks it
  // as a repeat.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_TRUE(log[1].repeat);
  EXPECT_FALSE(log[0].repeat);

  // A repeat of a request whose connection was dropped got no first answer.
  demo::ScriptedAnswer dropped;
  dropped.path = QStringLiteral("/api/v2/count");
  dropped.dropConnection = true;
  dropped.times = 1;
  demo->script(dropped);
  // (The network layer of this fixture sends a POST whose connection drops
  // once more by itself: that is such a repeat, and gets the 409.)
  const auto dropped3 = post("k3");
  EXPECT_TRUE(dropped3.status == 0 || dropped3.status == 409) << dropped3.status;
  const auto afterDrop = post("k3");
  // The script was used up by the dropped request, so the route itself would be reachable here.
  // The key is known but there is no stored answer to give back, so the backend answers 409 and
  // the run count stays at 4.
  EXPECT_EQ(afterDrop.status, 409);
  EXPECT_EQ(afterDrop.json()["error"]["code"], "DUPLICATE_REQUEST");
  EXPECT_EQ(runs, 4);
}

TEST_F(DemoBackendTest, ANestedAnswerIsScriptedByDepth) {
  const auto script = demo.requestJson("POST", "/__demo/script",
                                       Json{{"path", "/api/v2/app/version"}, {"nestedDepth", 100000}});
  ASSERT_EQ(script.status, 200);
  const auto deep = demo.request("GET", "/api/v2/app/version");
  EXPECT_EQ(deep.status, 200);
  EXPECT_EQ(deep.body, demo::ScriptedAnswer::nestedEnvelope(100000));
  // 100000 opening and 100000 closing brackets, plus 24 bytes of envelope: 23 up to the colon
  // after "data" and the final brace.
  EXPECT_EQ(deep.body.size(), 200000 + 24);
  EXPECT_TRUE(deep.body.startsWith(R"({"success":true,"data":[[[)"));
}

TEST_F(DemoBackendTest, StreamedBodyArrivesWholeEvenWhenSplitInsideACharacter) {
  // Unlike the paths given to route(), this one is served exactly as written, without the /api/v2
  // prefix. The handler gets the responder to keep and moves it on to streamChunks, which sends
  // the pieces.
  demo->streamRoute(QStringLiteral("/ai/chat"), Method::Post,
                    [](const QHttpServerRequest &, const RouteArgs &, QHttpServerResponder &&responder) {
                      // "é" is C3 A9: the third chunk ends inside it.
                      DemoBackend::streamChunks(std::move(responder), {"Bonjour, ", "caf", "\xC3", "\xA9 !"}, 5);
                    });

  // The second round checks that the route can stream again after one answer has been finished.
  for (int i = 0; i < 2; ++i) {
    const auto reply = demo.request("POST", "/ai/chat", R"({"messages":[]})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(QString::fromUtf8(reply.body), QStringLiteral("Bonjour, caf\u00e9 !"));
  }
}

TEST_F(DemoBackendTest, WebSocketsAreDispatchedByPathOnTheSamePort) {
  demo->websocket(QStringLiteral("/api/ws/echo"), [this](QWebSocket *socket, const RouteArgs &) {
    const QString token = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("token"));
    // Gives no value for an unknown token where requireUser would end the request with a 401, so
    // the handler has to close the socket itself and return before it uses the user.
    const auto user = demo->userIdForToken(token);
    if (!user) {
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Unauthorized"));
      return;
    }
    socket->sendTextMessage(QStringLiteral("hello ") + *user);
  });
  const QString token = demo->issueToken(QStringLiteral("user-3"));
  // The same host and port with another scheme, as one listener serves both HTTP and WebSocket
  // clients.
  const QString wsBase = demo.baseUrl().replace(QStringLiteral("http://"), QStringLiteral("ws://"));

  QWebSocket client;
  // Attached before the socket is opened, so a greeting sent right after the handshake is not
  // missed. wait() runs the event loop until the signal arrives or the time is up.
  QSignalSpy messages(&client, &QWebSocket::textMessageReceived);
  client.open(QUrl(wsBase + QStringLiteral("/api/ws/echo?token=") + token));
  ASSERT_TRUE(messages.wait(5000));
  EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("hello user-3"));
  client.close();

  struct Case {
    const char *path;
    QWebSocketProtocol::CloseCode code;
  };
  // The first case reaches the handler, which closes the socket for want of a user. The second
  // finds no handler, and the backend closes it with a code of its own.
  const Case refused[] = {
      {"/api/ws/echo?token=unknown", QWebSocketProtocol::CloseCodePolicyViolated},
      {"/api/ws/nowhere", QWebSocketProtocol::CloseCodeBadOperation},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(c.path);
    QWebSocket other;
    QSignalSpy closed(&other, &QWebSocket::disconnected);
    other.open(QUrl(wsBase + QString::fromLatin1(c.path)));
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(other.closeCode(), c.code);
  }

  const auto log = demo->requestsTo(QStringLiteral("/api/ws/nowhere"));
  ASSERT_EQ(log.size(), 1u);
  // A socket is logged with a method name of its own. The unknown path is recorded as 404, though
  // the client sees a close code.
  EXPECT_EQ(log[0].method, "WEBSOCKET");
  EXPECT_EQ(log[0].status, 404);
}

TEST(DemoBackendSeed, TokensAndGeneratorsFollowTheSeed) {
  // Builds a new backend on each call, without the registered routes, so the first token depends
  // on nothing but the seed.
  auto firstToken = [](quint64 seed) {
    demo::DemoBackendOptions options;
    options.seed = seed;
    options.installRegisteredRoutes = false;
    DemoBackend backend(options);
    return backend.issueToken(QStringLiteral("u"));
  };
  EXPECT_EQ(firstToken(7), firstToken(7));
  EXPECT_NE(firstToken(7), firstToken(8));

  DemoBackend backend;
  // Each call hands out a new generator that starts from the beginning of the sequence for its
  // name. So a and b agree on their first number although they are separate, while c follows
  // another sequence.
  auto a = backend.random("candles");
  auto b = backend.random("candles");
  auto c = backend.random("quotes");
  const auto first = a();
  EXPECT_EQ(first, b());
  EXPECT_NE(first, c());
}

TEST(DemoBackendProgram, PrintsItsAddressAndSignInCodeAndServesRoutes) {
  const QString program = tarvolo::testing::demoBackendProgram();
  if (program.isEmpty()) GTEST_SKIP() << "the demo backend program is not part of this build";

  QProcess process;
  // Port 0 takes a free port, and the fixed code makes the second printed line predictable.
  process.start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--code"),
                          QStringLiteral("654321"), QStringLiteral("--quiet")});
  ASSERT_TRUE(process.waitForStarted(10000));
  QByteArray out;
  while (out.count('\n') < 2 && process.waitForReadyRead(10000)) out += process.readAllStandardOutput();
  // Two complete lines split into three pieces, the last one empty, so the check is for at least
  // two.
  const QList<QByteArray> lines = out.split('\n');
  ASSERT_GE(lines.size(), 2) << out.toStdString();

  const QRegularExpression first(QStringLiteral("^Demo backend listening on (http://127\\.0\\.0\\.1:[0-9]+)$"));
  const QRegularExpressionMatch match = first.match(QString::fromUtf8(lines[0]));
  ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "Demo sign-in code: 654321");

  // A static call that needs no fixture, since the server here is the child process at the address
  // it printed.
  const auto reply = DemoBackendFixture::fetch("GET", QUrl(match.captured(1) + QStringLiteral("/api/v2/app/version")));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.json()["success"], true);

  // Asking the program to stop has to lead to an ordinary exit with code 0. A process ended by the
  // signal itself would be reported as a crash.
  process.terminate();
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace
}  // namespace tarvolo
