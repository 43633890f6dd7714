/*
 * Checks how earnings records are read from JSON and written back. Raw text passes through J into
 * a fromJson, and the resulting fields show which key was used, what was derived and what stayed
 * empty. Members differ in strictness: some accept numeric text or drop a bad value, while others
 * throw JsonTypeError. Where a writer is covered, its output is dumped, parsed and read again, so
 * reader and writer have to agree.
 */
#include "models/company/earnings_estimate_model.h"
#include "models/company/earnings_model.h"
#include "models/company/earnings_surprise_trend_model.h"
#include "models/company/growth_estimate_model.h"
#include "support/model_test_support.h"

namespace tarvolo {
namespace {

using testing::J;

TEST(Earnings, ReadsAlternativeKeysAndDerivesSurprises) {
  const Earnings e = Earnings::fromJson(J(R"({"symbol":"MSFT","reportDate":"2024-04-25","eps":2.94,"epsEstimated":2.82})"));
  EXPECT_EQ(e.ticker, "MSFT");
  // Only reportDate is given, yet it fills both date fields. A date without a zone is read as
  // local time.
  EXPECT_EQ(e.date, DateTime::local(2024, 4, 25));
  EXPECT_EQ(e.reportDate, DateTime::local(2024, 4, 25));
  // The surprise is actual minus estimate, 2.94 - 2.82 = 0.12, and the percentage relates it to
  // the estimate: 0.12 / 2.82 * 100 = 4.2553. Both need a tolerance because these decimals have no
  // exact binary form.
  EXPECT_NEAR(*e.epsSurprise, 0.12, 1e-12);
  EXPECT_NEAR(*e.epsSurprisePercent, 4.2553, 1e-4);
  EXPECT_EQ(e.period, "");
  // With no id in the input, one is composed from the ticker and the full local date text.
  EXPECT_EQ(e.id, "MSFT-2024-04-25T00:00:00.000");
  EXPECT_EQ(e.revenueSurprise, std::nullopt);

  struct Case {
    const char *name;
    const char *json;
    std::function<void(const Earnings &)> check;
  };
  const std::vector<Case> cases = {
      {"zero estimate derives no percentage", R"({"actualEPS":1,"estimatedEPS":0})",
       [](const Earnings &x) {
         // The difference 1 - 0 still exists, but a percentage would divide by zero and so stays
         // empty.
         EXPECT_EQ(x.epsSurprise, 1.0);
         EXPECT_EQ(x.epsSurprisePercent, std::nullopt);
       }},
      {"numeric text", R"({"actualEPS":"1.5"})", [](const Earnings &x) { EXPECT_EQ(x.actualEPS, 1.5); }},
      {"unreadable text falls through", R"({"actualEPS":"n/a","eps":2})", [](const Earnings &x) { EXPECT_EQ(x.actualEPS, 2.0); }},
      {"negative estimate", R"({"actualEPS":-0.5,"estimatedEPS":-1.0,"actualRevenue":90,"estimatedRevenue":-100})",
       [](const Earnings &x) {
         // The divisor is the estimate's magnitude: (-0.5 + 1.0) / 1.0 * 100 = 50, and for revenue
         // (90 + 100) / 100 * 100 = 190. Dividing by the signed estimate would turn both beats
         // negative.
         EXPECT_EQ(x.epsSurprise, 0.5);
         EXPECT_EQ(x.epsSurprisePercent, 50.0);  // a beat stays positive
         EXPECT_EQ(x.revenueSurprise, 190.0);
         EXPECT_EQ(x.revenueSurprisePercent, 190.0);
       }},
      {"given surprises win", R"({"actualEPS":2,"estimatedEPS":1,"epsSurprise":0.3,"epsSurprisePercent":7})",
       [](const Earnings &x) {
         // Deriving from 2 and 1 would give 1 and 100, so 0.3 and 7 prove that the given values
         // are kept.
         EXPECT_EQ(x.epsSurprise, 0.3);
         EXPECT_EQ(x.epsSurprisePercent, 7.0);
       }},
      {"text forms", R"({"period":"Q2","fiscalYear":2024,"fiscalQuarter":2.0,"ticker":"A","company_id":7,"time":"amc","id":12})",
       [](const Earnings &x) {
         // Numbers become text in their JSON form: the integer 2024 has no fraction, while the
         // real 2.0 keeps its ".0".
         EXPECT_EQ(x.fiscalYear, "2024");
         EXPECT_EQ(x.fiscalQuarter, "2.0");
         EXPECT_EQ(x.companyId, "7");
         EXPECT_EQ(x.reportTime, "amc");
         EXPECT_EQ(x.id, "12");
       }},
      {"period from fiscalPeriod", R"({"fiscalPeriod":"Q2","fiscalQuarter":2})", [](const Earnings &x) { EXPECT_EQ(x.period, "Q2"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    c.check(Earnings::fromJson(J(c.json)));
  }
  // A numeric fiscalQuarter is accepted beside a textual period, but throws when neither period
  // nor fiscalPeriod is there.
  EXPECT_THROW(Earnings::fromJson(J(R"({"fiscalQuarter":2})")), JsonTypeError);
  // A period of the wrong kind throws at once; the usable fiscalPeriod behind it does not rescue
  // the read.
  EXPECT_THROW(Earnings::fromJson(J(R"({"period":1,"fiscalPeriod":"Q1"})")), JsonTypeError);
}

TEST(Earnings, WritesNineteenKeysWithRevenueAsText) {
  const DateTime before = DateTime::now();
  const Earnings e = Earnings::fromJson(J(R"({"ticker":"A","revenue":1200000000,"revenueEstimate":"1.1e9"})"));
  EXPECT_FALSE(e.date.isBefore(before));
  EXPECT_EQ(e.reportDate, e.date);
  const Json j = e.toJson();
  EXPECT_EQ(j.size(), 19u);
  // Revenue is held as a real and written as its text, hence the ".0". The surprise is 1.2e9 -
  // 1.1e9 = 1e8.
  EXPECT_EQ(j["actualRevenue"], "1200000000.0");
  EXPECT_EQ(j["estimatedRevenue"], "1100000000.0");
  EXPECT_EQ(j["revenueSurprise"], "100000000.0");
  EXPECT_EQ(Earnings::fromJson(Json::parse(j.dump())), e);
  // A revenue beyond the integer range reads as the nearest real.
  Json big = J(R"({"ticker":"A"})");
  big["revenue"] = "123456789012345678901234";
  EXPECT_EQ(Earnings::fromJson(big).actualRevenue, 123456789012345678901234.0);
}

TEST(EarningsEstimates, DefaultsAndStrictness) {
  const EarningsEstimate e = EarningsEstimate::fromJson(J(R"({"revenueEstimateAvg":"1.2e9","ebitdaEstimateLow":true,"fiscalYear":2025})"));
  EXPECT_EQ(e.periodType, "ANNUAL");
  EXPECT_EQ(e.currency, "USD");
  EXPECT_EQ(e.id, "");
  EXPECT_EQ(e.revenueEstimateAvg, 1.2e9);
  // A boolean leaves this amount empty instead of failing the read.
  EXPECT_EQ(e.ebitdaEstimateLow, std::nullopt);
  EXPECT_EQ(e.toJson().size(), 28u);
  EXPECT_EQ(EarningsEstimate::fromJson(Json::parse(e.toJson().dump())), e);
  // Strictness is set per member: epsEstimateAvg refuses numeric text although revenueEstimateAvg
  // accepted it above, and an integer year refuses 2025.0.
  for (const char *bad : {R"({"fiscalYear":2025.0})", R"({"epsRevisionsUp":"3"})", R"({"epsEstimateAvg":"2.5"})"}) {
    EXPECT_THROW(EarningsEstimate::fromJson(J(bad)), JsonTypeError) << bad;
  }

  const GrowthEstimate g = GrowthEstimate::fromJson(J(R"({"ticker":"A","periodYear":2026,"pegRatio":1,"analystCount":12})"));
  EXPECT_EQ(g.periodType, "ANNUAL");
  EXPECT_EQ(g.pegRatio, 1.0);
  EXPECT_EQ(g.toJson().size(), 15u);
  EXPECT_EQ(GrowthEstimate::fromJson(Json::parse(g.toJson().dump())), g);
  for (const char *bad : {R"({"periodYear":"2026"})", R"({"epsGrowthYoY":"0.1"})", R"({"analystCount":1.5})"}) {
    EXPECT_THROW(GrowthEstimate::fromJson(J(bad)), JsonTypeError) << bad;
  }
}

TEST(EarningsSurpriseTrend, SkipsNonObjects) {
  const auto t = EarningsSurpriseTrend::fromJson(J(R"({"ticker":"A","streak":{"type":"beat","length":"3"},
      "records":[{"date":"2024-01-30","epsActual":"1.2"},{"epsSurprisePercent":5},7]})"));
  ASSERT_TRUE(t.streak.has_value());
  EXPECT_EQ(t.streak->type, "beat");
  // The textual length is dropped, but the streak around it survives.
  EXPECT_EQ(t.streak->length, std::nullopt);
  // The bare 7 is skipped, leaving two of the three elements.
  ASSERT_EQ(t.records.size(), 2u);
  EXPECT_EQ(t.records[0].epsActual, 1.2);
  EXPECT_EQ(t.records[1].epsSurprisePercent, 5.0);
  // A streak of the wrong kind reads as empty, whereas records of the wrong kind throw.
  EXPECT_EQ(EarningsSurpriseTrend::fromJson(J(R"({"streak":[1]})")).streak, std::nullopt);
  EXPECT_THROW(EarningsSurpriseTrend::fromJson(J(R"({"records":{}})")), JsonTypeError);
}

}  // namespace
}  // namespace tarvolo
