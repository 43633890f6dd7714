/*
 * Tests the correlation request and the reading of its answer against a test server that stands in
 * for the AI backend. The fixture points TARVOLO_AI_BASE at that server and removes it afterwards,
 * and search() sends one standard request through the service. An answer carries an optional list:
 * absent means the call failed or could not be read, while an empty list is a valid result. The
 * tests cover the body and headers sent, which answers give a list, how ids and order are formed,
 * and a refused redirect.
 */
#include "support/backend_fixture.h"

#include "services/correlation/correlation_service.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

const QString kCorrelationPath = QStringLiteral("/ai/correlation");

// Builds one complete element as the backend sends it. The start date can be changed because it
// becomes part of the id. A beta of -0.3 gives an abs_beta of 0.3.
Json betaElement(const char *second, double beta, const char *start = "2020-01-02T00:00:00Z") {
  return Json{{"symbol", "AAPL"},
              {"second_ticker", second},
              {"start_date", start},
              {"end_date", "2020-04-10T00:00:00Z"},
              {"target_date", "2020-05-10T00:00:00Z"},
              {"beta", beta},
              {"abs_beta", std::abs(beta)},
              {"prediction_growth_percent", 2.5},
              {"prediction_bullish", true}};
}

class CorrelationServiceTest : public BackendTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that the server is ready when its address is read.
    BackendTest::SetUp();
    qputenv("TARVOLO_AI_BASE", (server.baseUrl() + QStringLiteral("/ai")).toUtf8());
  }
  void TearDown() override {
    // The environment belongs to the process, so the variable must not outlive this test's server.
    qunsetenv("TARVOLO_AI_BASE");
    BackendTest::TearDown();
  }
  CorrelationAnswer search(const QString &ticker = QStringLiteral("AAPL")) {
    return runTask(CorrelationService::getCorrelations(ticker, QStringLiteral("SPY"), QStringLiteral("close_default")));
  }
};

// The body is exactly the four members, JSON; the token goes only when one is stored.
TEST_F(CorrelationServiceTest, SendsTheFourMembersAndTheTokenOnlyWhenStored) {
  // An empty list of betas is a success: the result is present and holds nothing.
  server.on("POST", kCorrelationPath, CannedResponse::json(200, Json{{"data", Json{{"betas", Json::array()}}}}));
  EXPECT_EQ(search().correlations, std::vector<Correlation>{});
  // Stored between the two calls, so that the first request shows the case without a token and the
  // second the case with one.
  storeSessionToken(QStringLiteral("tok-1"));
  search();
  const QList<RecordedRequest> sent = server.requestsTo("POST", kCorrelationPath);
  ASSERT_EQ(sent.size(), 2);
  const Json body = sent[0].json();
  EXPECT_EQ(body, (Json{{"ticker", "AAPL"}, {"second_ticker", "SPY"}, {"timeframe", 70}, {"correlation_strategy", "close_default"}}));
  // The comparison above cannot tell 70 from 70.0, because the JSON library compares numbers by
  // value. This pins the integer type.
  EXPECT_TRUE(body["timeframe"].is_number_integer());
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
  EXPECT_EQ(sent[0].header("Accept"), "application/json");
  EXPECT_FALSE(sent[0].hasHeader("Authorization"));
  EXPECT_EQ(sent[1].header("Authorization"), "Bearer tok-1");
}

// What each answer reads as.
TEST_F(CorrelationServiceTest, AnswersTable) {
  struct Case {
    const char *name;
    CannedResponse answer;
    std::optional<int> count;  // none: no list
  };
  // Two of the four elements survive. The text is not an object, and the DIA element has a text as
  // beta and no dates; neither spoils the rest of the list.
  Json mixed = Json::array({betaElement("SPY", 0.2), Json("not a map"), betaElement("QQQ", 0.9),
                            Json{{"second_ticker", "DIA"}, {"beta", "high"}}});
  // The status must be exactly 200: the 201 row has a readable beta and still gives no list.
  const Case cases[] = {
      {"201 is no success", CannedResponse::json(201, Json{{"data", Json{{"betas", Json::array({betaElement("SPY", 1)})}}}}), std::nullopt},
      {"500", CannedResponse::json(500, Json{{"detail", "boom"}}), std::nullopt},
      {"no betas", CannedResponse::json(200, Json{{"data", Json::object()}}), std::nullopt},
      {"null data", CannedResponse::json(200, Json{{"data", nullptr}}), std::nullopt},
      {"betas not a list", CannedResponse::json(200, Json{{"data", Json{{"betas", 3}}}}), std::nullopt},
      {"not JSON", CannedResponse::text(200, "<html>"), std::nullopt},
      {"a list body", CannedResponse::json(200, Json::array()), std::nullopt},
      {"bad elements skipped", CannedResponse::json(200, Json{{"data", Json{{"betas", mixed}}}}), 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    server.on("POST", kCorrelationPath, c.answer);
    const CorrelationAnswer answer = search();
    // Stops the test on a mismatch, so that the list is dereferenced below only when it exists.
    ASSERT_EQ(answer.correlations.has_value(), c.count.has_value());
    if (c.count) {
      EXPECT_EQ(int(answer.correlations->size()), *c.count);
    }
  }
}

// Ids, the reader's preferred keys and the order by beta.
TEST_F(CorrelationServiceTest, IdsAndOrder) {
  Json noSymbol = betaElement("TLT", 0.5, "2019-03-04T00:00:00Z");
  noSymbol.erase("symbol");
  // Sent as -0.3, 0.5, 0.9 and expected back with the highest beta first: QQQ, TLT, SPY.
  Json betas = Json::array({betaElement("SPY", -0.3), noSymbol, betaElement("QQQ", 0.9)});
  server.on("POST", kCorrelationPath, CannedResponse::json(200, Json{{"data", Json{{"betas", betas}}}}));
  const CorrelationAnswer answer = search();
  ASSERT_TRUE(answer.correlations);
  const std::vector<Correlation> &list = *answer.correlations;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].second_ticker, QStringLiteral("QQQ"));
  // An id is made of the ticker asked for, the element's own "symbol" and its start date. A
  // missing symbol leaves the text "null" in the id, although the symbol field itself falls back
  // to the ticker.
  EXPECT_EQ(list[1].id, QStringLiteral("AAPL_null_2019-03-04T00:00:00Z"));
  EXPECT_EQ(list[1].symbol, QStringLiteral("AAPL"));  // from the "ticker" set on the element
  // The second ticker, SPY, is not part of the id: both names here are AAPL, from the request and
  // from the element.
  EXPECT_EQ(list[2].id, QStringLiteral("AAPL_AAPL_2020-01-02T00:00:00Z"));
  // The element carries no strategy, so this value comes from the request.
  EXPECT_EQ(list[2].strategy, QStringLiteral("close_default"));
}

// A redirect to another origin is refused; the POST goes out once.
TEST_F(CorrelationServiceTest, RedirectElsewhereRefusedAndSentOnce) {
  // Status 307 tells a client to repeat the same method and body at the new address, so following
  // it would send the POST elsewhere.
  CannedResponse redirect = CannedResponse::empty(307);
  redirect.headers = {{"Location", "http://127.0.0.2:9/ai/correlation"}};
  server.on("POST", kCorrelationPath, redirect);
  EXPECT_FALSE(search().correlations.has_value());
  EXPECT_EQ(server.count("POST", kCorrelationPath), 1);
}

}  // namespace
}  // namespace tarvolo::testing
