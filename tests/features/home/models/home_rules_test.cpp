#include "features/home/blocs/home_cubit.h"
#include "features/home/models/home_rules.h"
#include "support/company_data_fixture.h"
#include "services/market/market_service.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

using namespace home;

TEST(HomeRules, RowsKeepTheFirstOfEachTicker) {
  const Json raw = Json::array({{{"ticker", "aapl"}, {"price", 1}}, {{"symbol", "AAPL"}}, {{"ticker", "  "}}, 5, {{"symbol", "MSFT"}}});
  const MarketRows rows = sanitizeRows(MarketRow::listFromJson(JsonView::of(raw)));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].price, 1.0);
  EXPECT_EQ(rows[1].ticker, "MSFT");
  EXPECT_TRUE(sanitizeRows(MarketRow::listFromJson(JsonView::of(Json::object()))).isEmpty());
}

TEST(HomeRules, Numbers) {
  struct Case {
    Json value;
    std::optional<double> expected;
  };
  const Case cases[] = {{Json(3), 3.0}, {Json("$1,234.5"), 1234.5}, {Json("-"), std::nullopt}, {Json("n/a"), std::nullopt},
                        {Json(nullptr), std::nullopt}, {Json("+2.5%"), 2.5}};
  for (const Case &c : cases) EXPECT_EQ(toNumber(c.value), c.expected) << c.value.dump();
}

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
  EXPECT_EQ(rows[2], (TreemapNode{"Cee", 12.5, QString("Tech"), std::nullopt, 0.5}));
  EXPECT_EQ(rows[3].subgroup, "Oil");
  EXPECT_EQ(rows[3].group, "Energy");
}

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

TEST(HomeRules, CardTexts) {
  EXPECT_EQ(volumeText(2500000), QStringLiteral("2.5M"));
  EXPECT_EQ(ratioText(3.14159), QStringLiteral("3.1x"));
  EXPECT_EQ(changeText(0.0), QStringLiteral("0.00%"));
  EXPECT_EQ(changeText(-1.234), QStringLiteral("-1.23%"));
  EXPECT_EQ(changeText(2.0), QStringLiteral("+2.00%"));
  EXPECT_EQ(rsiText(MarketRow{}), QStringLiteral("N/A"));
  EXPECT_EQ(rsiText(MarketRow::fromJson(Json{{"RSI", "72.04"}})), QStringLiteral("72.0"));
}

class HomeCubitTest : public CompanyDataTest {};

TEST_F(HomeCubitTest, ScopeCachesKeepAnswersNotFailures) {
  Json movers{{"gainers", Json::array({{{"ticker", "US1"}}})}, {"losers", Json::array()}, {"mostActive", Json::array()}};
  Json global{{"gainers", Json::array({{{"ticker", "GL1"}}})}, {"losers", Json::array()}, {"mostActive", Json::array()}};
  int globalCalls = 0;
  server.onRequest("GET", api("/market/movers"), [&](const RecordedRequest &r) {
    if (r.queryValue(QStringLiteral("marketScope")) == QLatin1String("global")) {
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
  EXPECT_EQ(cubit.state().dataGainers.first().ticker, "US1");
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.count("GET", api("/market/movers")), before);
  // Show more switches 5 -> 15 -> 5.
  cubit.handleEvent(ToggleShowMoreEvent{QStringLiteral("movingAverages50")});
  EXPECT_EQ(cubit.state().maxToShow(QStringLiteral("movingAverages50")), 15);
  cubit.handleEvent(ToggleShowMoreEvent{QStringLiteral("movingAverages50")});
  EXPECT_EQ(cubit.state().maxToShow(QStringLiteral("movingAverages50")), 5);
}

}  // namespace
}  // namespace tarvolo::testing
