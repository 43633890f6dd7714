/*
 * Answers what the Earnings sections ask of the loaded state and turns raw ratios into verdicts,
 * bands and display text. Cost ratios and margins arrive as fractions and are scaled by 100, while
 * marginBand and returnPercentText expect percent. A margin therefore passes through marginPercent
 * before it reaches marginBand.
 */
#include "features/company/company_details/tabs/earnings/blocs/company_earnings_state.h"

#include "utils/formatting/number_format.h"
#include <cmath>

namespace tarvolo {

bool CompanyEarningsState::isShown(const QString &key) const {
  // A key that was never toggled has no entry and counts as collapsed.
  const auto it = showMore.find(key);
  return it != showMore.end() && it->second;
}

std::optional<QString> CompanyEarningsState::metricsFailure() const {
  // The empty-answer text is matched exactly, so it must stay the same constant wherever that
  // error is set.
  if (!metricsError || *metricsError == QLatin1String(kNoFinancialMetricsText)) return std::nullopt;
  return metricsError;
}

bool CompanyEarningsState::hasFailure() const {
  return metricsFailure() || averagesError || efficiencyError || comprehensiveError;
}

FinancialMetrics mergeReturnRatios(const FinancialMetrics &metrics, const FinancialRatios &ratios) {
  FinancialMetrics merged = metrics;
  if (ratios.returnOnEquity) merged.returnOnEquity = ratios.returnOnEquity;
  if (ratios.returnOnAssets) merged.returnOnAssets = ratios.returnOnAssets;
  return merged;
}

SectorVerdict sectorVerdict(double company, double sector) {
  // With a sector figure of 20, 17 is lower, 19 is in line and 23 is higher.
  if (company < 0.9 * sector) return SectorVerdict::lower;
  if (company > 0.9 * sector && company < 1.1 * sector) return SectorVerdict::inLine;
  return SectorVerdict::higher;
}

MarginBand marginBand(std::optional<double> margin) {
  if (!margin) return MarginBand::none;
  if (*margin > 20) return MarginBand::good;
  if (*margin > 10) return MarginBand::fair;
  return MarginBand::bad;
}

QString costRatioText(std::optional<double> fraction) {
  // Without the finite check a NaN would be printed as "nan%".
  if (!fraction || !std::isfinite(*fraction)) return QStringLiteral("N/A");
  return QString::number(*fraction * 100, 'f', 1) + QLatin1Char('%');
}

QString marginText(std::optional<double> fraction) { return formatPercent(fraction, {.decimals = 2, .fraction = true}); }

std::optional<double> marginPercent(std::optional<double> fraction) {
  const std::optional<double> shown = showable(fraction);
  if (!shown) return std::nullopt;
  return *shown * 100;
}

QString returnPercentText(double percent) { return formatPercent(percent, {.decimals = 2}); }

}  // namespace tarvolo
