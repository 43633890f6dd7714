// The backend client against a server that answers badly: deep and huge
// bodies, no JSON, the wrong shape, dropped connections, misleading errors
// and redirects. Every fault goes over real loopback HTTP.

#include "support/backend_fixture.h"

#include "services/api/api_client.h"
#include "services/api/python_backend_service.h"
#include "services/api/transport_errors.h"
#include "services/options/options_service.h"
#include "services/user/user_service.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace tarvolo::testing {
namespace {

// {"success": true, "data": [[[ ... ]]]} nested `depth` lists deep.
QByteArray nestedEnvelope(int depth) {
  return QByteArray("{\"success\":true,\"data\":") + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
}

CannedResponse redirectTo(const QString &location) {
  CannedResponse r = CannedResponse::empty(302);
  r.headers = {{"Location", location.toUtf8()}};
  return r;
}

class HostileAnswersTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
  }
};

// One row per fault: what the server did, how many requests it saw, what the
// caller got, and whether the session survives it. The calls go through the
// user service, whose failure tells the container whether to sign out.
struct FaultRow {
  const char *fault;
  QByteArray method;  // GET: the profile; POST: a watchlist add
  std::function<void(HttpTestServer &server, HttpTestServer &elsewhere)> answer;
  int requestsSeen;
  QString code;
  QString message;
  std::optional<int> status;
  bool sessionSurvives;
  qint64 bodyLimit = 0;  // the client's limit for this row; 0: the default
};

TEST_F(HostileAnswersTest, EachFaultFailsCleanlyWithItsErrorAndKeepsTheSessionUnlessRejected) {
  HttpTestServer elsewhere;  // another port: another origin
  ASSERT_TRUE(elsewhere.start());
  elsewhere.on("GET", QStringLiteral("*"), CannedResponse::envelope(Json{{"id", "u-1"}}));
  const QString profile = api(QStringLiteral("/users/profile"));
  const QString watchlist = api(QStringLiteral("/users/me/watchlist"));

  const std::vector<FaultRow> rows = {
      {"100,000-deep body", "GET",
       [&](HttpTestServer &s, HttpTestServer &) {
         s.on("GET", profile, CannedResponse::text(200, nestedEnvelope(100000), "application/json"));
       },
       1, "PARSE_ERROR", "Response nested too deeply", 200, true},
      {"body over the limit", "GET",
       [&](HttpTestServer &s, HttpTestServer &) {
         s.on("GET", profile, CannedResponse::text(200, QByteArray(100 * 1024, ' '), "application/json"));
       },
       1, "PARSE_ERROR", "Response too large", 200, true, 64 * 1024},
      {"not JSON", "GET",
       [&](HttpTestServer &s, HttpTestServer &) {
         s.on("GET", profile, CannedResponse::text(200, "<html>maintenance</html>", "text/html"));
       },
       1, "PARSE_ERROR", "Failed to parse response", 200, true},
      {"wrong shape", "GET",
       [&](HttpTestServer &s, HttpTestServer &) {
         s.on("GET", profile, CannedResponse::envelope(Json::array({1, 2, 3})));
       },
       1, "PARSE_ERROR", "Failed to parse response", 200, true},
      {"dropped connection on GET", "GET",
       [&](HttpTestServer &s, HttpTestServer &) { s.on("GET", profile, CannedResponse::dropped()); },
       // Four attempts; the first went on the kept-alive connection, and the
       // network layer sends a GET dropped there once more on a fresh one
       // (an idle connection the server closed looks the same). A POST never.
       5, "NETWORK_ERROR", "No internet connection", std::nullopt, true},
      {"dropped connection on POST", "POST",
       [&](HttpTestServer &s, HttpTestServer &) { s.on("POST", watchlist, CannedResponse::dropped()); },
       1, "NETWORK_ERROR", "No internet connection", std::nullopt, true},
      {"500 with \"401\" in its text", "GET",
       [&](HttpTestServer &s, HttpTestServer &) {
         s.on("GET", profile,
              CannedResponse::failure(500, QStringLiteral("INTERNAL"), QStringLiteral("Upstream failed, trace 84019")));
       },
       4, "INTERNAL", "Upstream failed, trace 84019", 500, true},
      {"401", "GET",
       [&](HttpTestServer &s, HttpTestServer &) { s.on("GET", profile, CannedResponse::text(401, "denied")); },
       1, "UNAUTHORIZED", "Authentication required", 401, false},
      {"same-origin redirect loop", "GET",
       [&](HttpTestServer &s, HttpTestServer &) { s.on("GET", profile, redirectTo(s.baseUrl() + profile)); },
       // The first request and kMaxRedirects hops; not retried.
       1 + ApiClient::kMaxRedirects, "HTTP_ERROR", "Too many redirects", 302, true},
      {"redirect to another port", "GET",
       [&](HttpTestServer &s, HttpTestServer &other) {
         s.on("GET", profile, redirectTo(other.baseUrl() + profile));
       },
       1, "HTTP_ERROR", "Redirect to another address refused", 302, true},
  };

  auto &users = UserService::instance();
  for (const FaultRow &row : rows) {
    SCOPED_TRACE(row.fault);
    // As in a running app, a kept-alive connection to the backend is open.
    server.clearRoutes();
    server.on("GET", api("/warm"), CannedResponse::envelope(Json::object()));
    runTask(ApiClient::instance().get(QStringLiteral("/warm"), [](const Json &) { return 0; }));
    server.clearRequests();
    elsewhere.clearRequests();
    row.answer(server, elsewhere);
    ApiClient::instance().setMaxBodyBytes(row.bodyLimit);

    std::optional<UserServiceException> failure;
    try {
      if (row.method == "GET") {
        runTask(users.getProfile());
      } else {
        runTask(users.addToWatchlist(QStringLiteral("AAPL")));
      }
    } catch (const UserServiceException &e) {
      failure = e;
    }
    ASSERT_TRUE(failure.has_value()) << "the call did not fail";
    EXPECT_EQ(int(server.requests().size()), row.requestsSeen);
    EXPECT_EQ(elsewhere.requests().size(), 0);  // the token never leaves the origin
    EXPECT_EQ(failure->code(), row.code);
    EXPECT_EQ(failure->message(), row.message);
    EXPECT_EQ(failure->statusCode(), row.status);
    EXPECT_EQ(!failure->isUnauthorized(), row.sessionSurvives);
  }
}

