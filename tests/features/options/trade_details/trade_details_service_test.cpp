/*
 * Checks how a trade details service turns shared records into trades, writes share texts and
 * links, and talks to the backend for shared and similar trades. The static helpers are called
 * directly on hand-built records and trades, while the calls that reach the backend go to a canned
 * server whose recorded requests are then inspected. Conversion runs in two steps, normalizing the
 * raw trade data and then building the trade from the record and the normalized data. The member
 * conversion wraps both and gives an empty optional where the static build throws. The last test
 * runs against a demo backend, first signed in and then signed out.
 */
#include "support/trade_screens_fixture.h"

#include "services/trading/strategy_filter_options_cache.h"
#include "config/api_config.h"
#include "features/options/trade_details/services/trade_details_service.h"
#include "services/social/social_service.h"
#include "services/trading/trading_service.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvolo::testing {
namespace {

// The outer fields are fixed so that the conversion tests can tell what came from the record
// itself from what came from tradeData. Tests that need another ticker or id overwrite it on the
// returned copy.
SharedTrade sharedRecord(Json tradeData) {
  SharedTrade s;
  s.id = QStringLiteral("share-1");
  s.createdAt = DateTime::utc(2026, 2, 1, 9);
  s.updatedAt = DateTime::utc(2026, 2, 2, 9);
  s.userId = QStringLiteral("user-9");
  s.ticker = QStringLiteral("AAPL");
  s.strategy = QStringLiteral("short_strangle");
  s.tradeData = std::move(tradeData);
  s.isPublic = true;
  return s;
}

// Goes through TradeLegV2::toJson, so a leg in the test data has the shape the model itself
// writes.
Json legJson(const char *action, const char *type, double strike) {
  TradeLegV2 leg;
  leg.id = QStringLiteral("l");
  leg.action = enumFromName<LegAction>(action);
  leg.quantity = 1;
  leg.optionType = QString::fromLatin1(type);
  leg.strike = strike;
  return leg.toJson();
}

// Adds the service under test to the trade screens fixture, rebuilt for each test.
class TradeDetailsServiceTest : public TradeScreensTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the filter options cache below is built on its
    // prefs.
    TradeScreensTest::SetUp();
    auto strategies = std::make_shared<StrategyFilterOptionsCache>(ApiClient::instance(), *prefs);
    // The third dependency stays null; the tests here use the service without it.
    service = std::make_unique<TradeDetailsService>(
        TradeDetailsService::Dependencies{std::make_shared<TradingService>(ApiClient::instance()), strategies, nullptr});
  }
  std::unique_ptr<TradeDetailsService> service;
};

// The conversion of a shared record, however incomplete its trade data.
TEST_F(TradeDetailsServiceTest, SharedRecordConversion) {
  {
    SCOPED_TRACE("empty trade data");
    // With nothing in tradeData the conversion still succeeds: status, type and price fall back to
    // OPEN, OPTION and 0, and privacy is PUBLIC for this record with isPublic set. The id, user,
    // ticker, strategy and creation time come from the outer record, with short_strangle also
    // turned into the readable name Short Strangle.
    const std::optional<Trade> t = service->tradeFromSharedTrade(sharedRecord(Json::object()));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->status, TradeStatus::OPEN);
    EXPECT_EQ(t->privacy, TradePrivacy::PUBLIC);
    EXPECT_EQ(t->type, TradeType::OPTION);
    EXPECT_EQ(t->entryPrice, 0.0);
    EXPECT_TRUE(t->legs.empty());
    EXPECT_EQ(t->id, QStringLiteral("share-1"));
    EXPECT_EQ(t->userId, QStringLiteral("user-9"));
    EXPECT_EQ(t->ticker, QStringLiteral("AAPL"));
    EXPECT_EQ(t->strategyType, QStringLiteral("short_strangle"));
    EXPECT_EQ(t->strategyName, QStringLiteral("Short Strangle"));
    EXPECT_EQ(t->createdAt, DateTime::utc(2026, 2, 1, 9));
  }
  // Prices may arrive as numbers or as text. "1.25" is read as 1.25, a lone price of 2 stands in
  // for the absent entryPrice, and "soon" becomes 0 instead of failing the whole record.
  struct PriceCase {
    const char *name;
    Json data;
    double entryPrice;
  } prices[] = {
      {"entry price as text", Json{{"entryPrice", "1.25"}}, 1.25},
      {"only a price", Json{{"price", 2}}, 2.0},
      {"unreadable text", Json{{"entryPrice", "soon"}}, 0.0},
  };
  for (const PriceCase &c : prices) {
    SCOPED_TRACE(c.name);
    const std::optional<Trade> t = service->tradeFromSharedTrade(sharedRecord(c.data));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entryPrice, c.entryPrice);
  }
  {
    SCOPED_TRACE("one valid leg and a number");
    // The list holds two entries, a leg object and the bare number 7. Normalizing drops the 7 and
    // keeps the leg, so one bad entry does not cost the record its good ones.
    const SharedTrade shared = sharedRecord(Json{{"legs", Json::array({legJson("SELL", "PUT", 95), 7})}});
    const Json normalized = TradeDetailsService::normalizeSharedTradeData(shared);
    EXPECT_EQ(normalized["type"], "MULTI_LEG");  // from the list before it was filtered
    EXPECT_EQ(normalized["legs"].size(), 1u);
    const std::optional<Trade> t = service->tradeFromSharedTrade(shared);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->legs.size(), 1u);
  }
}

