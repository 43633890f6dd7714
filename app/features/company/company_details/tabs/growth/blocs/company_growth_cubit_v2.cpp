/*
 * Fills the state of a company's growth view by running twelve loads side by side and folding each
 * answer into CompanyGrowthState through update(). Each loader follows one shape: mark the state
 * as loading where a flag exists, define how a result and a failure change the state, then hand
 * the request to loadOn() on a lane of its own. loadData() starts the whole set for a company,
 * while togglePeriodType() switches between quarterly and annual and repeats just the loads
 * affected. The period lives in the state and loaders read it from there, so it has to be set
 * before they start.
 */
#include "features/company/company_details/tabs/growth/blocs/company_growth_cubit_v2.h"

#include "services/company/ticker_request_cache.h"
#include "environment/environment.h"
#include "services/company/analysis_service.h"
#include "services/company/company_service.h"
#include "services/company/competitor_selection_service.h"
#include "services/company/financial_service.h"
#include "services/market/market_data_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace tarvolo {

namespace {

const DateTime &undatedGrowthRecord() {
  static const DateTime value = DateTime::local(1900, 1, 1);
  return value;
}

// Works for any record type with an optional `date`. For example, records dated 2023, undated and
// 2024 come out as 2024, 2023, undated.
template <class R>
void sortByDateNewestFirst(std::vector<R> &records) {
  // The sort is stable, so records with the same date, or several with no date, keep the order in
  // which the service returned them.
  std::stable_sort(records.begin(), records.end(), [](const R &a, const R &b) {
    return a.date.value_or(undatedGrowthRecord()) > b.date.value_or(undatedGrowthRecord());
  });
}

Logger &growthLog() { return Environment::instance().logger(); }

}  // namespace

// Each cubit creates its own service objects. They are held by shared_ptr so that a running load
// can take a share of the service it uses and keep it alive across its suspensions.
CompanyGrowthCubitV2::CompanyGrowthCubitV2(QObject *parent)
    : SafeCubit<CompanyGrowthState>(CompanyGrowthState{}, parent),
      analysis_(std::make_shared<AnalysisService>()),
      financial_(std::make_shared<FinancialService>()),
      marketData_(std::make_shared<MarketDataService>()) {
  // Set here, before any load can run, so that requests made through these two services are
  // covered from the first one on.
  financial_->keepAnswersFor(kTickerDataFreshness);
  marketData_->keepAnswersFor(kTickerDataFreshness);
}

CompanyGrowthCubitV2::~CompanyGrowthCubitV2() = default;

// Takes the company by value because a coroutine outlives the caller's expression: a reference
// parameter could dangle after the first suspension. The loaders take their arguments by value for
// the same reason.
QCoro::Task<> CompanyGrowthCubitV2::loadData(Company company) {
  const QString ticker = company.ticker;
  // An empty ticker ends the call before hasLoadedData is set or any request is made, so the state
  // stays exactly as it was.
  if (ticker.isEmpty()) co_return;
  growthLog().debug(QStringLiteral("Loading growth data for ticker: ") + ticker);
  // Set before the requests go out, so true means that loading has been started, not that any data
  // has arrived or that the loads succeeded.
  update([](CompanyGrowthState &s) { s.hasLoadedData = true; });
  // A QCoro::Task begins running as soon as its coroutine is called, so each push_back below
  // already starts its load. The vector merely keeps the tasks until they are awaited.
  std::vector<QCoro::Task<>> loads;
  loads.push_back(loadAnalystEstimates(ticker));
  loads.push_back(loadAnalystCoverage(ticker));
  loads.push_back(loadEarningsEstimates(ticker));
  loads.push_back(loadGrowthEstimates(ticker));
  loads.push_back(loadIncomeStatements(ticker));
  loads.push_back(loadAnnualIncomeStatements(ticker));
  loads.push_back(loadBalanceSheets(ticker));
  loads.push_back(loadGrowthMetrics(ticker));
  loads.push_back(loadEarningsSurpriseTrend(ticker));
  loads.push_back(loadAnalystRatingTrend(ticker));
  loads.push_back(loadCompetitors(company));
  loads.push_back(loadAverages(company));
  // Awaiting in order does not make the loads run one after another, since they are all under way
  // by now. The loop makes loadData() finish only after the slowest of them.
  for (QCoro::Task<> &load : loads) co_await std::move(load);
}

