/*
 * Checks the home screen from the bottom up: first the pure rules that clean rows, read numbers,
 * compute averages and returns and format texts, then HomeCubit and the sparkline service against
 * a local HTTP server. The rules are tested through tables of input and expected output. The cubit
 * and the service take their clock, and the cubit also its delay, from outside, so cache ages and
 * loading stages can be tested without waiting for them. Requests still travel in real time, hence
 * the short spins before a request count is compared.
 */
#include "features/home/blocs/home_cubit.h"
#include "features/home/models/home_rules.h"
#include "features/home/services/list_tile_graph_service.h"
#include "support/company_data_fixture.h"
#include "services/market/market_service.h"
#include "support/async_test.h"

#include "environment/environment.h"
#include "utils/async/async.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <map>

namespace tarvolo::testing {
namespace {

using namespace home;

// Five entries leave two rows: "aapl" and "AAPL" are the same ticker once upper-cased, so the
// first with its price of 1 stays, while the blank ticker and the bare 5 drop out. The ticker may
// come under "ticker" or "symbol".
TEST(HomeRules, RowsKeepTheFirstOfEachTicker) {
  const Json raw = Json::array({{{"ticker", "aapl"}, {"price", 1}}, {{"symbol", "AAPL"}}, {{"ticker", "  "}}, 5, {{"symbol", "MSFT"}}});
  const MarketRows rows = sanitizeRows(MarketRow::listFromJson(JsonView::of(raw)));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].price, 1.0);
  EXPECT_EQ(rows[1].ticker, "MSFT");
  // An object where an array is expected yields no rows and no error.
  EXPECT_TRUE(sanitizeRows(MarketRow::listFromJson(JsonView::of(Json::object()))).isEmpty());
}

// Currency signs, thousands separators, a plus and a percent sign are stripped, and "+2.5%" reads
// as 2.5, not 0.025. Placeholders such as "-" and "n/a" give no value, which keeps them apart from
// a real zero.
TEST(HomeRules, Numbers) {
  struct Case {
    Json value;
    std::optional<double> expected;
  };
  const Case cases[] = {{Json(3), 3.0}, {Json("$1,234.5"), 1234.5}, {Json("-"), std::nullopt}, {Json("n/a"), std::nullopt},
                        {Json(nullptr), std::nullopt}, {Json("+2.5%"), 2.5}};
  for (const Case &c : cases) EXPECT_EQ(toNumber(c.value), c.expected) << c.value.dump();
}

// The percentage comes from price and average: A gives (110 - 100) / 100 = 10% and D gives 20%.
// D's unreadable "sma50" falls back to "ma50", but C's zero does not; with 95 it would have
// counted as 5.3% above. B, at -10%, is the one row below.
TEST(HomeRules, MovingAverageRowsAreRecomputed) {
  const Json raw = Json::array({{{"ticker", "A"}, {"price", 110}, {"sma50", 100}},
                                {{"ticker", "B"}, {"price", 90}, {"sma50", 100}},
                                {{"ticker", "C"}, {"price", 100}, {"sma50", 0}, {"ma50", 95}},
                                {{"ticker", "D"}, {"price", 120}, {"sma50", "n/a"}, {"ma50", 100}}});
  const std::vector<MarketRow> read = MarketRow::listFromJson(JsonView::of(raw));
  const MarketRows rows = nearMovingAverageRows(read, MaSide::above, 50);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].ticker, "D");  // farthest first
  EXPECT_DOUBLE_EQ(rows[1].percentFromMA50.value_or(0), 10);
  EXPECT_DOUBLE_EQ(rows[1].percentFromMA.value_or(0), 10);
  EXPECT_EQ(nearMovingAverageRows(read, MaSide::below, 50).size(), 1);
}

// A company without a positive value still needs an area in the treemap, so both 0 and -3 become
// 1000000. Numbers sent as strings are read like plain ones.
TEST(HomeRules, SectorsFlattenWithPositiveValues) {
  const Json sectors = Json::array(
      {Json{{"name", "Tech"}, {"companies", Json::array({{{"ticker", "A"}, {"value", 0}}, {{"ticker", "B"}, {"value", -3}},
                                                          {{"ticker", "C"}, {"name", "Cee"}, {"value", "12.5"}, {"secondary_value", "0.5"}}})}},
       Json{{"name", "Energy"}, {"industries", Json::array({{{"name", "Oil"}, {"companies", Json::array({{{"ticker", "X"}, {"value", 2}}})}}})}}});
  const std::vector<SectorPerformance> read = SectorPerformance::listFromJson(sectors);
  const QList<TreemapNode> rows = flattenSectors(QList<SectorPerformance>(read.begin(), read.end()));
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].value, 1000000);
  EXPECT_EQ(rows[1].value, 1000000);
  // A company directly under a sector has no subgroup; one listed within an industry gets that
  // industry's name as its subgroup.
  EXPECT_EQ(rows[2], (TreemapNode{"Cee", 12.5, QString("Tech"), std::nullopt, 0.5}));
  EXPECT_EQ(rows[3].subgroup, "Oil");
  EXPECT_EQ(rows[3].group, "Energy");
}

