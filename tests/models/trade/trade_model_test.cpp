/*
 * Exercises the JSON readers and writers of trades, their legs and their options. Reader cases sit
 * in tables that pair a name and a JSON text with either a check on the value read or a text for
 * the expected failure, and one runner puts each table through fromJson. Most trade cases patch a
 * single minimal valid document, so a case differs from a readable trade only in the members it
 * names. The writer tests go through fromJson and toJson and look at key order, date forms and
 * members that move or stay absent.
 */
#include "models/trade/trade_model.h"
#include "support/trade_test_support.h"

namespace tarvolo {
namespace {

using testing::J;
using testing::keysOf;
using testing::patched;
using testing::ReadCase;

// Carries the members a trade is read with when nothing optional is present. The legs are an empty
// list and not left out, because a missing list fails the read.
const Json kMinimal = J(R"({"id":"t1","createdAt":"2024-03-01T10:00:00.000Z","updatedAt":"2024-03-01T10:00:00.000Z",
  "userId":"u1","ticker":"AAPL","type":"OPTION","status":"OPEN","privacy":"PUBLIC","legs":[],
  "entryDate":"2024-03-01T10:00:00.000Z","entryPrice":2.5})");

// The strike is an integer and the expiration has no milliseconds, so the written leg differs from
// this text: 100 comes out as a real and the date gains ".000".
const Json kLeg = J(R"({"id":"l1","action":"BUY","quantity":2,"optionType":"CALL","strike":100,
  "expiration":"2024-04-19T20:00:00Z","premium":2.5})");

// Gives text and not a Json, as the table entries hold text that the runner still has to parse.
// Cases about a missing member pass empty changes and name the member in `erase`.
std::string with(const Json &changes, std::initializer_list<const char *> erase = {}) {
  return patched(kMinimal, changes, erase).dump();
}

