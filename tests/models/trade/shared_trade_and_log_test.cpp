/*
 * Checks the JSON readers and writers of SharedTrade and TradeLog, and the label made from a
 * strategy id. Each reader test patches a minimal valid object and expects either a value or a
 * failure naming the member. Each writer test fixes the order of the keys and the form of the
 * dates. Dates that cannot be read become the current time, so those cases compare against a
 * moment taken before the reads begin.
 */
#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_log_model.h"
#include "support/trade_test_support.h"

namespace tarvolo {
namespace {

using testing::J;
using testing::keysOf;
using testing::patched;
using testing::ReadCase;

// Leaves out tradeData, trade and isPublic, so the unpatched object also serves as the case for
// their defaults.
const Json kShared = J(R"({"id":"s1","createdAt":"2024-03-01T10:00:00Z","updatedAt":"2024-03-01T10:00:00Z",
  "userId":"u1","ticker":"AAPL","strategy":"iron_condor"})");

TEST(SharedTradeReader, MembersAndFailures) {
  // Taken before any case runs: a date that falls back to now must lie between this moment and the
  // one taken inside the checker.
  const DateTime before = DateTime::now();
  using C = ReadCase<SharedTrade>;
  // An object under tradeData wins over trade. The text "oops" is no object, so it is passed over
  // without an error and trade is used. isPublic is stricter: null gives false, but text fails.
  const std::vector<C> cases = {
      {"trade data falls back to an object under trade",
       patched(kShared, J(R"({"tradeData":"oops","trade":{"id":"t1"}})")).dump(),
       [](const SharedTrade &s) { EXPECT_EQ(s.tradeData, J(R"({"id":"t1"})")); }},
      {"tradeData wins", patched(kShared, J(R"({"tradeData":{"id":"a"},"trade":{"id":"b"}})")).dump(),
       [](const SharedTrade &s) { EXPECT_EQ(s.tradeData, J(R"({"id":"a"})")); }},
      {"neither key", kShared.dump(),
       [](const SharedTrade &s) {
         EXPECT_EQ(s.tradeData, Json::object());
         EXPECT_FALSE(s.isPublic);
       }},
      {"dates missing or unreadable read as now", patched(kShared, J(R"({"updatedAt":"soon"})"), {"createdAt"}).dump(),
       [before](const SharedTrade &s) {
         EXPECT_TRUE(testing::takenDuring(s.createdAt, before, DateTime::now()));
         EXPECT_TRUE(testing::takenDuring(s.updatedAt, before, DateTime::now()));
       }},
      {"isPublic null", patched(kShared, J(R"({"isPublic":null})")).dump(), [](const SharedTrade &s) { EXPECT_FALSE(s.isPublic); }},
      {"isPublic as text", patched(kShared, J(R"({"isPublic":"true"})")).dump(), {}, "isPublic"},
      {"strategy missing", patched(kShared, {}, {"strategy"}).dump(), {}, "strategy"},
      {"id as a number", patched(kShared, J(R"({"id":5})")).dump(), {}, "id"},
  };
  testing::runReadCases<SharedTrade>(cases, [](const Json &j) { return SharedTrade::fromJson(j); });
}

TEST(SharedTradeWriter, WritesAllKeysWithTheDataUnderTradeData) {
  // The data comes in under trade and must leave under tradeData, so reading and writing settles
  // on one key.
  const Json out = SharedTrade::fromJson(patched(kShared, J(R"({"trade":{"id":"t1"},"isPublic":true})"))).toJson();
  EXPECT_EQ(keysOf(out), (std::vector<std::string>{"id", "createdAt", "updatedAt", "userId", "ticker", "strategy",
                                                   "tradeData", "isPublic"}));
  EXPECT_EQ(out["tradeData"], J(R"({"id":"t1"})"));
  // Milliseconds are added on writing, so the text differs from the input although the moment is
  // the same.
  EXPECT_EQ(out["createdAt"], "2024-03-01T10:00:00.000Z");
}

TEST(SharedTrade, StrategyLabel) {
  // Each underscore becomes a space and each word gets a capital first letter, with the other
  // letters left alone: LONG_CALL stays in capitals. Empty words survive, so a__b keeps two
  // spaces, and an empty id gives an empty label.
  const std::vector<std::pair<const char *, const char *>> cases = {
      {"iron_condor", "Iron Condor"},       {"cash_secured_put", "Cash Secured Put"},
      {"custom", "Custom"},                 {"LONG_CALL", "LONG CALL"},
      {"wheel_strategy_v2", "Wheel Strategy V2"}, {"bull_call_spread", "Bull Call Spread"},
      {"a__b", "A  B"},                     {"", ""},
  };
  for (const auto &[id, label] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(SharedTrade::strategyLabel(QString::fromLatin1(id)), label);
  }
}

// executedAt has no zone suffix, which makes it local time, unlike the UTC dates of the shared
// trade above.
const Json kLog = J(R"({"id":"g1","userId":"u1","ticker":"AAPL","action":"buy","quantity":10,
  "executedAt":"2024-03-01T15:30:00.000"})");

