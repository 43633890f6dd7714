/*
 * Checks the strategy filter record: reading and writing it as JSON, its defaults per strategy,
 * and the fields offered for display. There are two sources of defaults: defaultsFor matches the
 * strategy id exactly, while searchDefaults ignores case and also knows named profiles. Filter
 * fields can be reached by key through fieldValue, which gives a bool, a whole number or a real,
 * or nothing when the key has no value. The save request uses a body of its own, smaller than the
 * stored record.
 */
#include "support/options_test_support.h"

#include "models/options/strategy_filter_option_model.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using testing::J;
using testing::keysOf;
using testing::patched;

TEST(StrategyFilterOption, Reader) {
  // The smallest record that can be read; the cases below patch single members into it, so each
  // one tests one rule.
  const Json base = J(R"({"id":"f1","strategyType":"SHORT_PUT"})");
  using ReadCase = testing::ReadCase<StrategyFilterOption>;
  // A case has either a check of the record read or, for a failure, an empty check and a piece of
  // text such as "maxDte" that names the member at fault.
  const std::vector<ReadCase> cases = {
      {"id and type only: every default", base.dump(),
       [](const StrategyFilterOption &o) {
         // With no strategyId in the document, the strategyType supplies it.
         EXPECT_EQ(o.strategyId, "SHORT_PUT");
         EXPECT_EQ(o.minDte, 15);
         EXPECT_EQ(o.maxDte, 45);
         EXPECT_EQ(o.maxPriceMovePercentile, 80.0);
         EXPECT_EQ(o.minMarginToReturnPercentage, 30.0);
         EXPECT_TRUE(o.checkByDelta);
         EXPECT_TRUE(o.isActive);
         EXPECT_FALSE(o.isDefault);
         EXPECT_EQ(o.metadata, Json::object());
         EXPECT_FALSE(o.userId);
         EXPECT_FALSE(o.minThresholdMa);
       }},
      {"upper-case DTE keys win", patched(base, J(R"({"minDTE":20,"minDte":30,"maxDte":60})")).dump(),
       [](const StrategyFilterOption &o) {
         // minDTE is 20 and minDte is 30, and the upper-case spelling wins whatever the other
         // holds.
         EXPECT_EQ(o.minDte, 20);
         // With no maxDTE present, the other spelling is still read.
         EXPECT_EQ(o.maxDte, 60);
       }},
      {"strategyId before strategyType; integers as reals",
       patched(base, J(R"({"strategyId":"LONG_CALL","minNetCredit":25,"maxMargin":null,"metadata":{"v":2},"userId":"u1"})")).dump(),
       [](const StrategyFilterOption &o) {
         // The strategyType is still SHORT_PUT here, so strategyId takes precedence. It must be
         // text, though: a 7 fails the read and does not fall back to the type.
         EXPECT_EQ(o.strategyId, "LONG_CALL");
         EXPECT_EQ(o.minNetCredit, 25.0);
         // Null counts as absent and gives the default, whereas text such as "1000" is an error.
         EXPECT_EQ(o.maxMargin, 1000.0);
         EXPECT_EQ(o.metadata, J(R"({"v":2})"));
         EXPECT_EQ(o.userId, "u1");
       }},
      {"unreadable dates become now", patched(base, J(R"({"createdAt":"yesterday","updatedAt":12})")).dump(),
       [](const StrategyFilterOption &o) { EXPECT_LE(std::llabs(o.createdAt.millisecondsSinceEpoch() - DateTime::now().millisecondsSinceEpoch()), 60000); }},
      {"missing id", J(R"({"strategyType":"SHORT_PUT"})").dump(), {}, "\"id\""},
      {"no strategy id", J(R"({"id":"f1"})").dump(), {}, "strategyId"},
      {"strategy id not text", patched(base, J(R"({"strategyId":7})")).dump(), {}, "strategyId"},
      {"threshold as text", patched(base, J(R"({"maxMargin":"1000"})")).dump(), {}, "maxMargin"},
      {"DTE as a real", patched(base, J(R"({"maxDte":45.0})")).dump(), {}, "maxDte"},
      {"count as a real", patched(base, J(R"({"minVolume":100.0})")).dump(), {}, "minVolume"},
      {"flag as a number", patched(base, J(R"({"isActive":1})")).dump(), {}, "isActive"},
      {"metadata as a list", patched(base, J(R"({"metadata":[]})")).dump(), {}, "metadata"},
  };
  testing::runReadCases<StrategyFilterOption>(cases, [](const Json &j) { return StrategyFilterOption::fromJson(j); });
}