// Reloads only what is asked for by period. Analyst estimates, coverage, balance sheets, growth
// metrics and the annual statements do not depend on periodType and stay as they are.
QCoro::Task<> CompanyGrowthCubitV2::togglePeriodType(Company company) {
  // Copied out of the state, because the update below overwrites periodType.
  const QString from = state().periodType;
  // Any value other than quarterly turns into quarterly, so the result is always one of the two
  // known periods.
  const QString to = QString::fromLatin1(from == QLatin1String(CompanyGrowthState::kQuarterly) ? CompanyGrowthState::kAnnual
                                                                                               : CompanyGrowthState::kQuarterly);
  growthLog().debug(QStringLiteral("Toggling period type from ") + from + QStringLiteral(" to ") + to);
  // Nothing of the old period stays on show under the new one.
  update([&](CompanyGrowthState &s) {
    // Must be in place before the loaders below are called: they read periodType from the state as
    // they start and would otherwise request the old period again.
    s.periodType = to;
    s.earningsEstimates.clear();
    s.incomeStatements.clear();
    s.marketAvgAnalystEstimates.reset();
    s.industryAvgAnalystEstimates.reset();
    s.sectorAvgAnalystEstimates.reset();
    // The balance sheet averages are requested without a period, but they arrive together with the
    // estimate averages in one load, so both groups are cleared and refilled together.
    s.marketBalanceSheet.reset();
    s.industryBalanceSheet.reset();
    s.sectorBalanceSheet.reset();
  });
  std::vector<QCoro::Task<>> loads;
  loads.push_back(loadEarningsEstimates(company.ticker));
  loads.push_back(loadIncomeStatements(company.ticker));
  loads.push_back(loadAverages(company));
  for (QCoro::Task<> &load : loads) co_await std::move(load);
}

// Flips a display flag only; the price targets already in the state are neither reloaded nor
// changed.
void CompanyGrowthCubitV2::toggleShowAllPriceTargets() {
  update([](CompanyGrowthState &s) { s.showAllPriceTargets = !s.showAllPriceTargets; });
}

// A failure records its text but leaves the earlier estimates in place, so the state can hold both
// a list and an error.
QCoro::Task<> CompanyGrowthCubitV2::loadAnalystEstimates(QString ticker) {
  growthLog().debug(QStringLiteral("Loading analyst estimates for ticker: ") + ticker);
  // Clears the last error along with raising the flag, so a retry does not show an old failure
  // while it runs. The current list stays until the new one arrives.
  update([](CompanyGrowthState &s) {
    s.isLoadingEstimates = true;
    s.estimatesError.reset();
  });
  // Never read, but needed: it holds a share of the service in the coroutine frame, so the service
  // outlasts the request even if the cubit lets go of its own share meanwhile.
  auto keepAlive = analysis_;
  // Takes the list by value so it can be sorted in place and then moved into the state. The size
  // is logged before the move, since a moved-from vector no longer tells it.
  auto apply = [](CompanyGrowthState &s, std::vector<AnalystEstimate> list) {
        std::stable_sort(list.begin(), list.end(), [](const AnalystEstimate &a, const AnalystEstimate &b) { return a.reportDate > b.reportDate; });
        growthLog().debug(QStringLiteral("Loaded %1 analyst estimates").arg(list.size()));
        s.analystEstimates = std::move(list);
        s.isLoadingEstimates = false;
      };
  // Has to lower the flag just as the success path does, or the section would go on showing as
  // loading after an error.
  auto fail = [](CompanyGrowthState &s, const QString &error) {
        s.estimatesError = error;
        s.isLoadingEstimates = false;
      };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return analysis_->getAnalystEstimates(ticker); };
  // Runs the whole of `apply` inside one update(), so the new list and the lowered loading flag
  // reach the state together.
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading analyst estimates: "));
  // Awaited here rather than returned, which keeps this frame alive during the request. `start`
  // captures by reference, so `ticker` has to live that long.
  co_await loadOn(kEstimatesLane, start, done, failed, how);
}