TEST_F(TradeDetailsServiceTest, FieldByFieldBuild) {
  // Entries are read one by one: "101.5" becomes a number, while null and "x" are left out. An
  // empty list, or a value that is no list at all, gives no break-evens (nullopt) and not an empty
  // vector, so callers can test for presence alone.
  struct Case {
    const char *name;
    Json breakEvens;
    std::optional<std::vector<double>> expected;
  } cases[] = {
      {"text, null and junk", Json::array({"101.5", nullptr, "x"}), std::vector<double>{101.5}},
      {"empty list", Json::array(), std::nullopt},
      {"not a list", Json("101.5"), std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SharedTrade shared = sharedRecord(Json{{"breakEvenPrices", c.breakEvens}, {"maxLoss", "-350"}});
    // The static build takes both the raw record and its normalized data, so it has to be fed the
    // normalized form of the same record. The textual maxLoss "-350" keeps its sign on the way.
    const Trade t = TradeDetailsService::buildTradeFromSharedTrade(shared, TradeDetailsService::normalizeSharedTradeData(shared));
    EXPECT_EQ(t.breakEvenPrices, c.expected);
    EXPECT_EQ(t.maxLoss, -350.0);
  }
  // A strategy type that is present but no text fails the build, and the conversion gives none.
  const SharedTrade bad = sharedRecord(Json{{"strategyType", 5}, {"status", "NOT_A_STATUS"}});
  // The static build lets the exception out to its caller.
  EXPECT_THROW(TradeDetailsService::buildTradeFromSharedTrade(bad, TradeDetailsService::normalizeSharedTradeData(bad)),
               std::exception);
  // The same record through the member method ends as an empty optional, and the log line is then
  // the one trace of what went wrong.
  EXPECT_FALSE(service->tradeFromSharedTrade(bad));
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to convert shared trade to trade: ")));
}

// Empty trade data converts well enough under the ticker AAPL, so the refusal here comes from the
// ticker alone. A value with slashes and dots is turned down instead of being carried into the
// trade.
TEST_F(TradeDetailsServiceTest, TickerOfARecordMustBeATicker) {
  SharedTrade shared = sharedRecord(Json::object());
  shared.ticker = QStringLiteral("../users/me");
  EXPECT_FALSE(service->tradeFromSharedTrade(shared));
}

TEST_F(TradeDetailsServiceTest, ShareText) {
  Trade open = tradeWithLegs(QStringLiteral("MSFT"), {{LegAction::SELL, "PUT", 300, 2.5}});
  // A maximum profit of 0 gets no line at all. The maximum loss of -3.5 is printed without its
  // sign and times 100, as $350.00.
  open.maxProfit = 0;
  open.maxLoss = -3.5;
  const QString text = TradeDetailsService::generateShareText(open);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Check out this trade on Tarvolo!\n\nTicker: MSFT\n")));
  EXPECT_FALSE(text.contains(QStringLiteral("Max Profit")));
  EXPECT_TRUE(text.contains(QStringLiteral("Max Loss: $350.00\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\nDownload the app: ") + AppConfig::webBase()));

  // The copy still carries maxLoss -3.5, so the missing Max Loss line follows from the CLOSED
  // status and not from missing data. A closed trade shows its realized result instead, with zeros
  // where this test has set none. SHORT_PUT is printed under its display name, Short Naked Put.
  Trade closed = open;
  closed.status = TradeStatus::CLOSED;
  closed.strategyType = QStringLiteral("SHORT_PUT");
  const QString closedText = TradeDetailsService::generateShareText(closed);
  EXPECT_TRUE(closedText.contains(QStringLiteral("Strategy: Short Naked Put\n")));
  EXPECT_TRUE(closedText.contains(QStringLiteral("Realized P&L: $0.00\nReturn: 0.00%\n")));
  EXPECT_FALSE(closedText.contains(QStringLiteral("Max Loss")));
}

// Reserved characters in the id are percent-encoded, "/" as %2F and "?" as %3F. Left as they are,
// they would add a path segment or start a query, and the link would name another resource.
TEST_F(TradeDetailsServiceTest, ShareLinkCarriesTheIdAsOneSegment) {
  EXPECT_EQ(TradeDetailsService::tradeShareLink(QStringLiteral("abc-1")), AppConfig::webBase() + QStringLiteral("/trade/abc-1"));
  EXPECT_EQ(TradeDetailsService::tradeShareLink(QStringLiteral("a/b?c")), AppConfig::webBase() + QStringLiteral("/trade/a%2Fb%3Fc"));
}

// The shared record is read without the session token; ids that cannot be
// one are asked for nowhere.
TEST_F(TradeDetailsServiceTest, SharedTradeIsReadWithoutTheToken) {
  const QString path = api(QStringLiteral("/trading/shared-trades/share-1"));
  server.on("GET", path, CannedResponse::envelope(Json{{"data", sharedRecord(Json::object()).toJson()}}));
  const std::optional<SharedTrade> shared = runTask(service->getSharedTrade(QStringLiteral("share-1")));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->ticker, QStringLiteral("AAPL"));
  ASSERT_EQ(server.count("GET", path), 1);
  EXPECT_FALSE(server.requestsTo("GET", path)[0].hasHeader("Authorization"));

  // Starts the request list afresh, so the emptiness check below speaks for the rejected ids
  // alone.
  server.clearRequests();
  // The ids are refused before a request is made: an empty one, a parent-directory segment, one
  // with slashes and one that would open a query string.
  for (const QString &id : {QString(), QStringLiteral(".."), QStringLiteral("a/../b"), QStringLiteral("x?y=1")}) {
    SCOPED_TRACE(id.toStdString());
    EXPECT_FALSE(runTask(service->getSharedTrade(id)));
  }
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to get shared trade: ")));
}

