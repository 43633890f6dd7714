/*
 * Loads the five data parts of the Risk & Quality tab side by side and folds each answer into one
 * shared state. load() marks the state, starts the five loads and then waits for them. Each load
 * pairs a start function, which asks a service, with an apply function, which stores the answer,
 * and hands both to loadOn under its own lane. Four of them write to the state and name a loading
 * flag and an error field there; the averages go to members of the cubit instead. Key metrics and
 * ratios are sorted newest first before they are stored, and readers rely on that order.
 */
#include "features/company/company_details/tabs/risk_quality/blocs/company_risk_quality_cubit.h"

#include "services/company/ticker_request_cache.h"
#include "environment/environment.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

namespace tarvolo {

namespace {

// One number per load, passed to loadOn. Two loads must not share a number, because they run at
// the same time.
enum RiskLane { kRiskMetricsLane = 0, kRiskRatiosLane, kRiskVolatilityLane, kRiskAveragesLane, kRiskCompetitorsLane };

// How many quarterly records are asked for, which makes three years (12 / 4). Key metrics and
// ratios use the same count.
constexpr int kRiskQuarters = 12;

Logger &riskLog() { return Environment::instance().logger(); }

// Newest first; a record without a date counts as dated 1 January 1900.
template <class T>
void riskNewestFirst(std::vector<T> &records) {
  // Undated records sink below those dated after 1900: none, 2023-12-31, 2024-03-31 becomes
  // 2024-03-31, 2023-12-31, none. The sort is stable, so records with equal dates keep the order
  // the service gave them.
  const DateTime undated = DateTime::local(1900, 1, 1);
  std::stable_sort(records.begin(), records.end(),
                   [&](const T &a, const T &b) { return a.date.value_or(undated).isAfter(b.date.value_or(undated)); });
}

}  // namespace

CompanyRiskQualityCubitV2::CompanyRiskQualityCubitV2(QObject *parent)
    : SafeCubit<CompanyRiskQualityState>(CompanyRiskQualityState{}, parent), services_(std::make_shared<Services>()) {
  // The three services get the same freshness period. They sit behind a shared pointer so that a
  // running load can hold them by itself.
  services_->financial.keepAnswersFor(kTickerDataFreshness);
  services_->marketData.keepAnswersFor(kTickerDataFreshness);
  services_->competitors.keepAnswersFor(kTickerDataFreshness);
}

// Closing happens in the destructor body, while the services and the averages still exist; members
// are destroyed after the body ends.
CompanyRiskQualityCubitV2::~CompanyRiskQualityCubitV2() { closeNow(); }

// Takes the company by value, because a reference could dangle once the coroutine suspends. An
// empty ticker or a closed cubit ends it before the state is touched.
QCoro::Task<> CompanyRiskQualityCubitV2::load(Company company) {
  const QString ticker = company.ticker;
  if (ticker.isEmpty() || isClosed()) co_return;
  riskLog().debug(QStringLiteral("Loading risk & quality data for ticker: ") + ticker);
  {
    // Set before the loads start, so the flag says that loading was begun, not that data has
    // arrived.
    CompanyRiskQualityState next = state();
    next.hasLoadedData = true;
    emit(std::move(next));
  }
  // A QCoro task starts running when it is called, so the five loads are under way together before
  // the first co_await. Awaiting each call directly would run them one after another.
  auto metrics = loadFinancialMetrics(ticker);
  auto ratios = loadFinancialRatios(ticker);
  auto volatility = loadVolatility(ticker);
  auto averages = loadAverageMetrics(ticker);
  // The company is moved into the last call; the other loads use the ticker copied at the top.
  auto competitors = loadCompetitors(std::move(company));
  co_await std::move(metrics);
  co_await std::move(ratios);
  co_await std::move(volatility);
  co_await std::move(averages);
  co_await std::move(competitors);
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadFinancialMetrics(QString ticker) {
  using S = CompanyRiskQualityState;
  // This copy, and the one captured by start, keep the services alive while the request is
  // suspended, even if the cubit is gone by then. The other loads do the same.
  const std::shared_ptr<Services> services = services_;
  riskLog().debug(QStringLiteral("Loading financial metrics for ticker: ") + ticker);
  auto start = [services, ticker] { return services->financial.getKeyMetrics(ticker, kRiskQuarters, QStringLiteral("QUARTERLY")); };
  auto apply = [](S &next, std::vector<FinancialMetrics> records) {
    riskLog().debug(QStringLiteral("Loaded %1 financial metrics (QUARTERLY)").arg(records.size()));
    riskNewestFirst(records);
    next.financialMetrics = std::move(records);
  };
  const LoadFailure how(QStringLiteral("Error loading financial metrics: "));
  co_await loadOn(kRiskMetricsLane, start, &S::isLoadingMetrics, &S::metricsError, apply, how);
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadFinancialRatios(QString ticker) {
  using S = CompanyRiskQualityState;
  const std::shared_ptr<Services> services = services_;
  riskLog().debug(QStringLiteral("Loading financial ratios for ticker: ") + ticker);
  auto start = [services, ticker] { return services->financial.getFinancialRatios(ticker, kRiskQuarters, QStringLiteral("QUARTERLY")); };
  auto apply = [](S &next, std::vector<FinancialRatios> records) {
    riskLog().debug(QStringLiteral("Loaded %1 financial ratios (QUARTERLY)").arg(records.size()));
    riskNewestFirst(records);
    next.financialRatios = std::move(records);
  };
  const LoadFailure how(QStringLiteral("Error loading financial ratios: "));
  co_await loadOn(kRiskRatiosLane, start, &S::isLoadingRatios, &S::ratiosError, apply, how);
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadVolatility(QString ticker) {
  using S = CompanyRiskQualityState;
  const std::shared_ptr<Services> services = services_;
  riskLog().debug(QStringLiteral("Loading risk metrics for ticker: ") + ticker);
  auto start = [services, ticker] { return services->marketData.getRiskMetrics(ticker); };
  auto apply = [](S &next, std::optional<RiskMetrics> risk) {
    std::vector<VolatilityPoint> history;
    if (risk) {
      // A point needs both a date and a rolling volatility to enter the history; one that lacks
      // either is skipped but stays in the series of the risk record.
      for (const RiskMetricsPoint &point : risk->series)
        if (point.date && point.rollingVolatility) history.push_back({*point.date, *point.rollingVolatility});
    }
    if (risk && risk->summary) {
      // Each summary figure is checked by itself, so an absent one leaves the value already in the
      // state.
      if (risk->summary->maxDrawdown) next.maxDrawdown = risk->summary->maxDrawdown;
      if (risk->summary->currentVolatility) next.currentVolatility = risk->summary->currentVolatility;
    }
    next.historicalVolatility = std::move(history);
    // Moved last, because the history and the summary figures above are read from it.
    if (risk) next.riskMetrics = std::move(risk);
  };
  const LoadFailure how(QStringLiteral("Error loading volatility data: "));
  co_await loadOn(kRiskVolatilityLane, start, &S::isLoadingVolatility, &S::volatilityError, apply, how);
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadAverageMetrics(QString ticker) {
  const std::shared_ptr<Services> services = services_;
  riskLog().debug(QStringLiteral("Loading average metrics for ticker: ") + ticker);
  auto start = [services, ticker] { return services->financial.getAverageMetrics(ticker, QStringLiteral("annual")); };
  auto apply = [this](CompanyAverageMetrics averages) {
    const auto present = [](const std::optional<FinancialMetrics> &m) { return m ? QStringLiteral("true") : QStringLiteral("false"); };
    riskLog().debug(QStringLiteral("Loaded average metrics - Market: %1, Sector: %2, Industry: %3")
                        .arg(present(averages.market), present(averages.sector), present(averages.industry)));
    // The members are set before the state is emitted, since a listener that redraws reads the
    // averages through the accessors at that moment.
    marketAverages_ = std::move(averages.market);
    sectorAverages_ = std::move(averages.sector);
    industryAverages_ = std::move(averages.industry);
    // The averages live on the holder; the same state again shows them.
    emit(state());
  };
  // The comparisons show without averages: nothing for the screen.
  auto ignore = [](const LoadError &) {};
  const LoadFailure how(QStringLiteral("Error loading average metrics: "));
  co_await loadOn(kRiskAveragesLane, start, apply, ignore, how);
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadCompetitors(Company company) {
  using S = CompanyRiskQualityState;
  const std::shared_ptr<Services> services = services_;
  riskLog().debug(QStringLiteral("Loading competitors for: ") + company.ticker);
  auto start = [services, company] { return services->competitors.selectCompetitors(company, true, false); };
  auto apply = [](S &next, std::vector<CompetitorData> found) {
    riskLog().debug(QStringLiteral("Found %1 competitors with valid financial data").arg(found.size()));
    // Both containers are emptied first, so competitors of an earlier load do not mix with the new
    // ones.
    next.competitors.clear();
    next.competitorMetrics.clear();
    QStringList tickers;
    for (CompetitorData &entry : found) {
      tickers << entry.company.ticker;
      // A competitor without metrics is still listed but gets no map entry, so readers must expect
      // tickers that the map lacks. This has to come before the next line, which moves the company
      // and its ticker away.
      if (entry.metrics && !entry.metrics->empty()) next.competitorMetrics[entry.company.ticker] = entry.metrics->front();
      next.competitors.push_back(std::move(entry.company));
    }
    riskLog().debug(QStringLiteral("Loaded %1 competitors with metrics").arg(next.competitors.size()));
    riskLog().debug(QStringLiteral("Competitors: ") + tickers.join(QStringLiteral(", ")));
  };
  const LoadFailure how(QStringLiteral("Error loading competitors: "));
  co_await loadOn(kRiskCompetitorsLane, start, &S::isLoadingCompetitors, &S::competitorsError, apply, how);
}

}  // namespace tarvolo
