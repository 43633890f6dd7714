#pragma once

#include "models/actors/analyst_estimate_model.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/dividend_insights_model.h"
#include "models/company/earnings_estimate_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/forward_valuation_model.h"
#include "models/company/growth_estimate_model.h"
#include "models/company/income_statement_model.h"
#include "models/company/owner_earnings_model.h"
#include "models/company/share_metrics_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace tarvolo {

class ApiClient;
class SecureStorageTokenStorage;

struct MetricsAndRatios {
  std::vector<FinancialMetrics> metrics;
  std::vector<FinancialRatios> ratios;
};

// The averages a company is compared with: of its industry, of the whole
// market and of its sector.
template <class T>
struct PeerAverages {
  T industry{};
  T market{};
  T sector{};
};

using CompanyAverageMetrics = PeerAverages<std::optional<FinancialMetrics>>;
using CompanyAverageRatios = PeerAverages<std::optional<FinancialRatios>>;
using BalanceSheetAverages = PeerAverages<std::optional<BalanceSheet>>;
// Never absent: empty lists when the backend sends none.
using AnalystEstimateAverages = PeerAverages<std::vector<AnalystEstimate>>;

// The financial endpoints of the main backend ("/financial/<ticker>/..." and
// "/averages/company/<ticker>/..."). Keeps nothing between calls. The list
// and object reads fail with the client's ApiException ("PARSE_ERROR" when
// "data" has the wrong shape); the four averages reads never fail (absent
// members, or empty lists, with an error line). A period is sent as the
// caller spelled it: under "period" for key metrics, ratios, cash flows and
// the company averages, under "periodType" for income statements and
// balance sheets.
class FinancialService {
 public:
  FinancialService();  // the shared client and token store
  FinancialService(ApiClient &client, SecureStorageTokenStorage &tokenStorage);
  // Keep the answers of the company endpoints this service shares per
  // address for `freshness` (ticker_request_cache.h); zero, the default,
  // only shares the requests in flight.
  void keepAnswersFor(std::chrono::seconds freshness) { answerFreshness_ = freshness; }

  QCoro::Task<std::vector<FinancialMetrics>> getKeyMetrics(QString ticker, std::optional<int> limit = std::nullopt,
                                                           std::optional<QString> period = std::nullopt);
  QCoro::Task<std::vector<FinancialRatios>> getFinancialRatios(QString ticker, std::optional<int> limit = std::nullopt,
                                                               std::optional<QString> period = std::nullopt);
  // Both reads at once; fails with the first failure once both settled.
  QCoro::Task<MetricsAndRatios> getMetricsAndRatios(QString ticker, int limit, std::optional<QString> period = std::nullopt);
  QCoro::Task<std::vector<IncomeStatement>> getIncomeStatements(QString ticker, int limit,
                                                                std::optional<QString> period = std::nullopt);
  QCoro::Task<std::vector<CashFlowStatement>> getCashFlowStatements(QString ticker, int limit,
                                                                    std::optional<QString> period = std::nullopt);
  QCoro::Task<std::vector<BalanceSheet>> getBalanceSheets(QString ticker, std::optional<int> limit = std::nullopt,
                                                          std::optional<QString> period = std::nullopt);
  QCoro::Task<CompanyAverageMetrics> getAverageMetrics(QString ticker, std::optional<QString> period = std::nullopt);
  QCoro::Task<CompanyAverageRatios> getAverageRatios(QString ticker, std::optional<QString> period = std::nullopt);
  QCoro::Task<std::vector<OwnerEarnings>> getOwnerEarnings(QString ticker);
  QCoro::Task<std::optional<DividendInsights>> getDividendInsights(QString ticker);
  QCoro::Task<std::vector<FinancialMetrics>> getAnnualKeyMetrics(QString ticker);
  QCoro::Task<std::vector<FinancialMetrics>> getLatestKeyMetrics(QString ticker);
  QCoro::Task<BalanceSheetAverages> getBalanceSheetAverages(QString ticker);
  QCoro::Task<AnalystEstimateAverages> getAnalystEstimateAverages(QString ticker, QString periodType);
  QCoro::Task<std::vector<GrowthEstimate>> getGrowthEstimates(QString ticker);
  QCoro::Task<std::vector<EarningsEstimate>> getEarningsEstimates(QString ticker, QString periodType);
  QCoro::Task<std::vector<ShareMetrics>> getShareMetrics(QString ticker);
  QCoro::Task<std::optional<ForwardValuation>> getForwardValuation(QString ticker);

 private:
  ApiClient &client_;
  SecureStorageTokenStorage &tokenStorage_;
  std::chrono::seconds answerFreshness_{0};
};

// The Balance Sheet tab's five annual balance sheets; failures reach the caller.
class BalanceSheetService {
 public:
  explicit BalanceSheetService(FinancialService financialService = FinancialService());
  QCoro::Task<std::vector<BalanceSheet>> getHistoricalAnnualBalanceSheets(QString ticker);
  QCoro::Task<std::vector<BalanceSheet>> getV2BalanceSheets(QString ticker);

 private:
  FinancialService financialService_;
};

// The Cash Flow tab's five annual cash-flow statements; never fails (an
// empty list, logged and reported, instead).
class CashFlowService {
 public:
  explicit CashFlowService(FinancialService financialService = FinancialService());
  QCoro::Task<std::vector<CashFlowStatement>> getHistoricalAnnualCashFlowStatements(QString ticker);
  QCoro::Task<std::vector<CashFlowStatement>> getV2CashFlowStatements(QString ticker);

 private:
  FinancialService financialService_;
};

}  // namespace tarvolo