TEST_F(TradeDetailsServiceTest, SimilarTradesLeaveOutTheTradeAndStopAtFive) {
  const QString path = api(QStringLiteral("/trades"));
  // The server hands back ten trades whatever limit is asked for, with trade-1 in second place.
  // Leaving that one out keeps nine, and the cut to five keeps the first of them in the order of
  // the reply, so other-0 is followed directly by other-2.
  Json list = Json::array();
  for (int i = 0; i < 10; ++i) {
    Trade t = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::SELL, "PUT", 100.0 + i, 1.0}});
    t.id = i == 1 ? QStringLiteral("trade-1") : QStringLiteral("other-%1").arg(i);
    list.push_back(t.toJson());
  }
  server.on("GET", path, CannedResponse::envelope(Json{{"data", list}}));
  Trade mine = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::SELL, "PUT", 101, 1.0}});
  mine.strategyType = QStringLiteral("SHORT_PUT");
  const std::vector<Trade> similar = runTask(service->getSimilarTrades(mine));
  ASSERT_EQ(similar.size(), 5u);
  for (const Trade &t : similar) EXPECT_NE(t.id, QStringLiteral("trade-1"));
  EXPECT_EQ(similar[0].id, QStringLiteral("other-0"));
  EXPECT_EQ(similar[1].id, QStringLiteral("other-2"));
  const auto request = server.requestsTo("GET", path).front();
  // The request asks for ten although five are kept, which leaves spare entries once the trade
  // itself is taken out.
  EXPECT_EQ(request.query, QStringLiteral("ticker=AAPL&strategyType=SHORT_PUT&limit=10"));

  // From here the same path answers with a 500. The caller sees an empty list, the same as when
  // nothing is similar, and the log alone tells the two apart.
  server.on("GET", path, CannedResponse::failure(500, QStringLiteral("E"), QStringLiteral("down")));
  EXPECT_TRUE(runTask(service->getSimilarTrades(mine)).empty());
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to get similar trades: ")));
}