// The cases sit a minute either side of the bell in both halves of the year. New York is five
// hours behind UTC in January, so 9:30 is 14:30 UTC; in July it is four, so the open is 13:30 and
// the close 20:00. The last case is a Saturday in mid-session.
TEST(HomeRules, MarketHoursInNewYork) {
  struct Case {
    QDateTime utc;
    bool open;
  };
  const auto at = [](int month, int day, int h, int m) { return QDateTime(QDate(2026, month, day), QTime(h, m), Qt::UTC); };
  const Case cases[] = {{at(1, 14, 14, 29), false}, {at(1, 14, 14, 31), true}, {at(7, 15, 13, 31), true},
                        {at(7, 15, 20, 1), false},  {at(1, 17, 16, 0), false}};
  for (const Case &c : cases) EXPECT_EQ(isMarketHours(c.utc), c.open) << c.utc.toString().toStdString();
}

// Both limits are inclusive: 359 seconds is fresh and 360 is stale while the market is open. The
// last case has the same six minutes on a Saturday and stays fresh, which shows that the limit
// depends on the time of asking.
TEST(HomeRules, SparklinesGoStaleAfterSixMinutesOpenAndTwoHoursClosed) {
  const QDateTime open(QDate(2026, 7, 15), QTime(15, 0), Qt::UTC);    // 11:00 in New York, a Wednesday
  const QDateTime closed(QDate(2026, 7, 18), QTime(15, 0), Qt::UTC);  // a Saturday
  struct Case {
    QDateTime now;
    int secondsAgo;
    bool stale;
  };
  const Case cases[] = {{open, 5 * 60 + 59, false}, {open, 6 * 60, true},           {closed, 2 * 3600 - 1, false},
                        {closed, 2 * 3600, true},   {closed, 6 * 60, false}};
  for (const Case &c : cases) EXPECT_EQ(isStale(c.now.addSecs(-c.secondsAgo), c.now), c.stale) << c.secondsAgo;
}

// The tone gives the direction: 1 good, -1 bad, 0 neutral. A high RSI is bad and a low one good,
// and the alpha grows with how extreme it is: 28 gets 0.4 and 12 gets 1.0. The distance from a
// moving average is printed without its sign, so -7.456 reads "7.46%" and the tone alone tells
// which side it is on.
TEST(HomeRules, RowMetricsTextAndTone) {
  struct Case {
    Json row;
    const char *section;
    int tab;
    const char *value;
    int tone;
    double alpha;
  };
  const Case cases[] = {
      {{{"rsi", 72}}, "overboughtOversold", 1, "72.00", -1, 0.4},
      {{{"rsi", 28}}, "overboughtOversold", 0, "28.00", 1, 0.4},
      {{{"rsi", 12}}, "overboughtOversold", 0, "12.00", 1, 1.0},
      {Json::object(), "overboughtOversold", 0, "N/A", 0, 1.0},
      {{{"changePercent", 0}}, "gainersLosers", 0, "0.00%", 0, 1.0},
      {{{"changePercent", -1.234}}, "gainersLosers", 1, "-1.23%", -1, 1.0},
      {{{"changePercent", "2"}}, "gainersLosers", 0, "+2.00%", 1, 1.0},
      {{{"volumeRatio", 3.14159}}, "volumes", 0, "3.1x", 1, 1.0},
      {{{"volume", 2500000}}, "volumes", 1, "2.5M", 0, 1.0},
      {{{"percentFromMA200", -7.456}}, "movingAverages200", 1, "7.46%", -1, 1.0},
  };
  for (const Case &c : cases) {
    const RowMetric m = rowMetric(MarketRow::fromJson(c.row), QString::fromLatin1(c.section), c.tab);
    EXPECT_EQ(m.value, QString::fromUtf8(c.value)) << c.row.dump();
    EXPECT_EQ(m.tone, c.tone) << c.row.dump();
    // For a neutral row the alpha is left unchecked; the 1.0 in those cases is filler.
    if (c.tone != 0) {
      EXPECT_DOUBLE_EQ(m.alpha, c.alpha) << c.row.dump();
    }
  }
}

