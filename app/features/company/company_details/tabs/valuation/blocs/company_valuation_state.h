#pragma once

#include "models/actors/dcf_analysis_model.h"
#include "models/actors/dcf_sensitivity_model.h"
#include "models/company/company_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/forward_valuation_model.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// Everything the Valuation tab shows: six independently loaded parts, each
// with its own loading flag and error text, and which explainers are open.
// Each load writes only its own fields, on a copy of the state current at
// that moment. An equal copy shows nothing new, so the holder drops it.
struct CompanyValuationState {
  std::vector<FinancialMetrics> financialMetrics;  // annual, newest first
  std::vector<FinancialRatios> financialRatios;    // annual, newest first
  std::vector<DCFAnalysis> dcf;                    // the first gives the fair price
  std::optional<ForwardValuation> forwardValuation;
  std::optional<DcfSensitivity> dcfSensitivity;
  std::vector<Company> competitors;                // largest market capitalisation first
  std::map<QString, std::vector<FinancialRatios>> competitorRatios;  // only competitors with ratios
  // In the order the answers arrived.
  std::vector<std::pair<QString, ForwardValuation>> competitorForwardValuations;
  std::optional<FinancialMetrics> marketAvgMetrics;
  std::optional<FinancialMetrics> industryAvgMetrics;
  std::optional<FinancialMetrics> sectorAvgMetrics;
  std::optional<FinancialRatios> marketAvgRatios;
  std::optional<FinancialRatios> industryAvgRatios;
  std::optional<FinancialRatios> sectorAvgRatios;
  std::optional<FinancialRatios> marketAvgFinancialRatios;    // the same record as marketAvgRatios
  std::optional<FinancialRatios> industryAvgFinancialRatios;  // the same record as industryAvgRatios
  bool isLoadingKeyMetrics = false;
  bool isLoadingDcf = false;
  bool isLoadingForwardValuation = false;
  bool isLoadingDcfSensitivity = false;
  bool isLoadingCompetitors = false;
  bool isLoadingAverages = false;
  std::optional<QString> keyMetricsError;
  std::optional<QString> dcfError;
  std::optional<QString> forwardValuationError;
  std::optional<QString> dcfSensitivityError;
  std::optional<QString> competitorsError;
  std::optional<QString> averagesError;
  std::map<QString, bool> showMore;  // explainer key -> expanded; absent counts as collapsed

  // The company's current ratios and metrics (the first record), if any.
  const FinancialRatios *currentRatios() const { return financialRatios.empty() ? nullptr : &financialRatios.front(); }
  const FinancialMetrics *currentMetrics() const { return financialMetrics.empty() ? nullptr : &financialMetrics.front(); }
  // A competitor's current ratios: the first of its non-empty list, else none.
  const FinancialRatios *competitorCurrentRatios(const QString &ticker) const;
  bool isExpanded(const QString &key) const {
    auto it = showMore.find(key);
    return it != showMore.end() && it->second;
  }

  bool operator==(const CompanyValuationState &) const = default;
};

inline const FinancialRatios *CompanyValuationState::competitorCurrentRatios(const QString &ticker) const {
  auto it = competitorRatios.find(ticker);
  if (it == competitorRatios.end() || it->second.empty()) return nullptr;
  return &it->second.front();
}

}  // namespace tarvolo