TEST(StrategyFilterOption, WritersAndRoundTrip) {
  // The id is set below because these defaults leave it empty.
  StrategyFilterOption o = StrategyFilterOption::defaultsFor("CREDIT_PUT_SPREAD");
  o.id = QStringLiteral("f9");
  o.minDte = 21;
  o.maxDte = 50;
  o.metadata = J(R"({"source":"test"})");
  const Json written = o.toJson();
  // The keys are compared as a list, so their order counts too. Optional members that are not set,
  // such as userId, name and profitTargetPercent, are left out and not written as null. The day
  // limits appear under both spellings.
  EXPECT_EQ(keysOf(written),
            (std::vector<std::string>{"id", "createdAt", "updatedAt", "strategyId", "strategyType", "maxThresholdMa", "minPriceDiff",
                                      "maxNetDebitPercentage", "maxPriceMovePercentile", "checkByDelta", "checkByPrice", "maxDeltaPut",
                                      "minDeltaPut", "maxDeltaCall", "minDeltaCall", "minNetCredit", "maxMargin", "maxNetDebit", "minDelta",
                                      "maxDelta", "minSafetyPercentage", "safePriceMoveMargin", "spreadToPriceRatio", "maxMarginMultiplier",
                                      "minMarginToReturnPercentage", "minSpreadToPriceRatio", "maxSpread", "minSpread", "minIv", "maxIv",
                                      "minVolume", "minOpenInterest", "minDte", "maxDte", "minDTE", "maxDTE", "maxBidAskSpread",
                                      "minPremium", "minRoi", "isActive", "metadata", "isDefault"}));
  EXPECT_EQ(written["strategyType"], "CREDIT_PUT_SPREAD");
  EXPECT_EQ(written["minDTE"], 21);
  EXPECT_EQ(written["maxDTE"], 50);
  // Thresholds are written as reals even when they are whole, so 1000 does not turn into an
  // integer.
  EXPECT_TRUE(written["maxMargin"].is_number_float());
  // Reading back must restore every member that the equality covers, so a new member needs both
  // its writer and its reader.
  EXPECT_EQ(StrategyFilterOption::fromJson(written), o);

  // With the optional members set, the round trip is repeated, as the first one could not show
  // whether they are written.
  o.profitTargetPercent = 50;
  o.userId = QStringLiteral("u1");
  o.name = QStringLiteral("Mine");
  const Json withOptionals = o.toJson();
  EXPECT_EQ(withOptionals["profitTargetPercent"], 50.0);
  EXPECT_EQ(withOptionals["name"], "Mine");
  EXPECT_EQ(StrategyFilterOption::fromJson(withOptionals), o);
}

TEST(StrategyFilterOption, SaveRequestBody) {
  StrategyFilterOption o = StrategyFilterOption::searchDefaults("SHORT_CALL");
  o.isActive = false;
  const Json body = o.toStrategyFilterJson();
  // The body leaves out the id, the dates, the metadata and also limits such as minRoi and minIv.
  // The day limits are sent under the upper-case keys alone, and the strategy under strategyType
  // alone.
  EXPECT_EQ(keysOf(body),
            (std::vector<std::string>{"strategyType", "enabled", "maxThresholdMa", "minPriceDiff", "maxNetDebitPercentage",
                                      "maxPriceMovePercentile", "checkByDelta", "checkByPrice", "maxDeltaPut", "minDeltaPut", "maxDeltaCall",
                                      "minDeltaCall", "minDelta", "maxDelta", "minNetCredit", "maxNetDebit", "maxMargin", "maxMarginMultiplier",
                                      "minSafetyPercentage", "safePriceMoveMargin", "spreadToPriceRatio", "minSpreadToPriceRatio",
                                      "minMarginToReturnPercentage", "maxSpread", "minSpread", "minPremium", "minDTE", "maxDTE", "minVolume",
                                      "minOpenInterest"}));
  // The record's isActive is sent under the name "enabled"; false must be sent as such and not
  // dropped.
  EXPECT_EQ(body["enabled"], false);
  EXPECT_EQ(body["strategyType"], "SHORT_CALL");
  EXPECT_EQ(body["minDTE"], 15);
  EXPECT_EQ(body["checkByDelta"], true);
}

