#include "features/company/company_details/tabs/info/blocs/company_info_cubit.h"

#include "environment/environment.h"
#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "services/company/company_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace tarvolo {

namespace {

enum InfoLane { kInfoEmployees = 0, kInfoExecutives, kInfoCompensation, kInfoReturns, kInfoQuality, kInfoShares, kInfoEarnings, kInfoAverages };

}  // namespace

CompanyInfoCubitV2::CompanyInfoCubitV2(QObject *parent) : CompanyInfoCubitV2(CompanyService::instance(), parent) {}

CompanyInfoCubitV2::CompanyInfoCubitV2(CompanyService &companies, QObject *parent)
    : SafeCubit<CompanyInfoState>(CompanyInfoState{}, parent), companies_(companies), services_(std::make_shared<Services>()) {}

CompanyInfoCubitV2::~CompanyInfoCubitV2() { closeNow(); }

template <class T, class Store>
QCoro::Task<> CompanyInfoCubitV2::loadPart(int lane, QCoro::Task<T> request, bool CompanyInfoState::*flag,
                                           std::optional<QString> CompanyInfoState::*error, QString failureText, Store store) {
  RequestTicket ticket = startRequest(lane);
  {
    CompanyInfoState next = state();
    next.*flag = true;
    next.*error = std::nullopt;
    emit(std::move(next));
  }
  try {
    T value = co_await std::move(request);
    if (!ticket.isCurrent()) co_return;
    CompanyInfoState next = state();
    store(next, std::move(value));
    next.*flag = false;
    emit(std::move(next));
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Environment::instance().logger().error(failureText, exceptionMessage(failure));
    try {
      Environment::instance().captureException(failure, currentStackTrace());
    } catch (...) {
    }
    if (!ticket.isCurrent()) co_return;
    CompanyInfoState next = state();
    next.*error = exceptionMessage(failure);
    next.*flag = false;
    emit(std::move(next));
  }
}

QCoro::Task<> CompanyInfoCubitV2::load(QString ticker) {
  if (ticker.isEmpty() || isClosed()) co_return;
  {
    CompanyInfoState next = state();
    next.hasLoadedData = true;
    emit(std::move(next));
  }
  const std::shared_ptr<Services> services = services_;
  auto employees = loadPart(
      kInfoEmployees, companies_.getEmployeeCounts(ticker), &CompanyInfoState::isLoadingEmployeeCount,
      &CompanyInfoState::employeeCountError, QStringLiteral("Error loading employee count: "),
      [](CompanyInfoState &s, std::vector<EmployeeCount> v) {
        std::stable_sort(v.begin(), v.end(), [](const EmployeeCount &a, const EmployeeCount &b) { return a.periodEnd.isAfter(b.periodEnd); });
        s.employeeCount = std::move(v);
      });
  auto executives = loadPart(kInfoExecutives, companies_.getExecutives(ticker), &CompanyInfoState::isLoadingExecutives,
                             &CompanyInfoState::executivesError, QStringLiteral("Error loading executives: "),
                             [](CompanyInfoState &s, std::vector<Executive> v) {
                               info_rules::sortExecutives(v);
                               s.executives = std::move(v);
                             });
  auto compensation = loadPart(kInfoCompensation, companies_.getExecutiveCompensation(ticker), &CompanyInfoState::isLoadingCompensation,
                               &CompanyInfoState::compensationError, QStringLiteral("Error loading executive compensation: "),
                               [](CompanyInfoState &s, std::vector<ExecutiveCompensation> v) {
                                 info_rules::sortCompensation(v);
                                 s.executiveCompensation = std::move(v);
                               });
  auto returns = loadPart(kInfoReturns, services->returns.getShareholderReturns(ticker), &CompanyInfoState::isLoadingShareholderReturns,
                          &CompanyInfoState::shareholderReturnsError, QStringLiteral("Error loading shareholder returns: "),
                          [ticker](CompanyInfoState &s, Json raw) { s.shareholderReturns = info_rules::formatShareholderReturns(raw, ticker); });
  auto quality = loadPart(kInfoQuality, services->financial.getLatestKeyMetrics(ticker), &CompanyInfoState::isLoadingQualityScores,
                          &CompanyInfoState::qualityScoresError, QStringLiteral("Error loading quality scores: "),
                          [](CompanyInfoState &s, std::vector<FinancialMetrics> v) { s.qualityScores = std::move(v); });
  auto shares = loadPart(kInfoShares, services->financial.getShareMetrics(ticker), &CompanyInfoState::isLoadingShareMetrics,
                         &CompanyInfoState::shareMetricsError, QStringLiteral("Error loading share metrics: "),
                         [](CompanyInfoState &s, std::vector<ShareMetrics> v) {
                           std::stable_sort(v.begin(), v.end(), [](const ShareMetrics &a, const ShareMetrics &b) { return a.date.isAfter(b.date); });
                           s.shareMetrics = std::move(v);
                         });
  auto earnings = loadPart(kInfoEarnings, services->marketData.getEarnings(ticker), &CompanyInfoState::isLoadingEarnings,
                           &CompanyInfoState::earningsError, QStringLiteral("Error loading earnings schedule: "),
                           [](CompanyInfoState &s, std::vector<Earnings> v) { s.earnings = std::move(v); });
  auto averages = loadPart(kInfoAverages, services->financial.getAverageMetrics(ticker, QStringLiteral("annual")),
                           &CompanyInfoState::isLoadingAverages, &CompanyInfoState::averagesError,
                           QStringLiteral("Error loading average metrics: "), [](CompanyInfoState &s, CompanyAverageMetrics v) {
                             s.marketAvgMetrics = std::move(v.market);
                             s.sectorAvgMetrics = std::move(v.sector);
                             s.industryAvgMetrics = std::move(v.industry);
                           });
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