// Same course as loadAnalystEstimates(), on a separate lane and with its own flag and error, so
// either one can fail without touching the other's part of the state.
QCoro::Task<> CompanyGrowthCubitV2::loadAnalystCoverage(QString ticker) {
  growthLog().debug(QStringLiteral("Loading analyst coverage for ticker: ") + ticker);
  update([](CompanyGrowthState &s) {
    s.isLoadingCoverage = true;
    s.coverageError.reset();
  });
  auto keepAlive = analysis_;
  auto apply = [](CompanyGrowthState &s, std::vector<AnalystCoverage> list) {
        // Newest coverage first; records of the same date keep the service's order.
        std::stable_sort(list.begin(), list.end(), [](const AnalystCoverage &a, const AnalystCoverage &b) { return a.date > b.date; });
        growthLog().debug(QStringLiteral("Loaded %1 analyst coverage records").arg(list.size()));
        s.analystCoverage = std::move(list);
        s.isLoadingCoverage = false;
      };
  auto fail = [](CompanyGrowthState &s, const QString &error) {
        s.coverageError = error;
        s.isLoadingCoverage = false;
      };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return analysis_->getAnalystCoverage(ticker); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading analyst coverage: "));
  co_await loadOn(kCoverageLane, start, done, failed, how);
}

// Has no loading flag and no error field in the state: the outcome shows only in whether the list
// is filled or empty.
QCoro::Task<> CompanyGrowthCubitV2::loadEarningsEstimates(QString ticker) {
  // Read once, before any suspension, so the request and the log line name the same period even if
  // the user toggles while the answer is on its way.
  const QString period = state().periodType;
  growthLog().debug(QStringLiteral("Loading earnings estimates for ticker: ") + ticker + QStringLiteral(" with period type: ") + period);
  auto keepAlive = financial_;
  // Captures the period by value because it runs after the request has been answered, when the
  // state may already hold another one.
  auto apply = [period](CompanyGrowthState &s, std::vector<EarningsEstimate> list) {
        std::stable_sort(list.begin(), list.end(),
                         [](const EarningsEstimate &a, const EarningsEstimate &b) { return a.periodEndDate > b.periodEndDate; });
        growthLog().debug(QStringLiteral("Loaded %1 %2 earnings estimates").arg(list.size()).arg(period));
        s.earningsEstimates = std::move(list);
      };
  auto fail = // The old period's estimates are gone already; a failure leaves none.
      [](CompanyGrowthState &s, const QString &) { s.earningsEstimates.clear(); };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return financial_->getEarningsEstimates(ticker, period); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading earnings estimates: "));
  co_await loadOn(kEarningsEstimatesLane, start, done, failed, how);
}

// Not tied to the chosen period, so togglePeriodType() leaves these estimates alone.
QCoro::Task<> CompanyGrowthCubitV2::loadGrowthEstimates(QString ticker) {
  growthLog().debug(QStringLiteral("Loading growth estimates for ticker: ") + ticker);
  auto keepAlive = financial_;
  auto apply = [](CompanyGrowthState &s, std::vector<GrowthEstimate> list) {
        // Highest year first: 2024, 2026, 2025 becomes 2026, 2025, 2024.
        std::stable_sort(list.begin(), list.end(), [](const GrowthEstimate &a, const GrowthEstimate &b) { return a.periodYear > b.periodYear; });
        growthLog().debug(QStringLiteral("Loaded %1 growth estimates").arg(list.size()));
        s.growthEstimates = std::move(list);
      };
  // Deliberately changes nothing: the estimates from an earlier load stay, and the state carries
  // no sign of the failure.
  auto fail = [](CompanyGrowthState &, const QString &) {};
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return financial_->getGrowthEstimates(ticker); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading growth estimates: "));
  co_await loadOn(kGrowthEstimatesLane, start, done, failed, how);
}

