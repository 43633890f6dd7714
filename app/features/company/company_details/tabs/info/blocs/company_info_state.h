#pragma once

#include "models/company/earnings_model.h"
#include "models/company/employee_count_model.h"
#include "models/company/executive_compensation_model.h"
#include "models/company/executive_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/share_metrics_model.h"
#include "models/company/shareholder_returns_model.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvolo {

// The Info tab's loaded data: eight independent parts, each with its own
// loading flag and error text, so each section shows as soon as its part is
// in. Every emitted copy counts as new (no value equality).
struct CompanyInfoState {
  std::vector<EmployeeCount> employeeCount;  // newest period end first
  std::vector<Executive> executives;         // in executive order
  std::vector<ExecutiveCompensation> executiveCompensation;  // newest fiscal year first
  ShareholderReturns shareholderReturns;
  std::vector<FinancialMetrics> qualityScores;  // the latest key-metrics record
  std::vector<ShareMetrics> shareMetrics;       // newest first
  std::vector<Earnings> earnings;
  std::optional<FinancialMetrics> marketAvgMetrics;
  std::optional<FinancialMetrics> sectorAvgMetrics;
  std::optional<FinancialMetrics> industryAvgMetrics;

  bool isLoadingEmployeeCount = false;
  bool isLoadingExecutives = false;
  bool isLoadingCompensation = false;
  bool isLoadingShareholderReturns = false;
  bool isLoadingQualityScores = false;
  bool isLoadingShareMetrics = false;
  bool isLoadingEarnings = false;
  bool isLoadingAverages = false;

  std::optional<QString> employeeCountError;
  std::optional<QString> executivesError;
  std::optional<QString> compensationError;
  std::optional<QString> shareholderReturnsError;
  std::optional<QString> qualityScoresError;
  std::optional<QString> shareMetricsError;
  std::optional<QString> earningsError;
  std::optional<QString> averagesError;

  bool hasLoadedData = false;

  const ShareMetrics *latestShareMetrics() const { return shareMetrics.empty() ? nullptr : &shareMetrics.front(); }
  std::optional<std::int64_t> latestEmployeeCount() const {
    if (employeeCount.empty()) return std::nullopt;
    return employeeCount.front().employeeCount;
  }

  // No two states compare equal: every emit reaches the view.
  bool operator==(const CompanyInfoState &) const { return false; }
};

}  // namespace tarvolo
