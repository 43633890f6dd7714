#include "features/company/company_details/tabs/cash_flow/blocs/company_detail_tab_cash_flow_cubit.h"

#include "environment/environment.h"
#include "features/company/company_details/tabs/cash_flow/services/company_detail_tab_cash_flow_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>
#include <utility>

namespace tarvolo {

namespace {

Logger &cfcLog() { return Environment::instance().logger(); }

void cfcReport(const std::exception_ptr &error) { Environment::instance().captureException(error, currentStackTrace()); }

bool cfcHasCashFlowData(const CashFlowStatement &s) {
  return s.netCashFromOperating || s.netCashFromInvesting || s.netCashFromFinancing || s.freeCashFlow;
}

}  // namespace

CompanyDetailTabCashFlowCubit::CompanyDetailTabCashFlowCubit(QObject *parent)
    : SafeCubit(CompanyDetailTabCashFlowState{}, parent) {}

QCoro::Task<> CompanyDetailTabCashFlowCubit::loadCashFlowData(Company company, std::vector<CashFlowStatement> statements) {
  RequestTicket ticket = startRequest();
  {
    CompanyDetailTabCashFlowState next = state().copyWith();
    next.company = company;
    next.historicalCashFlowStatements = statements;
    next.isProcessing = true;
    emit(std::move(next));
  }
  std::exception_ptr failure;
  try {
    if (statements.empty()) {
      CashFlowService cashFlows(financialService_);
      statements = co_await cashFlows.getHistoricalAnnualCashFlowStatements(company.ticker);
      if (!ticket.isCurrent()) co_return;
      CompanyDetailTabCashFlowState next = state().copyWith();
      next.historicalCashFlowStatements = statements;
      emit(std::move(next));
    }
    if (statements.empty() || !cfcHasCashFlowData(statements.front())) {
      CompanyDetailTabCashFlowState next = state().copyWith();
      next.errorMessage = QString::fromLatin1(kNoData);
      next.isProcessing = false;
      emit(std::move(next));
      co_return;
    }

    const auto &service = CompanyDetailTabCashFlowService::instance();
    const CashFlowStatement &latest = statements.front();
    auto activities = service.buildCashFlowActivitiesData(latest);
    auto summary = service.buildCashFlowAnalysisSummary(latest);
    auto trends = service.buildFreeCashFlowTrendsData(statements);
    auto sources = service.buildCashSourcesData(latest);
    auto uses = service.buildCashUsesData(latest);
    auto quality = service.buildCashFlowQualityData(statements);
    QString activitiesQuestion = service.buildCashFlowActivitiesAIQuestion(company, latest);
    QString trendsQuestion = service.buildFreeCashFlowTrendsAIQuestion(statements);
    QString sourcesQuestion = service.buildCashSourcesUsesAIQuestion(company, latest);
    QString qualityQuestion = service.buildCashFlowQualityAIQuestion(company, statements);

    // Both supplemental loads run together; the sections wait for both.
    QCoro::Task<> metricsLoad = loadSupplementalMetrics(company.ticker);
    QCoro::Task<> ownerEarningsLoad = loadOwnerEarnings(company.ticker);
    co_await std::move(metricsLoad);
    co_await std::move(ownerEarningsLoad);
    if (!ticket.isCurrent()) co_return;

    CompanyDetailTabCashFlowState next = state().copyWith();
    next.cashFlowActivitiesData = std::move(activities);
    next.cashFlowAnalysisSummary = std::move(summary);
    next.freeCashFlowTrendsData = std::move(trends);
    next.cashSourcesData = std::move(sources);
    next.cashUsesData = std::move(uses);
    next.cashFlowQualityData = std::move(quality);
    next.cashFlowActivitiesAIQuestion = std::move(activitiesQuestion);
    next.freeCashFlowTrendsAIQuestion = std::move(trendsQuestion);
    next.cashSourcesUsesAIQuestion = std::move(sourcesQuestion);
    next.cashFlowQualityAIQuestion = std::move(qualityQuestion);
    next.isProcessing = false;
    emit(std::move(next));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ticket.isCurrent()) co_return;
  cfcReport(failure);
  CompanyDetailTabCashFlowState next = state().copyWith();
  next.errorMessage = exceptionMessage(failure);
  next.isProcessing = false;
  emit(std::move(next));
}

QCoro::Task<> CompanyDetailTabCashFlowCubit::loadSupplementalMetrics(QString ticker) {
  CubitGuard<CompanyDetailTabCashFlowCubit> guard(this);
  {
    CompanyDetailTabCashFlowState next = state().copyWith();
    next.isLoadingMetrics = true;
    next.isLoadingRatios = true;
    next.metricsError.reset();
    next.ratiosError.reset();
    emit(std::move(next));
  }
  FinancialService service = financialService_;
  std::exception_ptr failure;
  try {
    MetricsAndRatios loaded = co_await service.getMetricsAndRatios(ticker, 8, QStringLiteral("annual"));
    if (!guard.alive()) co_return;
    CompanyDetailTabCashFlowState next = state().copyWith();
    next.financialMetrics = std::move(loaded.metrics);
    next.financialRatios = std::move(loaded.ratios);
    next.isLoadingMetrics = false;
    next.isLoadingRatios = false;
    emit(std::move(next));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  cfcLog().error(QStringLiteral("Error loading cash flow supplemental metrics: ") + exceptionMessage(failure));
  cfcReport(failure);
  CompanyDetailTabCashFlowState next = state().copyWith();
  next.isLoadingMetrics = false;
  next.isLoadingRatios = false;
  next.metricsError = exceptionMessage(failure);
  next.ratiosError = exceptionMessage(failure);
  emit(std::move(next));
}

QCoro::Task<> CompanyDetailTabCashFlowCubit::loadOwnerEarnings(QString ticker) {
  CubitGuard<CompanyDetailTabCashFlowCubit> guard(this);
  {
    CompanyDetailTabCashFlowState next = state().copyWith();
    next.isLoadingOwnerEarnings = true;
    next.ownerEarningsError.reset();
    emit(std::move(next));
  }
  FinancialService service = financialService_;
  std::exception_ptr failure;
  try {
    std::vector<OwnerEarnings> loaded = co_await service.getOwnerEarnings(ticker);
    if (!guard.alive()) co_return;
    CompanyDetailTabCashFlowState next = state().copyWith();
    next.ownerEarnings = std::move(loaded);
    next.isLoadingOwnerEarnings = false;
    emit(std::move(next));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  cfcLog().error(QStringLiteral("Error loading owner earnings: ") + exceptionMessage(failure));
  cfcReport(failure);
  CompanyDetailTabCashFlowState next = state().copyWith();
  next.isLoadingOwnerEarnings = false;
  next.ownerEarningsError = exceptionMessage(failure);
  emit(std::move(next));
}

void CompanyDetailTabCashFlowCubit::toggleShowMore(const QString &key) {
  CompanyDetailTabCashFlowState next = state().copyWith();
  next.showMore[key] = !state().isExpanded(key);
  emit(std::move(next));
}

std::optional<QString> CompanyDetailTabCashFlowCubit::getAIQuestionForHeader(const QString &title) const {
  if (title == QLatin1String("Cash Flow Activities")) return state().cashFlowActivitiesAIQuestion;
  if (title == QLatin1String("Free Cash Flow Trends")) return state().freeCashFlowTrendsAIQuestion;
  if (title == QLatin1String("Cash Sources and Uses")) return state().cashSourcesUsesAIQuestion;
  if (title == QLatin1String("Cash Flow Quality")) return state().cashFlowQualityAIQuestion;
  return std::nullopt;
}

void CompanyDetailTabCashFlowCubit::clearError() { emit(state().copyWith()); }

}  // namespace tarvolo