// Follows the chosen period, unlike loadAnnualIncomeStatements(), which fills a separate list.
QCoro::Task<> CompanyGrowthCubitV2::loadIncomeStatements(QString ticker) {
  const QString period = state().periodType;
  update([](CompanyGrowthState &s) {
    s.isLoadingIncomeStatements = true;
    s.incomeStatementsError.reset();
  });
  auto keepAlive = financial_;
  auto apply = [](CompanyGrowthState &s, std::vector<IncomeStatement> list) {
        sortByDateNewestFirst(list);
        s.incomeStatements = std::move(list);
        s.isLoadingIncomeStatements = false;
      };
  auto fail = [](CompanyGrowthState &s, const QString &error) {
        // Empties the list as well as setting the error, so statements from an earlier load are
        // not left standing beside it. After a toggle the list is empty already, but after a
        // repeated loadData() it may not be.
        s.incomeStatements.clear();
        s.incomeStatementsError = error;
        s.isLoadingIncomeStatements = false;
      };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return financial_->getIncomeStatements(ticker, 20, period); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading income statements: "));
  co_await loadOn(kIncomeStatementsLane, start, done, failed, how);
}

// Always asks for annual statements, whatever periodType says, so this list remains valid when the
// user toggles and needs no reload.
QCoro::Task<> CompanyGrowthCubitV2::loadAnnualIncomeStatements(QString ticker) {
  update([](CompanyGrowthState &s) { s.isLoadingAnnualIncomeStatements = true; });
  auto keepAlive = financial_;
  auto apply = [](CompanyGrowthState &s, std::vector<IncomeStatement> list) {
        sortByDateNewestFirst(list);
        s.annualIncomeStatements = std::move(list);
        s.isLoadingAnnualIncomeStatements = false;
      };
  // Only lowers the flag. Earlier annual statements are kept and the error text is not stored.
  auto fail = [](CompanyGrowthState &s, const QString &) { s.isLoadingAnnualIncomeStatements = false; };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return financial_->getIncomeStatements(ticker, 12, QString::fromLatin1(CompanyGrowthState::kAnnual)); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading annual income statements: "));
  co_await loadOn(kAnnualIncomeStatementsLane, start, done, failed, how);
}

// On failure the earlier sheets stay in the state next to the error text. These are the company's
// own sheets; the averages to compare them with come from loadAverages().
QCoro::Task<> CompanyGrowthCubitV2::loadBalanceSheets(QString ticker) {
  growthLog().debug(QStringLiteral("Loading balance sheets for ticker: ") + ticker);
  update([](CompanyGrowthState &s) {
    s.isLoadingBalanceSheets = true;
    s.balanceSheetsError.reset();
  });
  auto keepAlive = financial_;
  auto apply = [](CompanyGrowthState &s, std::vector<BalanceSheet> list) {
        sortByDateNewestFirst(list);
        growthLog().debug(QStringLiteral("Loaded %1 balance sheets").arg(list.size()));
        s.balanceSheets = std::move(list);
        s.isLoadingBalanceSheets = false;
      };
  auto fail = [](CompanyGrowthState &s, const QString &error) {
        s.balanceSheetsError = error;
        s.isLoadingBalanceSheets = false;
      };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return financial_->getBalanceSheets(ticker); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading balance sheets: "));
  co_await loadOn(kBalanceSheetsLane, start, done, failed, how);
}

