/*
 * Loads four groups of a company's figures side by side and gathers them in one state: its own
 * metrics, the peer averages, the annual series and the ratios. Each loader only describes its
 * work, as a request to start, a way to write the answer into the state and an error prefix, and
 * loadOn() runs it with that group's loading flag and error field. Since each group has its own
 * pair, one can fail and be retried without touching the others. loadData() must come first,
 * because it stores the ticker that retryFailed() uses.
 */
#include "features/company/company_details/tabs/earnings/blocs/company_earnings_cubit_v2.h"

#include "services/company/ticker_request_cache.h"
#include "utils/async/settle.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

// Joins the two answers about the averages, so that they can pass through loadOn() as one result.
struct PeerMetrics {
  CompanyAverageMetrics metrics;
  CompanyAverageRatios ratios;
};

// Both requests are started before either is awaited, so they overlap. The arguments are taken by
// value because the coroutine still needs them after it has been suspended.
QCoro::Task<PeerMetrics> fetchAverages(std::shared_ptr<FinancialService> financial, QString ticker) {
  auto metrics = financial->getAverageMetrics(ticker);
  auto ratios = financial->getAverageRatios(ticker);
  std::exception_ptr failure;
  auto metricRows = co_await settle(std::move(metrics), failure);
  auto ratioRows = co_await settle(std::move(ratios), failure);
  // Thrown only after both requests have settled, so neither is abandoned when the other fails.
  // The results below may be dereferenced only past this check.
  if (failure) std::rethrow_exception(failure);
  co_return PeerMetrics{std::move(*metricRows), std::move(*ratioRows)};
}

// A peer's metrics with its ratios' returns; absent without metrics.
std::optional<FinancialMetrics> mergedPeer(const std::optional<FinancialMetrics> &metrics,
                                           const std::optional<FinancialRatios> &ratios) {
  // Ratios alone are not enough to make a peer; metrics alone are.
  if (!metrics) return std::nullopt;
  if (!ratios) return metrics;
  return mergeReturnRatios(*metrics, *ratios);
}

}  // namespace

CompanyEarningsCubitV2::CompanyEarningsCubitV2(QObject *parent)
    : CompanyEarningsCubitV2(std::make_shared<FinancialService>(), parent) {
  // Applies to the service created here. One handed to the other constructor keeps its own
  // setting.
  financial_->keepAnswersFor(kTickerDataFreshness);
}

CompanyEarningsCubitV2::CompanyEarningsCubitV2(std::shared_ptr<FinancialService> financial, QObject *parent)
    : SafeCubit<CompanyEarningsState>(CompanyEarningsState{}, parent), financial_(std::move(financial)) {}

// Closes the cubit while its members still exist, before their destruction begins.
CompanyEarningsCubitV2::~CompanyEarningsCubitV2() { closeNow(); }

QCoro::Task<> CompanyEarningsCubitV2::loadData(QString ticker) {
  if (ticker.isEmpty()) co_return;
  ticker_ = ticker;
  CompanyEarningsState next = state();
  // Set before any answer arrives, so it tells that loading was started, not that it succeeded.
  next.hasLoadedData = true;
  emit(std::move(next));
  // All four loads are started before the first await; awaiting each one where it is created would
  // run them one after another.
  auto metrics = loadMetrics(ticker);
  auto averages = loadAverages(ticker);
  auto efficiency = loadEfficiencyMetrics(ticker);
  auto comprehensive = loadComprehensiveMetrics(ticker);
  co_await std::move(metrics);
  co_await std::move(averages);
  co_await std::move(efficiency);
  co_await std::move(comprehensive);
}

