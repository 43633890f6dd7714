#pragma once

#include "models/company/cash_flow_statement_model.h"
#include "models/company/company_model.h"
#include "models/company/dividend_insights_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/income_statement_model.h"
#include "models/common/date_time.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// A dividend per share on a statement's date.
struct DividendHistoryPoint {
  DateTime date;
  double value = 0;
  bool operator==(const DividendHistoryPoint &) const = default;
};

// What the Dividends tab loads, and the dividend figures derived from it.
// "Latest" is the first element of a statement list.
struct CompanyDividendsAlternativeState {
  std::vector<IncomeStatement> incomeStatements;      // latest first
  std::vector<CashFlowStatement> cashFlowStatements;  // latest first
  std::vector<FinancialRatios> financialRatios;       // latest first
  std::optional<Company> companyDetails;
  std::optional<FinancialRatios> marketAvgFinancialRatios;
  std::optional<FinancialRatios> industryAvgFinancialRatios;
  std::optional<FinancialRatios> sectorAvgFinancialRatios;
  std::optional<DividendInsights> dividendInsights;
  bool isLoadingStatements = false;
  bool isLoadingAverages = false;
  bool isLoadingInsights = false;
  std::optional<QString> error;
  std::optional<QString> insightsError;
  bool hasLoadedData = false;
  bool descriptionPayoutRatioShown = false;
  bool descriptionDivPaidAndCapexCoverageRatioShown = false;
  std::map<QString, bool> showMore;  // "earningsPayout", "divYield"

  bool isShown(const QString &key) const;

  // Dated positive dividends per share, oldest first.
  std::vector<DividendHistoryPoint> dividendHistory() const;
  // Five-year compound annual growth of the dividend per share, in percent.
  // `now` gives the current year.
  std::optional<double> dividendGrowthRate(const DateTime &now = DateTime::now()) const;
  bool paysDividends() const;
  // |dividends paid| / net income x 100, not clamped.
  std::optional<double> payoutRatio() const;
  // Latest dividend per share / current price x 100.
  std::optional<double> currentDividendYield() const;

  bool operator==(const CompanyDividendsAlternativeState &) const = default;
};

// The sustainability figures of the Dividends tab.
struct DividendSustainability {
  std::optional<double> fcfCoverage;       // free cash flow / |dividends paid|
  std::optional<double> earningsCoverage;  // net income / |dividends paid|
  std::optional<double> fcfYield;          // free cash flow / market cap x 100
  std::optional<double> growth;            // dividendGrowthRate
  int score = 0;                           // 0..8
};

enum class DividendRating { excellent, good, fair, poor, none };

DividendSustainability dividendSustainabilityOf(const CompanyDividendsAlternativeState &state,
                                                const DateTime &now = DateTime::now());
int dividendSustainabilityScore(std::optional<double> fcfCoverage, std::optional<double> earningsCoverage,
                                std::optional<double> fcfYield);
DividendRating dividendRatingOf(int score);
QString dividendRatingText(DividendRating rating);  // "Excellent" ... "N/A"

// The colour band of a sustainability row, chosen from its title.
enum class MetricBand { good, fair, bad, none };
MetricBand sustainabilityBand(const QString &title, std::optional<double> value);

// The three points a pair of statements adds to the payments history.
struct PaymentsHistoryPoint {
  DateTime date;
  QString name;  // "Dividend Yield", "Payout Ratio", "Divi Paid & Capex Ratio"
  double value = 0;
  bool operator==(const PaymentsHistoryPoint &) const = default;
};
std::vector<PaymentsHistoryPoint> paymentsHistory(const CompanyDividendsAlternativeState &state);

// The summary of the yield against the sector average.
enum class PeerVerdict { lower, inLine, higher };
// Below 0.9 x sector lower, up to 1.1 x in line, else higher; without a
// positive sector average the verdict is none.
std::optional<PeerVerdict> dividendYieldVerdict(double yield, double sectorAverage);

}  // namespace tarvolo