TEST(StrategyFilterOption, DefaultsForAStrategy) {
  const StrategyFilterOption debit = StrategyFilterOption::defaultsFor("DEBIT_CALL_SPREAD");
  // These three values are set for debit spreads and differ from the record defaults, which are 80
  // for the percentile and 30 for the margin return.
  EXPECT_EQ(debit.maxPriceMovePercentile, 20.0);
  EXPECT_EQ(debit.maxNetDebit, 500.0);
  EXPECT_EQ(debit.minMarginToReturnPercentage, 2.5);
  EXPECT_EQ(debit.minNetCredit, 10.0);  // the record default
  EXPECT_EQ(debit.id, "");
  EXPECT_EQ(debit.strategyId, "DEBIT_CALL_SPREAD");
  EXPECT_TRUE(debit.isDefault);
  // Both dates have to come from one instant, as two readings of the clock could differ.
  EXPECT_EQ(debit.createdAt, debit.updatedAt);

  // The value is a variant, so its type counts as well: 20.0 is a real and would not equal a whole
  // number 20.
  const struct {
    const char *id;
    const char *key;
    FilterFieldValue value;
  } overrides[] = {
      {"SHORT_CALL", "minDelta", 0.25},           {"COVERED_PUT", "minMarginToReturnPercentage", 20.0},
      {"CREDIT_CALL_SPREAD", "maxDeltaCall", 0.35}, {"CREDIT_CALL_SPREAD", "maxDeltaPut", 0.45},
      {"SHORT_BUTTERFLY", "minSafetyPercentage", 0.05}, {"LONG_IRON_CONDOR", "maxPriceMovePercentile", 20.0},
      {"LONG_BUTTERFLY", "minSafetyPercentage", 0.1}, {"SHORT_STRADDLE", "maxDeltaPut", 0.6},
      {"SHORT_STRANGLE", "maxDeltaPut", 0.45},     {"SHORT_STRANGLE", "minMarginToReturnPercentage", 25.0},
      {"LONG_PUT", "minMarginToReturnPercentage", 0.3}, {"LONG_CALL", "maxDelta", 0.7},
      {"LONG_STRADDLE", "minSafetyPercentage", 0.1}, {"LONG_STRANGLE", "minSafetyPercentage", 0.05},
      {"LONG_STRANGLE", "checkByPrice", true},
  };
  // The fields are read by key, so one table can cover many members and the lookup is tested along
  // with them.
  for (const auto &c : overrides) {
    SCOPED_TRACE(::testing::Message() << c.id << " " << c.key);
    EXPECT_EQ(StrategyFilterOption::defaultsFor(QString::fromLatin1(c.id)).fieldValue(c.key), c.value);
  }
  // Unknown, empty and lower-case ids: the record defaults.
  for (const char *id : {"STOCK_TRADE_LONG", "", "short_put"}) {
    // An id without an entry is no error. "short_put" is among these because this lookup respects
    // case, so it misses the SHORT_PUT entry.
    const StrategyFilterOption plain = StrategyFilterOption::defaultsFor(QString::fromLatin1(id));
    EXPECT_TRUE(plain.isDefault);
    EXPECT_EQ(plain.minMarginToReturnPercentage, 30.0);
    // 0.25 is the record's default; the generic record of searchDefaults has 0.2 instead.
    EXPECT_EQ(plain.minDelta, 0.25);
  }
}

