#include "features/company/company_details/tabs/balance_sheet/blocs/company_detail_tab_balance_sheet_cubit.h"

#include "environment/environment.h"
#include "features/company/company_details/tabs/balance_sheet/services/company_detail_tab_balance_sheet_service.h"
#include "services/company/competitor_selection_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>
#include <map>

namespace tarvolo {

namespace {

Logger &bscLog() { return Environment::instance().logger(); }

void bscReport(const std::exception_ptr &error) { Environment::instance().captureException(error, currentStackTrace()); }

QString bscBoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

double bscMarketCapOf(const Company &company) { return company.marketCap ? company.marketCap->toDouble() : 0.0; }

// Whether the statement carries any of the amounts the tab is built from.
bool bscHasBalanceSheetData(const BalanceSheet &s) {
  return s.totalCurrentAssets || s.totalCurrentLiabilities || s.totalNonCurrentAssets ||
         s.totalNonCurrentLiabilities || s.shortTermDebt || s.longTermDebt || s.totalEquity;
}

// Awaits a task that was started earlier, keeping its failure for later.
template <class T>
QCoro::Task<std::optional<T>> bscSettle(QCoro::Task<T> task, std::exception_ptr &failure) {
  try {
    co_return co_await std::move(task);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  co_return std::nullopt;
}

}  // namespace

CompanyDetailTabBalanceSheetCubit::CompanyDetailTabBalanceSheetCubit(QObject *parent)
    : SafeCubit(CompanyDetailTabBalanceSheetState{}, parent) {}

QCoro::Task<> CompanyDetailTabBalanceSheetCubit::loadBalanceSheetData(Company company,
                                                                     std::vector<BalanceSheet> statements) {
  RequestTicket ticket = startRequest();
  {
    CompanyDetailTabBalanceSheetState next = state().copyWith();
    next.historicalBalanceSheet = statements;
    next.company = company;
    next.isProcessing = true;
    emit(std::move(next));
  }
  std::exception_ptr failure;
  try {
    if (statements.empty()) {
      BalanceSheetService balanceSheets(financialService_);
      statements = co_await balanceSheets.getHistoricalAnnualBalanceSheets(company.ticker);
      if (!ticket.isCurrent()) co_return;
      CompanyDetailTabBalanceSheetState next = state().copyWith();
      next.historicalBalanceSheet = statements;
      emit(std::move(next));
    }
    if (statements.empty() || !bscHasBalanceSheetData(statements.front())) {
      CompanyDetailTabBalanceSheetState next = state().copyWith();
      next.errorMessage = QString::fromLatin1(kNoData);
      next.isProcessing = false;
      emit(std::move(next));
      co_return;
    }

    const auto &service = CompanyDetailTabBalanceSheetService::instance();
    const BalanceSheet &latest = statements.front();
    auto positionData = service.buildFinancialPositionData(latest);
    auto positionSummary = service.buildFinancialPositionSummary(latest);
    auto debtToEquity = service.buildDebtToEquityData(statements);
    auto assets = service.buildBalanceSheetAssetsData(latest);
    auto liabilities = service.buildBalanceSheetLiabilitiesData(latest);
    QString positionQuestion = service.buildFinancialPositionAIQuestion(company, latest);
    QString debtQuestion = service.buildDebtToEquityAIQuestion(statements);
    QString assetsQuestion = service.buildBalanceSheetAssetsAIQuestion(company, latest);
    QString liabilitiesQuestion = service.buildBalanceSheetLiabilitiesAIQuestion(company, latest);

    co_await loadFinancialMetrics(company.ticker);
    if (!ticket.isCurrent()) co_return;
    co_await loadCompetitorData(company);
    if (!ticket.isCurrent()) co_return;

    CompanyDetailTabBalanceSheetState next = state().copyWith();
    next.financialPositionData = std::move(positionData);
    next.financialPositionSummary = std::move(positionSummary);
    next.debtToEquityData = std::move(debtToEquity);
    next.balanceSheetAssetsData = std::move(assets);
    next.balanceSheetLiabilitiesData = std::move(liabilities);
    next.financialPositionAIQuestion = std::move(positionQuestion);
    next.debtToEquityAIQuestion = std::move(debtQuestion);
    next.balanceSheetAssetsAIQuestion = std::move(assetsQuestion);
    next.balanceSheetLiabilitiesAIQuestion = std::move(liabilitiesQuestion);
    next.isProcessing = false;
    emit(std::move(next));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ticket.isCurrent()) co_return;
  bscReport(failure);
  CompanyDetailTabBalanceSheetState next = state().copyWith();
  next.errorMessage = exceptionMessage(failure);
  next.isProcessing = false;
  emit(std::move(next));
}

void CompanyDetailTabBalanceSheetCubit::clearMetrics() {
  financialMetrics_.reset();
  financialRatios_.reset();
  marketRatios_.reset();
  industryRatios_.reset();
  sectorRatios_.reset();
  marketMetrics_.reset();
  industryMetrics_.reset();
  sectorMetrics_.reset();
}

QCoro::Task<> CompanyDetailTabBalanceSheetCubit::loadFinancialMetrics(QString ticker) {
  CubitGuard<CompanyDetailTabBalanceSheetCubit> guard(this);
  FinancialService service = financialService_;
  std::exception_ptr failure;
  // The four requests run together; the load waits for all of them.
  auto metricsTask = service.getKeyMetrics(ticker, 8);
  auto ratiosTask = service.getFinancialRatios(ticker, 1);
  auto averageRatiosTask = service.getAverageRatios(ticker, QStringLiteral("annual"));
  auto averageMetricsTask = service.getAverageMetrics(ticker, QStringLiteral("annual"));
  auto metrics = co_await bscSettle(std::move(metricsTask), failure);
  auto ratios = co_await bscSettle(std::move(ratiosTask), failure);
  auto averageRatios = co_await bscSettle(std::move(averageRatiosTask), failure);
  auto averageMetrics = co_await bscSettle(std::move(averageMetricsTask), failure);
  if (!guard.alive()) co_return;
  if (failure) {
    bscLog().error(QStringLiteral("Error loading financial metrics and ratios: ") + exceptionMessage(failure));
    bscReport(failure);
    clearMetrics();
    co_return;
  }
  financialMetrics_ = std::move(metrics);
  financialRatios_ = std::move(ratios);
  marketRatios_ = averageRatios->market;
  industryRatios_ = averageRatios->industry;
  sectorRatios_ = averageRatios->sector;
  marketMetrics_ = averageMetrics->market;
  industryMetrics_ = averageMetrics->industry;
  sectorMetrics_ = averageMetrics->sector;
  bscLog().debug(QStringLiteral("Loaded average ratios - Market: ") + bscBoolText(marketRatios_.has_value()) +
              QStringLiteral(", Industry: ") + bscBoolText(industryRatios_.has_value()) + QStringLiteral(", Sector: ") +
              bscBoolText(sectorRatios_.has_value()));
}

QCoro::Task<> CompanyDetailTabBalanceSheetCubit::loadCompetitorData(Company company) {
  CubitGuard<CompanyDetailTabBalanceSheetCubit> guard(this);
  bscLog().debug(QStringLiteral("=== BALANCE SHEET: Starting competitor data load for ") + company.ticker +
              QStringLiteral(" ==="));
  {
    CompanyDetailTabBalanceSheetState next = state().copyWith();
    next.isLoadingCompetitors = true;
    emit(std::move(next));
  }
  std::exception_ptr failure;
  try {
    CompetitorSelectionServiceV2Simplified selection;
    std::vector<CompetitorData> found = co_await selection.selectCompetitors(company, false, true);
    if (!guard.alive()) co_return;
    std::vector<Company> competitors;
    for (const CompetitorData &entry : found) competitors.push_back(entry.company);
    std::stable_sort(competitors.begin(), competitors.end(),
                     [](const Company &a, const Company &b) { return bscMarketCapOf(a) > bscMarketCapOf(b); });
    std::map<QString, std::vector<FinancialRatios>> ratios;
    for (const CompetitorData &entry : found)
      if (entry.ratios && !entry.ratios->empty()) ratios[entry.company.ticker] = *entry.ratios;
    competitors_ = competitors;
    competitorRatios_ = ratios;
    QStringList tickers;
    for (const Company &c : competitors_) tickers.append(c.ticker);
    bscLog().debug(QStringLiteral("Total competitors with valid data: ") + QString::number(competitors_.size()));
    bscLog().debug(QStringLiteral("Competitors: ") + tickers.join(QStringLiteral(", ")));
    CompanyDetailTabBalanceSheetState next = state().copyWith();
    next.isLoadingCompetitors = false;
    next.competitorRatios = competitorRatios_;
    next.competitors = competitors_;
    emit(std::move(next));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  bscLog().error(QStringLiteral("Error loading competitor data: ") + exceptionMessage(failure));
  bscReport(failure);
  CompanyDetailTabBalanceSheetState next = state().copyWith();
  next.isLoadingCompetitors = false;
  next.competitorsError = exceptionMessage(failure);
  emit(std::move(next));
}

void CompanyDetailTabBalanceSheetCubit::toggleShowMore(const QString &key) {
  CompanyDetailTabBalanceSheetState next = state().copyWith();
  next.showMore[key] = !state().isExpanded(key);
  emit(std::move(next));
}

std::optional<QString> CompanyDetailTabBalanceSheetCubit::getAIQuestionForHeader(const QString &title) const {
  if (title == QLatin1String("Short and Long Term Financial Position")) return state().financialPositionAIQuestion;
  if (title == QLatin1String("Debt to Equity History")) return state().debtToEquityAIQuestion;
  if (title == QLatin1String("Balance Sheet Assets")) return state().balanceSheetAssetsAIQuestion;
  if (title == QLatin1String("Balance Sheet Liabilities and Equity")) return state().balanceSheetLiabilitiesAIQuestion;
  return std::nullopt;
}

void CompanyDetailTabBalanceSheetCubit::clearError() { emit(state().copyWith()); }

}  // namespace tarvolo
