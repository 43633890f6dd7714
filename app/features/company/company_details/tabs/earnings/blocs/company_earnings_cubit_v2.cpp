#include "features/company/company_details/tabs/earnings/blocs/company_earnings_cubit_v2.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

struct PeerMetrics {
  CompanyAverageMetrics metrics;
  CompanyAverageRatios ratios;
};

QCoro::Task<PeerMetrics> fetchAverages(std::shared_ptr<FinancialService> financial, QString ticker) {
  auto metrics = financial->getAverageMetrics(ticker);
  auto ratios = financial->getAverageRatios(ticker);
  PeerMetrics out;
  std::exception_ptr first;
  try {
    out.metrics = co_await std::move(metrics);
  } catch (...) {
    first = std::current_exception();
  }
  try {
    out.ratios = co_await std::move(ratios);
  } catch (...) {
    if (!first) first = std::current_exception();
  }
  if (first) std::rethrow_exception(first);
  co_return out;
}

// A peer's metrics with its ratios' returns; absent without metrics.
std::optional<FinancialMetrics> mergedPeer(const std::optional<FinancialMetrics> &metrics,
                                           const std::optional<FinancialRatios> &ratios) {
  if (!metrics) return std::nullopt;
  if (!ratios) return metrics;
  return mergeReturnRatios(*metrics, *ratios);
}

}  // namespace

CompanyEarningsCubitV2::CompanyEarningsCubitV2(QObject *parent)
    : CompanyEarningsCubitV2(std::make_shared<FinancialService>(), parent) {}

CompanyEarningsCubitV2::CompanyEarningsCubitV2(std::shared_ptr<FinancialService> financial, QObject *parent)
    : SectionCubit<CompanyEarningsState>(CompanyEarningsState{}, parent), financial_(std::move(financial)) {}

CompanyEarningsCubitV2::~CompanyEarningsCubitV2() { closeNow(); }

QCoro::Task<> CompanyEarningsCubitV2::loadData(QString ticker) {
  if (ticker.isEmpty()) co_return;
  CompanyEarningsState next = state();
  next.hasLoadedData = true;
  emit(std::move(next));
  auto metrics = loadMetrics(ticker);
  auto averages = loadAverages(ticker);
  auto efficiency = loadEfficiencyMetrics(ticker);
  auto comprehensive = loadComprehensiveMetrics(ticker);
  co_await std::move(metrics);
  co_await std::move(averages);
  co_await std::move(efficiency);
  co_await std::move(comprehensive);
}

void CompanyEarningsCubitV2::toggleShowMore(const QString &key) {
  if (isClosed()) return;
  CompanyEarningsState next = state();
  next.showMore[key] = !state().isShown(key);
  emit(std::move(next));
}

QCoro::Task<> CompanyEarningsCubitV2::loadMetrics(QString ticker) {
  using S = CompanyEarningsState;
  auto financial = financial_;
  return loadSection(kMetrics, &S::isLoadingMetrics, &S::metricsError, false, "Error loading financial metrics: ",
                     [financial, ticker] { return financial->getMetricsAndRatios(ticker, 1); },
                     [](S &next, MetricsAndRatios loaded) {
                       if (loaded.metrics.empty()) {
                         next.metricsError = QStringLiteral("No financial metrics available");
                       } else if (loaded.ratios.empty()) {
                         next.companyMetrics = loaded.metrics.front();
                       } else {
                         next.companyMetrics = mergeReturnRatios(loaded.metrics.front(), loaded.ratios.front());
                       }
                     });
}

QCoro::Task<> CompanyEarningsCubitV2::loadAverages(QString ticker) {
  using S = CompanyEarningsState;
  auto financial = financial_;
  return loadSection(kAverages, &S::isLoadingAverages, &S::averagesError, false, "Error loading average metrics: ",
                     [financial, ticker] { return fetchAverages(financial, ticker); },
                     [](S &next, PeerMetrics peers) {
                       next.marketMetrics = mergedPeer(peers.metrics.market, peers.ratios.market);
                       next.sectorMetrics = mergedPeer(peers.metrics.sector, peers.ratios.sector);
                       next.industryMetrics = mergedPeer(peers.metrics.industry, peers.ratios.industry);
                     });
}

QCoro::Task<> CompanyEarningsCubitV2::loadEfficiencyMetrics(QString ticker) {
  using S = CompanyEarningsState;
  auto financial = financial_;
  return loadSection(kEfficiency, &S::isLoadingEfficiency, &S::efficiencyError, false, "Error loading efficiency metrics: ",
                     [financial, ticker] { return financial->getAnnualKeyMetrics(ticker); },
                     [](S &next, std::vector<FinancialMetrics> annual) { next.efficiencyMetrics = std::move(annual); });
}

QCoro::Task<> CompanyEarningsCubitV2::loadComprehensiveMetrics(QString ticker) {
  using S = CompanyEarningsState;
  auto financial = financial_;
  return loadSection(kComprehensive, &S::isLoadingComprehensive, &S::comprehensiveError, false,
                     "Error loading comprehensive metrics: ", [financial, ticker] { return financial->getFinancialRatios(ticker, 1); },
                     [](S &next, std::vector<FinancialRatios> ratios) { next.comprehensiveMetrics = std::move(ratios); });
}

}  // namespace tarvolo