TEST(TradeReader, MembersAndFailures) {
  using C = ReadCase<Trade>;
  // An empty check marks a case that must fail, and the last text belongs to that failure. Enum
  // members give "No element" for an unknown name as well as for a missing one, and matching is
  // case-sensitive: "MULTI_LEG" reads, "multi_leg" does not. Other members of the wrong kind are
  // named in the failure. An integer is taken for a real (entryPrice 5 reads as 5.0), but a real
  // is refused for an integer, even quantity 3.0 with nothing behind the point.
  const std::vector<C> cases = {
      {"minimal", kMinimal.dump(),
       [](const Trade &t) {
         EXPECT_EQ(t.id, "t1");
         EXPECT_EQ(t.type, TradeType::OPTION);
         EXPECT_TRUE(t.legs.empty());
         EXPECT_EQ(t.createdAt, DateTime::utc(2024, 3, 1, 10));
         // Absent optional members stay empty and get no default, so a trade without a rating can
         // be told from one rated 0.
         EXPECT_FALSE(t.closeReason);
         EXPECT_FALSE(t.tradeRating);
         EXPECT_FALSE(t.breakEvenPrices);
       }},
      {"customFields rating used when the top level has none",
       with(J(R"({"customFields":{"tradeRating":72.5,"isOK":true}})")),
       [](const Trade &t) {
         // The rating is looked up at the top level first and in customFields second. A top-level
         // 0 counts as present and wins over 72.5, while a top-level null counts as absent and
         // falls back.
         EXPECT_EQ(t.tradeRating, 72.5);
         EXPECT_EQ(t.isOK, true);
       }},
      {"a top-level 0 wins over customFields", with(J(R"({"tradeRating":0,"customFields":{"tradeRating":72.5}})")),
       [](const Trade &t) { EXPECT_EQ(t.tradeRating, 0.0); }},
      {"a top-level null falls back", with(J(R"({"isOK":null,"customFields":{"isOK":true}})")),
       [](const Trade &t) { EXPECT_EQ(t.isOK, true); }},
      {"customFields not an object fails once an input is missing", with(J(R"({"customFields":"x"})")), {}, "customFields"},
      {"customFields value of the wrong kind", with(J(R"({"customFields":{"tradeRating":"72"}})")), {}, "tradeRating"},
      {"MULTI_LEG reads", with(J(R"({"type":"MULTI_LEG"})")), [](const Trade &t) { EXPECT_EQ(t.type, TradeType::MULTI_LEG); }},
      {"lower-case enum name", with(J(R"({"type":"multi_leg"})")), {}, "No element"},
      {"missing status", with({}, {"status"}), {}, "No element"},
      {"closeReason EXPIRED is no reason", with(J(R"({"closeReason":"EXPIRED"})")), {}, "No element"},
      {"closeReason EXPIRATION", with(J(R"({"closeReason":"EXPIRATION"})")),
       [](const Trade &t) { EXPECT_EQ(t.closeReason, TradeCloseReason::EXPIRATION); }},
      {"integer entryPrice reads as a real", with(J(R"({"entryPrice":5})")), [](const Trade &t) { EXPECT_EQ(t.entryPrice, 5.0); }},
      {"quantity with a fraction", with(J(R"({"quantity":3.0})")), {}, "quantity"},
      {"entryPrice as text", with(J(R"({"entryPrice":"5"})")), {}, "entryPrice"},
      {"missing userId", with({}, {"userId"}), {}, "userId"},
      {"missing legs", with({}, {"legs"}), {}, "legs"},
      {"a leg that is not an object", with(J(R"({"legs":[1]})")), {}, "legs"},
      {"a failing leg fails the trade", with(J(R"({"legs":[{"id":"l1","action":"BUY","quantity":1.5}]})")), {}, "quantity"},
      {"a leg without action", with(J(R"({"legs":[{"id":"l1","quantity":1}]})")), {}, "No element"},
      {"a failing alert fails the trade",
       with(J(R"({"alerts":[{"id":"a","type":"CUSTOM","message":"m","triggeredAt":"2024-01-01","isActive":true}]})")), {},
       "isAcknowledged"},
      {"unparsable date", with(J(R"({"exitDate":"2024-03-01 at noon"})")), {}, "Invalid date format"},
      {"date beyond the representable range", with(J(R"({"exitDate":"+275761-01-01"})")), {}, "Time out of range"},
      {"six-digit year beyond the clock", with(J(R"({"exitDate":"-999999-12-31T00:00:00Z"})")), {}, "Time out of range"},
      {"compact date whose digits could start a long year", with(J(R"({"exitDate":"99990101"})")),
       [](const Trade &t) { EXPECT_EQ(t.exitDate, DateTime::local(9999, 1, 1)); }},
      {"date as a number", with(J(R"({"createdAt":1709287200})")), {}, "createdAt"},
      {"break-evens must be numbers", with(J(R"({"breakEvenPrices":[95,"105"]})")), {}, "breakEvenPrices"},
      {"tags must be texts", with(J(R"({"tags":["a",1]})")), {}, "tags"},
      {"strategyParams must be an object", with(J(R"({"strategyParams":[1]})")), {}, "strategyParams"},
      {"company must be an object", with(J(R"({"company":"AAPL"})")), {}, "company"},
      {"nested company, legs, alerts and lists",
       with(J(R"({"company":{"ticker":"AAPL","name":"Apple"},"legs":[{"id":"l1","action":"SELL","quantity":1,
                 "option":{"optionId":"o","expiration":1713556800,"side":"put","inTheMoney":false,"strike":"101.5"}}],
                 "alerts":[{"id":"a","type":"STOP_LOSS","message":"m","triggeredAt":"2024-01-01","isActive":true,
                 "isAcknowledged":false,"data":{"k":1}}],"breakEvenPrices":[95,105.5],"tags":["x"],"strategyParams":{"w":5}})")),
       [](const Trade &t) {
         // The ASSERT forms end this check before an empty optional is dereferenced or a missing
         // leg is indexed; an EXPECT would carry on into undefined behaviour.
         ASSERT_TRUE(t.company);
         EXPECT_EQ(t.company->name, "Apple");
         ASSERT_EQ(t.legs.size(), 1u);
         ASSERT_TRUE(t.legs[0].option);
         // The strike arrives as the text "101.5". Numbers inside an option are read leniently,
         // unlike the trade's own entryPrice, which refuses "5".
         EXPECT_EQ(t.legs[0].option->strike, 101.5);
         ASSERT_TRUE(t.alerts);
         EXPECT_EQ((*t.alerts)[0].type, AlertType::STOP_LOSS);
         // A date without time and zone means local midnight, so comparing it with a UTC value
         // would hold only on machines running in UTC. The compact form 99990101 follows the same
         // rule.
         EXPECT_EQ((*t.alerts)[0].triggeredAt, DateTime::local(2024, 1, 1));
         // The extra parentheses keep the macro from splitting its arguments at the comma inside
         // the braces.
         EXPECT_EQ(t.breakEvenPrices, (std::vector<double>{95.0, 105.5}));
         EXPECT_EQ(t.strategyParams, J(R"({"w":5})"));
       }},
  };
  testing::runReadCases<Trade>(cases, [](const Json &j) { return Trade::fromJson(j); });
}