TEST_F(HostileAnswersTest, DeepBodiesOnTheVersionAndCodeRequestsFailWithoutCrashing) {
  // The version is read at every start; the code check is a POST.
  server.on("GET", api("/app/version"), CannedResponse::text(200, nestedEnvelope(100000), "application/json"));
  server.on("POST", api("/auth/phone-verification"),
            CannedResponse::text(200, nestedEnvelope(100000), "application/json"));
  // An error body nested too deeply is unreadable: the status decides.
  server.on("GET", api("/deep-error"), CannedResponse::text(404, "{\"error\":" + QByteArray(100000, '[') + "}"));
  auto &client = ApiClient::instance();

  ApiException version = expectApiFailure(client.get(QStringLiteral("/app/version"), [](const Json &d) { return d; }));
  EXPECT_EQ(version.message(), QStringLiteral("Response nested too deeply"));
  ApiException code = expectApiFailure(
      client.postData(QStringLiteral("/auth/phone-verification"), Json{{"verificationCode", "123456"}}));
  EXPECT_EQ(code.message(), QStringLiteral("Response nested too deeply"));
  ApiException error = expectApiFailure(client.get(QStringLiteral("/deep-error"), [](const Json &d) { return d; }));
  EXPECT_EQ(error.code(), QStringLiteral("NOT_FOUND"));
  EXPECT_EQ(server.requests().size(), 3);
  EXPECT_TRUE(logsContain(QStringLiteral("Refused the answer to GET ") + server.baseUrl() + api("/app/version")));

  // Nesting up to the limit is read; strings full of brackets are no nesting.
  const int limit = ApiClient::kMaxJsonDepth;
  const QByteArray atLimit = QByteArray("{\"success\":true,\"data\":") + QByteArray(limit - 1, '[') +
                             QByteArray(limit - 1, ']') + "}";
  EXPECT_NO_THROW(ApiClient::readAnswer(200, atLimit, "application/json", false));
  EXPECT_THROW(ApiClient::readAnswer(200, nestedEnvelope(limit), "application/json", false),
               UnreadableAnswerException);
  const QByteArray brackets = "{\"success\":true,\"data\":\"" + QByteArray(1000, '[') + "\\\"" +
                              QByteArray(1000, '{') + "\"}";
  EXPECT_TRUE(ApiClient::readAnswer(200, brackets, "application/json", false).is_string());
}

