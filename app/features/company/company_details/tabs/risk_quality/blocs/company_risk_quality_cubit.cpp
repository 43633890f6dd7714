#include "features/company/company_details/tabs/risk_quality/blocs/company_risk_quality_cubit.h"

#include "environment/environment.h"
#include "utils/diagnostics/stack_trace.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

namespace tarvolo {

namespace {

enum RiskLane { kRiskMetricsLane = 0, kRiskRatiosLane, kRiskVolatilityLane, kRiskAveragesLane, kRiskCompetitorsLane };

constexpr int kRiskQuarters = 12;

Logger &riskLog() { return Environment::instance().logger(); }

void riskFailed(const QString &line, const std::exception_ptr &error) {
  riskLog().error(line, exceptionMessage(error));
  try {
    Environment::instance().captureException(error, currentStackTrace());
  } catch (...) {
  }
}

// Newest first; a record without a date counts as dated 1 January 1900.
template <class T>
void riskNewestFirst(std::vector<T> &records) {
  const DateTime undated = DateTime::local(1900, 1, 1);
  std::stable_sort(records.begin(), records.end(),
                   [&](const T &a, const T &b) { return a.date.value_or(undated).isAfter(b.date.value_or(undated)); });
}

}  // namespace

CompanyRiskQualityCubitV2::CompanyRiskQualityCubitV2(QObject *parent)
    : SafeCubit<CompanyRiskQualityState>(CompanyRiskQualityState{}, parent), services_(std::make_shared<Services>()) {}

CompanyRiskQualityCubitV2::~CompanyRiskQualityCubitV2() { closeNow(); }

QCoro::Task<> CompanyRiskQualityCubitV2::load(Company company) {
  const QString ticker = company.ticker;
  if (ticker.isEmpty() || isClosed()) co_return;
  riskLog().debug(QStringLiteral("Loading risk & quality data for ticker: ") + ticker);
  {
    CompanyRiskQualityState next = state();
    next.hasLoadedData = true;
    emit(std::move(next));
  }
  auto metrics = loadFinancialMetrics(ticker);
  auto ratios = loadFinancialRatios(ticker);
  auto volatility = loadVolatility(ticker);
  auto averages = loadAverageMetrics(ticker);
  auto competitors = loadCompetitors(std::move(company));
  co_await std::move(metrics);
  co_await std::move(ratios);
  co_await std::move(volatility);
  co_await std::move(averages);
  co_await std::move(competitors);
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadFinancialMetrics(QString ticker) {
  RequestTicket ticket = startRequest(kRiskMetricsLane);
  const std::shared_ptr<Services> services = services_;
  {
    CompanyRiskQualityState next = state();
    next.isLoadingMetrics = true;
    emit(std::move(next));
  }
  try {
    riskLog().debug(QStringLiteral("Loading financial metrics for ticker: ") + ticker);
    std::vector<FinancialMetrics> records = co_await services->financial.getKeyMetrics(ticker, kRiskQuarters, QStringLiteral("QUARTERLY"));
    riskLog().debug(QStringLiteral("Loaded %1 financial metrics (QUARTERLY)").arg(records.size()));
    if (!ticket.isCurrent()) co_return;
    riskNewestFirst(records);
    CompanyRiskQualityState next = state();
    next.financialMetrics = std::move(records);
    next.isLoadingMetrics = false;
    emit(std::move(next));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    riskFailed(QStringLiteral("Error loading financial metrics: "), error);
    if (!ticket.isCurrent()) co_return;
    CompanyRiskQualityState next = state();
    next.metricsError = exceptionMessage(error);
    next.isLoadingMetrics = false;
    emit(std::move(next));
  }
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadFinancialRatios(QString ticker) {
  RequestTicket ticket = startRequest(kRiskRatiosLane);
  const std::shared_ptr<Services> services = services_;
  {
    CompanyRiskQualityState next = state();
    next.isLoadingRatios = true;
    emit(std::move(next));
  }
  try {
    riskLog().debug(QStringLiteral("Loading financial ratios for ticker: ") + ticker);
    std::vector<FinancialRatios> records = co_await services->financial.getFinancialRatios(ticker, kRiskQuarters, QStringLiteral("QUARTERLY"));
    riskLog().debug(QStringLiteral("Loaded %1 financial ratios (QUARTERLY)").arg(records.size()));
    if (!ticket.isCurrent()) co_return;
    riskNewestFirst(records);
    CompanyRiskQualityState next = state();
    next.financialRatios = std::move(records);
    next.isLoadingRatios = false;
    emit(std::move(next));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    riskFailed(QStringLiteral("Error loading financial ratios: "), error);
    if (!ticket.isCurrent()) co_return;
    CompanyRiskQualityState next = state();
    next.ratiosError = exceptionMessage(error);
    next.isLoadingRatios = false;
    emit(std::move(next));
  }
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadVolatility(QString ticker) {
  RequestTicket ticket = startRequest(kRiskVolatilityLane);
  const std::shared_ptr<Services> services = services_;
  {
    CompanyRiskQualityState next = state();
    next.isLoadingVolatility = true;
    emit(std::move(next));
  }
  try {
    riskLog().debug(QStringLiteral("Loading risk metrics for ticker: ") + ticker);
    std::optional<RiskMetrics> risk = co_await services->marketData.getRiskMetrics(ticker);
    if (!ticket.isCurrent()) co_return;
    std::vector<VolatilityPoint> history;
    if (risk) {
      for (const RiskMetricsPoint &point : risk->series)
        if (point.date && point.rollingVolatility) history.push_back({*point.date, *point.rollingVolatility});
    }
    CompanyRiskQualityState next = state();
    next.isLoadingVolatility = false;
    if (risk && risk->summary) {
      if (risk->summary->maxDrawdown) next.maxDrawdown = risk->summary->maxDrawdown;
      if (risk->summary->currentVolatility) next.currentVolatility = risk->summary->currentVolatility;
    }
    next.historicalVolatility = std::move(history);
    if (risk) next.riskMetrics = std::move(risk);
    emit(std::move(next));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    riskFailed(QStringLiteral("Error loading volatility data: "), error);
    if (!ticket.isCurrent()) co_return;
    CompanyRiskQualityState next = state();
    next.volatilityError = exceptionMessage(error);
    next.isLoadingVolatility = false;
    emit(std::move(next));
  }
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadAverageMetrics(QString ticker) {
  RequestTicket ticket = startRequest(kRiskAveragesLane);
  const std::shared_ptr<Services> services = services_;
  try {
    riskLog().debug(QStringLiteral("Loading average metrics for ticker: ") + ticker);
    CompanyAverageMetrics averages = co_await services->financial.getAverageMetrics(ticker, QStringLiteral("annual"));
    const auto present = [](const std::optional<FinancialMetrics> &m) { return m ? QStringLiteral("true") : QStringLiteral("false"); };
    riskLog().debug(QStringLiteral("Loaded average metrics - Market: %1, Sector: %2, Industry: %3")
                    .arg(present(averages.market), present(averages.sector), present(averages.industry)));
    if (!ticket.isCurrent()) co_return;
    marketAverages_ = std::move(averages.market);
    sectorAverages_ = std::move(averages.sector);
    industryAverages_ = std::move(averages.industry);
    // The averages live on the holder; the same state again shows them.
    emit(state());
  } catch (...) {
    riskFailed(QStringLiteral("Error loading average metrics: "), std::current_exception());
  }
}

QCoro::Task<> CompanyRiskQualityCubitV2::loadCompetitors(Company company) {
  RequestTicket ticket = startRequest(kRiskCompetitorsLane);
  const std::shared_ptr<Services> services = services_;
  {
    CompanyRiskQualityState next = state();
    next.isLoadingCompetitors = true;
    emit(std::move(next));
  }
  try {
    riskLog().debug(QStringLiteral("Loading competitors for: ") + company.ticker);
    std::vector<CompetitorData> found = co_await services->competitors.selectCompetitors(company, true, false);
    riskLog().debug(QStringLiteral("Found %1 competitors with valid financial data").arg(found.size()));
    if (!ticket.isCurrent()) co_return;
    CompanyRiskQualityState next = state();
    next.competitors.clear();
    next.competitorMetrics.clear();
    QStringList tickers;
    for (CompetitorData &entry : found) {
      tickers << entry.company.ticker;
      if (entry.metrics && !entry.metrics->empty()) next.competitorMetrics[entry.company.ticker] = entry.metrics->front();
      next.competitors.push_back(std::move(entry.company));
    }
    riskLog().debug(QStringLiteral("Loaded %1 competitors with metrics").arg(next.competitors.size()));
    riskLog().debug(QStringLiteral("Competitors: ") + tickers.join(QStringLiteral(", ")));
    next.isLoadingCompetitors = false;
    emit(std::move(next));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    riskFailed(QStringLiteral("Error loading competitors: "), error);
    if (!ticket.isCurrent()) co_return;
    CompanyRiskQualityState next = state();
    next.competitorsError = exceptionMessage(error);
    next.isLoadingCompetitors = false;
    emit(std::move(next));
  }
}

}  // namespace tarvolo