TEST(StrategyFilterOption, SearchDefaultsUseTheStrategysOwnThresholdsWhateverTheCase) {
  for (const char *id : {"SHORT_PUT", "short_put", "Short_Put"}) {
    SCOPED_TRACE(id);
    const StrategyFilterOption o = StrategyFilterOption::searchDefaults(QString::fromLatin1(id));
    // The id is kept as it was passed in. Case is ignored for finding the thresholds, but not
    // changed in the result.
    EXPECT_EQ(o.id, id);
    EXPECT_EQ(o.strategyId, id);
    EXPECT_EQ(o.name, id);
    // The user id is set to an empty text here, whereas a record read without one has no user id
    // at all.
    EXPECT_EQ(o.userId, "");
    EXPECT_EQ(o.minDte, 15);
    EXPECT_EQ(o.maxDte, 45);
    EXPECT_EQ(o.maxDelta, 0.4);
    EXPECT_EQ(o.minPremium, 1.0);
    // The short-put thresholds, not the generic record's.
    EXPECT_EQ(o.minDelta, 0.25);
    EXPECT_EQ(o.minMarginToReturnPercentage, 20.0);
    // Search defaults are not marked as default records, unlike the result of defaultsFor.
    EXPECT_FALSE(o.isDefault);
  }
  // The strategy's thresholds lie on top of the generic record: the percentile of 80 becomes 20
  // and the margin return of 30 becomes 2.5.
  const StrategyFilterOption debit = StrategyFilterOption::searchDefaults("DEBIT_PUT_SPREAD");
  EXPECT_EQ(debit.maxPriceMovePercentile, 20.0);
  EXPECT_EQ(debit.minMarginToReturnPercentage, 2.5);
  // The named profiles, found in either case.
  for (const char *id : {"covered_call", "COVERED_CALL"}) {
    SCOPED_TRACE(id);
    const StrategyFilterOption o = StrategyFilterOption::searchDefaults(QString::fromLatin1(id));
    // A named profile brings its own title, while an id without a profile is used as the name
    // itself.
    EXPECT_EQ(o.name, "Covered Call");
    EXPECT_EQ(o.minPremium, 0.5);
    EXPECT_EQ(o.minDte, 20);
    EXPECT_EQ(o.minDelta, 0.25);  // the covered call's own, over the profile's 0.2
  }
  // This id has a profile but is not an id of the strategy catalogue, so profiles are found
  // independently of it.
  const StrategyFilterOption bull = StrategyFilterOption::searchDefaults("bull_call_spread");
  EXPECT_EQ(bull.maxDte, 60);
  EXPECT_EQ(bull.minVolume, 50);
  EXPECT_EQ(bull.minRoi, 0.2);
  // An id without any entry: the generic record named after it.
  const StrategyFilterOption stock = StrategyFilterOption::searchDefaults("STOCK_TRADE_LONG");
  EXPECT_EQ(stock.name, "STOCK_TRADE_LONG");
  // With neither a profile nor thresholds of its own, the generic values remain, here 0.2 and not
  // the 0.25 of the record default.
  EXPECT_EQ(stock.minDelta, 0.2);
  EXPECT_EQ(stock.minMarginToReturnPercentage, 30.0);
}

TEST(StrategyFilterOption, CopyWithReplacesOnlyTheRecordBase) {
  StrategyFilterOption o = StrategyFilterOption::defaultsFor("SHORT_PUT");
  // A value that differs from the default shows that the copy takes the current state and does not
  // build a new default record.
  o.maxMargin = 1500;
  const DateTime when = DateTime::utc(2024, 1, 2);
  const StrategyFilterOption copy = o.copyWith(QStringLiteral("n1"), when, when);
  EXPECT_EQ(copy.id, "n1");
  EXPECT_EQ(copy.createdAt, when);
  EXPECT_EQ(copy.maxMargin, 1500.0);
  // Putting the old id and dates back must give an equal record, which proves that no other
  // compared member changed.
  EXPECT_EQ(copy.copyWith(o.id, o.createdAt, o.updatedAt), o);
  // Arguments left out keep the present values.
  EXPECT_EQ(o.copyWith(), o);
}

// Reduces the display fields to their titles, keeping the order, so that a screen's layout can be
// compared as one list.
std::vector<QString> titlesOf(const std::vector<FilterDisplayField> &fields) {
  std::vector<QString> out;
  for (const auto &f : fields) out.push_back(f.field.title);
  return out;
}

