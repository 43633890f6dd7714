/*
 * Runs the trades cubits against a canned server and checks the state they end in and the requests
 * they send: paging, errors, candle batches, actor profiles and shareholder holdings. A test
 * registers answers on the fixture's `server`, runs a cubit's task with `runTask`, then reads
 * `state()` and the recorded requests. Routes and the request log are shared within a test, so a
 * count means something only after the log is cleared or when earlier requests are part of the
 * sum. Tests that stall an answer must close or destroy the cubit before finishing its task, since
 * the reply never comes.
 */
#include "features/trades/trades_test_support.h"

#include "features/trades/actor_profile/blocs/trade_actor_profile_cubit.h"
#include "features/trades/major_shareholder/blocs/major_shareholder_profile_cubit.h"
#include "features/trades/recent_trades/blocs/recent_trades_cubit.h"

#include <QTest>

#include <functional>

namespace tarvolo::testing {
namespace {

// The fixed noon clock lies after the default row date of 2024-03-01 and before the 2030 date used
// for future trades, so what the feeds keep does not depend on the day the tests run.
class TradesHoldersTest : public AnalyticsTest {
 protected:
  // The end date every feed request reads: the rows above are older.
  static DateTime clock() { return DateTime::utc(2024, 5, 1, 12); }
};

// One paged list: the feeds and an actor's trades page the same way.
struct PagedList {
  const char *name;
  QString path;
  // Takes id, ticker and date. The row functions have defaults for the last two, but a
  // std::function loses default arguments, so callers pass all three.
  std::function<Json(const QString &, const QString &, const char *)> row;
  // Runs the first page, the next page, reads the list's size, more flag and cursor.
  std::function<QCoro::Task<>(QObject *)> first;
  // Returns the task instead of waiting for it, so a test can leave a page in flight and ask
  // again.
  std::function<QCoro::Task<>(QObject *)> more;
  std::function<int(QObject *)> size;
  std::function<bool(QObject *)> hasMore;
  std::function<std::optional<QString>(QObject *)> cursor;
  // The object is created with `new` and the caller owns it; the test puts it straight into a
  // unique_ptr.
  std::function<QObject *()> make;
  // True for the two feeds, which leave out trades dated after their clock. It switches on the
  // future-trades scenario, which does not apply to an actor's trades.
  bool dropsFutureTrades;
};

// The cubits have different types and method names, so they are passed as QObject pointers and
// cast back. The casts are unchecked: an entry's lambdas must cast to the very type that its
// `make` creates.
std::vector<PagedList> pagedLists() {
  auto feeds = [](QObject *o) { return static_cast<RecentTradesCubit *>(o); };
  auto actor = [](QObject *o) { return static_cast<TradeActorProfileCubit *>(o); };
  const auto makeFeeds = [] {
    auto *c = new RecentTradesCubit;
    // The clock is repeated here because the fixture's `clock()` is protected and this is a free
    // function.
    c->setClock([] { return DateTime::utc(2024, 5, 1, 12); });
    return static_cast<QObject *>(c);
  };
  // Captured by copy in the actor lambdas, so the arguments live as long as the returned entries
  // rather than ending with this function.
  TradeActorProfileArguments insiderActor;
  insiderActor.actorName = QStringLiteral("AT&T");
  return {
      {"insider feed", QStringLiteral("/analysis/insiders/recent"), insiderRow,
       [=](QObject *o) { return feeds(o)->loadInsiderTrades(true); },
       [=](QObject *o) { return feeds(o)->loadMoreInsiderTrades(); },
       [=](QObject *o) { return int(feeds(o)->state().insiderTrades.size()); },
       [=](QObject *o) { return feeds(o)->state().hasMoreInsider; },
       [=](QObject *o) { return feeds(o)->state().cursorInsider; }, makeFeeds, true},
      {"senate feed", QStringLiteral("/analysis/congress/senate/recent"), senateRow,
       [=](QObject *o) { return feeds(o)->loadSenateTrades(true); },
       [=](QObject *o) { return feeds(o)->loadMoreSenateTrades(); },
       [=](QObject *o) { return int(feeds(o)->state().senateTrades.size()); },
       [=](QObject *o) { return feeds(o)->state().hasMoreSenate; },
       [=](QObject *o) { return feeds(o)->state().cursorSenate; }, makeFeeds, true},
      {"actor trades", QStringLiteral("/analysis/insiders/trades"), insiderRow,
       [=](QObject *o) { return actor(o)->loadTrades(insiderActor, true); },
       [=](QObject *o) { return actor(o)->loadMoreTrades(insiderActor); },
       [=](QObject *o) { return int(actor(o)->state().insiderTrades.size()); },
       [=](QObject *o) { return actor(o)->state().hasMore; },
       [=](QObject *o) { return actor(o)->state().cursor; },
       [] { return static_cast<QObject *>(new TradeActorProfileCubit); }, false},
  };
}

// Each list runs the same scenarios with a new cubit per block, so no cursor or flag carries over.
// The route is registered again in each block to change the answers.
TEST_F(TradesHoldersTest, PagingIsTheSameForBothFeedsAndAnActorsTrades) {
  for (const PagedList &list : pagedLists()) {
    SCOPED_TRACE(list.name);
    const QString path = api(list.path);
    const auto page = [&](const QString &prefix, int n, const char *date = "2024-03-01T00:00:00.000Z") {
      return CannedResponse::envelope(rows(list.row, prefix, n, date));
    };

    {  // 49 trades: no more; the cursor is the last record's id
      std::unique_ptr<QObject> holder(list.make());
      // One short of a full page of 50. The ids run from a0 to a48, so the cursor must be a48 even
      // though there is no further page.
      server.on("GET", path, page(QStringLiteral("a"), 49));
      runTask(list.first(holder.get()));
      EXPECT_EQ(list.size(holder.get()), 49);
      EXPECT_FALSE(list.hasMore(holder.get()));
      EXPECT_EQ(list.cursor(holder.get()), QStringLiteral("a48"));
      // Drops the first page's request, so the zero below speaks of the next-page call alone.
      server.clearRequests();
      runTask(list.more(holder.get()));  // nothing further to ask for
      EXPECT_EQ(server.count("GET", path), 0);
    }
    {  // exactly 50: more; the next page sends the cursor and appends; an empty page keeps it
      std::unique_ptr<QObject> holder(list.make());
      // The answers are handed out in order: a0 to a49, then b0 to b49, then nothing. The full
      // second page is what lets the third request go out.
      server.onSequence("GET", path, {page(QStringLiteral("a"), 50), page(QStringLiteral("b"), 50),
                                      CannedResponse::envelope(Json::array())});
      runTask(list.first(holder.get()));
      EXPECT_TRUE(list.hasMore(holder.get()));
      server.clearRequests();
      runTask(list.more(holder.get()));
      // An assert, because `front()` on an empty list below would be undefined.
      ASSERT_EQ(server.count("GET", path), 1);
      EXPECT_EQ(server.requestsTo("GET", path).front().queryValue(QStringLiteral("cursor")), QStringLiteral("a49"));
      EXPECT_EQ(list.size(holder.get()), 100);
      EXPECT_EQ(list.cursor(holder.get()), QStringLiteral("b49"));
      runTask(list.more(holder.get()));
      // An empty page adds nothing to the 50 + 50 already held and has no last id to offer, so it
      // ends the paging and leaves the cursor at b49.
      EXPECT_EQ(list.size(holder.get()), 100);
      EXPECT_FALSE(list.hasMore(holder.get()));
      EXPECT_EQ(list.cursor(holder.get()), QStringLiteral("b49"));
    }
    if (list.dropsFutureTrades) {  // 50 trades all after the end date: none shown, paging goes on
      std::unique_ptr<QObject> holder(list.make());
      server.on("GET", path, page(QStringLiteral("f"), 50, "2030-01-01T00:00:00.000Z"));
      runTask(list.first(holder.get()));
      EXPECT_EQ(list.size(holder.get()), 0);
      // The more flag and the cursor come from what was received, not from what is shown: 50
      // received and 0 kept still means a full page. Judged by the kept rows, paging would stop
      // before reaching older trades.
      EXPECT_TRUE(list.hasMore(holder.get()));
      EXPECT_EQ(list.cursor(holder.get()), QStringLiteral("f49"));
      EXPECT_EQ(server.requestsTo("GET", path).back().queryValue(QStringLiteral("endDate")),
                QStringLiteral("2024-05-01T12:00:00.000Z"));
    }
    {  // a next page asked for while one is in flight sends nothing
      std::unique_ptr<QObject> holder(list.make());
      // The first page is full so that a next page is allowed; the second answer never arrives,
      // which holds that request open.
      server.onSequence("GET", path, {page(QStringLiteral("a"), 50), CannedResponse::stalled()});
      runTask(list.first(holder.get()));
      server.clearRequests();
      QCoro::Task<> inFlight = list.more(holder.get());
      // Makes sure the first request has reached the server, so the count of 1 below is that
      // request and not the second call's.
      ASSERT_TRUE(server.waitForRequests(1));
      runTask(list.more(holder.get()));
      // Gives a wrongly sent second request time to arrive before the count is read.
      QTest::qWait(20);
      EXPECT_EQ(server.count("GET", path), 1);
      holder.reset();  // stops the stalled request
      // Finished after the reset, since waiting earlier would hang on the stalled answer. The
      // coroutine has to end properly although its cubit is gone.
      runTask(std::move(inFlight));
    }
    server.clearRoutes();
    server.clearRequests();
  }
}

// Both feeds live in one state object, so a change made by one can drop the error of the other.
// The senate feed fails first, then a successful insider load must leave no senate error behind.
TEST_F(TradesHoldersTest, AFeedsChangeClearsTheOtherFeedsError) {
  RecentTradesCubit feeds;
  feeds.setClock(clock);
  server.on("GET", api("/analysis/congress/senate/recent"), CannedResponse::failure(500, QStringLiteral("X"), QStringLiteral("boom")));
  server.on("GET", api("/analysis/insiders/recent"), CannedResponse::envelope(rows(insiderRow, QStringLiteral("a"), 3)));
  // The insider rows carry a ticker, so if the load goes on to ask for candles, it gets an empty
  // answer here.
  server.on("GET", api("/market/candles/batch"), CannedResponse::envelope(Json::array()));
  runTask(feeds.loadSenateTrades(true));
  ASSERT_TRUE(feeds.state().senateError.has_value());
  EXPECT_FALSE(feeds.state().senateError->contains(QStringLiteral("boom")));  // the user's words, not the server's
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading recent senate trades: ")));
  EXPECT_FALSE(feeds.state().isLoadingSenate);
  runTask(feeds.loadInsiderTrades(true));
  EXPECT_FALSE(feeds.state().senateError.has_value());
  EXPECT_EQ(feeds.state().insiderTrades.size(), 3);
}

// Tickers are trimmed and upper-cased before they are compared, stored or sent. The state tells
// two cases apart: a null pointer means not loaded, an empty vector means loaded without candles.
TEST_F(TradesHoldersTest, CandlesAreAskedOncePerNormalizedTicker) {
  RecentTradesCubit feeds;
  // The answer names the ticker in lower case and leaves NONE out, so both the matching of answers
  // and the handling of omitted tickers are exercised.
  server.on("GET", api("/market/candles/batch"),
            CannedResponse::envelope(Json::array({{{"ticker", "aapl"}, {"candles", Json::array({candleJson(1), candleJson(2)})}}})));
  // Four inputs become two: " aapl " and "AAPL" are the same ticker, the blank one is dropped, and
  // NONE stays. The order of first appearance is kept in the request.
  runTask(feeds.loadCandles({QStringLiteral(" aapl "), QStringLiteral("AAPL"), QStringLiteral("  "), QStringLiteral("NONE")}));
  ASSERT_EQ(server.count("GET", api("/market/candles/batch")), 1);
  EXPECT_EQ(server.requests().back().queryValue(QStringLiteral("tickers")), QStringLiteral("AAPL,NONE"));
  ASSERT_NE(feeds.state().candlesFor(QStringLiteral("aapl")), nullptr);
  EXPECT_EQ(feeds.state().candlesFor(QStringLiteral("aapl"))->size(), 2u);
  ASSERT_NE(feeds.state().candlesFor(QStringLiteral("NONE")), nullptr);  // omitted: stored as []
  EXPECT_TRUE(feeds.state().candlesFor(QStringLiteral("NONE"))->empty());
  runTask(feeds.loadCandles({QStringLiteral("NONE"), QStringLiteral("AAPL")}));
  // The log has not been cleared since the first load, so 1 means that the second call sent
  // nothing, for the empty NONE as well as for AAPL.
  EXPECT_EQ(server.count("GET", api("/market/candles/batch")), 1);  // never asked again
  EXPECT_TRUE(feeds.loadingTickers().empty());
  // A ticker missing from the answer is no failure, so nothing is reported.
  EXPECT_TRUE(crash->messages.isEmpty());

  // The endpoint takes at most 30 tickers a request.
  server.clearRequests();
  QStringList many;
  // T0 to T44 make 45 tickers, which split into a full batch of 30 and a rest of 15.
  for (int i = 0; i < 45; ++i) many << QStringLiteral("T%1").arg(i);
  runTask(feeds.loadCandles(many));
  const auto batches = server.requestsTo("GET", api("/market/candles/batch"));
  ASSERT_EQ(batches.size(), 2);
  EXPECT_EQ(batches[0].queryValue(QStringLiteral("tickers")).split(QLatin1Char(',')).size(), 30);
  EXPECT_EQ(batches[1].queryValue(QStringLiteral("tickers")).split(QLatin1Char(',')).size(), 15);
  // T44 is the last ticker of the second batch. The canned answer never names it, so a non-null
  // result shows that the omitted tickers of later batches are stored too.
  EXPECT_NE(feeds.state().candlesFor(QStringLiteral("T44")), nullptr);
}

TEST_F(TradesHoldersTest, ACandleFailureIsReportedAndAHolderClosedMidRequestEmitsNothing) {
  {
    // A failed batch stores nothing, unlike an omitted ticker, and takes its tickers out of the
    // loading set. Left in that set, they would count as in flight and never be asked for again.
    RecentTradesCubit feeds;
    server.on("GET", api("/market/candles/batch"), CannedResponse::failure(500, QStringLiteral("X"), QStringLiteral("boom")));
    runTask(feeds.loadCandles({QStringLiteral("AAPL")}));
    EXPECT_EQ(feeds.state().candlesFor(QStringLiteral("AAPL")), nullptr);  // asked again with the next page
    EXPECT_FALSE(crash->messages.isEmpty());
    EXPECT_FALSE(logsContain(QStringLiteral("Error loading recent trade candles")));
    EXPECT_TRUE(feeds.loadingTickers().empty());
  }
  server.clearRequests();
  RecentTradesCubit feeds;
  server.on("GET", api("/market/candles/batch"), CannedResponse::stalled());
  int changes = 0;
  // Connected before the load starts, so a change emitted at any point of the load or of the
  // closing would be counted.
  QObject::connect(&feeds, &CubitBase::stateChanged, [&] { ++changes; });
  QCoro::Task<> load = feeds.loadCandles({QStringLiteral("MSFT")});
  // The coroutine runs up to its first suspension within the call, so the ticker is already marked
  // as loading here. The second ask below relies on that mark: "msft" normalizes to MSFT and is
  // skipped.
  EXPECT_EQ(feeds.loadingTickers().count(QStringLiteral("MSFT")), 1u);
  ASSERT_TRUE(server.waitForRequests(1));
  // Meanwhile a second ask for the same ticker sends nothing.
  runTask(feeds.loadCandles({QStringLiteral("msft")}));
  // Closing ends the stalled request, so it has to come before the task is run to its end.
  feeds.closeNow();
  runTask(std::move(load));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(feeds.loadingTickers().empty());
  EXPECT_EQ(server.count("GET", api("/market/candles/batch")), 1);
}

// `loadProfile` asks for the profile and then for the first page of trades, so a profile failure
// must stop the chain before the second request.
TEST_F(TradesHoldersTest, AnActorProfileLoadsThenItsTradesAndAFailedProfileAsksForNoTrades) {
  TradeActorProfileArguments senator;
  senator.actorType = TradeActorType::congress;
  // A space, a plus sign and a space: in a query a bare plus can be read as a space, so the name
  // comes back intact only when it is encoded properly.
  senator.actorName = QStringLiteral("Smith + Co");
  senator.chamber = CongressionalChamber::senate;
  senator.party = PoliticalParty::democrat;
  senator.state = QStringLiteral("TX");
  // The answer has no party, yet the trades request below carries one: it comes from the
  // arguments, not from the loaded profile.
  server.on("GET", api("/analysis/congress/profile"),
            CannedResponse::envelope({{"displayName", "Smith + Co"}, {"chamber", "SENATE"}, {"summary", {{"totalBuys", 3}}}}));
  server.on("GET", api("/analysis/congress/trades"), CannedResponse::envelope(rows(senateRow, QStringLiteral("s"), 2)));
  TradeActorProfileCubit cubit;
  runTask(cubit.loadProfile(senator));
  ASSERT_TRUE(cubit.state().profile.has_value());
  EXPECT_EQ(cubit.state().profile->summary.totalBuys, 3);
  EXPECT_EQ(cubit.state().congressTrades.size(), 2);
  // The actor type picks the endpoint and the list to fill; the other list stays empty.
  EXPECT_TRUE(cubit.state().insiderTrades.isEmpty());
  EXPECT_FALSE(cubit.state().isLoading);
  const RecordedRequest trades = server.requestsTo("GET", api("/analysis/congress/trades")).front();
  EXPECT_EQ(trades.queryValue(QStringLiteral("name")), QStringLiteral("Smith + Co"));
  EXPECT_EQ(trades.queryValue(QStringLiteral("chamber")), QStringLiteral("SENATE"));
  EXPECT_EQ(trades.queryValue(QStringLiteral("party")), QStringLiteral("DEMOCRAT"));
  EXPECT_TRUE(logsContain(QStringLiteral("Mixpanel track: Screen Open")));

  server.clearRequests();
  server.on("GET", api("/analysis/insiders/profile"), CannedResponse::failure(500, QStringLiteral("X"), QStringLiteral("boom")));
  TradeActorProfileCubit failing;
  // Default arguments stand for an insider without a name, which is sent as "Unknown".
  runTask(failing.loadProfile(TradeActorProfileArguments{}));
  EXPECT_EQ(server.requestsTo("GET", api("/analysis/insiders/profile")).front().queryValue(QStringLiteral("name")),
            QStringLiteral("Unknown"));
  EXPECT_EQ(server.count("GET", api("/analysis/insiders/trades")), 0);
  EXPECT_FALSE(failing.state().isLoading);
  EXPECT_FALSE(failing.state().profile.has_value());
  EXPECT_TRUE(failing.state().error.has_value());
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading actor profile: ")));
}

TEST_F(TradesHoldersTest, TheProfileOpenEventNamesTheActor) {
  struct Case {
    TradeActorType type;
    std::optional<CongressionalChamber> chamber;
    TradeActorProfileViewMode mode;
    const char *screen;
  };
  // The screen name starts with the chamber when there is one and with the actor type otherwise;
  // the view mode gives the second word. So congress without a chamber in profile mode gives
  // "Congress Profile".
  const std::vector<Case> cases = {
      {TradeActorType::congress, CongressionalChamber::senate, TradeActorProfileViewMode::profile, "Senate Profile"},
      {TradeActorType::insider, std::nullopt, TradeActorProfileViewMode::trades, "Insider Trades"},
      {TradeActorType::congress, std::nullopt, TradeActorProfileViewMode::profile, "Congress Profile"},
      {TradeActorType::congress, CongressionalChamber::house, TradeActorProfileViewMode::trades, "House Trades"},
  };
  for (const Case &c : cases) {
    TradeActorProfileArguments a;
    a.actorType = c.type;
    a.actorName = QStringLiteral("AT&T");
    a.chamber = c.chamber;
    a.viewMode = c.mode;
    const Json p = TradeActorProfileCubit::profileOpenProperties(a);
    EXPECT_EQ(p["screen"], c.screen);
    EXPECT_EQ(p["matomoName"], c.screen);
    EXPECT_EQ(p["matomoAction"], "AT&T");
    // An absent value leaves its key out altogether instead of sending null.
    EXPECT_EQ(p.contains("chamber"), c.chamber.has_value());
    EXPECT_FALSE(p.contains("party"));
    EXPECT_FALSE(p.contains("state"));
  }
  TradeActorProfileArguments full;
  full.actorType = TradeActorType::congress;
  full.chamber = CongressionalChamber::senate;
  full.party = PoliticalParty::republican;
  full.state = QStringLiteral("");
  std::vector<std::string> keys;
  const Json properties = TradeActorProfileCubit::profileOpenProperties(full);
  for (const auto &item : properties.items()) keys.push_back(item.key());
  // The comparison depends on order, so `Json` has to keep its keys as inserted. Sorted keys would
  // put actor_name before screen.
  EXPECT_EQ(keys, (std::vector<std::string>{"screen", "actor_name", "actor_type", "view_mode", "chamber", "party", "state",
                                            "matomoName", "matomoAction"}));
}

TEST_F(TradesHoldersTest, ShareholderHoldingsAndTheirTexts) {
  server.on("GET", api("/analysis/shareholders/holdings"),
            CannedResponse::envelope(Json::array({{{"id", "h1"}, {"ticker", "AAPL"}, {"shareholderName", "AT&T"},
                                                   {"shares", 1234567}, {"percentOfShares", 5},
                                                   {"reportDate", "2024-06-30T00:00:00.000Z"}}})));
  MajorShareholderProfileCubit cubit;
  runTask(cubit.loadHoldings(std::nullopt, QStringLiteral("AT&T")));
  // Copied from the log, so later requests cannot disturb it.
  const RecordedRequest r = server.requests().back();
  EXPECT_EQ(r.queryValue(QStringLiteral("name")), QStringLiteral("AT&T"));
  // An absent number leaves the parameter out; it is not sent empty.
  EXPECT_FALSE(r.query.contains(QStringLiteral("cik")));
  ASSERT_EQ(cubit.state().holdings.size(), 1);
  // The percentage gets two decimals even for a whole number, followed by the year of the report
  // date.
  EXPECT_EQ(shareholderStakeText(cubit.state().holdings.front()), QStringLiteral("5.00% \u00B7 2024"));
  EXPECT_EQ(shareholderAmountText(cubit.state().holdings.front()), QStringLiteral("1.23M"));

  struct Case {
    std::int64_t shares;
    const char *text;
  };
  // The unit is chosen before rounding: 999999999 is below a billion, so it is written in
  // millions, and 999.999999 rounds to "1000.00M". Below 1000 the number is written whole.
  for (const Case &c : {Case{1234567, "1.23M"}, Case{999999999, "1000.00M"}, Case{1500, "1.50K"}, Case{999, "999"},
                        Case{2500000000, "2.50B"}})
    EXPECT_EQ(shareholderSharesText(c.shares), QString::fromLatin1(c.text)) << c.shares;

  server.on("GET", api("/analysis/shareholders/holdings"), CannedResponse::failure(500, QStringLiteral("X"), QStringLiteral("boom")));
  // The same cubit, now failing after a successful load. The number is text, so its leading zeros
  // must reach the server.
  runTask(cubit.loadHoldings(QStringLiteral("0001"), QStringLiteral("AT&T")));
  EXPECT_EQ(server.requests().back().queryValue(QStringLiteral("cik")), QStringLiteral("0001"));
  EXPECT_TRUE(cubit.state().error.has_value());
  EXPECT_FALSE(cubit.state().isLoading);
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading major shareholder holdings: ")));
}

}  // namespace
}  // namespace tarvolo::testing
