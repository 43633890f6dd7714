#pragma once

#include "models/company/company_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/income_statement_model.h"
#include "services/company/financial_service.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace tarvolo {

class CompanyService;

// A competitor with the financial data that was asked for (kinds not asked
// for stay none).
struct CompetitorData {
  Company company;
  std::optional<std::vector<FinancialRatios>> ratios;
  std::optional<std::vector<FinancialMetrics>> metrics;
  std::optional<std::vector<IncomeStatement>> incomeStatements;

  // At least one of the lists is present and not empty.
  bool hasFinancialData() const;
};

// Picks the competitors the detail tabs compare a company with: the backend's
// first 10 competitors, in its order, keeping the first 5 whose requested
// data loads and is not empty. Candidates and their requests go one after
// another, so no candidate after the fifth kept one is asked for. Never fails.
class CompetitorSelectionServiceV2Simplified {
 public:
  static constexpr int kCandidates = 10;
  static constexpr int kMaxCompetitors = 5;
  static constexpr int kIncomeStatements = 5;

  CompetitorSelectionServiceV2Simplified();  // the shared services
  CompetitorSelectionServiceV2Simplified(CompanyService &companies, FinancialService financials);

  // Keep the candidates' figures for `freshness` (FinancialService::keepAnswersFor).
  void keepAnswersFor(std::chrono::seconds freshness) { financials_.keepAnswersFor(freshness); }

  QCoro::Task<std::vector<CompetitorData>> selectCompetitors(Company company, bool loadMetrics, bool loadRatios,
                                                             bool loadIncomeStatements = false);

 private:
  CompanyService &companies_;
  FinancialService financials_;
};

}  // namespace tarvolo