TEST(StrategyFilterOptionFields, DisplayFieldsFollowTheScreenOrder) {
  // The selection and the order depend on the strategy: Min Delta is second for a short put and
  // first for a long call.
  EXPECT_EQ(titlesOf(StrategyFilterOption::defaultsFor("SHORT_PUT").displayFields()),
            (std::vector<QString>{"Max Margin", "Min Delta", "Max Average Move Percentile", "Min Net Credit", "Min Safety Percentage",
                                  "Min Margin to Return"}));
  EXPECT_EQ(titlesOf(StrategyFilterOption::defaultsFor("LONG_CALL").displayFields()),
            (std::vector<QString>{"Min Delta", "Max Delta", "Max MA20 Threshold", "Min Price Difference", "Max Net Debit Percentage",
                                  "Max Average Move Percentile", "Min Margin to Return"}));
  const std::vector<FilterDisplayField> condor = StrategyFilterOption::defaultsFor("SHORT_IRON_CONDOR").displayFields();
  // The assertion guards the indexing below. The 13 fields are the two check boxes followed by 11
  // thresholds.
  ASSERT_EQ(condor.size(), 13u);
  EXPECT_EQ(condor[0].field.title, "Check by delta");
  EXPECT_EQ(condor[1].field.title, "Check by Price");
  EXPECT_EQ(condor[0].value, FilterFieldValue(true));
  // Comparing the dumped text also fixes the order of the keys, title to value, and that a flag
  // stays a JSON bool.
  EXPECT_EQ(condor[0].toJson().dump(),
            R"({"title":"Check by delta","subtitle":"Filter options based on min/max deltas set below","key":"checkByDelta","type":"bool","value":true})");
  // After the two flags, each field must hold a real, so whole numbers must not slip in as the
  // integer alternative.
  for (std::size_t i = 2; i < condor.size(); ++i) EXPECT_TRUE(std::holds_alternative<double>(condor[i].value)) << i;
  EXPECT_EQ(StrategyFilterOption::defaultsFor("LONG_STRANGLE").displayFields().size(), 11u);
  EXPECT_EQ(StrategyFilterOption::defaultsFor("SHORT_STRADDLE").displayFields().size(), 14u);
  // The choice of fields respects case, and a strategy without a field list gives an empty one
  // instead of some general set.
  for (const char *id : {"short_put", "STOCK_TRADE_LONG"}) EXPECT_TRUE(StrategyFilterOption::defaultsFor(QString::fromLatin1(id)).displayFields().empty());
  // A current value, not the default.
  StrategyFilterOption edited = StrategyFilterOption::defaultsFor("SHORT_PUT");
  // Edited before the fields are asked for, because each entry carries the value the record has at
  // that time.
  edited.maxMargin = 2500;
  EXPECT_EQ(edited.displayFields()[0].value, FilterFieldValue(2500.0));
  EXPECT_EQ(filterOptionFields().size(), 23u);
}

TEST(StrategyFilterOptionFields, FieldValues) {
  StrategyFilterOption o = StrategyFilterOption::defaultsFor("SHORT_PUT");
  // Set away from the default of 15, so that the lookups below show the current value.
  o.minDte = 20;
  // Both spellings of the key reach the same member, and the result is a 64-bit whole number, not
  // a real.
  EXPECT_EQ(o.fieldValue("minDTE"), FilterFieldValue(std::int64_t{20}));
  EXPECT_EQ(o.fieldValue("minDte"), FilterFieldValue(std::int64_t{20}));
  EXPECT_EQ(o.fieldValue("maxMargin"), FilterFieldValue(1000.0));
  EXPECT_EQ(o.fieldValue("minRoi"), FilterFieldValue(0.01));
  EXPECT_EQ(o.fieldValue("checkByPrice"), FilterFieldValue(true));
  // An optional threshold that is not set gives nothing, just as an unknown key does, so a caller
  // cannot tell the two apart. Once it is set to 7.5, the same key gives the value.
  EXPECT_FALSE(o.fieldValue("maxSpreadWidth"));
  o.maxSpreadWidth = 7.5;
  EXPECT_EQ(o.fieldValue("maxSpreadWidth"), FilterFieldValue(7.5));
  // These are members of the record that are not filter thresholds, plus one made-up key. The
  // former give nothing even where they hold a value, as strategyId does here.
  for (const char *key : {"strategyId", "isActive", "metadata", "userId", "isDefault", "name", "id", "createdAt", "bogus"}) {
    EXPECT_FALSE(o.fieldValue(key)) << key;
  }
  // Whether a field is relevant depends on the record's strategy. The safety percentage is among
  // the short put's display fields above and the maximum spread is not.
  EXPECT_TRUE(o.isRelevantField("minSafetyPercentage"));
  EXPECT_FALSE(o.isRelevantField("maxSpread"));
}

}  // namespace
}  // namespace tarvolo