TEST_F(TradeDetailsServiceTest, CreatingASharedRecord) {
  const QString path = api(QStringLiteral("/trading/shared-trades"));
  // The handler puts the posted tradeData into its reply, as a backend storing the record would,
  // and gives it an id of its own. The id checked below therefore has to come from the reply.
  server.onRequest("POST", path, [](const RecordedRequest &r) {
    SharedTrade created = sharedRecord(r.json()["tradeData"]);
    created.id = QStringLiteral("new-share");
    return CannedResponse::envelope(Json{{"data", created.toJson()}});
  });
  const Trade trade = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::BUY, "CALL", 150, 3.0}});
  const std::optional<SharedTrade> created = runTask(service->createSharedTrade(trade, std::nullopt));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->id, QStringLiteral("new-share"));
  const Json body = server.requestsTo("POST", path).front().json();
  // This test sets no strategy type on the trade, and the record goes out as "custom". The trade's
  // full JSON travels unchanged as tradeData.
  EXPECT_EQ(body["strategy"], "custom");
  EXPECT_EQ(body["isPublic"], true);
  EXPECT_EQ(body["tradeData"], trade.toJson());

  // An existing record is reused: nothing is sent.
  server.clearRequests();
  // Passing the earlier result back in makes the call return that record, so sharing the same
  // trade twice does not create a second one.
  EXPECT_EQ(runTask(service->createSharedTrade(trade, created))->id, QStringLiteral("new-share"));
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TradeDetailsServiceTest, RiskyTrades) {
  // Each case edits a fresh trade, so one edit cannot colour the next verdict.
  struct Case {
    const char *name;
    std::function<void(Trade &)> edit;
    bool risky;
  } cases[] = {
      {"win chance exactly 30", [](Trade &t) { t.probabilityOfProfit = 30; }, false},
      {"win chance 29.9", [](Trade &t) { t.probabilityOfProfit = 29.9; }, true},
      {"profit under half the loss", [](Trade &t) { t.maxProfit = 1; t.maxLoss = -3; }, true},
      {"loss of 0 is not divided by", [](Trade &t) { t.maxProfit = 1; t.maxLoss = 0; }, false},
      {"closed 25 % down", [](Trade &t) { t.status = TradeStatus::CLOSED; t.realizedPnlPercent = -25; }, true},
      {"open 25 % down", [](Trade &t) { t.realizedPnlPercent = -25; }, false},
      {"return on capital 4", [](Trade &t) { t.returnOnCapital = 4; }, true},
  };
  // The win chance limit is strict: 30 passes and 29.9 is risky. A profit of 1 against a loss of 3
  // is a ratio of about 0.33, under one half, while a loss of 0 skips the ratio test. Being 25 %
  // down counts for a closed trade and is ignored for an open one. A return on capital of 4 is
  // enough to be risky.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Trade t = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::SELL, "PUT", 100, 1.0}});
    c.edit(t);
    EXPECT_EQ(TradeDetailsService::isRiskyTrade(t), c.risky);
  }
}

// Against the demo backend: a trade shown in a post opens by its id through the
// share-link read, signed out.
TEST_F(TradeDetailsServiceTest, DemoPostTradeOpensByItsId) {
  DemoBackendFixture demo;
  // The app is pointed at the demo backend before the token is stored and the posts are read, so
  // both belong to the same backend.
  demo.useForApp();
  storeSessionToken(demo->issueToken(QStringLiteral("trader")));
  SocialService social;
  const QList<UserPost> posts = runTask(social.getUserPosts(QStringLiteral("trader"), 0));
  const auto withTrade = std::find_if(posts.begin(), posts.end(), [](const UserPost &p) { return p.trade.has_value(); });
  ASSERT_NE(withTrade, posts.end());
  // Signing out takes both steps: the stored token is removed and the copy held in memory is
  // forgotten. With the cached copy left in place, the read below could still be a signed-in one.
  secure->removeValue(QStringLiteral("user_access_token_nodejs"));
  SecureStorageTokenStorage::instance().forgetCachedToken();
  const std::optional<SharedTrade> shared = runTask(service->getSharedTrade(withTrade->trade->id));
  ASSERT_TRUE(shared);
  const std::optional<Trade> trade = service->tradeFromSharedTrade(*shared);
  ASSERT_TRUE(trade);
  EXPECT_EQ(trade->id, withTrade->trade->id);
  EXPECT_EQ(trade->ticker, withTrade->trade->ticker);
  EXPECT_EQ(trade->legs.size(), withTrade->trade->legs.size());
  // A well-formed id that the backend does not know gives an empty optional, not an exception.
  EXPECT_FALSE(runTask(service->getSharedTrade(QStringLiteral("no-such-trade"))));
}

}  // namespace
}  // namespace tarvolo::testing
