#pragma once

#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// The metrics error of an empty key-metrics answer: no data, not a failure.
inline constexpr char kNoFinancialMetricsText[] = "No financial metrics available";

// What the Earnings tab loads: the company's latest metrics and its peers'
// averages (return figures filled from the ratio records), the annual
// metrics, the latest ratio record, a flag and an error per data set, and
// which explanations are expanded.
struct CompanyEarningsState {
  std::optional<FinancialMetrics> companyMetrics;
  std::optional<FinancialMetrics> marketMetrics;
  std::optional<FinancialMetrics> sectorMetrics;
  std::optional<FinancialMetrics> industryMetrics;
  std::vector<FinancialMetrics> efficiencyMetrics;   // annual, as the backend orders them
  std::vector<FinancialRatios> comprehensiveMetrics;  // the latest ratio record (at most one)
  bool isLoadingMetrics = false;
  bool isLoadingAverages = false;
  bool isLoadingEfficiency = false;
  bool isLoadingComprehensive = false;
  std::optional<QString> metricsError;
  std::optional<QString> averagesError;
  std::optional<QString> efficiencyError;
  std::optional<QString> comprehensiveError;
  bool hasLoadedData = false;
  std::map<QString, bool> showMore;  // "roe", "roa", "roc"

  bool isShown(const QString &key) const;
  // The text of a failed company-metrics load (an empty answer is none).
  std::optional<QString> metricsFailure() const;
  // Whether any load ended in a failure (a retry has something to do).
  bool hasFailure() const;
  bool operator==(const CompanyEarningsState &) const = default;
};

// `metrics` with the return on equity and on assets of `ratios` where the
// ratio record has them.
FinancialMetrics mergeReturnRatios(const FinancialMetrics &metrics, const FinancialRatios &ratios);

// Verdict of a company figure against its sector's: below 0.9 x sector
// lower, strictly between 0.9 x and 1.1 x in line, anything else higher.
enum class SectorVerdict { lower, inLine, higher };
SectorVerdict sectorVerdict(double company, double sector);

// The colour band of a profit margin (in percent as the ratio record has it).
enum class MarginBand { none, good, fair, bad };
MarginBand marginBand(std::optional<double> margin);

// A cost ratio of the key metrics (a fraction) as the cost table shows it:
// value x 100 with one decimal and "%" ("23.6%"), "N/A" when missing.
QString costRatioText(std::optional<double> fraction);

// A margin of the ratios (the backend sends fractions: 0.33 is 33 %) as the
// profit margins card shows it: "33.00%", "N/A" when missing or unshowable.
QString marginText(std::optional<double> fraction);
// The margin in percent for its band (marginBand reads percent).
std::optional<double> marginPercent(std::optional<double> fraction);
// A return (ROE, ROA, ROCE) already in percent as the comparison table
// shows it: "23.45%", "N/A" when unshowable.
QString returnPercentText(double percent);

}  // namespace tarvolo
