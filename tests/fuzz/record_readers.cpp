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

const demo::MarketGenerator &market() {
  static const demo::MarketGenerator g(7);
  return g;
}

template <class R>
std::vector<Json> written(const std::vector<R> &records) {
  std::vector<Json> out;
  for (const R &r : records) out.push_back(r.toJson());
  return out;
}

std::vector<Json> parsed(std::initializer_list<const char *> texts) {
  std::vector<Json> out;
  for (const char *t : texts) out.push_back(Json::parse(t));
  return out;
}

template <class R>
FuzzReader withWriter(std::string name, std::function<std::vector<Json>(Generator &)> seeds) {
  return FuzzReader{std::move(name), [](const Json &j) { R::fromJson(j); }, std::move(seeds),
                    [](const Json &j) { return R::fromJson(j).toJson(); }, {}};
}

template <class R>
FuzzReader readOnly(std::string name, std::function<std::vector<Json>(Generator &)> seeds) {
  return FuzzReader{std::move(name), [](const Json &j) { R::fromJson(j); }, std::move(seeds), {}, {}};
}

std::vector<Json> elements(const Json &list) {
  std::vector<Json> out;
  for (const Json &j : list) out.push_back(j);
  return out;
}

std::string listText(const std::vector<Json> &items) {
  Json list = Json::array();
  for (const Json &j : items) list.push_back(j);
  return list.dump();
}

