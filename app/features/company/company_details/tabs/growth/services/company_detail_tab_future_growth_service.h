#pragma once

#include "features/company/company_details/tabs/growth/blocs/company_growth_state.h"
#include "models/actors/analyst_coverage_model.h"
#include "models/actors/analyst_estimate_model.h"
#include "models/common/date_time.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/earnings_estimate_model.h"
#include "models/company/income_statement_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// One figure per party: the company, its industry, its sector, the market.
struct PartyValues {
  double company = 0;
  double industry = 0;
  double sector = 0;
  double market = 0;
  bool operator==(const PartyValues &) const = default;
};

struct FutureRoe {
  PartyValues roe;  // percent
  PartyValues shareholdersEquity;
  PartyValues expectedIncome;
};

struct ExpectedGrowth {
  PartyValues earnings;  // percent
  PartyValues revenue;   // percent
};

// One bar of the growth charts.
struct GrowthBar {
  QString name;
  double value = 0;
  bool operator==(const GrowthBar &) const = default;
};

// The forecasts behind the Growth tab's sections, from the estimates,
// statements and averages its holder loaded. Stateless; every operation is a
// pure function of its arguments, "now" among them (callers pass the current
// local time, read once).
//
// Time windows: two to three years ahead are the dates strictly after now +
// 730 days and strictly before now + 1095 days; three years ahead the dates
// strictly after now and strictly before now + 1095 days. Years between two
// dates are their whole days / 365.
class CompanyDetailTabFutureGrowthService {
 public:
  static CompanyDetailTabFutureGrowthService &instance();

  static bool inTwoToThreeYears(const DateTime &date, const DateTime &now);
  static bool inThreeYears(const DateTime &date, const DateTime &now);
  static double yearsBetween(const DateTime &from, const DateTime &to);

  double expectedFutureIncome(const std::vector<EarningsEstimate> &estimates, const DateTime &now) const;
  double analystIncomeTwoToThreeYears(const std::vector<AnalystEstimate> &estimates, const DateTime &now) const;
  bool hasAnalystIncomeTwoToThreeYears(const std::vector<AnalystEstimate> &estimates, const DateTime &now) const;

  FutureRoe futureRoe(const BalanceSheet *latestBalanceSheet, const CompetitorStatements &competitors,
                      const std::vector<EarningsEstimate> &earningsEstimates, const std::vector<IncomeStatement> &statements,
                      const std::optional<BalanceSheet> &industry, const std::optional<BalanceSheet> &market,
                      const std::optional<BalanceSheet> &sector, const DateTime &now) const;
  FutureRoe futureRoeFromAnalystEstimates(const BalanceSheet *latestBalanceSheet, const std::vector<AnalystEstimate> &estimates,
                                          const std::optional<BalanceSheet> &industrySheet,
                                          const std::optional<std::vector<AnalystEstimate>> &industryEstimates,
                                          const std::optional<BalanceSheet> &marketSheet,
                                          const std::optional<std::vector<AnalystEstimate>> &marketEstimates,
                                          const std::optional<BalanceSheet> &sectorSheet,
                                          const std::optional<std::vector<AnalystEstimate>> &sectorEstimates,
                                          const DateTime &now) const;

  // Expected earnings and revenue growth in percent for all four parties.
  // A party with estimates ahead gets the growth of its estimated amounts
  // over the three-year window (first to last estimate); one without gets the
  // company's or the competitors' growth (industry), 0.9 x it (sector) or
  // 0.8 x it (market; 5 % and 7 % when that is 0). Every value is a growth
  // rate, so all parties share the chart's one unit.
  ExpectedGrowth expectedGrowth(const std::vector<AnalystEstimate> &estimates, const CompetitorStatements &competitors,
                                const std::vector<EarningsEstimate> &earningsEstimates,
                                const std::vector<IncomeStatement> &statements,
                                const std::optional<std::vector<AnalystEstimate>> &industry,
                                const std::optional<std::vector<AnalystEstimate>> &market,
                                const std::optional<std::vector<AnalystEstimate>> &sector, const DateTime &now) const;
  // {"earnings": b, "revenue": a} of the company from its earnings estimates
  // and statements, in percent.
  ExpectedGrowth companyGrowthFromEstimates(const std::vector<EarningsEstimate> &estimates,
                                            const std::vector<IncomeStatement> &statements, const DateTime &now) const;
  // Sums of the estimated net income and revenue per party over the
  // three-year window.
  ExpectedGrowth estimateTotalsAhead(const std::vector<AnalystEstimate> &company, const std::vector<AnalystEstimate> &industry,
                                     const std::vector<AnalystEstimate> &market, const DateTime &now,
                                     const std::vector<AnalystEstimate> &sector) const;
  bool hasIncomeEstimatesAhead(const std::vector<AnalystEstimate> &estimates, const DateTime &now) const;
  bool hasRevenueEstimatesAhead(const std::vector<AnalystEstimate> &estimates, const DateTime &now) const;
  // Growth in percent of the estimated amounts inside the three-year window,
  // from the earliest to the latest report; none with fewer than two or a
  // first amount of 0.
  std::optional<double> growthOfEstimatesAhead(const std::vector<AnalystEstimate> &estimates, bool revenue, const DateTime &now) const;

  // Company, Industry, Sector, Market.
  std::vector<GrowthBar> comparisonBars(const PartyValues &values) const;

  LinePoints epsSeries(const std::vector<EarningsEstimate> &estimates, const std::vector<IncomeStatement> &statements,
                       const DateTime &now) const;
  LinePoints epsSeriesFromAnalystEstimates(const std::vector<AnalystEstimate> &estimates,
                                           const std::vector<IncomeStatement> &statements, const DateTime &now) const;
  LinePoints revenueEarningsSeries(const std::vector<EarningsEstimate> &estimates, const std::vector<IncomeStatement> &statements,
                                   const DateTime &now) const;
  LinePoints revenueEarningsSeriesFromAnalystEstimates(const std::vector<AnalystEstimate> &estimates,
                                                       const std::vector<IncomeStatement> &statements, const DateTime &now) const;
  std::vector<AnalystCoverage> coverageNewestFirst(const std::vector<AnalystCoverage> &coverage) const;

  static double equityOf(const BalanceSheet *sheet);

 private:
  CompanyDetailTabFutureGrowthService() = default;
};

}  // namespace tarvolo
