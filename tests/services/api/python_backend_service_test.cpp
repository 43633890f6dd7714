/*
 * Runs the company lookup over loopback HTTP and checks the request it sends, where its key is
 * kept and how each failure reaches the caller. A test puts a canned answer on the one POST path,
 * optionally sets up the preferences or the secure store, runs the call to its end with runTask,
 * then looks at the result and at the requests the server recorded. The timeout, the environment
 * variables and the Environment instance belong to the process, not to the service object, so a
 * change to them lasts beyond the call that follows it.
 */
#include "support/backend_fixture.h"

#include "services/api/python_backend_service.h"
#include "services/api/transport_errors.h"
#include "utils/diagnostics/stack_trace.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

using namespace std::chrono_literals;

const QString kPath = QStringLiteral("/api/get_company_data");

class PythonBackendServiceTest : public BackendTest {
 protected:
  // The timeout is static, so the 150 ms set by one test would otherwise carry over to the tests
  // after it.
  void TearDown() override {
    PythonBackendService::setTimeout(60s);
    BackendTest::TearDown();
  }
  PythonBackendService service;
};

TEST_F(PythonBackendServiceTest, PostsTheTickerWithItsHeadersInOrder) {
  server.on("POST", kPath, CannedResponse::json(200, Json{{"ticker", "AAPL"}, {"is_market_open", true}}));
  Json answer = runTask(service.getCompanyData(QStringLiteral("AAPL")));
  EXPECT_EQ(answer["is_market_open"], true);

  // Only the lookup's own requests: an app started by an earlier test may
  // still send its background calls to a server on the same port.
  const QList<RecordedRequest> posts = server.requestsTo("POST", kPath);
  ASSERT_EQ(posts.size(), 1);
  const RecordedRequest request = posts.first();
  // Keeps the order of arrival and drops the headers the transport adds itself. "Authorization" is
  // let through so that a session token, if sent, would show as an extra name and fail the
  // comparison.
  QList<QByteArray> ours;
  for (const QByteArray &name : request.headerNames())
    if (name == "Content-Type" || name == "Accept" || name == "X-API-Key" || name == "Authorization") ours.append(name);
  EXPECT_EQ(ours, QList<QByteArray>({"Content-Type", "Accept", "X-API-Key"}));
  // With no key stored the header still goes out, with an empty value. Presence is checked apart
  // from the value, so that a missing header cannot pass as an empty one.
  EXPECT_TRUE(request.hasHeader("X-API-Key"));
  EXPECT_EQ(request.header("X-API-Key"), "");
  EXPECT_EQ(request.json(), Json({{"ticker", "AAPL"}}));
}

TEST_F(PythonBackendServiceTest, KeyInThePreferencesMovesToTheSecureStoreOnce) {
  server.on("POST", kPath, CannedResponse::json(200, Json::object()));
  prefs->setString(QStringLiteral("python_api_key"), QStringLiteral("key-1"));

  // The first call moves the key and already sends it; the second has to find it in the secure
  // store.
  runTask(service.getCompanyData(QStringLiteral("AAPL")));
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("python_api_key")));
  EXPECT_EQ(secure->value(QStringLiteral("python_api_key")), QStringLiteral("key-1"));
  runTask(service.getCompanyData(QStringLiteral("AAPL")));
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests()[0].header("X-API-Key"), "key-1");
  EXPECT_EQ(server.requests()[1].header("X-API-Key"), "key-1");
  EXPECT_FALSE(logsContain(QStringLiteral("key-1")));
}

TEST_F(PythonBackendServiceTest, KeyStaysInThePreferencesUnlessALastingSecureStoreTookIt) {
  // A store that refuses the write, and one that keeps it for this run only
  // (no secret service): moving the key out of the file would lose it.
  struct KeyMoveCase {
    const char *name;
    bool failWrites;
    bool lasting;
  };
  // The first store lasts but fails the write; the second takes the write but forgets it after the
  // run. Either reason alone must keep the key in the preferences.
  const std::vector<KeyMoveCase> cases = {{"store refuses", true, true}, {"memory only", false, false}};
  server.on("POST", kPath, CannedResponse::json(200, Json::object()));
  for (const KeyMoveCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one server and both stores, so each row clears the requests and sets the key
    // and both switches again.
    server.clearRequests();
    prefs->setString(QStringLiteral("python_api_key"), QStringLiteral("key-1"));
    secure->failWrites = c.failWrites;
    secure->setKeepsValuesAcrossRuns(c.lasting);
    runTask(service.getCompanyData(QStringLiteral("AAPL")));
    runTask(service.getCompanyData(QStringLiteral("AAPL")));
    EXPECT_EQ(prefs->getString(QStringLiteral("python_api_key")), QStringLiteral("key-1"));
    ASSERT_EQ(server.requests().size(), 2);
    // The second request shows that the key is still found after a move that did not happen.
    EXPECT_EQ(server.requests()[1].header("X-API-Key"), "key-1");
  }
}

TEST_F(PythonBackendServiceTest, AnyStatusButExactly200FailsWithItsStatusAndBody) {
  // 201 is in the list because even another success status counts as a failure here.
  for (int status : {201, 404, 500}) {
    SCOPED_TRACE(status);
    server.clearRoutes();
    server.on("POST", kPath, CannedResponse::text(status, "{\"detail\": \"x\"}", "application/json"));
    try {
      runTask(service.getCompanyData(QStringLiteral("AAPL")));
      // Without this, a call that returned normally would skip the catch block and the test would
      // pass unnoticed.
      ADD_FAILURE() << "expected a failure";
    } catch (const PythonBackendException &e) {
      EXPECT_EQ(e.statusCode(), status);
      EXPECT_EQ(e.message(), QStringLiteral("Failed to get company data"));
      EXPECT_EQ(e.body(), QStringLiteral("{\"detail\": \"x\"}"));
    }
  }
  // No retry of any kind.
  EXPECT_EQ(server.requests().size(), 3);
  EXPECT_EQ(PythonBackendException(503, QStringLiteral("Service Unavailable")).toString(),
            QStringLiteral("PythonBackendException: Failed to get company data (Status: 503)\nBody: Service Unavailable"));
}