// The value d days ago is 140 - d, so the start of a 7-day period is 133 and the return 7 / 133,
// or 5.26%; over 30 days it is 30 / 110, or 27.27%.
TEST(HomeRules, PeriodReturns) {
  const QDateTime now(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
  QList<DatedValue> forty;
  // Counts down so that the list runs from the oldest value to today's.
  for (int d = 40; d >= 0; --d) forty.append({now.addDays(-d), 100.0 + (40 - d)});
  EXPECT_NEAR(*periodReturn(forty, 7, now), (140.0 - 133.0) / 133.0 * 100, 1e-9);
  EXPECT_NEAR(*periodReturn(forty, 30, now), (140.0 - 110.0) / 110.0 * 100, 1e-9);
  EXPECT_FALSE(periodReturn(forty, 365, now));  // "1 Year" reads "N/A" after 40 days
  // A last value of zero counts as missing data and gives no result, where plain arithmetic would
  // report a loss of 100%.
  QList<DatedValue> zeroLast = forty;
  zeroLast.last().value = 0;
  EXPECT_FALSE(periodReturn(zeroLast, 7, now));
  EXPECT_FALSE(periodReturn({}, 7, now));
}

TEST(HomeRules, CardTexts) {
  EXPECT_EQ(volumeText(2500000), QStringLiteral("2.5M"));
  EXPECT_EQ(ratioText(3.14159), QStringLiteral("3.1x"));
  EXPECT_EQ(changeText(0.0), QStringLiteral("0.00%"));
  EXPECT_EQ(changeText(-1.234), QStringLiteral("-1.23%"));
  EXPECT_EQ(changeText(2.0), QStringLiteral("+2.00%"));
  EXPECT_EQ(rsiText(MarketRow{}), QStringLiteral("N/A"));
  // This text has one decimal, while the row metric above prints two. The upper-case key and the
  // value sent as a string are both accepted.
  EXPECT_EQ(rsiText(MarketRow::fromJson(Json{{"RSI", "72.04"}})), QStringLiteral("72.0"));
}

class HomeCubitTest : public CompanyDataTest {};

// Switches between two scopes whose rows carry different tickers, so the state shows which answer
// it holds. The clock stands still until the cache's age matters.
TEST_F(HomeCubitTest, ScopeCachesKeepAnswersNotFailures) {
  Json movers{{"gainers", Json::array({{{"ticker", "US1"}}})}, {"losers", Json::array()}, {"mostActive", Json::array()}};
  Json global{{"gainers", Json::array({{{"ticker", "GL1"}}})}, {"losers", Json::array()}, {"mostActive", Json::array()}};
  int globalCalls = 0;
  server.onRequest("GET", api("/market/movers"), [&](const RecordedRequest &r) {
    if (r.queryValue(QStringLiteral("marketScope")) == QLatin1String("global")) {
      // Just the first global request fails; a second one can therefore come only from the cubit
      // asking again.
      if (++globalCalls == 1) return CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no"));
      return CannedResponse::envelope(global);
    }
    return CannedResponse::envelope(movers);
  });
  server.on("GET", api("/market/indicators"), CannedResponse::envelope(Json::object()));
  auto clock = std::make_shared<std::chrono::system_clock::time_point>(std::chrono::hours(1000));
  HomeCubit cubit({}, [clock] { return *clock; });
  cubit.handleEvent(UpdateSelectedMarketScopeEvent{QStringLiteral("global")});
  ASSERT_TRUE(spinUntil([&] { return globalCalls == 1; }));
  // The counter rises when the server gets the request, before the cubit has the answer. This
  // pause lets the failure arrive, so the empty list is really its result.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(cubit.state().dataGainers.isEmpty());
  cubit.handleEvent(UpdateSelectedMarketScopeEvent{QStringLiteral("us")});
  ASSERT_TRUE(spinUntil([&] { return !cubit.state().dataGainers.isEmpty(); }));
  EXPECT_EQ(cubit.state().dataGainers.first().ticker, "US1");
  // The failed global read was not kept: the next switch asks again.
  cubit.handleEvent(UpdateSelectedMarketScopeEvent{QStringLiteral(" Global ")});
  ASSERT_TRUE(spinUntil([&] { return !cubit.state().dataGainers.isEmpty() &&
                                     cubit.state().dataGainers.first().ticker == "GL1"; }));
  EXPECT_EQ(globalCalls, 2);
  // Back to US within ten minutes: from the cache, no request.
  const int before = server.count("GET", api("/market/movers"));
  *clock += std::chrono::seconds(599);
  cubit.handleEvent(UpdateSelectedMarketScopeEvent{QStringLiteral("us")});
  // Checked without spinning: a cached scope fills the state within handleEvent itself.
  EXPECT_EQ(cubit.state().dataGainers.first().ticker, "US1");
  // Gives a request that should not have been sent the time to reach the server and be counted.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.count("GET", api("/market/movers")), before);
  // Show more switches 5 -> 15 -> 5.
  cubit.handleEvent(ToggleShowMoreEvent{QStringLiteral("movingAverages50")});
  EXPECT_EQ(cubit.state().maxToShow(QStringLiteral("movingAverages50")), 15);
  cubit.handleEvent(ToggleShowMoreEvent{QStringLiteral("movingAverages50")});
  EXPECT_EQ(cubit.state().maxToShow(QStringLiteral("movingAverages50")), 5);
}

// The stages run on a virtual clock: each delay first lets the requests of
// its stage reach the server (a short real wait), then moves the clock.
TEST_F(HomeCubitTest, TheLoadIsStagedOnTheSelectedScope) {
  // Virtual milliseconds since the load began. The delay holds its own reference to the value and
  // advances it after each stage's wait.
  auto now = std::make_shared<int>(0);
  std::map<QString, int> firstSeen;  // path -> virtual ms of its first request
  QStringList scopes;
  server.onRequest("GET", api("/market/movers"), [&](const RecordedRequest &r) {
    scopes.append(r.queryValue(QStringLiteral("marketScope")));
    return CannedResponse::envelope(Json{{"gainers", Json::array({{{"ticker", "GL1"}}})}});
  });
  // An empty answer is a success without candles, which leads to the log line checked at the end.
  server.on("GET", api("/market/SPY/candles"), CannedResponse::envelope(Json::array()));
  // Every other read fails (404).
  QObject::connect(&server, &HttpTestServer::requestReceived, [&] { firstSeen.emplace(server.requests().last().path, *now); });
  // The reporter below writes into this local list by reference, so it has to be removed before
  // the test ends.
  QList<std::pair<QString, Json>> events;
  Environment::instance().setEventReporter([&](const QString &name, const Json &p) { events.append({name, p}); });
  // Each stage's wait takes 150 ms of real time before the virtual clock
  // moves on: room for a stage's requests (and the switch's) to reach the
  // server at the virtual time they were sent, also in a slow sanitizer build.
  HomeCubit::Delay delay = [now](std::chrono::milliseconds wait) -> QCoro::Task<> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(150));
    *now += int(wait.count());
  };
  HomeCubit cubit({}, {}, delay);
  bool done = false;
  fireAndForget([&]() -> QCoro::Task<> {
    co_await cubit.loadData();
    done = true;
  }());
  // loadData has already run up to its first wait here, so the loading flag and the "Screen Open"
  // event are in place without spinning.
  EXPECT_TRUE(cubit.state().isLoading);
  ASSERT_FALSE(events.isEmpty());
  EXPECT_EQ(events.first().first, QStringLiteral("Screen Open"));
  EXPECT_EQ(events.first().second.value("screen", std::string()), "Home");
  // "Global" chosen between the second and the third stage.
  ASSERT_TRUE(spinUntil([&] { return *now >= 50; }));
  // The movers and indicators have not been asked for yet at 50 ms, so the switch sends their
  // first requests, and these carry the new scope.
  cubit.handleEvent(UpdateSelectedMarketScopeEvent{QStringLiteral("global")});
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_FALSE(cubit.state().isLoading);  // at 550 ms, with answers missing
  // Requests of the last stage may still be on their way when loadData returns.
  spinFor(std::chrono::milliseconds(100));
  // The stages start at 0, 50, 250 and 550 virtual ms. The times must match exactly, because the
  // virtual clock does not move while a stage's requests are travelling.
  const std::pair<const char *, int> expected[] = {
      {"/market/indices", 0},     {"/market/SPY/candles", 0},  {"/users/profile", 50}, {"/market/QQQ/candles", 50},
      {"/market/IWM/candles", 50}, {"/portfolio", 50},         {"/market/sectors", 250}, {"/market/breadth", 550},
      // Asked at once by the switch; their stages find the answers fresh.
      {"/market/movers", 50},      {"/market/indicators", 50}};
  for (const auto &[path, at] : expected) {
    // The lookup is asserted first, since at() throws for a path that was not requested.
    ASSERT_TRUE(firstSeen.count(api(QString::fromLatin1(path)))) << path;
    EXPECT_EQ(firstSeen.at(api(QString::fromLatin1(path))), at) << path;
  }
  // Only the selected scope is asked (the stage asks again when the
  // switch's answer has not come yet: a slow build).
  ASSERT_FALSE(scopes.isEmpty());
  EXPECT_EQ(scopes.count(QStringLiteral("global")), scopes.size());
  EXPECT_EQ(cubit.state().dataGainers.first().ticker, "GL1");
  EXPECT_TRUE(logsContain(QStringLiteral("HomeCubitV2: No candles received for SPY")));
  // Environment is shared by the whole process, so a reporter left behind would be called by later
  // tests with a reference to a dead list.
  Environment::instance().setEventReporter({});
}

