/*
 * Exercises the cached strategy filter options, kept in preferences as one entry for the whole
 * map, with its write time beside it, and one entry per strategy. A read is answered from a fresh
 * entry and otherwise from the backend, whose answer is then stored; if the backend fails, a stale
 * map still serves. A save refreshes the strategy's own entry and drops the map. The clock is a
 * fixture field, so tests age entries by moving it or by choosing the write time. The last test
 * reads the same route through TradingService.
 */
#include "support/backend_fixture.h"
#include "services/trading/strategy_filter_options_cache.h"
#include "strategies/search/strategy_service.h"
#include "services/trading/trading_service.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

constexpr std::int64_t kCacheNow = 1'717'425'000'000;  // 2024-06-03, milliseconds
// In milliseconds like the clock and the stored write times: 24 * kHour is 86'400'000.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

// One filter as the backend sends it. Tests give each source its own minNetCredit, so the number
// that comes back tells which copy answered.
Json filterOptionJson(const QString &type, double minNetCredit) {
  StrategyFilterOption f = StrategyFilterOption::searchDefaults(type);
  f.id = QStringLiteral("sf-") + type;
  f.minNetCredit = minNetCredit;
  Json json = f.toJson();
  // The map is keyed by this member; a test further down erases it to make the load fail.
  json["strategyType"] = type.toStdString();
  json["userId"] = "u-1";
  json["enabled"] = true;
  return json;
}

class FilterOptionCacheTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
    // The lambda reads the fixture's clock at each call, so adding hours to now ages whatever the
    // service has stored.
    service = std::make_unique<StrategyFilterOptionsCache>(ApiClient::instance(), *prefs, [this] { return now; });
  }

  // Writes the entry past the service, as an earlier run would have left it. Without writtenAt an
  // existing time entry stays as it is, so a caller that needs it gone has to remove it first.
  void storeAll(const Json &map, std::optional<std::int64_t> writtenAt) {
    prefs->setString(StrategyFilterOptionsCache::kAllKey, QString::fromStdString(map.dump()));
    if (writtenAt) prefs->setInt(StrategyFilterOptionsCache::kAllTimeKey, *writtenAt);
  }

  static Json storedMap(double shortPutCredit) {
    Json map = Json::object();
    map["SHORT_PUT"] = filterOptionJson(QStringLiteral("SHORT_PUT"), shortPutCredit);
    return map;
  }

  std::int64_t now = kCacheNow;
  std::unique_ptr<StrategyFilterOptionsCache> service;
  const QString allPath = api(QStringLiteral("/trading/strategy-filters"));
};

// Freshness of the all-strategies entry: used below 24 hours, reloaded from
// 24 hours on and when its time is missing.
TEST_F(FilterOptionCacheTest, AllEntryIsFreshForLessThanADay) {
  struct Case {
    const char *name;
    // nullopt stands for a map stored without its time.
    std::optional<std::int64_t> age;
    bool requests;
  } cases[] = {
      {"23 h 59 min", 23 * kHour + 59 * kMinute, false},
      {"24 h", 24 * kHour, true},
      {"no time entry", std::nullopt, true},
  };
  // The backend says 42 and the stored map 7, so the value shows where the answer came from.
  server.on("GET", allPath, CannedResponse::envelope(Json::array({filterOptionJson(QStringLiteral("SHORT_PUT"), 42)})));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    // The "24 h" row ends with a time entry equal to now. Left in place, it would make the map of
    // the "no time entry" row look fresh.
    prefs->remove(StrategyFilterOptionsCache::kAllTimeKey);
    // At 23 h 59 min one minute is left and the stored 7 is used; at exactly 24 h the limit is
    // reached and the backend is asked.
    storeAll(storedMap(7), c.age ? std::optional<std::int64_t>(now - *c.age) : std::nullopt);
    const StrategyFilterOptionsMap map = runTask(service->getAllFilterOptions());
    EXPECT_EQ(server.count("GET", allPath), c.requests ? 1 : 0);
    ASSERT_EQ(map.count(QStringLiteral("SHORT_PUT")), 1u);
    EXPECT_EQ(map.at(QStringLiteral("SHORT_PUT")).minNetCredit, c.requests ? 42 : 7);
    if (c.requests) {
      // The reload is stamped with the current clock, so the second read of this round finds a
      // fresh entry and the request count stays at 1.
      EXPECT_EQ(prefs->getInt(StrategyFilterOptionsCache::kAllTimeKey), now);
      EXPECT_EQ(runTask(service->getAllFilterOptions()).at(QStringLiteral("SHORT_PUT")).minNetCredit, 42);  // stored again
      EXPECT_EQ(server.count("GET", allPath), 1);
    }
  }
}

