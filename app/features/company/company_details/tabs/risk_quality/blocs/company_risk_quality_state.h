#pragma once

#include "models/common/date_time.h"
#include "models/company/company_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/risk_metrics_model.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// One point of the rolling-volatility history (a fraction).
struct VolatilityPoint {
  DateTime date;
  double value = 0;
  bool operator==(const VolatilityPoint &) const = default;
};

// The Risk & Quality tab's loaded data, each part with its own flag and error
// text. Every emitted copy counts as new (no value equality).
struct CompanyRiskQualityState {
  std::vector<FinancialMetrics> financialMetrics;  // newest first
  std::vector<FinancialRatios> financialRatios;    // newest first
  std::optional<RiskMetrics> riskMetrics;
  std::vector<VolatilityPoint> historicalVolatility;
  std::optional<double> currentVolatility;
  std::optional<double> maxDrawdown;
  std::vector<Company> competitors;
  std::map<QString, FinancialMetrics> competitorMetrics;
  bool isLoadingMetrics = false;
  bool isLoadingRatios = false;
  bool isLoadingVolatility = false;
  bool isLoadingCompetitors = false;
  std::optional<QString> metricsError;
  std::optional<QString> ratiosError;
  std::optional<QString> volatilityError;
  std::optional<QString> competitorsError;
  bool hasLoadedData = false;

  bool isLoading() const { return isLoadingMetrics || isLoadingRatios || isLoadingVolatility || isLoadingCompetitors; }
  // The first error in the order metrics, ratios, volatility, competitors.
  std::optional<QString> firstError() const {
    for (const std::optional<QString> *e : {&metricsError, &ratiosError, &volatilityError, &competitorsError})
      if (*e) return **e;
    return std::nullopt;
  }

  bool operator==(const CompanyRiskQualityState &) const { return false; }
};

}  // namespace tarvolo