TEST_F(PythonBackendServiceTest, TheKeyNeverFollowsARedirectToAnotherOrigin) {
  secure->setValue(QStringLiteral("python_api_key"), QStringLiteral("key-1"));
  HttpTestServer elsewhere;
  ASSERT_TRUE(elsewhere.start());
  // The other server would answer 200 to any POST, so a followed redirect would show twice: no
  // exception, and a recorded request.
  elsewhere.on("POST", QStringLiteral("*"), CannedResponse::json(200, Json::object()));
  // 307 keeps the method and body, so following it would send the POST again.
  CannedResponse away = CannedResponse::empty(307);
  away.headers = {{"Location", (elsewhere.baseUrl() + kPath).toUtf8()}};
  server.on("POST", kPath, away);
  try {
    runTask(service.getCompanyData(QStringLiteral("AAPL")));
    ADD_FAILURE() << "expected a failure";
  } catch (const PythonBackendException &e) {
    EXPECT_EQ(e.statusCode(), 307);
  }
  EXPECT_EQ(elsewhere.requests().size(), 0);
}

TEST_F(PythonBackendServiceTest, TransportAndDecodingFailuresPassThrough) {
  // Valid JSON, but an array where an object is expected. Each later route for this path takes
  // over from the one before.
  server.on("POST", kPath, CannedResponse::json(200, Json::array({1})));
  EXPECT_THROW(runTask(service.getCompanyData(QStringLiteral("AAPL"))), std::invalid_argument);

  server.on("POST", kPath, CannedResponse::text(200, "not json"));
  EXPECT_THROW(runTask(service.getCompanyData(QStringLiteral("AAPL"))), Json::parse_error);

  // A body nested 100,000 deep is refused before it is read.
  server.on("POST", kPath,
            CannedResponse::text(200, "{\"p\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"));
  EXPECT_THROW(runTask(service.getCompanyData(QStringLiteral("AAPL"))), std::invalid_argument);

  // Short, so that the stalled answer ends the test quickly; it stays in force for the steps
  // below.
  PythonBackendService::setTimeout(150ms);
  server.on("POST", kPath, CannedResponse::stalled());
  EXPECT_THROW(runTask(service.getCompanyData(QStringLiteral("AAPL"))), RequestTimeout);

  // Nothing listens on this port, so the connection itself fails, which is a different type from
  // the timeout above.
  qputenv("TARVOLO_ANALYSIS_BASE", HttpTestServer::closedPortUrl().toUtf8());
  EXPECT_THROW(runTask(service.getCompanyData(QStringLiteral("AAPL"))), NetworkFailure);

  // This has to stay the last step: after the reset, a lookup fails with StateError before it can
  // reach any server.
  Environment::instance().resetForTesting();
  try {
    runTask(service.getCompanyData(QStringLiteral("AAPL")));
    ADD_FAILURE() << "expected a failure";
  } catch (const StateError &e) {
    EXPECT_STREQ(e.what(), Environment::kNotInitialized);
  }
}

}  // namespace
}  // namespace tarvolo::testing

namespace tarvolo::testing {
namespace {

TEST_F(PythonBackendServiceTest, VolatilityDataReadsTheAnswerUnderTheTickerAskedFor) {
  server.on("POST", kPath, CannedResponse::json(200, Json::parse(R"({
    "ticker": "OTHER",
    "percentiles": {"price_jumps_50_positive": {"50": 0.125, "60": 0.25}},
    "bb": [{"upper": 1, "middle": 0.5, "lower": 0}, {"upper": 12.5, "middle": 10, "lower": 7.5}],
    "is_market_open": false})")));
  auto data = runTask(service.getVolatilityData(QStringLiteral("aapl")));
  ASSERT_TRUE(data.has_value());
  // The ticker is the caller's text as given: not "OTHER" from the answer, and not put in upper
  // case.
  EXPECT_EQ(data->ticker, QStringLiteral("aapl"));
  EXPECT_TRUE(data->hasData());
  // The last entry of "bb" is the current one: 12.5, not the 1 of the first.
  EXPECT_EQ(data->currentBollingerUpper, 12.5);
}

TEST_F(PythonBackendServiceTest, VolatilityDataNeverFails) {
  struct Case {
    const char *name;
    CannedResponse response;
  };
  const std::vector<Case> cases = {
      {"404", CannedResponse::text(404, "missing")},
      {"not json", CannedResponse::text(200, "<html>")},
      {"reader fails", CannedResponse::json(200, Json{{"percentiles", "none"}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    server.on("POST", kPath, c.response);
    // Cleared just before the call, so the check below sees only what the lookup logs: a failure
    // gives an empty result and no log line.
    logLines.clear();
    EXPECT_FALSE(runTask(service.getVolatilityData(QStringLiteral("AAPL"))).has_value());
    EXPECT_TRUE(logLines.isEmpty());
  }
  // A failed connection is swallowed in the same way as a bad answer.
  qputenv("TARVOLO_ANALYSIS_BASE", HttpTestServer::closedPortUrl().toUtf8());
  EXPECT_FALSE(runTask(service.getVolatilityData(QStringLiteral("AAPL"))).has_value());
}

}  // namespace
}  // namespace tarvolo::testing