// One answer fills two fields: the full list of metrics records and a map of growth figures taken
// from its first record.
QCoro::Task<> CompanyGrowthCubitV2::loadGrowthMetrics(QString ticker) {
  growthLog().debug(QStringLiteral("Loading growth metrics for ticker: ") + ticker);
  update([](CompanyGrowthState &s) {
    s.isLoadingGrowthMetrics = true;
    s.growthMetricsError.reset();
  });
  auto keepAlive = financial_;
  auto apply = [](CompanyGrowthState &s, std::vector<FinancialMetrics> list) {
        std::map<QString, std::optional<double>> growth;
        // An empty answer leaves the map empty, which then replaces any figures from an earlier
        // load instead of letting them linger.
        if (!list.empty()) {
          // Uses the first record as the service delivers it; the list is not sorted here, so the
          // figures depend on the service's order.
          const FinancialMetrics &m = list.front();
          // All eight keys are present once there is a record. A figure the record lacks is stored
          // as an empty optional, so finding a key does not mean there is a value.
          growth = {{QStringLiteral("revenueGrowth"), m.revenueGrowth},
                    {QStringLiteral("ebitdaGrowth"), m.ebitdaGrowth},
                    {QStringLiteral("ebitGrowth"), m.ebitGrowth},
                    {QStringLiteral("netIncomeGrowth"), m.netIncomeGrowth},
                    {QStringLiteral("epsGrowth"), m.epsGrowth},
                    {QStringLiteral("operatingCashFlowGrowth"), m.operatingCashFlowGrowth},
                    {QStringLiteral("freeCashFlowGrowth"), m.freeCashFlowGrowth},
                    {QStringLiteral("dividendGrowth"), m.dividendGrowth}};
        }
        s.growthMetrics = std::move(growth);
        // Moved only after the map has been built, since the figures are read from this list.
        s.financialMetrics = std::move(list);
        s.isLoadingGrowthMetrics = false;
      };
  auto fail = [](CompanyGrowthState &s, const QString &error) {
        s.growthMetricsError = error;
        s.isLoadingGrowthMetrics = false;
      };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return financial_->getKeyMetrics(ticker, 5); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading growth metrics: "));
  co_await loadOn(kGrowthMetricsLane, start, done, failed, how);
}

// The trend is optional even on success. An empty answer replaces the earlier trend and sets no
// error, whereas a failure keeps the earlier trend and sets one.
QCoro::Task<> CompanyGrowthCubitV2::loadEarningsSurpriseTrend(QString ticker) {
  update([](CompanyGrowthState &s) {
    s.isLoadingEarningsSurpriseTrend = true;
    s.earningsSurpriseError.reset();
  });
  auto keepAlive = marketData_;
  auto apply = [](CompanyGrowthState &s, std::optional<EarningsSurpriseTrend> trend) {
        s.earningsSurpriseTrend = std::move(trend);
        s.isLoadingEarningsSurpriseTrend = false;
      };
  auto fail = [](CompanyGrowthState &s, const QString &error) {
        s.earningsSurpriseError = error;
        s.isLoadingEarningsSurpriseTrend = false;
      };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return marketData_->getEarningsSurpriseTrend(ticker); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading earnings surprise trend: "));
  co_await loadOn(kSurpriseLane, start, done, failed, how);
}

// Treats empty answers and failures as loadEarningsSurpriseTrend() does, but asks the analysis
// service, so that is the one kept alive here.
QCoro::Task<> CompanyGrowthCubitV2::loadAnalystRatingTrend(QString ticker) {
  update([](CompanyGrowthState &s) {
    s.isLoadingAnalystTrend = true;
    s.analystTrendError.reset();
  });
  auto keepAlive = analysis_;
  auto apply = [](CompanyGrowthState &s, std::optional<AnalystRatingTrend> trend) {
        s.analystRatingTrend = std::move(trend);
        s.isLoadingAnalystTrend = false;
      };
  auto fail = [](CompanyGrowthState &s, const QString &error) {
        s.analystTrendError = error;
        s.isLoadingAnalystTrend = false;
      };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return analysis_->getAnalystRatingTrend(ticker); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading analyst rating trend: "));
  co_await loadOn(kRatingTrendLane, start, done, failed, how);
}

namespace {

// Being a coroutine, it keeps the local `selection` object in its frame until the answer is in.
// Returning the task of selectCompetitors() directly would destroy the object while its work was
// still running.
QCoro::Task<std::vector<CompetitorData>> selectGrowthCompetitors(Company company) {
  CompetitorSelectionServiceV2Simplified selection;
  selection.keepAnswersFor(kTickerDataFreshness);
  std::vector<CompetitorData> entries = co_await selection.selectCompetitors(company, false, false, true);
  co_return entries;
}

// Carries both answers as one value, so that loadAverages() can use a single lane and put all six
// averages into the state in one update.
struct GrowthAverages {
  AnalystEstimateAverages estimates;
  BalanceSheetAverages sheets;
};

// One after the other, as the backend expects them.
QCoro::Task<GrowthAverages> loadGrowthAverages(std::shared_ptr<FinancialService> financial, QString ticker, QString period) {
  // Filled step by step and returned only when complete: if either request throws, no half-filled
  // result gets out.
  GrowthAverages out;
  // The second request is not sent until this one has been answered. The `financial` parameter,
  // held by value, keeps the service alive across both.
  out.estimates = co_await financial->getAnalystEstimateAverages(ticker, period);
  out.sheets = co_await financial->getBalanceSheetAverages(ticker);
  co_return out;
}

}  // namespace

