/*
 * Covers the records about people, shares, risk and dividends, which differ mainly in how they
 * treat missing or badly typed members. Each test reads JSON with fromJson and compares fields,
 * and most then write the record and read it back to prove that nothing is lost. Some readers
 * substitute defaults or leave a field empty, others throw JsonTypeError, and several do both
 * depending on the member. A changed expectation here therefore means a changed contract for
 * whoever supplies or consumes the JSON.
 */
#include "models/company/dividend_insights_model.h"
#include "models/company/employee_count_model.h"
#include "models/company/executive_compensation_model.h"
#include "models/company/executive_model.h"
#include "models/company/forward_valuation_model.h"
#include "models/company/owner_earnings_model.h"
#include "models/company/risk_metrics_model.h"
#include "models/company/share_metrics_model.h"
#include "support/model_test_support.h"

#include <limits>

namespace tarvolo {
namespace {

using testing::J;

TEST(Executive, AlternativeKeysAndDefaults) {
  struct Case {
    const char *json;
    // When the input has no id, the expected one is the company, an underscore and the name;
    // either part may be a default, as in "_Unknown".
    const char *id, *companyId, *name, *title;
    std::optional<std::int64_t> pay;
  };
  // An empty name falls through to fullName, but one made of spaces is kept as it is. For pay,
  // null passes on to totalCompensation, where a number beyond 64 bits is clamped to the maximum.
  // A real is cut, not rounded: 1500.9 gives 1500. Hex text works with a sign, so "-0x10" is -16.
  // The text "lots" is present and therefore decides: pay stays empty and the 5 behind it is not
  // used.
  const std::vector<Case> cases = {
      {R"({"executiveName":"Ann Lee","ticker":"X"})", "X_Ann Lee", "X", "Ann Lee", "Executive", {}},
      {R"({"name":"","fullName":"Bo Li","role":"CFO","company":"c9","id":"e1"})", "e1", "c9", "Bo Li", "CFO", {}},
      {R"({"name":7})", "_7", "", "7", "Executive", {}},
      {R"({"name":"  "})", "_  ", "", "  ", "Executive", {}},
      {R"({})", "_Unknown", "", "Unknown", "Executive", {}},
      {R"({"pay":null,"totalCompensation":"1234567890123456789012345"})", "_Unknown", "", "Unknown", "Executive",
       std::numeric_limits<std::int64_t>::max()},
      {R"({"pay":1500.9})", "_Unknown", "", "Unknown", "Executive", 1500},
      {R"({"pay":"-0x10","totalCompensation":5})", "_Unknown", "", "Unknown", "Executive", -16},
      {R"({"pay":"lots","totalCompensation":5})", "_Unknown", "", "Unknown", "Executive", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.json);
    const Executive e = Executive::fromJson(J(c.json));
    EXPECT_EQ(e.id, c.id);
    EXPECT_EQ(e.companyId, c.companyId);
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.title, c.title);
    EXPECT_EQ(e.pay, c.pay);
  }
  // The birth year must be a JSON integer and gender must be text; neither is converted the way a
  // numeric name is.
  EXPECT_THROW(Executive::fromJson(J(R"({"yearBorn":1960.0})")), JsonTypeError);
  EXPECT_THROW(Executive::fromJson(J(R"({"gender":1})")), JsonTypeError);
  const Executive e = Executive::fromJson(J(R"({"ticker":"X","name":"N","yearBorn":1960,"pay":42,"since":"2020-01-01"})"));
  const Json j = e.toJson();
  EXPECT_EQ(j.size(), 12u);
  // Pay is written as text, so the round trip below depends on the reader accepting numeric text.
  EXPECT_EQ(j["pay"], "42");
  EXPECT_EQ(Executive::fromJson(Json::parse(j.dump())), e);
}

TEST(ExecutiveCompensation, AmountsAreLenientTheRestStrict) {
  const Json base = J(R"({"id":"c1","ticker":"X","executiveName":"N","executiveTitle":"CEO","fiscalYear":2023,
      "compensationCurrency":"USD","isNamedExecutive":true,"salary":"1000000","stockAwards":2.5e6,"bonus":"big"})");
  const ExecutiveCompensation c = ExecutiveCompensation::fromJson(base);
  // The total is absent from the input and becomes zero, whereas the unreadable bonus becomes
  // empty.
  EXPECT_EQ(c.totalCompensation, BigInt(0));
  EXPECT_EQ(c.salary, BigInt(1000000));
  EXPECT_EQ(c.stockAwards, BigInt(2500000));
  EXPECT_EQ(c.bonus, std::nullopt);
  const Json j = c.toJson();
  EXPECT_EQ(j["totalCompensation"], "0");
  // An empty amount is left out of the output altogether, not written as null.
  EXPECT_FALSE(j.contains("bonus"));
  EXPECT_EQ(ExecutiveCompensation::fromJson(Json::parse(j.dump())), c);
  // Each pass removes one key from a fresh copy of the valid document, so a failure can come from
  // that key alone.
  for (const char *key : {"id", "ticker", "executiveName", "executiveTitle", "compensationCurrency", "fiscalYear", "isNamedExecutive"}) {
    Json bad = base;
    bad.erase(key);
    EXPECT_THROW(ExecutiveCompensation::fromJson(bad), JsonTypeError) << key;
  }
  Json realYear = base;
  realYear["fiscalYear"] = 2023.0;
  EXPECT_THROW(ExecutiveCompensation::fromJson(realYear), JsonTypeError);
}