TEST(TradeWriter, OnlyRequiredFieldsWriteTheAlwaysWrittenKeys) {
  Json json = kMinimal;
  // Works on a copy with one leg added, so that the writing of a leg is seen along with that of
  // the trade.
  json["legs"] = Json::array({kLeg});
  const Json out = Trade::fromJson(json).toJson();
  // The comparison covers order as well as presence. Optional members that hold nothing must leave
  // no key behind, not even one with null.
  EXPECT_EQ(keysOf(out), (std::vector<std::string>{"id", "createdAt", "updatedAt", "userId", "ticker", "type", "status",
                                                   "privacy", "legs", "entryDate", "entryPrice"}));
  // JSON numbers compare by value, so 100 would match 100.0 here too. The is_number_float check
  // further down is what tells a real from an integer, there for entryPrice.
  EXPECT_EQ(out["legs"][0], J(R"({"id":"l1","action":"BUY","quantity":2,"optionType":"CALL","strike":100.0,
                                  "expiration":"2024-04-19T20:00:00.000Z","premium":2.5})"));
  EXPECT_EQ(out["type"], "OPTION");
  EXPECT_TRUE(out["entryPrice"].is_number_float());
}

// The three dates differ in precision and zone: whole seconds are padded to milliseconds, six
// digits are kept when there are microseconds, and a date read without a zone is written without
// one.
TEST(TradeWriter, DatesAndRatingInputs) {
  const Trade t = Trade::fromJson(patched(
      kMinimal, J(R"({"exitDate":"2024-03-01T10:00:00Z","entryDate":"2024-03-01T10:00:00.123456Z",
                     "updatedAt":"2024-03-01T10:00:00.5","customFields":{"profitToDebitRatio":0.25}})")));
  const Json out = t.toJson();
  EXPECT_EQ(out["exitDate"], "2024-03-01T10:00:00.000Z");
  EXPECT_EQ(out["entryDate"], "2024-03-01T10:00:00.123456Z");
  EXPECT_EQ(out["updatedAt"], "2024-03-01T10:00:00.500");  // local, no zone
  EXPECT_EQ(out["profitToDebitRatio"], 0.25);              // moved to the top level
  EXPECT_FALSE(out.contains("customFields"));
  // The second read finds the ratio at the top level instead of in customFields, and still has to
  // give an equal trade.
  EXPECT_EQ(Trade::fromJson(out), t);
}

TEST(Trade, CopyWithChangesOnlyTheRating) {
  const Trade t = Trade::fromJson(patched(kMinimal, J(R"({"legs":[{"id":"l","action":"BUY","quantity":1}],"isOK":false})")));
  const Trade c = t.copyWith(48.5);
  EXPECT_EQ(c.tradeRating, 48.5);
  EXPECT_NE(c, t);
  // Taking the rating away again and comparing with the source shows that the copy changed nothing
  // else that equality looks at.
  Trade back = c;
  back.tradeRating = std::nullopt;
  EXPECT_EQ(back, t);
  EXPECT_FALSE(c.strategyName);  // absent fields stay absent
}

TEST(TradeLegV2, OptionIsWrittenWithAllKeys) {
  TradeLegV2 leg;
  leg.id = "l";
  leg.quantity = 1;
  // A leg without an option leaves the key out; it does not write null.
  EXPECT_FALSE(leg.toJson().contains("option"));
  // Even an untouched option writes its full set of keys, with 0 or "call" standing for values
  // that were not set, so the absence of an option shows only in the leg.
  leg.option = Option{};
  const Json option = leg.toJson()["option"];
  EXPECT_EQ(keysOf(option),
            (std::vector<std::string>{"optionId", "expiration", "strike", "side", "dte", "bid", "ask", "mid", "last",
                                      "volume", "openInterest", "iv", "delta", "gamma", "theta", "vega", "rho",
                                      "underlyingPrice", "extrinsicValue", "intrinsicValue", "inTheMoney", "bidSize",
                                      "askSize"}));
  EXPECT_EQ(option["strike"], 0.0);
  EXPECT_EQ(option["side"], "call");
  // A leg survives a write and a read with its option.
  const TradeLegV2 back = TradeLegV2::fromJson(leg.toJson());
  ASSERT_TRUE(back.option);
  EXPECT_EQ(back.option->last, 0.0);  // a read sets it
  EXPECT_EQ(back.option->side, "call");
}

TEST(Option, StrictAndLenientMembers) {
  // Holds the members that are read strictly: expiration must be an integer, side a text, and
  // inTheMoney must be there. The numeric members left out here are the lenient ones.
  const Json base = J(R"({"optionId":"o1","expiration":1713556800,"side":"put","inTheMoney":true})");
  using C = ReadCase<Option>;
  const std::vector<C> cases = {
      {"lenient members default to 0", base.dump(),
       [](const Option &o) {
         EXPECT_EQ(o.delta, 0.0);
         EXPECT_EQ(o.last, 0.0);
         EXPECT_EQ(o.volume, 0);
         EXPECT_TRUE(o.isPut());
       }},
      {"numeric texts", patched(base, J(R"({"strike":" 101.5 ","volume":"12.0","openInterest":"0x10","bid":"n/a"})")).dump(),
       [](const Option &o) {
         // Spaces around a number in a text are ignored.
         EXPECT_EQ(o.strike, 101.5);
         EXPECT_EQ(o.volume, 0);  // "12.0" is no integer
         // Integer texts may be hexadecimal: "0x10" is 16.
         EXPECT_EQ(o.openInterest, 16);
         // A text that is no number gives 0 and does not fail the read.
         EXPECT_EQ(o.bid, 0.0);
       }},
      {"reals truncate into integers", patched(base, J(R"({"dte":12.9,"bidSize":-3.7})")).dump(),
       [](const Option &o) {
         EXPECT_EQ(o.dte, 12);
         // Truncation goes towards zero, so -3.7 becomes -3; rounding down would give -4.
         EXPECT_EQ(o.bidSize, -3);
       }},
      {"missing inTheMoney", patched(base, {}, {"inTheMoney"}).dump(), {}, "inTheMoney"},
      {"expiration as a real", patched(base, J(R"({"expiration":1713556800.0})")).dump(), {}, "expiration"},
      {"side as a number", patched(base, J(R"({"side":1})")).dump(), {}, "side"},
  };
  testing::runReadCases<Option>(cases, [](const Json &j) { return Option::fromJson(j); });
}

}  // namespace
}  // namespace tarvolo