// A failure only lowers the flag, so competitors found earlier remain. No service share is held
// here because selectGrowthCompetitors() owns the one it uses.
QCoro::Task<> CompanyGrowthCubitV2::loadCompetitors(Company company) {
  update([](CompanyGrowthState &s) { s.isLoadingCompetitors = true; });
  growthLog().debug(QStringLiteral("Loading competitors for: ") + company.ticker);
  auto apply = [](CompanyGrowthState &s, std::vector<CompetitorData> entries) {
        growthLog().debug(QStringLiteral("Found %1 competitors with valid financial data").arg(entries.size()));
        std::vector<Company> competitors;
        CompetitorStatements statements;
        QStringList tickers;
        for (CompetitorData &entry : entries) {
          // Statements are stored only where there are some, while every company is listed. With
          // three entries of which one has no statements, competitors holds three and
          // competitorIncomeStatements two, so match them by ticker, not by index.
          if (entry.incomeStatements && !entry.incomeStatements->empty()) {
            statements.emplace_back(entry.company.ticker, std::move(*entry.incomeStatements));
          }
          // The ticker is copied here and in the statements above before the company is moved on
          // the next line; moving first would leave an emptied ticker to read.
          tickers.append(entry.company.ticker);
          competitors.push_back(std::move(entry.company));
        }
        growthLog().debug(QStringLiteral("Loaded %1 competitors with income statements").arg(competitors.size()));
        growthLog().debug(QStringLiteral("Competitors: ") + tickers.join(QStringLiteral(", ")));
        s.competitors = std::move(competitors);
        s.competitorIncomeStatements = std::move(statements);
        s.isLoadingCompetitors = false;
      };
  auto fail = [](CompanyGrowthState &s, const QString &) { s.isLoadingCompetitors = false; };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return selectGrowthCompetitors(company); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading competitors: "));
  co_await loadOn(kCompetitorsLane, start, done, failed, how);
}

// Run by both loadData() and togglePeriodType(). The period is read from the state when `start` is
// called, so after a toggle it is already the new one.
QCoro::Task<> CompanyGrowthCubitV2::loadAverages(Company company) {
  update([](CompanyGrowthState &s) { s.isLoadingAverages = true; });
  // The estimates and sheets for market, sector and industry change in one update, so the view
  // never compares averages from two different loads.
  auto apply = [](CompanyGrowthState &s, GrowthAverages averages) {
        s.marketAvgAnalystEstimates = std::move(averages.estimates.market);
        s.sectorAvgAnalystEstimates = std::move(averages.estimates.sector);
        s.industryAvgAnalystEstimates = std::move(averages.estimates.industry);
        s.marketBalanceSheet = std::move(averages.sheets.market);
        s.sectorBalanceSheet = std::move(averages.sheets.sector);
        s.industryBalanceSheet = std::move(averages.sheets.industry);
        s.isLoadingAverages = false;
      };
  // Stores no error text. After a toggle the averages were cleared beforehand and stay empty;
  // after a repeated loadData() the earlier ones remain.
  auto fail = [](CompanyGrowthState &s, const QString &) { s.isLoadingAverages = false; };
  // Called at once by the lane, under its ticket's stop.
  auto start = [&] { return loadGrowthAverages(financial_, company.ticker, state().periodType); };
  auto done = [this, apply](auto value) mutable { update([&](CompanyGrowthState &s) { apply(s, std::move(value)); }); };
  auto failed = [this, fail](const LoadError &e) mutable { update([&](CompanyGrowthState &s) { fail(s, e.userText); }); };
  const LoadFailure how(QStringLiteral("Error loading averages: "));
  co_await loadOn(kAveragesLane, start, done, failed, how);
}

}  // namespace tarvolo
