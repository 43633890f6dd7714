/*
 * Loads the Cash Flow tab's data in steps and publishes each as a new state. Statements come from
 * the caller or a fetch, the service turns them into rows, sentences and questions, and these are
 * held back until the metrics and owner earnings requests have ended. Each step copies the current
 * state, sets its fields and emits the copy. Tickets and lanes keep an older load from overwriting
 * a newer one, so a check has to follow each wait before the load goes on.
 */
#include "features/company/company_details/tabs/cash_flow/blocs/company_detail_tab_cash_flow_cubit.h"

#include "services/company/ticker_request_cache.h"
#include "environment/environment.h"
#include "features/company/company_details/tabs/cash_flow/services/company_detail_tab_cash_flow_service.h"

#include <exception>
#include <utility>

namespace tarvolo {

namespace {

// One of the four figures is enough, so a statement with free cash flow alone still counts as
// data.
bool cfcHasCashFlowData(const CashFlowStatement &s) {
  return s.netCashFromOperating || s.netCashFromInvesting || s.netCashFromFinancing || s.freeCashFlow;
}

// The services live in the request's own frame while it runs.
QCoro::Task<std::vector<CashFlowStatement>> fetchAnnualCashFlows(FinancialService financial, QString ticker) {
  // The tab's five annual statements, read so that a failure comes through:
  // a failed fetch shows the failure with Retry, not the empty look.
  std::vector<CashFlowStatement> statements = co_await financial.getCashFlowStatements(ticker, 5, QStringLiteral("annual"));
  co_return statements;
}

QCoro::Task<MetricsAndRatios> fetchCashFlowFigures(FinancialService financial, QString ticker) {
  MetricsAndRatios loaded = co_await financial.getMetricsAndRatios(ticker, 8, QStringLiteral("annual"));
  co_return loaded;
}

QCoro::Task<std::vector<OwnerEarnings>> fetchOwnerEarnings(FinancialService financial, QString ticker) {
  std::vector<OwnerEarnings> loaded = co_await financial.getOwnerEarnings(ticker);
  co_return loaded;
}

}  // namespace

CompanyDetailTabCashFlowCubit::CompanyDetailTabCashFlowCubit(QObject *parent)
    : SafeCubit(CompanyDetailTabCashFlowState{}, parent) {
  // Set before any load can run, as each load takes its own copy of this service.
  financialService_.keepAnswersFor(kTickerDataFreshness);
}

QCoro::Task<> CompanyDetailTabCashFlowCubit::loadCashFlowData(Company company, std::vector<CashFlowStatement> statements) {
  // The whole load's claim: a newer load makes this one stop after its
  // current step.
  RequestTicket ticket = startRequest(kLoadLane);
  {
    CompanyDetailTabCashFlowState next = state().copyWith();
    next.company = company;
    next.historicalCashFlowStatements = statements;
    next.isProcessing = true;
    // Emitted before the first wait, so the tab shows the new company as loading at once. Rows
    // from an earlier load stay in the state meanwhile.
    emit(std::move(next));
  }
  if (statements.empty()) {
    FinancialService financial = financialService_;
    // The lambda only forwards to a coroutine that takes its arguments by value, so the request
    // holds its own service and ticker and reads nothing from the cubit.
    auto start = [financial, ticker = company.ticker] { return fetchAnnualCashFlows(financial, ticker); };
    // The reference is to this coroutine's own parameter, which lives in its frame while loadOn is
    // awaited. Filling it lets the code below treat fetched and handed-in statements alike.
    auto apply = [this, &statements](std::vector<CashFlowStatement> loaded) {
      statements = std::move(loaded);
      CompanyDetailTabCashFlowState next = state().copyWith();
      next.historicalCashFlowStatements = statements;
      emit(std::move(next));
    };
    auto failed = [this](const LoadError &error) {
      CompanyDetailTabCashFlowState next = state().copyWith();
      next.errorMessage = error.userText;
      next.isProcessing = false;
      emit(std::move(next));
    };
    const LoadFailure how(QStringLiteral("Error loading cash flow statements: "));
    const bool loaded = co_await loadOn(kStatementsLane, start, apply, failed, how);
    // A failure has already been shown by the callback above, and a superseded load must leave the
    // state to its successor; either way nothing more is emitted here.
    if (!loaded || !ticket.isCurrent()) co_return;
  }
  // The emptiness test comes first because front() needs an element. Only the latest statement is
  // examined, so figures in older years do not prevent the empty look.
  if (statements.empty() || !cfcHasCashFlowData(statements.front())) {
    // No statements (or none with a figure) is the tab's empty look, not a failure.
    CompanyDetailTabCashFlowState next = state().copyWith();
    // Drops statements without figures too, so latestStatement() returns nothing afterwards.
    next.historicalCashFlowStatements.clear();
    next.isProcessing = false;
    emit(std::move(next));
    co_return;
  }

  const auto &service = CompanyDetailTabCashFlowService::instance();
  // A reference into statements, which must therefore stay unchanged while the rows and questions
  // below are built.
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
  // QCoro tasks start when they are called, so both requests are already under way here. Awaiting
  // the first before calling the second would run them one after the other.
  co_await std::move(metricsLoad);
  co_await std::move(ownerEarningsLoad);
  if (!ticket.isCurrent()) co_return;

  // Copied only now, because the two loads have emitted their own results in the meantime; a copy
  // taken before the waits would wipe them out.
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
}

QCoro::Task<> CompanyDetailTabCashFlowCubit::loadSupplementalMetrics(QString ticker) {
  using S = CompanyDetailTabCashFlowState;
  {
    S next = state().copyWith();
    // loadOn is handed the flag and error of the metrics only, so the ratios' pair is reset here
    // and settled in the two callbacks below.
    next.isLoadingRatios = true;
    next.ratiosError.reset();
    emit(std::move(next));
  }
  FinancialService service = financialService_;
  auto start = [service, ticker] { return fetchCashFlowFigures(service, ticker); };
  auto apply = [](S &next, MetricsAndRatios loaded) {
    next.financialMetrics = std::move(loaded.metrics);
    next.financialRatios = std::move(loaded.ratios);
    next.isLoadingRatios = false;
  };
  // One request for both: its failure is both sections'.
  auto failed = [](S &next) {
    next.isLoadingRatios = false;
    // Relies on metricsError being set before this callback runs, and gives both sections the same
    // message.
    next.ratiosError = next.metricsError;
  };
  const LoadFailure how(QStringLiteral("Error loading cash flow supplemental metrics: "));
  co_await loadOn(kMetricsLane, start, &S::isLoadingMetrics, &S::metricsError, apply, failed, how);
}

QCoro::Task<> CompanyDetailTabCashFlowCubit::loadOwnerEarnings(QString ticker) {
  using S = CompanyDetailTabCashFlowState;
  FinancialService service = financialService_;
  auto start = [service, ticker] { return fetchOwnerEarnings(service, ticker); };
  auto apply = [](S &next, std::vector<OwnerEarnings> loaded) { next.ownerEarnings = std::move(loaded); };
  const LoadFailure how(QStringLiteral("Error loading owner earnings: "));
  // With a single flag and error there is nothing to settle by hand, so no failure callback is
  // passed. The separate lane keeps this request from displacing the metrics one.
  co_await loadOn(kOwnerEarningsLane, start, &S::isLoadingOwnerEarnings, &S::ownerEarningsError, apply, how);
}

void CompanyDetailTabCashFlowCubit::toggleShowMore(const QString &key) {
  CompanyDetailTabCashFlowState next = state().copyWith();
  // A key never toggled counts as collapsed, so the first call stores true and the second false.
  next.showMore[key] = !state().isExpanded(key);
  emit(std::move(next));
}

// Titles must match exactly, including case. An empty result means either an unknown title or a
// question that has not been built yet.
std::optional<QString> CompanyDetailTabCashFlowCubit::getAIQuestionForHeader(const QString &title) const {
  if (title == QLatin1String("Cash Flow Activities")) return state().cashFlowActivitiesAIQuestion;
  if (title == QLatin1String("Free Cash Flow Trends")) return state().freeCashFlowTrendsAIQuestion;
  if (title == QLatin1String("Cash Sources and Uses")) return state().cashSourcesUsesAIQuestion;
  if (title == QLatin1String("Cash Flow Quality")) return state().cashFlowQualityAIQuestion;
  return std::nullopt;
}

// The copy itself does the work, as copyWith() drops errorMessage. Errors of the supplemental
// loads stay.
void CompanyDetailTabCashFlowCubit::clearError() { emit(state().copyWith()); }

}  // namespace tarvolo
