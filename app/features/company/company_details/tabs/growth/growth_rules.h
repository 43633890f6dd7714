#pragma once

#include "features/company/company_details/tabs/growth/blocs/company_growth_state.h"
#include "models/actors/analyst_coverage_model.h"
#include "models/company/company_model.h"
#include "models/company/earnings_surprise_trend_model.h"
#include "models/company/income_statement_model.h"
#include "models/market/candle_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The rules of the Growth tab's sections: growth rates, labels, counts and
// the rows a state gives. Pure functions; the widgets lay out what they return.
namespace tarvolo::growth {

// Compound growth per step in percent over newest-first values: zeros and
// absent values are dropped; with fewer than 2 left, an oldest value of 0 or
// less, or a result that is not finite, none.
std::optional<double> calculateGrowthRate(const std::vector<std::optional<double>> &newestFirst);

// Revenue, EPS (diluted, else basic) and net income rates.
struct CagrRates {
  std::optional<double> revenue;
  std::optional<double> eps;
  std::optional<double> netIncome;
  bool operator==(const CagrRates &) const = default;
};
// The rates over the first `count` statements.
CagrRates cagrRates(const std::vector<IncomeStatement> &statements, std::size_t count);
// Competitors with more than two statements, in their order, over their
// first four.
std::vector<std::pair<QString, CagrRates>> competitorCagrs(const CompetitorStatements &competitors);

struct CagrPoint {
  QString category;  // "Revenue", "EPS", "Net Income"
  QString company;   // label
  double value = 0;  // percent
  bool operator==(const CagrPoint &) const = default;
};
struct CagrChartData {
  std::vector<CagrPoint> points;
  QStringList legend;  // the company first, then each competitor's label
  int categories = 0;
  int companies = 0;
};
// The company's points under its ticker, then the competitors' (those of
// `competitors` first, in that order, then the others) under their names.
CagrChartData cagrChartData(const Company &company, const CagrRates &own, const std::vector<Company> &competitors,
                            const std::vector<std::pair<QString, CagrRates>> &competitorRates);
// 280 when wide; else categories x 48 (x 60 from 5 companies) + 200, at least 300.
double cagrChartHeight(int categories, bool wide, int companies);
// Category labels shown: every step-th (1 up to 6 labels, 2 up to 10, 3 up
// to 14, else 4) and the last.
bool shouldShowAxisLabel(int index, int count);
// Bar labels on the grouped chart: up to 24 points wide, 12 narrow.
bool showCagrBarLabels(int points, bool wide);

enum class RateTone { up, down, flat };
// "12.34%" or "N/A"; green above 0, red below, grey at 0, NaN or none.
QString growthRateText(std::optional<double> rate);
RateTone growthRateTone(std::optional<double> rate);

// The newest statement of each of the five newest calendar years.
std::vector<IncomeStatement> latestYearlyStatements(const std::vector<IncomeStatement> &statements);
struct YoyEntry {
  QString year;
  double revenue = 0, netIncome = 0, ebitda = 0, eps = 0;
  bool operator==(const YoyEntry &) const = default;
};
// Year over year growth of the yearly statements, oldest year first.
std::vector<YoyEntry> yoyEntries(const std::vector<IncomeStatement> &yearly);
// "Rev: 12.3%" wide, "R: 12.3%" narrow; empty for 0.
QString yoyBarLabel(const QString &metric, double value, bool wide);

// Price targets.
struct TargetDispersion {
  double low = 0, average = 0, high = 0;
  int count = 0;
};
std::optional<TargetDispersion> targetDispersion(const std::vector<AnalystCoverage> &coverage);
// The close of the candle nearest to `date` (the first among equals), else
// the company's mid price, else 0.
double priceAtDate(const std::vector<Candle> &candles, const Company &company, const DateTime &date);
// How many rows the list shows, whether the "Show All" / "Show Less" control
// is there (only with more than five rows) and whether it reads "Show All".
int visiblePriceTargetRows(int total, bool showAll);
bool showsPriceTargetToggle(int total);

// Earnings surprises.
struct SurpriseSummary {
  LinePoints points;
  std::optional<double> latest;
  std::optional<double> average;
  QString streak;
};
SurpriseSummary surpriseSummary(const EarningsSurpriseTrend &trend);
// "+1.5%" (a plus from 0 up), "-2.0%".
QString signedPercent(double value);
// The rating changes per period as counts: one group per dated period,
// oldest first, labelled "MMM yy", with its upgrades and downgrades (a count
// below 0 is no count and reads 0; a count beyond a few thousand is no
// analysts' month and reads none).
struct RatingCounts {
  QStringList periods;
  std::vector<std::vector<std::optional<double>>> counts;  // [period]{upgrades, downgrades}
};
RatingCounts ratingTrendCounts(const AnalystRatingTrend &trend);

}  // namespace tarvolo::growth
