/*
 * Coroutines load a company's annual balance sheets, key figures and competitors one stage after
 * another, and each result reaches the screen as an emitted copy of the state. The free functions
 * fetch or sort without touching the cubit, while the lambdas given to loadOn store the answers or
 * record the failure. The main load holds a ticket on its own lane and checks it after each
 * awaited stage, so a superseded load ends without publishing its results. Metrics stay in members
 * behind getters, whereas competitors are written both to members and to the state.
 */
#include "features/company/company_details/tabs/balance_sheet/blocs/company_detail_tab_balance_sheet_cubit.h"

#include "services/company/ticker_request_cache.h"
#include "environment/environment.h"
#include "features/company/company_details/tabs/balance_sheet/services/company_detail_tab_balance_sheet_service.h"
#include "services/company/competitor_selection_service.h"
#include "utils/async/settle.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>
#include <map>

namespace tarvolo {

namespace {

Logger &bscLog() { return Environment::instance().logger(); }

QString bscBoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// A company without a market cap counts as 0, which puts it behind those with a positive one in
// the competitor order.
double bscMarketCapOf(const Company &company) { return company.marketCap ? company.marketCap->toDouble() : 0.0; }

// Whether the statement carries any of the amounts the tab is built from.
bool bscHasBalanceSheetData(const BalanceSheet &s) {
  // One amount is enough: a statement with nothing but totalEquity still counts as data.
  return s.totalCurrentAssets || s.totalCurrentLiabilities || s.totalNonCurrentAssets ||
         s.totalNonCurrentLiabilities || s.shortTermDebt || s.longTermDebt || s.totalEquity;
}

// The services live in the request's own frame while it runs.
QCoro::Task<std::vector<BalanceSheet>> fetchAnnualBalanceSheets(FinancialService financial, QString ticker) {
  BalanceSheetService balanceSheets(financial);
  std::vector<BalanceSheet> statements = co_await balanceSheets.getHistoricalAnnualBalanceSheets(ticker);
  co_return statements;
}

// The company comes by value so that the coroutine frame owns it; a reference could dangle once
// the caller moves on during the await.
QCoro::Task<std::vector<CompetitorData>> selectBalanceSheetCompetitors(Company company) {
  CompetitorSelectionServiceV2Simplified selection;
  selection.keepAnswersFor(kTickerDataFreshness);
  std::vector<CompetitorData> found = co_await selection.selectCompetitors(company, false, true);
  co_return found;
}

}  // namespace

CompanyDetailTabBalanceSheetCubit::CompanyDetailTabBalanceSheetCubit(QObject *parent)
    : SafeCubit(CompanyDetailTabBalanceSheetState{}, parent) {
  // The same freshness limit is set on the competitor selection, so both kinds of answers are kept
  // equally long. It is set here because the loads work on copies of this service.
  financialService_.keepAnswersFor(kTickerDataFreshness);
}

namespace {

// "Latest" is the newest report: the donuts' date is then the one the page's
// footer names, whatever order the statements came in.
void newestFirst(std::vector<BalanceSheet> &statements) {
  // The arguments are swapped in the comparison to sort in descending order: reports of 2022, 2024
  // and 2023 become 2024, 2023, 2022. Statements with equal dates keep their incoming order.
  std::stable_sort(statements.begin(), statements.end(), [](const BalanceSheet &a, const BalanceSheet &b) {
    return CompanyDetailTabBalanceSheetService::reportDate(b).isBefore(CompanyDetailTabBalanceSheetService::reportDate(a));
  });
}

}  // namespace

// Both parameters are taken by value because they must outlive the suspensions; the apply lambda
// and the reference to the latest statement point into this frame's own copy.
QCoro::Task<> CompanyDetailTabBalanceSheetCubit::loadBalanceSheetData(Company company,
                                                                     std::vector<BalanceSheet> statements) {
  newestFirst(statements);
  // The whole load's claim: a newer load makes this one stop after its
  // current step.
  RequestTicket ticket = startRequest(kLoadLane);
  {
    // The statements are published before anything is awaited, with isProcessing set; each path on
    // which this load stays current must end by clearing that flag.
    CompanyDetailTabBalanceSheetState next = state().copyWith();
    next.historicalBalanceSheet = statements;
    next.company = company;
    next.isProcessing = true;
    emit(std::move(next));
  }
  // Statements handed in by the caller skip this request altogether.
  if (statements.empty()) {
    FinancialService financial = financialService_;
    auto start = [financial, ticker = company.ticker] { return fetchAnnualBalanceSheets(financial, ticker); };
    // Capturing statements by reference works because this coroutine stays suspended, with its
    // frame alive, while loadOn runs. The fetched list has to be sorted again, since the first
    // sort saw only the empty one.
    auto apply = [this, &statements](std::vector<BalanceSheet> loaded) {
      statements = std::move(loaded);
      newestFirst(statements);
      CompanyDetailTabBalanceSheetState next = state().copyWith();
      next.historicalBalanceSheet = statements;
      emit(std::move(next));
    };
    auto failed = [this](const LoadError &error) {
      CompanyDetailTabBalanceSheetState next = state().copyWith();
      next.errorMessage = error.userText;
      next.isProcessing = false;
      emit(std::move(next));
    };
    const LoadFailure how(QStringLiteral("Error loading balance sheets: "));
    const bool loaded = co_await loadOn(kStatementsLane, start, apply, failed, how);
    // After a failed request the failed lambda has already published the error and cleared
    // isProcessing. After a newer claim the state belongs to that load, so nothing may be emitted
    // here.
    if (!loaded || !ticket.isCurrent()) co_return;
  }
  // Only the newest statement is tested, as the sort put it in front. An older one with figures
  // does not prevent the empty look.
  if (statements.empty() || !bscHasBalanceSheetData(statements.front())) {
    // No statements (or none with a figure) is the tab's empty look, not a failure.
    CompanyDetailTabBalanceSheetState next = state().copyWith();
    next.historicalBalanceSheet.clear();
    next.isProcessing = false;
    emit(std::move(next));
    co_return;
  }

  const auto &service = CompanyDetailTabBalanceSheetService::instance();
  const BalanceSheet &latest = statements.front();
  // The derived parts wait in locals until the later stages are done. The statements must not be
  // changed from here on, because latest refers to the first element.
  auto positionData = service.buildFinancialPositionData(latest);
  auto positionSummary = service.buildFinancialPositionSummary(latest);
  auto debtToEquity = service.buildDebtToEquityData(statements);
  auto assets = service.buildBalanceSheetAssetsData(latest);
  auto liabilities = service.buildBalanceSheetLiabilitiesData(latest);
  QString positionQuestion = service.buildFinancialPositionAIQuestion(company, latest);
  QString debtQuestion = service.buildDebtToEquityAIQuestion(statements);
  QString assetsQuestion = service.buildBalanceSheetAssetsAIQuestion(company, latest);
  QString liabilitiesQuestion = service.buildBalanceSheetLiabilitiesAIQuestion(company, latest);

  // A failure of the metrics or the competitors does not end this load: both handle it themselves
  // and return normally, so the sections built from the statements still appear.
  co_await loadFinancialMetrics(company.ticker);
  if (!ticket.isCurrent()) co_return;
  co_await loadCompetitorData(company);
  if (!ticket.isCurrent()) co_return;

  // The copy is taken only now, after the awaits. One taken earlier would overwrite the
  // competitors just loaded and any section the user expanded in the meantime.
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
}

// Resetting all eight together keeps figures of a previously loaded company from remaining beside
// a new one when its request fails.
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

namespace {

struct BalanceSheetFigures {
  std::vector<FinancialMetrics> metrics;
  std::vector<FinancialRatios> ratios;
  CompanyAverageRatios averageRatios;
  CompanyAverageMetrics averageMetrics;
};

// The four requests run together; fails with the first failure once all settled.
QCoro::Task<BalanceSheetFigures> fetchBalanceSheetFigures(FinancialService service, QString ticker) {
  std::exception_ptr failure;
  // QCoro tasks start running when they are called, so creating all four before the first await is
  // what makes them overlap. Awaiting each call directly would run them one by one.
  auto metricsTask = service.getKeyMetrics(ticker, 8);
  auto ratiosTask = service.getFinancialRatios(ticker, 1);
  auto averageRatiosTask = service.getAverageRatios(ticker, QStringLiteral("annual"));
  auto averageMetricsTask = service.getAverageMetrics(ticker, QStringLiteral("annual"));
  // settle notes an exception in failure instead of throwing, so the remaining tasks are still
  // awaited.
  auto metrics = co_await settle(std::move(metricsTask), failure);
  auto ratios = co_await settle(std::move(ratiosTask), failure);
  auto averageRatios = co_await settle(std::move(averageRatiosTask), failure);
  auto averageMetrics = co_await settle(std::move(averageMetricsTask), failure);
  // This must come before the results are dereferenced: a request that failed has no value to
  // take.
  if (failure) std::rethrow_exception(failure);
  co_return BalanceSheetFigures{std::move(*metrics), std::move(*ratios), std::move(*averageRatios), std::move(*averageMetrics)};
}

}  // namespace

QCoro::Task<> CompanyDetailTabBalanceSheetCubit::loadFinancialMetrics(QString ticker) {
  FinancialService service = financialService_;
  auto start = [service, ticker] { return fetchBalanceSheetFigures(service, ticker); };
  auto apply = [this](BalanceSheetFigures figures) {
    financialMetrics_ = std::move(figures.metrics);
    financialRatios_ = std::move(figures.ratios);
    // Each average is optional on its own, so the market may have one while the industry or the
    // sector has none.
    marketRatios_ = figures.averageRatios.market;
    industryRatios_ = figures.averageRatios.industry;
    sectorRatios_ = figures.averageRatios.sector;
    marketMetrics_ = figures.averageMetrics.market;
    industryMetrics_ = figures.averageMetrics.industry;
    sectorMetrics_ = figures.averageMetrics.sector;
    bscLog().debug(QStringLiteral("Loaded average ratios - Market: ") + bscBoolText(marketRatios_.has_value()) +
                   QStringLiteral(", Industry: ") + bscBoolText(industryRatios_.has_value()) + QStringLiteral(", Sector: ") +
                   bscBoolText(sectorRatios_.has_value()));
  };
  // The sections show without the figures: nothing for the screen.
  auto failed = [this](const LoadError &) { clearMetrics(); };
  const LoadFailure how(QStringLiteral("Error loading financial metrics and ratios: "));
  // The outcome of loadOn is not passed on; callers learn of a failure only from the empty
  // members.
  co_await loadOn(kMetricsLane, start, apply, failed, how);
}

QCoro::Task<> CompanyDetailTabBalanceSheetCubit::loadCompetitorData(Company company) {
  using S = CompanyDetailTabBalanceSheetState;
  bscLog().debug(QStringLiteral("=== BALANCE SHEET: Starting competitor data load for ") + company.ticker +
                 QStringLiteral(" ==="));
  auto start = [company] { return selectBalanceSheetCompetitors(company); };
  // Unlike the other apply lambdas, this one fills the state it is given and does not emit. The
  // loading flag and the error field are named to loadOn below.
  auto apply = [this](S &next, std::vector<CompetitorData> found) {
    std::vector<Company> competitors;
    for (const CompetitorData &entry : found) competitors.push_back(entry.company);
    // Largest market cap first, with ties in the order found: caps of 5, none and 9 become 9, 5,
    // none.
    std::stable_sort(competitors.begin(), competitors.end(),
                     [](const Company &a, const Company &b) { return bscMarketCapOf(a) > bscMarketCapOf(b); });
    std::map<QString, std::vector<FinancialRatios>> ratios;
    // A competitor without ratios stays in the list but gets no entry here, so a reader must look
    // its ticker up and allow for a miss. If a ticker occurs twice, the later non-empty ratios
    // win.
    for (const CompetitorData &entry : found)
      if (entry.ratios && !entry.ratios->empty()) ratios[entry.company.ticker] = *entry.ratios;
    competitors_ = competitors;
    competitorRatios_ = ratios;
    QStringList tickers;
    for (const Company &c : competitors_) tickers.append(c.ticker);
    bscLog().debug(QStringLiteral("Total competitors with valid data: ") + QString::number(competitors_.size()));
    bscLog().debug(QStringLiteral("Competitors: ") + tickers.join(QStringLiteral(", ")));
    next.competitorRatios = competitorRatios_;
    next.competitors = competitors_;
  };
  const LoadFailure how(QStringLiteral("Error loading competitor data: "));
  co_await loadOn(kCompetitorsLane, start, &S::isLoadingCompetitors, &S::competitorsError, apply, how);
}

void CompanyDetailTabBalanceSheetCubit::toggleShowMore(const QString &key) {
  CompanyDetailTabBalanceSheetState next = state().copyWith();
  // The new value is the opposite of what the current state reports, and the write adds an entry
  // for a key not yet in the map.
  next.showMore[key] = !state().isExpanded(key);
  emit(std::move(next));
}

// The titles are compared exactly, including case, so a section heading reworded on the screen
// must be changed here as well. The questions enter the state only with the last emit of a load;
// until then this returns what the state held before.
std::optional<QString> CompanyDetailTabBalanceSheetCubit::getAIQuestionForHeader(const QString &title) const {
  if (title == QLatin1String("Short and Long Term Financial Position")) return state().financialPositionAIQuestion;
  if (title == QLatin1String("Debt to Equity History")) return state().debtToEquityAIQuestion;
  if (title == QLatin1String("Balance Sheet Assets")) return state().balanceSheetAssetsAIQuestion;
  if (title == QLatin1String("Balance Sheet Liabilities and Equity")) return state().balanceSheetLiabilitiesAIQuestion;
  return std::nullopt;
}

void CompanyDetailTabBalanceSheetCubit::clearError() { emit(state().copyWith()); }

}  // namespace tarvolo