// A failed read shows in its section (not as an empty list) until Retry
// brings the answer; the other sections keep theirs.
TEST_F(HomeCubitTest, FailedReadsAreKeptPerSectionUntilRetried) {
  // Three reads fail once and then succeed, each in its own way: the movers with a 400, the
  // candles with a 403, and the sectors with a 200 whose body is no JSON.
  int moverCalls = 0, sectorCalls = 0, candleCalls = 0;
  server.onRequest("GET", api("/market/movers"), [&](const RecordedRequest &) {
    if (++moverCalls == 1) return CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no"));
    return CannedResponse::envelope(Json{{"gainers", Json::array({{{"ticker", "G1"}}})}});
  });
  server.onRequest("GET", api("/market/sectors"), [&](const RecordedRequest &) {
    if (++sectorCalls == 1) return CannedResponse::text(200, "not json");
    return CannedResponse::envelope(Json::array({{{"name", "Tech"}, {"companies", Json::array({{{"ticker", "A"}, {"value", 5}}})}}}));
  });
  server.onRequest("GET", api("/market/QQQ/candles"), [&](const RecordedRequest &) {
    if (++candleCalls == 1) return CannedResponse::failure(403, QStringLiteral("X"), QStringLiteral("x"));
    Candle candle;
    candle.id = candle.ticker = QStringLiteral("QQQ");
    candle.date = candle.createdAt = candle.updatedAt = DateTime::utc(2026, 12, 17);
    candle.close = 600;
    return CannedResponse::envelope(Json::array({candle.toJson()}));
  });
  for (const char *fund : {"SPY", "IWM"})
    server.on("GET", api(QStringLiteral("/market/%1/candles").arg(QLatin1String(fund))), CannedResponse::envelope(Json::array()));
  server.on("GET", api("/market/indicators"),
            CannedResponse::envelope(Json{{"oversold", Json::array({{{"ticker", "O1"}, {"rsi", 20}}})}}));
  // The delay returns at once, so the stages follow each other without a pause.
  HomeCubit cubit({}, {}, [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  runTask(cubit.loadData());
  // Waits for the three failures and for the indicators as well, so that a read which worked is
  // known to be in before the failures are compared.
  ASSERT_TRUE(spinUntil([&] {
    const HomeStateV2 &s = cubit.state();
    return s.failures.contains(QStringLiteral("movers")) && s.failures.contains(QStringLiteral("sectors")) &&
           s.failures.contains(QStringLiteral("QQQ")) && !s.dataOversold.isEmpty();
  }));
  const HomeStateV2 &s = cubit.state();
  EXPECT_EQ(s.failureOf(QStringLiteral("movers")), QStringLiteral("Could not load the market movers. Please try again."));
  EXPECT_FALSE(s.failures.contains(QStringLiteral("indicators")));
  // SPY was answered with an empty list, which counts as an answer and not as a failure.
  EXPECT_FALSE(s.failures.contains(QStringLiteral("SPY")));
  cubit.retry(QStringLiteral("indicators"));  // not failed: nothing is asked
  for (const QString &read : {QStringLiteral("movers"), QStringLiteral("sectors"), QStringLiteral("QQQ")}) cubit.retry(read);
  // Each retry has to clear its failure and also bring its data; checking the failures alone would
  // pass if a retry merely removed the message.
  ASSERT_TRUE(spinUntil([&] { return cubit.state().failures.isEmpty() && !cubit.state().aggregateData.isEmpty() &&
                                     !cubit.state().candlesQQQ.isEmpty() && !cubit.state().dataGainers.isEmpty(); }))
      << cubit.state().failures.keys().join(QLatin1Char(',')).toStdString() << " " << cubit.state().aggregateData.size() << " "
      << cubit.state().candlesQQQ.size() << " " << cubit.state().dataGainers.size();
  // One request in total shows that retry ignored a section that had not failed, and that retrying
  // the others did not reload this one.
  EXPECT_EQ(server.count("GET", api("/market/indicators")), 1);
  // The answer after the failure is kept: back and forth costs no request.
  cubit.handleEvent(UpdateSelectedMarketScopeEvent{QStringLiteral("global")});
  EXPECT_TRUE(cubit.state().dataGainers.isEmpty());  // no US row under "Global"
  // The movers were called once for the failure and once for the retry, so the global scope makes
  // the third call. Returning to "us" must not make a fourth.
  ASSERT_TRUE(spinUntil([&] { return moverCalls == 3; }));
  cubit.handleEvent(UpdateSelectedMarketScopeEvent{QStringLiteral("us")});
  EXPECT_EQ(cubit.state().dataGainers.first().ticker, "G1");
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(moverCalls, 3);
}

// 75 rows over 40 tickers cost 40 requests; a stale ticker is asked again on
// the timer's tick, a fresh one is not; a failed first load is the tile's failure.
TEST_F(HomeCubitTest, SparklinesShareOneRequestATickerAndRefreshWhenStale) {
  Candle candle;
  candle.id = candle.ticker = QStringLiteral("T");
  candle.date = candle.createdAt = candle.updatedAt = DateTime::utc(2026, 7, 14);
  candle.close = 10;
  // One handler serves the candles of every ticker, and the ticker in the path decides between an
  // answer and a failure.
  server.onRequest("GET", api("/market/*"), [&](const RecordedRequest &r) {
    if (r.path.contains(QStringLiteral("/FAIL/"))) return CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no"));
    return CannedResponse::envelope(Json::array({candle.toJson()}));
  });
  // 11:00 on a Wednesday in New York: the market is open, so the six-minute limit applies.
  auto now = std::make_shared<QDateTime>(QDate(2026, 7, 15), QTime(15, 0), Qt::UTC);
  ListTileGraphService tiles({}, nullptr, [now] { return *now; });
  // Rows 40 to 74 repeat T0 to T34. Nothing has been answered yet at that point, so these 35
  // repeats must join requests that are still under way and cannot rely on stored points.
  for (int row = 0; row < 75; ++row) tiles.pointsFor(QStringLiteral("T%1").arg(row % 40));
  ASSERT_TRUE(spinUntil([&] { return tiles.pointsFor(QStringLiteral("T39")).has_value() && tiles.pointsFor(QStringLiteral("T0")); }));
  // Lets late duplicates arrive, so that 40 is the final count and not one taken too early.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.requests().size(), 40);
  EXPECT_EQ(tiles.pointsFor(QStringLiteral("T0"))->size(), 1u);

  *now = now->addSecs(5 * 60 + 59);
  // Stands in for the timer's tick. At 359 seconds nothing is stale; one second more makes all 40
  // tickers stale together, which brings the total to 80.
  tiles.refreshStale();
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.requests().size(), 40);
  *now = now->addSecs(1);
  tiles.refreshStale();
  ASSERT_TRUE(server.waitForRequests(80));

  // Asking for points also starts the load. No value means it is still running, while a finished
  // but failed load gives an empty list, so a caller needs failed() to tell why there is nothing
  // to draw.
  EXPECT_FALSE(tiles.pointsFor(QStringLiteral("FAIL")).has_value());  // loading
  ASSERT_TRUE(spinUntil([&] { return tiles.failed(QStringLiteral("FAIL")); }));
  EXPECT_TRUE(tiles.pointsFor(QStringLiteral("FAIL"))->empty());
  EXPECT_EQ(ListTileGraphService::kFailureText, QStringLiteral("Failed to load chart data"));
  EXPECT_EQ(ListTileGraphService::kFailureCode, QStringLiteral("CANDLE_FETCH_ERROR"));
}

}  // namespace
}  // namespace tarvolo::testing
