/*
 * Loads the dividend data of one ticker as four separate loads (statements, company record,
 * averages, insights) and publishes what they bring as new states. loadData remembers the ticker,
 * marks the state and starts the four loads before it waits for one of them. Each load gives
 * loadOn a lane, a callback that starts the request, callbacks for the outcome and the text that
 * leads its error. retryFailed reads the error fields the loads were given and repeats statements
 * or insights for the remembered ticker. The toggles copy the state, change one flag and emit the
 * copy.
 */
#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_cubit_v2.h"

#include "services/company/ticker_request_cache.h"
#include "services/company/company_service.h"
#include "utils/async/settle.h"
#include "utils/logging/logger.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

// Carries the three lists as one result, so that they reach the state in a single change and no
// section sees new income rows beside old cash flow rows.
struct DividendStatements {
  std::vector<IncomeStatement> income;
  std::vector<CashFlowStatement> cashFlow;
  std::vector<FinancialRatios> ratios;
};

// The three lists at once; the first failure fails the whole load once all
// three have settled.
QCoro::Task<DividendStatements> fetchStatements(std::shared_ptr<FinancialService> financial, QString ticker) {
  // QCoro tasks start running when they are created, so all three requests are under way before
  // the first co_await. Awaiting each one where it is created would run them one after the other.
  auto income = financial->getIncomeStatements(ticker, 10);
  auto cashFlow = financial->getCashFlowStatements(ticker, 10);
  auto ratios = financial->getFinancialRatios(ticker, 10);
  std::exception_ptr failure;
  auto incomeRows = co_await settle(std::move(income), failure);
  auto cashFlowRows = co_await settle(std::move(cashFlow), failure);
  auto ratioRows = co_await settle(std::move(ratios), failure);
  // This has to come before the dereferences below, which count on every call having delivered its
  // list.
  if (failure) std::rethrow_exception(failure);
  co_return DividendStatements{std::move(*incomeRows), std::move(*cashFlowRows), std::move(*ratioRows)};
}

// The member pointer chooses the ratio, so one helper serves both yield and payout. Missing ratios
// and a missing field both read "null".
QString orNull(const std::optional<FinancialRatios> &ratios, std::optional<double> FinancialRatios::*field) {
  if (!ratios || !((*ratios).*field)) return QStringLiteral("null");
  return QString::number(*((*ratios).*field));
}

}  // namespace

// Builds its own FinancialService through the other constructor and then sets how long that
// service keeps answers. A service passed in by the caller keeps the setting it came with.
CompanyDividendsAlternativeCubitV2::CompanyDividendsAlternativeCubitV2(QObject *parent)
    : CompanyDividendsAlternativeCubitV2(std::make_shared<FinancialService>(), CompanyService::instance(), parent) {
  financial_->keepAnswersFor(kTickerDataFreshness);
}

CompanyDividendsAlternativeCubitV2::CompanyDividendsAlternativeCubitV2(std::shared_ptr<FinancialService> financial,
                                                                       CompanyService &companies, QObject *parent)
    : SafeCubit<CompanyDividendsAlternativeState>(CompanyDividendsAlternativeState{}, parent),
      financial_(std::move(financial)),
      companies_(companies) {}

