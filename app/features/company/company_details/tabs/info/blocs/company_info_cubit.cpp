/*
 * Fetches the parts of the tab's state side by side and writes each into the state as it arrives.
 * load starts the requests first and only then awaits them, so a slow one does not hold back the
 * others. Each loadOn call ties together a lane, a request, the part's loading flag and error
 * field, and a function that stores the answer. Employee counts and share metrics are sorted
 * newest first before they are stored, as the state's accessors take the first entry as the
 * latest.
 */
#include "features/company/company_details/tabs/info/blocs/company_info_cubit.h"

#include "services/company/ticker_request_cache.h"
#include "environment/environment.h"
#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "services/company/company_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace tarvolo {

namespace {

// A lane number stands for one load, so two loads must not share one: the later of them would drop
// the other's answer.
enum InfoLane { kInfoEmployees = 0, kInfoExecutives, kInfoCompensation, kInfoReturns, kInfoQuality, kInfoShares, kInfoEarnings, kInfoAverages };

}  // namespace

CompanyInfoCubitV2::CompanyInfoCubitV2(QObject *parent) : CompanyInfoCubitV2(CompanyService::instance(), parent) {}

CompanyInfoCubitV2::CompanyInfoCubitV2(CompanyService &companies, QObject *parent)
    : SafeCubit<CompanyInfoState>(CompanyInfoState{}, parent), companies_(companies), services_(std::make_shared<Services>()) {
  // The period for keeping answers is set on these two services; the returns service is given none
  // here.
  services_->financial.keepAnswersFor(kTickerDataFreshness);
  services_->marketData.keepAnswersFor(kTickerDataFreshness);
}

// Closes before the members are destroyed, while the services and the state still exist.
CompanyInfoCubitV2::~CompanyInfoCubitV2() { closeNow(); }

QCoro::Task<> CompanyInfoCubitV2::load(QString ticker) {
  if (ticker.isEmpty() || isClosed()) co_return;
  {
    CompanyInfoState next = state();
    // Set before any answer is in, so it tells that a load was asked for, not that its data
    // arrived.
    next.hasLoadedData = true;
    emit(std::move(next));
  }
  // The coroutine holds its own share of the services, so they stay alive across its suspensions
  // even if the cubit is destroyed meanwhile.
  const std::shared_ptr<Services> services = services_;
  auto employees = loadOn(
      kInfoEmployees, [&] { return companies_.getEmployeeCounts(ticker); }, &CompanyInfoState::isLoadingEmployeeCount,
      &CompanyInfoState::employeeCountError,
      [](CompanyInfoState &s, std::vector<EmployeeCount> v) {
        // Ordering by isAfter puts the newest period first; records with equal period ends keep
        // the order they came in.
        std::stable_sort(v.begin(), v.end(), [](const EmployeeCount &a, const EmployeeCount &b) { return a.periodEnd.isAfter(b.periodEnd); });
        s.employeeCount = std::move(v);
      },
      LoadFailure(QStringLiteral("Error loading employee count: ")));
  auto executives = loadOn(
      kInfoExecutives, [&] { return companies_.getExecutives(ticker); }, &CompanyInfoState::isLoadingExecutives,
      &CompanyInfoState::executivesError,
      [](CompanyInfoState &s, std::vector<Executive> v) {
        info_rules::sortExecutives(v);
        s.executives = std::move(v);
      },
      LoadFailure(QStringLiteral("Error loading executives: ")));
  auto compensation = loadOn(
      kInfoCompensation, [&] { return companies_.getExecutiveCompensation(ticker); }, &CompanyInfoState::isLoadingCompensation,
      &CompanyInfoState::compensationError,
      [](CompanyInfoState &s, std::vector<ExecutiveCompensation> v) {
        info_rules::sortCompensation(v);
        s.executiveCompensation = std::move(v);
      },
      LoadFailure(QStringLiteral("Error loading executive compensation: ")));
  auto returns = loadOn(
      kInfoReturns, [&] { return services->returns.getShareholderReturns(ticker); },
      &CompanyInfoState::isLoadingShareholderReturns, &CompanyInfoState::shareholderReturnsError,
      [](CompanyInfoState &s, ShareholderReturns returns) { s.shareholderReturns = std::move(returns); },
      LoadFailure(QStringLiteral("Error loading shareholder returns: ")));
  auto quality = loadOn(
      kInfoQuality, [&] { return services->financial.getLatestKeyMetrics(ticker); }, &CompanyInfoState::isLoadingQualityScores,
      &CompanyInfoState::qualityScoresError,
      [](CompanyInfoState &s, std::vector<FinancialMetrics> v) { s.qualityScores = std::move(v); },
      LoadFailure(QStringLiteral("Error loading quality scores: ")));
  auto shares = loadOn(
      kInfoShares, [&] { return services->financial.getShareMetrics(ticker); }, &CompanyInfoState::isLoadingShareMetrics,
      &CompanyInfoState::shareMetricsError,
      [](CompanyInfoState &s, std::vector<ShareMetrics> v) {
        std::stable_sort(v.begin(), v.end(), [](const ShareMetrics &a, const ShareMetrics &b) { return a.date.isAfter(b.date); });
        s.shareMetrics = std::move(v);
      },
      LoadFailure(QStringLiteral("Error loading share metrics: ")));
  auto earnings = loadOn(
      kInfoEarnings, [&] { return services->marketData.getEarnings(ticker); }, &CompanyInfoState::isLoadingEarnings,
      &CompanyInfoState::earningsError, [](CompanyInfoState &s, std::vector<Earnings> v) { s.earnings = std::move(v); },
      LoadFailure(QStringLiteral("Error loading earnings schedule: ")));
  auto averages = loadOn(
      kInfoAverages, [&] { return services->financial.getAverageMetrics(ticker, QStringLiteral("annual")); },
      &CompanyInfoState::isLoadingAverages, &CompanyInfoState::averagesError,
      [](CompanyInfoState &s, CompanyAverageMetrics v) {
        // One answer fills three fields, so the market, sector and industry figures change
        // together.
        s.marketAvgMetrics = std::move(v.market);
        s.sectorAvgMetrics = std::move(v.sector);
        s.industryAvgMetrics = std::move(v.industry);
      },
      LoadFailure(QStringLiteral("Error loading average metrics: ")));
  // The tasks are running already, so awaiting them in turn takes no longer than the slowest. The
  // order of these lines does not matter, only that each task is awaited before load completes.
  co_await std::move(employees);
  co_await std::move(executives);
  co_await std::move(compensation);
  co_await std::move(returns);
  co_await std::move(quality);
  co_await std::move(shares);
  co_await std::move(earnings);
  co_await std::move(averages);
}

}  // namespace tarvolo