TEST_F(HostileAnswersTest, TheBodyLimitIsPerCallAndHoldsWithoutALengthHeader) {
  auto &client = ApiClient::instance();
  const auto identity = [](const Json &d) { return d; };
  Json big = Json::array();
  for (int i = 0; i < 5000; ++i) big.push_back(Json{{"ticker", "T" + std::to_string(i)}, {"name", "Company"}});
  server.on("GET", api("/companies/summary"), CannedResponse::envelope(big));

  // The default takes a large list; a call may set a smaller limit.
  EXPECT_EQ(runTask(client.get(QStringLiteral("/companies/summary"), identity)).size(), 5000u);
  ApiGetOptions small;
  small.maxBodyBytes = 1024;
  EXPECT_EQ(expectApiFailure(client.get(QStringLiteral("/companies/summary"), identity, small)).message(),
            QStringLiteral("Response too large"));
  // The undecoded read (the list a worker decodes) keeps the call's limit too.
  EXPECT_FALSE(runTask(client.getBody(QStringLiteral("/companies/summary"))).isEmpty());
  EXPECT_EQ(expectApiFailure(client.getBody(QStringLiteral("/companies/summary"), small)).message(),
            QStringLiteral("Response too large"));

  // A body that comes without "Content-Length" (up to the connection's end)
  // is cut off while it arrives.
  QTcpServer raw;
  ASSERT_TRUE(raw.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&raw, &QTcpServer::newConnection, &raw, [&raw] {
    QTcpSocket *socket = raw.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
      socket->readAll();
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
      socket->write(QByteArray("{\"success\":true,\"data\":\"") + QByteArray(256 * 1024, 'x') + "\"}");
      socket->disconnectFromHost();
    });
  });
  ApiGetOptions elsewhere;
  elsewhere.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(raw.serverPort());
  elsewhere.maxBodyBytes = 64 * 1024;
  EXPECT_EQ(expectApiFailure(client.get(QStringLiteral("/stream"), identity, elsewhere)).message(),
            QStringLiteral("Response too large"));
}

// A listening socket that takes requests and closes each connection without
// an answer; it counts the requests that arrive.
class DroppingSocketServer : public QObject {
 public:
  DroppingSocketServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
          *buffer += socket->readAll();
          const qsizetype end = buffer->indexOf("\r\n\r\n");
          if (end < 0) return;
          static const QRegularExpression lengthPattern(QStringLiteral("content-length:\\s*(\\d+)"),
                                                        QRegularExpression::CaseInsensitiveOption);
          const auto match = lengthPattern.match(QString::fromLatin1(buffer->left(end)));
          const qsizetype length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
          if (buffer->size() < end + 4 + length) return;
          requests.append(*buffer);
          socket->abort();
        });
      }
    });
  }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  QList<QByteArray> requests;

 private:
  QTcpServer server_;
};