QCoro::Task<> CompanyEarningsCubitV2::retryFailed() {
  if (isClosed() || ticker_.isEmpty()) co_return;
  // Only the loads that failed go again; a load still running is left to end.
  const CompanyEarningsState s = state();
  const QString ticker = ticker_;
  // The failed loads are all started while the list is filled and awaited afterwards, so they
  // overlap too. The choice rests on the copy taken above, which the restarted loads do not
  // change.
  std::vector<QCoro::Task<>> again;
  if (s.metricsFailure() && !s.isLoadingMetrics) again.push_back(loadMetrics(ticker));
  if (s.averagesError && !s.isLoadingAverages) again.push_back(loadAverages(ticker));
  if (s.efficiencyError && !s.isLoadingEfficiency) again.push_back(loadEfficiencyMetrics(ticker));
  if (s.comprehensiveError && !s.isLoadingComprehensive) again.push_back(loadComprehensiveMetrics(ticker));
  for (QCoro::Task<> &load : again) co_await std::move(load);
}

void CompanyEarningsCubitV2::toggleShowMore(const QString &key) {
  if (isClosed()) return;
  CompanyEarningsState next = state();
  next.showMore[key] = !state().isShown(key);
  emit(std::move(next));
}

QCoro::Task<> CompanyEarningsCubitV2::loadMetrics(QString ticker) {
  using S = CompanyEarningsState;
  // The lambda holds the service itself instead of this, so the request does not depend on the
  // cubit.
  auto financial = financial_;
  auto start = [financial, ticker] { return financial->getMetricsAndRatios(ticker, 1); };
  auto apply = [](S &next, MetricsAndRatios loaded) {
    // An answer without metrics counts as an error although the request succeeded, and
    // companyMetrics keeps its earlier value. Missing ratios are tolerated: the metrics are then
    // stored unmerged.
    if (loaded.metrics.empty()) {
      next.metricsError = QString::fromLatin1(kNoFinancialMetricsText);
    } else if (loaded.ratios.empty()) {
      next.companyMetrics = loaded.metrics.front();
    } else {
      next.companyMetrics = mergeReturnRatios(loaded.metrics.front(), loaded.ratios.front());
    }
  };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading financial metrics: "));
  co_await loadOn(kMetrics, start, &S::isLoadingMetrics, &S::metricsError, apply, keep, how);
}

QCoro::Task<> CompanyEarningsCubitV2::loadAverages(QString ticker) {
  using S = CompanyEarningsState;
  auto financial = financial_;
  auto start = [financial, ticker] { return fetchAverages(financial, ticker); };
  auto apply = [](S &next, PeerMetrics peers) {
    // Each peer is overwritten even when it is absent from the answer, so no average of an earlier
    // ticker stays behind.
    next.marketMetrics = mergedPeer(peers.metrics.market, peers.ratios.market);
    next.sectorMetrics = mergedPeer(peers.metrics.sector, peers.ratios.sector);
    next.industryMetrics = mergedPeer(peers.metrics.industry, peers.ratios.industry);
  };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading average metrics: "));
  co_await loadOn(kAverages, start, &S::isLoadingAverages, &S::averagesError, apply, keep, how);
}

QCoro::Task<> CompanyEarningsCubitV2::loadEfficiencyMetrics(QString ticker) {
  using S = CompanyEarningsState;
  auto financial = financial_;
  auto start = [financial, ticker] { return financial->getAnnualKeyMetrics(ticker); };
  // The new series replaces the old one whole, and an empty answer is stored as empty, not as an
  // error.
  auto apply = [](S &next, std::vector<FinancialMetrics> annual) { next.efficiencyMetrics = std::move(annual); };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading efficiency metrics: "));
  co_await loadOn(kEfficiency, start, &S::isLoadingEfficiency, &S::efficiencyError, apply, keep, how);
}

QCoro::Task<> CompanyEarningsCubitV2::loadComprehensiveMetrics(QString ticker) {
  using S = CompanyEarningsState;
  auto financial = financial_;
  auto start = [financial, ticker] { return financial->getFinancialRatios(ticker, 1); };
  // Here too an empty list is accepted as an answer, unlike in loadMetrics().
  auto apply = [](S &next, std::vector<FinancialRatios> ratios) { next.comprehensiveMetrics = std::move(ratios); };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading comprehensive metrics: "));
  co_await loadOn(kComprehensive, start, &S::isLoadingComprehensive, &S::comprehensiveError, apply, keep, how);
}

}  // namespace tarvolo
