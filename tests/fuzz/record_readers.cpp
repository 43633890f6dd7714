// The company and market record readers, registered for the randomized test.
#include "reader_registry.h"

#include "../../tools/demo-backend/generators/market_generators.h"
#include "models/company/dividend_insights_model.h"
#include "models/company/earnings_estimate_model.h"
#include "models/company/earnings_surprise_trend_model.h"
#include "models/company/executive_compensation_model.h"
#include "models/company/forward_valuation_model.h"
#include "models/company/growth_estimate_model.h"
#include "models/company/owner_earnings_model.h"
#include "models/company/risk_metrics_model.h"
#include "models/company/share_metrics_model.h"
#include "models/market/etf_exposure_model.h"

namespace tarvolo::fuzz {
namespace {

// One generator serves the seed functions and the EtfExposure reader below. As a function-local
// static it is built when a test first asks for seeds, not while the readers register.
const demo::MarketGenerator &market() {
  static const demo::MarketGenerator g(7);
  return g;
}

// Json::parse throws on malformed text. The call sits inside a seed function, so a typing error in
// a literal shows up when the test asks for the seeds, not at program start.
std::vector<Json> parsed(std::initializer_list<const char *> texts) {
  std::vector<Json> out;
  for (const char *t : texts) out.push_back(Json::parse(t));
  return out;
}

// Splits a generated list into separate seeds, because the readers that use it take one element,
// not the list. An empty list gives no seeds, and the test asserts that each reader it runs has
// some.
std::vector<Json> seedElements(const Json &list) {
  std::vector<Json> out;
  for (const Json &j : list) out.push_back(j);
  return out;
}

// Builds the seed of the two text readers at the end of the table. The text is wrapped in a JSON
// string there; the test unwraps the first seed, parses it as a list and mutates one random
// element, so the list must not be empty.
std::string listText(const std::vector<Json> &items) {
  Json list = Json::array();
  for (const Json &j : items) list.push_back(j);
  return list.dump();
}

// The array exists for the side effect of its constructors, which append to readers(). Elements
// are initialized in order, and that order matters for the two text readers: their test draws from
// one engine for both, so swapping them changes its input. Their names matter too, since a name
// starting with "Candle" selects the candle decoder and another one the company decoder. They
// leave the document reader empty, which makes the document test skip them. The seed functions
// ignore their Generator, so building seeds does not shift the random sequence.
const RegisterReader kReaders[] = {
    RegisterReader{readerWithWriter<Candle>("Candle", [](Generator &) {
      return writtenSeeds(market().dailyCandles("AAA", 12, DateTime::utc(2024, 3, 1), 100));
    })},
    RegisterReader{readerWithWriter<Company>("Company", [](Generator &) { return writtenSeeds(market().companies(12)); })},
    RegisterReader{readerWithoutWriter<CompanyVolatilityData>("CompanyVolatilityData", [](Generator &) {
      // Two routes to a seed: a document straight from the generator and one written by toJson.
      // With no writer registered, the reading alone is checked.
      return std::vector<Json>{market().volatilityDocument("AAA"), market().volatilityData("AAB").toJson()};
    })},
    RegisterReader{readerWithWriter<IncomeStatement>("IncomeStatement", [](Generator &) { return writtenSeeds(market().incomeStatements("AAA", 4, 2023)); })},
    RegisterReader{readerWithWriter<BalanceSheet>("BalanceSheet", [](Generator &) {
      auto seeds = writtenSeeds(market().balanceSheets("AAA", 4, 2023));
      // A sparse document with the two period fields in disagreement, "FY" against "Q1". The test
      // requires each seed to read, so the reader has to accept this one as it stands.
      seeds.push_back(Json::parse(R"({"id":"b","financialStatementId":"f","period":"FY","fiscalPeriod":"Q1","fillingDate":"2024-01-01"})"));
      return seeds;
    })},
    RegisterReader{readerWithWriter<CashFlowStatement>("CashFlowStatement", [](Generator &) { return writtenSeeds(market().cashFlowStatements("AAA", 4, 2023)); })},
    RegisterReader{readerWithWriter<FinancialRatios>("FinancialRatios", [](Generator &) { return writtenSeeds(market().financialRatios("AAA", 4, 2023)); })},
    RegisterReader{readerWithWriter<FinancialMetrics>("FinancialMetrics", [](Generator &) { return writtenSeeds(market().financialMetrics("AAA", 4, 2023)); })},
    RegisterReader{FuzzReader{"FinancialRatios.fromAverages", [](const Json &j) { FinancialRatios::fromAverages(j); },
                              [](Generator &) { return std::vector<Json>{market().ratioAverages("market"), market().ratioAverages("Technology")["annual"]}; },
                              {}, {}}},
    RegisterReader{FuzzReader{"FinancialMetrics.fromAverages", [](const Json &j) { FinancialMetrics::fromAverages(j); },
                              [](Generator &) { return std::vector<Json>{market().metricAverages("market"), market().metricAverages("Energy")}; },
                              {}, {}}},
    RegisterReader{readerWithWriter<Earnings>("Earnings", [](Generator &) {
      auto seeds = writtenSeeds(market().earnings("AAA", 6, 2024));
      // Two spellings of the same kind of record: symbol, reportDate and eps in the first, ticker,
      // fiscalDateEnding and epsActual in the second. Both carry some numbers as text, such as
      // "61858000000" and "1.1".
      for (const Json &j : parsed({R"({"symbol":"MSFT","reportDate":"2024-04-25","eps":2.94,"epsEstimated":2.82,"revenue":"61858000000"})",
                                   R"({"ticker":"A","fiscalDateEnding":"2024-03-31","epsActual":"1.1","epsEstimate":"-1","fiscalQuarter":"Q1"})"})) {
        seeds.push_back(j);
      }
      return seeds;
    })},
    RegisterReader{readerWithWriter<EarningsEstimate>("EarningsEstimate", [](Generator &) {
      auto seeds = writtenSeeds(market().earningsEstimates("AAA", 3, 2024));
      // Mixes number forms in one document: epsEstimateAvg is a JSON number, while
      // revenueEstimateAvg is text in exponent form, "1.2e9" for 1,200,000,000.
      seeds.push_back(Json::parse(R"({"id":"e","ticker":"A","fiscalYear":2025,"periodType":"QUARTER","epsEstimateAvg":1.5,
                                      "revenueEstimateAvg":"1.2e9","periodEndDate":"2025-12-31"})"));
      return seeds;
    })},
    RegisterReader{readerWithWriter<GrowthEstimate>("GrowthEstimate", [](Generator &) { return writtenSeeds(market().growthEstimates("AAA", 3, 2024)); })},
    RegisterReader{readerWithoutWriter<EarningsSurpriseTrend>("EarningsSurpriseTrend", [](Generator &) {
      return std::vector<Json>{demo::MarketGenerator::earningsSurpriseTrend("AAA", market().earnings("AAA", 8, 2024))};
    })},
    RegisterReader{readerWithWriter<Executive>("Executive", [](Generator &) {
      auto seeds = writtenSeeds(market().executives("AAA", 4));
      // The compensation is text of 25 digits. A signed 64-bit integer ends at 19 digits, so this
      // amount cannot pass through one.
      seeds.push_back(Json::parse(R"({"executiveName":"N","ticker":"X","totalCompensation":"1234567890123456789012345","since":"2019-05-01"})"));
      return seeds;
    })},
    RegisterReader{readerWithWriter<ExecutiveCompensation>("ExecutiveCompensation", [](Generator &) {
      return writtenSeeds(market().executiveCompensation(market().executives("AAA", 4), 2023));
    })},
    RegisterReader{readerWithWriter<EmployeeCount>("EmployeeCount", [](Generator &) {
      auto seeds = writtenSeeds(market().employeeCounts("AAA", 3, 2023));
      // Adds an object with free-form keys, segmentBreakdown, whose parts sum to the total: 6 + 4
      // = 10.
      seeds.push_back(Json::parse(R"({"id":"e","ticker":"X","employeeCount":10,"segmentBreakdown":{"US":6,"EU":4},"fullTimeEmployees":9})"));
      return seeds;
    })},
    RegisterReader{readerWithWriter<ShareMetrics>("ShareMetrics", [](Generator &) { return writtenSeeds(market().shareMetrics("AAA", 6, 2024)); })},
    RegisterReader{readerWithoutWriter<OwnerEarnings>("OwnerEarnings", [](Generator &) { return seedElements(market().ownerEarnings("AAA", 4, 2024)); })},
    RegisterReader{readerWithoutWriter<DividendInsights>("DividendInsights", [](Generator &) {
      return std::vector<Json>{market().dividendInsights("AAA", DateTime::utc(2024, 6, 3))};
    })},
    RegisterReader{readerWithoutWriter<RiskMetrics>("RiskMetrics", [](Generator &) {
      return std::vector<Json>{
          demo::MarketGenerator::riskMetrics("AAA", market().dailyCandles("AAA", 40, DateTime::utc(2024, 3, 1), 100), 20)};
    })},
    RegisterReader{readerWithoutWriter<ForwardValuation>("ForwardValuation", [](Generator &) { return std::vector<Json>{market().forwardValuation("AAA")}; })},
    RegisterReader{readerWithoutWriter<ExposureItem>("ExposureItem", [](Generator &) {
      auto seeds = seedElements(market().etfExposure("SPYX")["countries"]);
      // Brings in ticker and a nested valuation, so that mutations reach those members whatever
      // the countries list contains.
      seeds.push_back(Json::parse(R"({"key":"AAPL","label":"Apple","value":7.5,"percentage":7.5,"ticker":"AAPL","valuation":{"status":"FAIR","upsidePct":1}})"));
      return seeds;
    })},
    RegisterReader{readerWithoutWriter<ValuationSummary>("ValuationSummary", [](Generator &) {
      std::vector<Json> seeds;
      for (const Json &h : market().etfHoldings("SPYX", 12)) {
        // Holdings whose valuation is not an object, for instance null, give no seed. The element
        // is const, so operator[] cannot add a missing key: each holding must carry "valuation".
        if (h["valuation"].is_object()) seeds.push_back(h["valuation"]);
      }
      return seeds;
    })},
    RegisterReader{readerWithoutWriter<EtfHolding>("EtfHolding", [](Generator &) { return seedElements(market().etfHoldings("SPYX", 12)); })},
    RegisterReader{FuzzReader{"EtfExposure",
                              [](const Json &j) {
                                // Built on the first call and reused, so the holdings are not
                                // generated again for each of thousands of documents. That first
                                // call comes from the seed check, where a holding that fails to
                                // read is reported as a seed that does not read.
                                static const std::vector<EtfHolding> holdings = [] {
                                  std::vector<EtfHolding> out;
                                  for (const Json &h : market().etfHoldings("SPYX", 12)) out.push_back(EtfHolding::fromJson(h));
                                  return out;
                                }();
                                // The holdings stay fixed while j varies, so random input reaches
                                // this reader through the exposure document alone.
                                EtfExposure::fromJson(j, holdings);
                              },
                              [](Generator &) { return std::vector<Json>{market().etfExposure("SPYX")}; }, {}, {}}},
    RegisterReader{FuzzReader{"Candle list text", {},
                              [](Generator &) { return std::vector<Json>{Json(listText(writtenSeeds(market().dailyCandles("AAC", 20, DateTime::utc(2024, 3, 1), 50))))}; },
                              {}, [](const std::string &text) { Candle::listFromJsonText(text); }}},
    RegisterReader{FuzzReader{"Company list text", {},
                              [](Generator &) { return std::vector<Json>{Json(listText(writtenSeeds(market().companies(8))))}; }, {},
                              [](const std::string &text) { Company::listFromJsonText(text); }}},
};

}  // namespace
}  // namespace tarvolo::fuzz
