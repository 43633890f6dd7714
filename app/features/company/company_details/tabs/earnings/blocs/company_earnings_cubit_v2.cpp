#include "features/company/company_details/tabs/earnings/blocs/company_earnings_cubit_v2.h"

#include "features/company/company_details/tabs/trades/blocs/section_load.h"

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
    : SafeCubit<CompanyEarningsState>(CompanyEarningsState{}, parent), financial_(std::move(financial)) {}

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
  RequestTicket ticket = startRequest(kMetrics);
  CompanyEarningsState next = state();
  next.isLoadingMetrics = true;
  emit(std::move(next));
  auto financial = financial_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading financial metrics: ",
      [financial, ticker] { return financial->getMetricsAndRatios(ticker, 1); },
      [this](MetricsAndRatios loaded) {
        CompanyEarningsState done = state();
        done.isLoadingMetrics = false;
        if (loaded.metrics.empty()) {
          done.metricsError = QStringLiteral("No financial metrics available");
        } else if (loaded.ratios.empty()) {
          done.companyMetrics = loaded.metrics.front();
        } else {
          done.companyMetrics = mergeReturnRatios(loaded.metrics.front(), loaded.ratios.front());
        }
        emit(std::move(done));
      },
      [this](const QString &error) {
        CompanyEarningsState failed = state();
        failed.metricsError = error;
        failed.isLoadingMetrics = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyEarningsCubitV2::loadAverages(QString ticker) {
  RequestTicket ticket = startRequest(kAverages);
  CompanyEarningsState next = state();
  next.isLoadingAverages = true;
  emit(std::move(next));
  auto financial = financial_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading average metrics: ", [financial, ticker] { return fetchAverages(financial, ticker); },
      [this](PeerMetrics peers) {
        CompanyEarningsState done = state();
        done.marketMetrics = mergedPeer(peers.metrics.market, peers.ratios.market);
        done.sectorMetrics = mergedPeer(peers.metrics.sector, peers.ratios.sector);
        done.industryMetrics = mergedPeer(peers.metrics.industry, peers.ratios.industry);
        done.isLoadingAverages = false;
        emit(std::move(done));
      },
      [this](const QString &error) {
        CompanyEarningsState failed = state();
        failed.averagesError = error;
        failed.isLoadingAverages = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyEarningsCubitV2::loadEfficiencyMetrics(QString ticker) {
  RequestTicket ticket = startRequest(kEfficiency);
  CompanyEarningsState next = state();
  next.isLoadingEfficiency = true;
  emit(std::move(next));
  auto financial = financial_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading efficiency metrics: ", [financial, ticker] { return financial->getAnnualKeyMetrics(ticker); },
      [this](std::vector<FinancialMetrics> annual) {
        CompanyEarningsState done = state();
        done.efficiencyMetrics = std::move(annual);
        done.isLoadingEfficiency = false;
        emit(std::move(done));
      },
      [this](const QString &error) {
        CompanyEarningsState failed = state();
        failed.efficiencyError = error;
        failed.isLoadingEfficiency = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyEarningsCubitV2::loadComprehensiveMetrics(QString ticker) {
  RequestTicket ticket = startRequest(kComprehensive);
  CompanyEarningsState next = state();
  next.isLoadingComprehensive = true;
  emit(std::move(next));
  auto financial = financial_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading comprehensive metrics: ",
      [financial, ticker] { return financial->getFinancialRatios(ticker, 1); },
      [this](std::vector<FinancialRatios> ratios) {
        CompanyEarningsState done = state();
        done.comprehensiveMetrics = std::move(ratios);
        done.isLoadingComprehensive = false;
        emit(std::move(done));
      },
      [this](const QString &error) {
        CompanyEarningsState failed = state();
        failed.comprehensiveError = error;
        failed.isLoadingComprehensive = false;
        emit(std::move(failed));
      });
}

}  // namespace tarvolo