const RegisterReader kReaders[] = {
    RegisterReader{withWriter<Candle>("Candle", [](Generator &) {
      return written(market().dailyCandles("AAA", 12, DateTime::utc(2024, 3, 1), 100));
    })},
    RegisterReader{withWriter<Company>("Company", [](Generator &) { return written(market().companies(12)); })},
    RegisterReader{readOnly<CompanyVolatilityData>("CompanyVolatilityData", [](Generator &) {
      return std::vector<Json>{market().volatilityDocument("AAA"), market().volatilityData("AAB").toJson()};
    })},
    RegisterReader{withWriter<IncomeStatement>("IncomeStatement", [](Generator &) { return written(market().incomeStatements("AAA", 4, 2023)); })},
    RegisterReader{withWriter<BalanceSheet>("BalanceSheet", [](Generator &) {
      auto seeds = written(market().balanceSheets("AAA", 4, 2023));
      seeds.push_back(Json::parse(R"({"id":"b","financialStatementId":"f","period":"FY","fiscalPeriod":"Q1","fillingDate":"2024-01-01"})"));
      return seeds;
    })},
    RegisterReader{withWriter<CashFlowStatement>("CashFlowStatement", [](Generator &) { return written(market().cashFlowStatements("AAA", 4, 2023)); })},
    RegisterReader{withWriter<FinancialRatios>("FinancialRatios", [](Generator &) { return written(market().financialRatios("AAA", 4, 2023)); })},
    RegisterReader{withWriter<FinancialMetrics>("FinancialMetrics", [](Generator &) { return written(market().financialMetrics("AAA", 4, 2023)); })},
    RegisterReader{FuzzReader{"FinancialRatios.fromAverages", [](const Json &j) { FinancialRatios::fromAverages(j); },
                              [](Generator &) { return std::vector<Json>{market().ratioAverages("market"), market().ratioAverages("Technology")["annual"]}; },
                              {}, {}}},
    RegisterReader{FuzzReader{"FinancialMetrics.fromAverages", [](const Json &j) { FinancialMetrics::fromAverages(j); },
                              [](Generator &) { return std::vector<Json>{market().metricAverages("market"), market().metricAverages("Energy")}; },
                              {}, {}}},
    RegisterReader{withWriter<Earnings>("Earnings", [](Generator &) {
      auto seeds = written(market().earnings("AAA", 6, 2024));
      for (const Json &j : parsed({R"({"symbol":"MSFT","reportDate":"2024-04-25","eps":2.94,"epsEstimated":2.82,"revenue":"61858000000"})",
                                   R"({"ticker":"A","fiscalDateEnding":"2024-03-31","epsActual":"1.1","epsEstimate":"-1","fiscalQuarter":"Q1"})"})) {
        seeds.push_back(j);
      }
      return seeds;
    })},
    RegisterReader{withWriter<EarningsEstimate>("EarningsEstimate", [](Generator &) {
      auto seeds = written(market().earningsEstimates("AAA", 3, 2024));
      seeds.push_back(Json::parse(R"({"id":"e","ticker":"A","fiscalYear":2025,"periodType":"QUARTER","epsEstimateAvg":1.5,
                                      "revenueEstimateAvg":"1.2e9","periodEndDate":"2025-12-31"})"));
      return seeds;
    })},
    RegisterReader{withWriter<GrowthEstimate>("GrowthEstimate", [](Generator &) { return written(market().growthEstimates("AAA", 3, 2024)); })},
    RegisterReader{readOnly<EarningsSurpriseTrend>("EarningsSurpriseTrend", [](Generator &) {
      return std::vector<Json>{demo::MarketGenerator::earningsSurpriseTrend("AAA", market().earnings("AAA", 8, 2024))};
    })},
    RegisterReader{withWriter<Executive>("Executive", [](Generator &) {
      auto seeds = written(market().executives("AAA", 4));
      seeds.push_back(Json::parse(R"({"executiveName":"N","ticker":"X","totalCompensation":"1234567890123456789012345","since":"2019-05-01"})"));
      return seeds;
    })},
    RegisterReader{withWriter<ExecutiveCompensation>("ExecutiveCompensation", [](Generator &) {
      return written(market().executiveCompensation(market().executives("AAA", 4), 2023));
    })},
    RegisterReader{withWriter<EmployeeCount>("EmployeeCount", [](Generator &) {
      auto seeds = written(market().employeeCounts("AAA", 3, 2023));
      seeds.push_back(Json::parse(R"({"id":"e","ticker":"X","employeeCount":10,"segmentBreakdown":{"US":6,"EU":4},"fullTimeEmployees":9})"));
      return seeds;
    })},
    RegisterReader{withWriter<ShareMetrics>("ShareMetrics", [](Generator &) { return written(market().shareMetrics("AAA", 6, 2024)); })},
    RegisterReader{readOnly<OwnerEarnings>("OwnerEarnings", [](Generator &) { return elements(market().ownerEarnings("AAA", 4, 2024)); })},
    RegisterReader{readOnly<DividendInsights>("DividendInsights", [](Generator &) {
      return std::vector<Json>{market().dividendInsights("AAA", DateTime::utc(2024, 6, 3))};
    })},
    RegisterReader{readOnly<RiskMetrics>("RiskMetrics", [](Generator &) {
      return std::vector<Json>{
          demo::MarketGenerator::riskMetrics("AAA", market().dailyCandles("AAA", 40, DateTime::utc(2024, 3, 1), 100), 20)};
    })},
    RegisterReader{readOnly<ForwardValuation>("ForwardValuation", [](Generator &) { return std::vector<Json>{market().forwardValuation("AAA")}; })},
    RegisterReader{readOnly<ExposureItem>("ExposureItem", [](Generator &) {
      auto seeds = elements(market().etfExposure("SPYX")["countries"]);
      seeds.push_back(Json::parse(R"({"key":"AAPL","label":"Apple","value":7.5,"percentage":7.5,"ticker":"AAPL","valuation":{"status":"FAIR","upsidePct":1}})"));
      return seeds;
    })},
    RegisterReader{readOnly<ValuationSummary>("ValuationSummary", [](Generator &) {
      std::vector<Json> seeds;
      for (const Json &h : market().etfHoldings("SPYX", 12)) {
        if (h["valuation"].is_object()) seeds.push_back(h["valuation"]);
      }
      return seeds;
    })},
    RegisterReader{readOnly<EtfHolding>("EtfHolding", [](Generator &) { return elements(market().etfHoldings("SPYX", 12)); })},
    RegisterReader{FuzzReader{"EtfExposure",
                              [](const Json &j) {
                                static const std::vector<EtfHolding> holdings = [] {
                                  std::vector<EtfHolding> out;
                                  for (const Json &h : market().etfHoldings("SPYX", 12)) out.push_back(EtfHolding::fromJson(h));
                                  return out;
                                }();
                                EtfExposure::fromJson(j, holdings);
                              },
                              [](Generator &) { return std::vector<Json>{market().etfExposure("SPYX")}; }, {}, {}}},
    RegisterReader{FuzzReader{"Candle list text", {},
                              [](Generator &) { return std::vector<Json>{Json(listText(written(market().dailyCandles("AAC", 20, DateTime::utc(2024, 3, 1), 50))))}; },
                              {}, [](const std::string &text) { Candle::listFromJsonText(text); }}},
    RegisterReader{FuzzReader{"Company list text", {},
                              [](Generator &) { return std::vector<Json>{Json(listText(written(market().companies(8))))}; }, {},
                              [](const std::string &text) { Company::listFromJsonText(text); }}},
};

}  // namespace
}  // namespace tarvolo::fuzz
