/*
 * Checks how major shareholders, institutional holdings and trading activity figures are read from
 * JSON, and how the first two are written. Most rows patch one of two valid base records, so a
 * failure can be traced to the one change made. The models differ in strictness: shareholder
 * numbers fall back quietly, holding quantities are big integers that fail on bad input, and
 * trading activity treats bad numbers as zero.
 */
#include "models/actors/institutional_holding_v2_model.h"
#include "models/actors/major_shareholder_model.h"
#include "models/actors/trading_activity_model.h"
#include "support/trade_test_support.h"

namespace tarvolo {
namespace {

using testing::J;
using testing::keysOf;
using testing::patched;
using testing::ReadCase;

// Shared by the rows and held const; each row dumps its own patched copy.
const Json kShareholder = J(R"({"id":"m1","ticker":"AAPL","shareholderName":"Northgate"})");

TEST(MajorShareholderReader, MembersAndFailures) {
  using C = ReadCase<MajorShareholder>;
  const std::vector<C> cases = {
      {"type absent", kShareholder.dump(),
       [](const MajorShareholder &s) {
         // An absent type means institution. The comparison is exact, so lower-case "insider" in
         // the next row also gives institution. Absent shares read as 0, but an absent value stays
         // empty.
         EXPECT_EQ(s.shareholderType, ShareholderType::institution);
         EXPECT_EQ(s.toJson()["shareholderType"], "INSTITUTION");
         EXPECT_EQ(s.shares, 0);
         EXPECT_FALSE(s.value);
       }},
      {"type compared exactly", patched(kShareholder, J(R"({"shareholderType":"insider"})")).dump(),
       [](const MajorShareholder &s) { EXPECT_EQ(s.shareholderType, ShareholderType::institution); }},
      {"INSIDER", patched(kShareholder, J(R"({"shareholderType":"INSIDER"})")).dump(),
       [](const MajorShareholder &s) { EXPECT_EQ(s.shareholderType, ShareholderType::insider); }},
      {"numbers as text", patched(kShareholder, J(R"({"shares":"1234567","percentOfShares":"5.2","value":12.9,"changeInShares":"x"})")).dump(),
       [](const MajorShareholder &s) {
         // Text and JSON numbers are both accepted. The fraction of 12.9 is cut off, not rounded,
         // giving 12, and the unreadable "x" leaves changeInShares empty. Whole numbers are
         // written as text.
         EXPECT_EQ(s.shares, 1234567);
         EXPECT_EQ(s.percentOfShares, 5.2);
         EXPECT_EQ(s.value, 12);
         EXPECT_FALSE(s.changeInShares);
         EXPECT_EQ(s.toJson()["shares"], "1234567");
         EXPECT_EQ(s.toJson()["value"], "12");
       }},
      {"name missing", patched(kShareholder, {}, {"shareholderName"}).dump(), {}, "shareholderName"},
      {"type as a number", patched(kShareholder, J(R"({"shareholderType":1})")).dump(), {}, "shareholderType"},
      {"cik as a number", patched(kShareholder, J(R"({"shareholderCik":1})")).dump(), {}, "shareholderCik"},
  };
  testing::runReadCases<MajorShareholder>(cases, [](const Json &j) { return MajorShareholder::fromJson(j); });
}

// The value, 3e23, is far above the 64-bit limit of about 9.22e18, so it is given as text and has
// to be read digit by digit as a big integer.
const Json kHolding = J(R"({"id":"h1","ticker":"AAPL","institutionName":"Kestrel","institutionType":"BANK",
  "shares":1500,"value":"300000000000000000000000"})");

TEST(InstitutionalHoldingV2Reader, MembersAndFailures) {
  using C = ReadCase<InstitutionalHoldingV2>;
  // A quantity has to be a JSON integer or plain digits in text: 1500.0 fails although it is
  // whole, and so does "1,500". Missing shares fail with the same message as malformed ones. An
  // optional quantity may be absent or null, but when present it is held to the same rule, so
  // callShares 2.5 fails the read.
  const std::vector<C> cases = {
      {"integer and big text", kHolding.dump(),
       [](const InstitutionalHoldingV2 &h) {
         EXPECT_EQ(h.shares, BigInt(1500));
         EXPECT_EQ(h.value.toString(), "300000000000000000000000");
         // A missing form type defaults to "13F", while a number in its place fails the read.
         EXPECT_EQ(h.formType, "13F");
         EXPECT_EQ(h.institutionType, InstitutionType::bank);
         EXPECT_FALSE(h.putShares);
       }},
      {"shares as text", patched(kHolding, J(R"({"shares":"1500","putShares":null})")).dump(),
       [](const InstitutionalHoldingV2 &h) {
         EXPECT_EQ(h.shares, BigInt(1500));
         EXPECT_FALSE(h.putShares);
       }},
      {"institution type upper-cased", patched(kHolding, J(R"({"institutionType":"hedge_fund"})")).dump(),
       [](const InstitutionalHoldingV2 &h) {
         // The institution type is upper-cased before it is compared, unlike the shareholder type
         // above. An unknown type gives other, but a missing one fails the read.
         EXPECT_EQ(h.institutionType, InstitutionType::hedgeFund);
         EXPECT_EQ(h.toJson()["institutionType"], "HEDGE_FUND");
       }},
      {"unknown institution type", patched(kHolding, J(R"({"institutionType":"Family Office"})")).dump(),
       [](const InstitutionalHoldingV2 &h) { EXPECT_EQ(h.institutionType, InstitutionType::other); }},
      {"shares with a fraction", patched(kHolding, J(R"({"shares":1500.0})")).dump(), {}, "Could not parse BigInt"},
      {"shares with a separator", patched(kHolding, J(R"({"shares":"1,500"})")).dump(), {}, "Could not parse BigInt"},
      {"shares missing", patched(kHolding, {}, {"shares"}).dump(), {}, "Could not parse BigInt"},
      {"callShares with a fraction", patched(kHolding, J(R"({"callShares":2.5})")).dump(), {}, "Could not parse BigInt"},
      {"institutionType missing", patched(kHolding, {}, {"institutionType"}).dump(), {}, "institutionType"},
      {"percent as text", patched(kHolding, J(R"({"percentOfShares":"5"})")).dump(), {}, "percentOfShares"},
      {"formType as a number", patched(kHolding, J(R"({"formType":13})")).dump(), {}, "formType"},
  };
  testing::runReadCases<InstitutionalHoldingV2>(cases, [](const Json &j) { return InstitutionalHoldingV2::fromJson(j); });
  // The table compares the failure text; this line pins the exception type, which is a format
  // error and not the JsonTypeError thrown for a value of the wrong JSON type.
  EXPECT_THROW(InstitutionalHoldingV2::fromJson(patched(kHolding, J(R"({"shares":1500.0})"))), JsonFormatError);

  const InstitutionalHoldingV2 h = InstitutionalHoldingV2::fromJson(patched(kHolding, J(R"({"changeInShares":-20})")));
  const Json out = h.toJson();
  // Big integers are written as text, sign included, so the round trip below relies on the reader
  // taking text for shares and changeInShares.
  EXPECT_EQ(out["shares"], "1500");
  EXPECT_EQ(out["changeInShares"], "-20");
  EXPECT_TRUE(out["putShares"].is_null());
  EXPECT_EQ(keysOf(out).size(), 19u);
  EXPECT_EQ(InstitutionalHoldingV2::fromJson(out), h);
}

TEST(TradingActivity, RatioPointsSummariesAndTrends) {
  // A null ratio is passed over and buyRatio is used. When neither key is there the ratio is 0.0,
  // not empty.
  EXPECT_EQ(TradingRatioPoint::fromJson(J(R"({"ratio":null,"buyRatio":0.6})")).ratio, 0.6);
  EXPECT_EQ(TradingRatioPoint::fromJson(J(R"({"ratio":"x","buyRatio":0.6})")).ratio, 0.0);  // the first present decides
  EXPECT_EQ(TradingRatioPoint::fromJson(J("{}")).ratio, 0.0);
  // Unreadable amounts count as zero here: the list given as netValue does not fail the read.
  EXPECT_EQ(TradingSummaryData::fromJson(J(R"({"totalBuying":"10.5","netValue":[1]})")),
            (TradingSummaryData{10.5, 0.0, 0.0}));

  // The text "skip" is no object and is dropped, so three elements give two points. The unreadable
  // netAmount does not stop the read either.
  const CongressionalTrend c = CongressionalTrend::fromJson(J(R"({"buySellRatio":"1.5","netAmount":"x","series":[
      {"date":"2024-01-02","buys":3.0,"sells":2},"skip",{"date":"soon","buys":1}]})"));
  EXPECT_EQ(c.buySellRatio, 1.5);
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].date, DateTime::local(2024, 1, 2));
  EXPECT_EQ(c.series[0].buys, 0);  // a real is no count
  EXPECT_EQ(c.series[0].sells, 2);
  EXPECT_FALSE(c.series[1].date);  // no "now" default here
  // One point with a single count is enough. Here an absent buySellRatio stays empty, where a
  // ratio point would give 0.0.
  const InsiderTrend i = InsiderTrend::fromJson(J(R"({"series":[{"buys":4}]})"));
  ASSERT_EQ(i.series.size(), 1u);
  EXPECT_EQ(i.series[0].buys, 4);
  EXPECT_FALSE(i.buySellRatio);
  // Odd elements inside a series are tolerated, but a series that is not a list throws.
  EXPECT_THROW(InsiderTrend::fromJson(J(R"({"series":"none"})")), JsonTypeError);
}

}  // namespace
}  // namespace tarvolo