TEST(EmployeeCount, StrictMembersAndOmittedEmpties) {
  const DateTime before = DateTime::now();
  const EmployeeCount e = EmployeeCount::fromJson(J(R"({"id":"e","ticker":"X","employeeCount":100,"changePercent":3,
      "segmentBreakdown":{"US":60,"EU":40}})"));
  // Neither date was given, so both take the time of reading, which cannot lie before the moment
  // noted above.
  EXPECT_FALSE(e.reportDate.isBefore(before));
  EXPECT_FALSE(e.periodEnd.isBefore(before));
  EXPECT_EQ(e.changePercent, 3.0);
  const Json j = e.toJson();
  std::vector<std::string> keys;
  for (const auto &[k, v] : j.items()) keys.push_back(k);
  // Keys appear in the writer's order, and optional members that were not given are missing
  // instead of null.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "createdAt", "updatedAt", "ticker", "reportDate", "periodEnd", "employeeCount",
                                            "segmentBreakdown", "changePercent"}));
  EXPECT_EQ(j["segmentBreakdown"], J(R"({"US":60,"EU":40})"));
  EXPECT_EQ(EmployeeCount::fromJson(Json::parse(j.dump())), e);
  // Segment maps compare regardless of order.
  SegmentCounts a{{{"US", 1}, {"EU", 2}}}, b{{{"EU", 2}, {"US", 1}}};
  EXPECT_EQ(a, b);
  // One defect at a time: a real count, a percentage as text, a fractional segment count, a list
  // in place of the segment map, a numeric form type and a missing ticker.
  for (const char *bad : {R"({"id":"e","ticker":"X","employeeCount":1.0})", R"({"id":"e","ticker":"X","employeeCount":1,"changePercent":"3"})",
                          R"({"id":"e","ticker":"X","employeeCount":1,"segmentBreakdown":{"US":1.5}})",
                          R"({"id":"e","ticker":"X","employeeCount":1,"segmentBreakdown":[]})",
                          R"({"id":"e","ticker":"X","employeeCount":1,"formType":10})", R"({"id":"e","employeeCount":1})"}) {
    EXPECT_THROW(EmployeeCount::fromJson(J(bad)), JsonTypeError) << bad;
  }
}