// Closes while the members of this class still exist. The base destructor runs only after they are
// gone.
CompanyDividendsAlternativeCubitV2::~CompanyDividendsAlternativeCubitV2() { closeNow(); }

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadData(QString ticker) {
  // An empty ticker changes nothing, so an earlier ticker stays the one retryFailed uses.
  if (ticker.isEmpty()) co_return;
  ticker_ = ticker;
  CompanyDividendsAlternativeState next = state();
  // Set before any answer arrives: the flag means that a load was begun, not that it succeeded.
  next.hasLoadedData = true;
  emit(std::move(next));
  // All four tasks exist before the first co_await, so the loads overlap. The awaits below only
  // hold loadData open until the last one ends.
  auto statements = loadFinancialStatements(ticker);
  auto company = loadCompanyDetails(ticker);
  auto averages = loadAverages(ticker);
  auto insights = loadDividendInsights(ticker);
  co_await std::move(statements);
  co_await std::move(company);
  co_await std::move(averages);
  co_await std::move(insights);
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::retryFailed() {
  if (isClosed() || ticker_.isEmpty()) co_return;
  // Both checks below use this copy, because starting the first load may already change the live
  // state.
  const CompanyDividendsAlternativeState s = state();
  const QString ticker = ticker_;
  std::vector<QCoro::Task<>> again;
  // A load that is still running is not started a second time. With only insightsError set, for
  // example, the statements are left alone.
  if (s.error && !s.isLoadingStatements) again.push_back(loadFinancialStatements(ticker));
  if (s.insightsError && !s.isLoadingInsights) again.push_back(loadDividendInsights(ticker));
  for (QCoro::Task<> &load : again) co_await std::move(load);
}

void CompanyDividendsAlternativeCubitV2::toggleShowMore(const QString &key) {
  CompanyDividendsAlternativeState next = state();
  // A key that was never toggled reads as false, so its first toggle stores true.
  next.showMore[key] = !state().isShown(key);
  emit(std::move(next));
}

void CompanyDividendsAlternativeCubitV2::toggleDescriptionPayoutRatio() {
  CompanyDividendsAlternativeState next = state();
  next.descriptionPayoutRatioShown = !next.descriptionPayoutRatioShown;
  emit(std::move(next));
}

void CompanyDividendsAlternativeCubitV2::toggleDescriptionDivPaidAndCapexCoverageRatio() {
  CompanyDividendsAlternativeState next = state();
  next.descriptionDivPaidAndCapexCoverageRatioShown = !next.descriptionDivPaidAndCapexCoverageRatioShown;
  emit(std::move(next));
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadFinancialStatements(QString ticker) {
  using S = CompanyDividendsAlternativeState;
  // The callback holds its own shared pointer, so the service lives as long as the request needs
  // it and the callback does not reach through this object.
  auto financial = financial_;
  auto start = [financial, ticker] { return fetchStatements(financial, ticker); };
  // Logs the latest figures first, because the moves below empty the loaded lists.
  auto apply = [](S &next, DividendStatements loaded) {
    if (!loaded.income.empty() && loaded.income.front().dividendPerShare) {
      logger().info(QStringLiteral("Latest income statement dividend per share: ") +
                    QString::number(*loaded.income.front().dividendPerShare));
    }
    if (!loaded.cashFlow.empty() && loaded.cashFlow.front().dividendsPaid) {
      logger().info(QStringLiteral("Latest cash flow dividends paid: ") +
                    QString::number(*loaded.cashFlow.front().dividendsPaid));
    }
    next.incomeStatements = std::move(loaded.income);
    next.cashFlowStatements = std::move(loaded.cashFlow);
    next.financialRatios = std::move(loaded.ratios);
  };
  // Changes nothing, so this callback does not clear lists that an earlier load brought.
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading financial statements: "));
  // The two member pointers name the loading flag and the error text of this load, the same pair
  // retryFailed tests.
  co_await loadOn(kStatements, start, &S::isLoadingStatements, &S::error, apply, keep, how);
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadCompanyDetails(QString ticker) {
  CompanyService *companies = &companies_;
  // The callbacks are named before the await (never made inside its operand).
  auto start = [companies, ticker] { return companies->getCompanyForOptions(ticker); };
  // Emits by itself instead of filling a state it is handed. Without a company it returns early,
  // and an earlier record stays in place.
  auto done = [this](std::optional<Company> company) {
    if (!company) return;
    logger().info(QStringLiteral("Company stock price: ") +
                  (company->currentPrice ? QString::number(*company->currentPrice) : QStringLiteral("null")));
    CompanyDividendsAlternativeState next = state();
    next.companyDetails = std::move(company);
    emit(std::move(next));
  };
  // The state has no error field for the company record, so nothing is stored here and retryFailed
  // does not repeat this load.
  auto ignore = [](const LoadError &) {};
  const LoadFailure how(QStringLiteral("Error loading company details: "));
  co_await loadOn(kCompany, start, done, ignore, how);
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadAverages(QString ticker) {
  using S = CompanyDividendsAlternativeState;
  auto financial = financial_;
  auto start = [financial, ticker] { return financial->getAverageRatios(ticker); };
  // The log lines have to precede the moves, which take the ratios out of averages.
  auto apply = [ticker](S &next, CompanyAverageRatios averages) {
    Logger &log = logger();
    log.info(QStringLiteral("Loaded averages for ") + ticker + QStringLiteral(":"));
    log.info(QStringLiteral("  Market dividend yield: ") + orNull(averages.market, &FinancialRatios::dividendYield));
    log.info(QStringLiteral("  Sector dividend yield: ") + orNull(averages.sector, &FinancialRatios::dividendYield));
    log.info(QStringLiteral("  Industry dividend yield: ") + orNull(averages.industry, &FinancialRatios::dividendYield));
    log.info(QStringLiteral("  Market payout ratio: ") + orNull(averages.market, &FinancialRatios::dividendPayoutRatio));
    log.info(QStringLiteral("  Sector payout ratio: ") + orNull(averages.sector, &FinancialRatios::dividendPayoutRatio));
    log.info(QStringLiteral("  Industry payout ratio: ") + orNull(averages.industry, &FinancialRatios::dividendPayoutRatio));
    next.marketAvgFinancialRatios = std::move(averages.market);
    next.sectorAvgFinancialRatios = std::move(averages.sector);
    next.industryAvgFinancialRatios = std::move(averages.industry);
  };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading company averages: "));
  // The null pointer stands where the others name an error field: a failure here leaves no text in
  // the state, so retryFailed cannot pick it up.
  co_await loadOn(kAverages, start, &S::isLoadingAverages, nullptr, apply, keep, how);
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadDividendInsights(QString ticker) {
  using S = CompanyDividendsAlternativeState;
  auto financial = financial_;
  auto start = [financial, ticker] { return financial->getDividendInsights(ticker); };
  // An answer without insights is stored too and replaces the earlier ones.
  auto apply = [](S &next, std::optional<DividendInsights> insights) { next.dividendInsights = std::move(insights); };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading dividend insights: "));
  co_await loadOn(kInsights, start, &S::isLoadingInsights, &S::insightsError, apply, keep, how);
}

}  // namespace tarvolo