TEST_F(HostileAnswersTest, APostWhoseConnectionIsDroppedReachesTheServerOnce) {
  DroppingSocketServer raw;
  qputenv("TARVOLO_API_BASE", raw.baseUrl().toUtf8());
  auto &client = ApiClient::instance();

  struct Case {
    const char *name;
    std::optional<Json> body;
  };
  for (const Case &c : {Case{"with a body", Json{{"phoneNumber", "+15550100"}}}, Case{"without a body", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    raw.requests.clear();
    ApiException error = expectApiFailure(
        client.post(QStringLiteral("/auth/phone-login"), [](const Json &d) { return d; }, c.body));
    EXPECT_EQ(error.code(), QStringLiteral("NETWORK_ERROR"));
    spinFor(std::chrono::milliseconds(300));  // a late resend would arrive now
    ASSERT_EQ(raw.requests.size(), 1);
    EXPECT_TRUE(raw.requests.first().startsWith("POST /api/v2/auth/phone-login "));
    EXPECT_TRUE(raw.requests.first().contains("Idempotency-Key: "));
    if (c.body) {
      EXPECT_TRUE(raw.requests.first().endsWith(QByteArray::fromStdString(c.body->dump())));
    }
  }
  EXPECT_TRUE(waits.empty());  // nor is it tried again by the client
}

TEST_F(HostileAnswersTest, EveryPostCarriesAnIdempotencyKeyOfItsOwn) {
  server.on("POST", api("/items"), CannedResponse::envelope(Json::object()));
  server.on("PUT", api("/items"), CannedResponse::envelope(Json::object()));
  auto &client = ApiClient::instance();
  runTask(client.postData(QStringLiteral("/items"), Json::object()));
  runTask(client.postData(QStringLiteral("/items"), Json::object()));
  runTask(client.put(QStringLiteral("/items"), [](const Json &d) { return d; }, Json::object()));
  const auto posts = server.requestsTo("POST", api("/items"));
  ASSERT_EQ(posts.size(), 2);
  const QByteArray first = posts[0].header("Idempotency-Key");
  EXPECT_EQ(first.size(), 36);  // a UUID
  EXPECT_NE(first, posts[1].header("Idempotency-Key"));
  EXPECT_FALSE(server.requestsTo("PUT", api("/items")).first().hasHeader("Idempotency-Key"));
}

// The option chain's download and the analysis backend go through the same
// transport: the same faults fail them the same way, the analysis backend's
// in the terms of its own Part (any status but 200 is its exception).
TEST_F(HostileAnswersTest, TheChainDownloadAndTheAnalysisBackendMeetTheSameFaults) {
  const QString chain = api(QStringLiteral("/options/chains/AAPL"));
  const QString analysis = QStringLiteral("/api/get_company_data");
  HttpTestServer elsewhere;
  ASSERT_TRUE(elsewhere.start());
  elsewhere.on("GET", QStringLiteral("*"), CannedResponse::envelope(Json::object()));
  elsewhere.on("POST", QStringLiteral("*"), CannedResponse::json(200, Json::object()));

  // What a call ended with: the error's kind and text, or "ok".
  const auto outcome = [](auto task) -> std::string {
    try {
      runTask(std::move(task));
    } catch (const PythonBackendException &e) {
      return "analysis " + std::to_string(e.statusCode());
    } catch (const ApiException &e) {
      return (e.code() + QStringLiteral(" ") + e.message()).toStdString();
    } catch (const NetworkFailure &) {
      return "network failure";
    } catch (const std::invalid_argument &e) {
      return std::string("invalid: ") + e.what();
    } catch (const std::exception &e) {
      return std::string("other: ") + e.what();
    }
    return "ok";
  };

  struct Row {
    const char *fault;
    bool analysisBackend;  // else the chain
    CannedResponse answer;
    int requestsSeen;
    std::string result;
  };
  const auto loop = [&](const QString &path, int status) {
    CannedResponse again = redirectTo(server.baseUrl() + path);
    again.status = status;  // 307: the POST itself again
    return again;
  };
  const qint64 limit = 1024 * 1024;
  const QByteArray huge(2 * limit, ' ');
  const std::vector<Row> rows = {
      {"chain: 100,000-deep body", false, CannedResponse::text(200, nestedEnvelope(100000), "application/json"), 1,
       "PARSE_ERROR Response nested too deeply"},
      {"chain: body over the limit", false, CannedResponse::text(200, huge, "application/json"), 1,
       "PARSE_ERROR Response too large"},
      // Four attempts, the first on the kept-alive connection once more (see above).
      {"chain: dropped connection", false, CannedResponse::dropped(), 5, "NETWORK_ERROR No internet connection"},
      {"chain: same-origin redirect loop", false, loop(chain, 302), 1 + ApiClient::kMaxRedirects, "HTTP_ERROR Too many redirects"},
      {"chain: redirect to another port", false, redirectTo(elsewhere.baseUrl() + chain), 1,
       "HTTP_ERROR Redirect to another address refused"},
      {"analysis: 100,000-deep body", true, CannedResponse::text(200, QByteArray(100000, '['), "application/json"), 1,
       "invalid: the analysis answer is nested too deeply"},
      {"analysis: body over the limit", true, CannedResponse::text(200, huge, "application/json"), 1,
       "PARSE_ERROR Response too large"},
      {"analysis: dropped POST", true, CannedResponse::dropped(), 1, "network failure"},
      {"analysis: same-origin redirect loop", true, loop(analysis, 307), 1 + ApiClient::kMaxRedirects, "analysis 307"},
      {"analysis: redirect to another port", true, redirectTo(elsewhere.baseUrl() + analysis), 1, "analysis 302"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.fault);
    server.clearRoutes();
    server.on("GET", api("/warm"), CannedResponse::envelope(Json::object()));
    runTask(ApiClient::instance().get(QStringLiteral("/warm"), [](const Json &) { return 0; }));
    server.clearRequests();
    elsewhere.clearRequests();
    ApiClient::instance().setMaxBodyBytes(limit);
    std::string result;
    if (row.analysisBackend) {
      server.on("POST", analysis, row.answer);
      result = outcome(PythonBackendService().getCompanyData(QStringLiteral("AAPL")));
    } else {
      server.on("GET", chain, row.answer);
      result = outcome(OptionsService(ApiClient::instance(), limit).loadOptionChain(QStringLiteral("AAPL")));
    }
    spinFor(std::chrono::milliseconds(row.analysisBackend ? 100 : 0));  // a resent POST would arrive now
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(int(server.requests().size()), row.requestsSeen);
    EXPECT_EQ(elsewhere.requests().size(), 0);  // the token and the key never leave the origin
  }
  ApiClient::instance().setMaxBodyBytes(0);
}

}  // namespace
}  // namespace tarvolo::testing