TEST(TradeLogReader, MembersAndFailures) {
  const DateTime before = DateTime::now();
  using C = ReadCase<TradeLog>;
  // Amounts are lenient: "12.5" is parsed, and unreadable text such as "lots" gives 0. The
  // quantity is strict, and 10.0 fails because it is not written as an integer.
  const std::vector<C> cases = {
      {"price as text", patched(kLog, J(R"({"price":"12.5","totalValue":125})")).dump(),
       [](const TradeLog &g) {
         EXPECT_EQ(g.price, 12.5);
         EXPECT_EQ(g.totalValue, 125.0);
         // Compared with a local time, so the check holds in whatever zone the test runs.
         EXPECT_EQ(g.executedAt, DateTime::local(2024, 3, 1, 15, 30));
       }},
      {"amounts absent or unreadable", patched(kLog, J(R"({"totalValue":"lots","commission":null})")).dump(),
       [](const TradeLog &g) {
         EXPECT_EQ(g.price, 0.0);
         EXPECT_EQ(g.totalValue, 0.0);
         // Commission is optional, so null leaves it absent and does not turn it into 0.
         EXPECT_FALSE(g.commission);
       }},
      {"executedAt unreadable reads as now", patched(kLog, J(R"({"executedAt":"yesterday"})")).dump(),
       [before](const TradeLog &g) { EXPECT_TRUE(testing::takenDuring(g.executedAt, before, DateTime::now())); }},
      {"quantity with a fraction", patched(kLog, J(R"({"quantity":10.0})")).dump(), {}, "quantity"},
      {"notes as a number", patched(kLog, J(R"({"notes":5})")).dump(), {}, "notes"},
      {"action missing", patched(kLog, {}, {"action"}).dump(), {}, "action"},
  };
  testing::runReadCases<TradeLog>(cases, [](const Json &j) { return TradeLog::fromJson(j); });
}

TEST(TradeLogWriter, WritesTwelveKeysWithNulls) {
  const TradeLog g = TradeLog::fromJson(patched(kLog, J(R"({"price":12.5,"commission":null})")));
  const Json out = g.toJson();
  EXPECT_EQ(keysOf(out), (std::vector<std::string>{"id", "createdAt", "updatedAt", "userId", "ticker", "action", "quantity",
                                                   "price", "totalValue", "commission", "notes", "executedAt"}));
  // Missing optionals keep their keys with a null value, so the list of twelve keys does not
  // depend on the content.
  EXPECT_TRUE(out["commission"].is_null());
  EXPECT_TRUE(out["notes"].is_null());
  // A local time is written without a suffix. Adding a Z would move the moment when the text is
  // read back in another zone.
  EXPECT_EQ(out["executedAt"], "2024-03-01T15:30:00.000");
  EXPECT_EQ(TradeLog::fromJson(out), g);
}

}  // namespace
}  // namespace tarvolo