TEST_F(FilterOptionCacheTest, LaterElementOfTheSameTypeWins) {
  server.on("GET", allPath,
            CannedResponse::envelope(Json::array({filterOptionJson(QStringLiteral("SHORT_PUT"), 1),
                                                  filterOptionJson(QStringLiteral("LONG_CALL"), 2),
                                                  filterOptionJson(QStringLiteral("SHORT_PUT"), 3)})));
  const StrategyFilterOptionsMap map = runTask(service->getAllFilterOptions());
  // Three elements make two entries: the second SHORT_PUT, with 3, replaces the first, with 1.
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(QStringLiteral("SHORT_PUT")).minNetCredit, 3);
}

// A failing backend falls back to the stored copy whatever its age, and
// without one the failure reaches the caller.
TEST_F(FilterOptionCacheTest, BackendFailureFallsBackToAStaleEntry) {
  server.on("GET", allPath, CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  // Three times the permitted age, so the backend is asked first and the stored 9 is used only
  // once that has failed.
  storeAll(storedMap(9), now - 72 * kHour);
  const StrategyFilterOptionsMap map = runTask(service->getAllFilterOptions());
  EXPECT_EQ(map.at(QStringLiteral("SHORT_PUT")).minNetCredit, 9);
  // The failure is logged even though the caller gets a result.
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading all strategy filter options: ")));

  prefs->remove(StrategyFilterOptionsCache::kAllKey);
  prefs->remove(StrategyFilterOptionsCache::kAllTimeKey);
  EXPECT_EQ(expectApiFailure(service->getAllFilterOptions()).code(), QStringLiteral("SERVER_ERROR"));
}

TEST_F(FilterOptionCacheTest, ElementWithoutAStrategyTypeFailsTheLoad) {
  Json element = filterOptionJson(QStringLiteral("SHORT_PUT"), 1);
  element.erase("strategyType");
  server.on("GET", allPath, CannedResponse::envelope(Json::array({element})));
  EXPECT_EQ(expectApiFailure(service->getAllFilterOptions()).code(), QStringLiteral("PARSE_ERROR"));
  // One bad element fails the whole load, and nothing is stored, not even a partial map.
  EXPECT_FALSE(prefs->getString(StrategyFilterOptionsCache::kAllKey).has_value());
}

// One strategy's entry: the same freshness, and a save refreshes it and drops
// the all-strategies entry so the next scan asks the backend.
TEST_F(FilterOptionCacheTest, OneStrategyEntryAndSaving) {
  const QString onePath = api(QStringLiteral("/trading/strategy-filters/SHORT_PUT"));
  // Four values mark the sources: 11 for the single read, 12 for the save, 13 for the full list
  // and 5 for the map put into preferences. The PUT answer carries its filter one "data" level
  // deeper than the GET answer.
  server.on("GET", onePath, CannedResponse::envelope(filterOptionJson(QStringLiteral("SHORT_PUT"), 11)));
  server.on("PUT", onePath, CannedResponse::envelope(Json{{"data", filterOptionJson(QStringLiteral("SHORT_PUT"), 12)}}));
  server.on("GET", allPath, CannedResponse::envelope(Json::array({filterOptionJson(QStringLiteral("SHORT_PUT"), 13)})));

  EXPECT_EQ(runTask(service->getFilterOptions(QStringLiteral("SHORT_PUT"))).minNetCredit, 11);
  now += 23 * kHour;
  EXPECT_EQ(runTask(service->getFilterOptions(QStringLiteral("SHORT_PUT"))).minNetCredit, 11);
  EXPECT_EQ(server.count("GET", onePath), 1);

  // Stored with the current time, so the entry's disappearance is the save's doing and not a
  // matter of age.
  storeAll(storedMap(5), now);
  const Json body = StrategyFilterOption::searchDefaults(QStringLiteral("SHORT_PUT")).toStrategyFilterJson();
  EXPECT_EQ(runTask(service->updateFilterOptions(QStringLiteral("SHORT_PUT"), body)).minNetCredit, 12);
  EXPECT_EQ(server.requestsTo("PUT", onePath).at(0).json(), body);
  EXPECT_FALSE(prefs->getString(StrategyFilterOptionsCache::kAllKey).has_value());
  EXPECT_FALSE(prefs->getInt(StrategyFilterOptionsCache::kAllTimeKey).has_value());
  EXPECT_EQ(runTask(service->getFilterOptions(QStringLiteral("SHORT_PUT"))).minNetCredit, 12);  // the saved copy
  // Still the one request from the beginning: the 12 came from the entry that the save had
  // refreshed.
  EXPECT_EQ(server.count("GET", onePath), 1);
  // The stored 5 would have been fresh; 13 shows that the map was dropped and loaded again.
  EXPECT_EQ(runTask(service->getAllFilterOptions()).at(QStringLiteral("SHORT_PUT")).minNetCredit, 13);
  EXPECT_EQ(server.count("GET", allPath), 1);
}

TEST_F(FilterOptionCacheTest, FailedSaveStoresNothingAndFails) {
  const QString onePath = api(QStringLiteral("/trading/strategy-filters/SHORT_PUT"));
  server.on("PUT", onePath, CannedResponse::envelope(filterOptionJson(QStringLiteral("SHORT_PUT"), 12)));  // not nested
  // A fresh map is in place to show that a failed save does not drop it.
  storeAll(storedMap(5), now);
  EXPECT_EQ(expectApiFailure(service->updateFilterOptions(QStringLiteral("SHORT_PUT"), Json::object())).code(),
            QStringLiteral("PARSE_ERROR"));
  EXPECT_TRUE(prefs->getString(StrategyFilterOptionsCache::kAllKey).has_value());
  // An absence check passes for any unused name, so this literal must be kept in step with the key
  // the cache uses for one strategy.
  EXPECT_FALSE(prefs->getString(QStringLiteral("strategy_filter_options_v2_SHORT_PUT")).has_value());
  EXPECT_TRUE(logsContain(QStringLiteral("Error updating strategy filter option SHORT_PUT: ")));
}

TEST_F(FilterOptionCacheTest, TradingServiceReadsTheSavedFiltersInOrder) {
  // A disabled filter is returned as well, with its flag; the list is not narrowed to the enabled
  // ones.
  Json off = filterOptionJson(QStringLiteral("LONG_CALL"), 1);
  off["enabled"] = false;
  server.on("GET", allPath, CannedResponse::envelope(Json::array({filterOptionJson(QStringLiteral("SHORT_PUT"), 1), off})));
  TradingService trading;
  const std::vector<StrategyFilter> filters = runTask(trading.getUserStrategyFilters());
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].strategyType, QStringLiteral("SHORT_PUT"));
  EXPECT_TRUE(filters[0].enabled);
  EXPECT_FALSE(filters[1].enabled);
  EXPECT_EQ(server.requestsTo("GET", allPath).at(0).header("Authorization"), QByteArray("Bearer session-1"));

  // An object where the list belongs is a parse failure, not an empty list.
  server.on("GET", allPath, CannedResponse::envelope(Json::object()));
  EXPECT_EQ(expectApiFailure(trading.getStrategyFilters()).code(), QStringLiteral("PARSE_ERROR"));
}

}  // namespace
}  // namespace tarvolo::testing