TEST(ShareMetrics, CountsFormatAndRoundTrip) {
  // The unit is chosen before rounding. 999999999 is below a billion, so it is shown in millions,
  // and 999.999999 then rounds up to "1000.00M". Negative counts give "N/A", a missing count gives
  // empty text, and numbers below a thousand are printed unscaled.
  const std::vector<std::pair<std::optional<const char *>, const char *>> counts = {
      {"15204137000", "15.20B"}, {"2500000", "2.50M"}, {"1500", "1.50K"}, {"999", "999"},
      {"999999999", "1000.00M"}, {"-5000", "N/A"},     {std::nullopt, ""},
  };
  for (const auto &[count, text] : counts) {
    EXPECT_EQ(ShareMetrics::formatShareCount(count ? BigInt::parse(*count) : std::nullopt), text) << text;
  }
  const ShareMetrics s = ShareMetrics::fromJson(J(R"({"outstanding":"15204137000","float":1.5e9,"shortRatio":"2.5","dataSource":5})"));
  EXPECT_EQ(s.periodType, "UNKNOWN");
  EXPECT_EQ(s.id, "");
  EXPECT_EQ(s.formattedOutstanding(), "15.20B");
  EXPECT_EQ(s.formattedFloat(), "1.50B");
  EXPECT_EQ(s.dataSource, "5");
  const Json j = s.toJson();
  EXPECT_EQ(j.size(), 15u);
  // The real 1.5e9 is held as a whole number, so its text has neither fraction nor exponent.
  EXPECT_EQ(j["float"], "1500000000");
  EXPECT_EQ(ShareMetrics::fromJson(Json::parse(j.dump())), s);
}

TEST(PlainRecords, ReadersSkipWhatTheyDoNotKeep) {
  const RiskMetrics r = RiskMetrics::fromJson(J(R"({"series":[{"date":"2024-01-01","drawdown":"-0.1"},3,{"rollingVolatility":0.2}],"summary":[1]})"));
  // The bare 3 is skipped, so the third input element ends up at index 1.
  ASSERT_EQ(r.series.size(), 2u);
  EXPECT_EQ(r.series[0].drawdown, -0.1);
  EXPECT_EQ(r.summary, std::nullopt);
  // A series of the wrong kind throws, but null simply means no entries.
  EXPECT_THROW(RiskMetrics::fromJson(J(R"({"series":"none"})")), JsonTypeError);
  EXPECT_TRUE(RiskMetrics::fromJson(J(R"({"series":null})")).series.empty());

  const DividendInsights d = DividendInsights::fromJson(J(R"({"nextDividend":"soon","growthStreakYears":5.0,"dividendCagr5y":"4.5",
      "safetyMetrics":{"fcfYield":0.03},"annualTotals":[{"year":2023,"totalDividend":1}]})"));
  EXPECT_EQ(d.nextDividend, std::nullopt);
  // 5.0 is not accepted as an integer, yet the field is left empty and nothing is thrown; the
  // plain 5 further down is read.
  EXPECT_EQ(d.growthStreakYears, std::nullopt);
  EXPECT_EQ(d.dividendCagr5y, 4.5);
  EXPECT_EQ(d.safetyMetrics->fcfYield, 0.03);
  EXPECT_EQ(DividendInsights::fromJson(J(R"({"growthStreakYears":5})")).growthStreakYears, 5);
  EXPECT_THROW(DividendInsights::fromJson(J(R"({"annualTotals":{}})")), JsonTypeError);

  EXPECT_EQ(OwnerEarnings::fromJson(J(R"({"ownerEarnings":"1.5e9","periodType":"FY"})")).ownerEarnings, 1.5e9);
  // The list given as forwardEps is dropped, leaving the textual forwardPe as the one filled
  // member.
  EXPECT_EQ(ForwardValuation::fromJson(J(R"({"forwardPe":"25","forwardEps":[1]})")),
            (ForwardValuation{std::nullopt, 25.0, std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace tarvolo
