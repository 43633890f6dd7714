#include "features/company/company_details/tabs/trades/blocs/company_trades_cubit.h"

#include "utils/async/async.h"
#include "utils/logging/logger.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

QCoro::Task<std::vector<Candle>> fetchDailyCandles(std::shared_ptr<MarketService> market, QString ticker) {
  std::vector<Candle> candles = co_await market->getTickerCandles(QStringLiteral("5y"), ticker);
  if (candles.empty()) candles = co_await market->getTickerCandles(QStringLiteral("2y"), ticker);
  std::stable_sort(candles.begin(), candles.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
  co_return candles;
}

QString trueFalseText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

CompanyTradesCubitV2::CompanyTradesCubitV2(QObject *parent)
    : CompanyTradesCubitV2(std::make_shared<AnalysisService>(), std::make_shared<MarketService>(), parent) {}

CompanyTradesCubitV2::CompanyTradesCubitV2(std::shared_ptr<AnalysisService> analysis, std::shared_ptr<MarketService> market,
                                           QObject *parent)
    : SectionCubit<CompanyTradesState>(CompanyTradesState{}, parent), analysis_(std::move(analysis)), market_(std::move(market)) {}

CompanyTradesCubitV2::~CompanyTradesCubitV2() { closeNow(); }

QCoro::Task<> CompanyTradesCubitV2::loadData(QString ticker) {
  if (ticker.isEmpty()) co_return;
  ticker_ = ticker;
  CompanyTradesState next = state();
  next.hasLoadedData = true;
  emit(std::move(next));
  const TradingSummaryRange insiderRange = state().insiderSummaryRange;
  const TradingSummaryRange congressionalRange = state().congressionalSummaryRange;
  std::vector<QCoro::Task<>> loads;
  loads.push_back(loadInsiderTrading(ticker));
  loads.push_back(loadCongressionalTrading(ticker));
  loads.push_back(loadInsiderTrend(ticker));
  loads.push_back(loadCongressionalTrend(ticker));
  loads.push_back(loadInsiderSummary(ticker, insiderRange));
  loads.push_back(loadCongressionalSummary(ticker, congressionalRange));
  loads.push_back(loadInsiderRatioSeries(ticker, insiderRange));
  loads.push_back(loadCongressionalRatioSeries(ticker, congressionalRange));
  loads.push_back(loadInstitutionalHoldings(ticker));
  loads.push_back(loadMajorShareholders(ticker));
  loads.push_back(loadPriceHistory(ticker));
  for (QCoro::Task<> &load : loads) co_await std::move(load);
}

void CompanyTradesCubitV2::setInsiderSummaryRange(TradingSummaryRange range) {
  if (isClosed() || range == state().insiderSummaryRange) return;
  CompanyTradesState next = state();
  next.insiderSummaryRange = range;
  next.insiderSummary.reset();
  next.insiderRatioSeries.clear();
  emit(std::move(next));
  if (!ticker_) return;
  fireAndForget(loadInsiderSummary(*ticker_, range));
  fireAndForget(loadInsiderRatioSeries(*ticker_, range));
}

void CompanyTradesCubitV2::setCongressionalSummaryRange(TradingSummaryRange range) {
  if (isClosed() || range == state().congressionalSummaryRange) return;
  CompanyTradesState next = state();
  next.congressionalSummaryRange = range;
  next.congressionalSummary.reset();
  next.congressionalRatioSeries.clear();
  emit(std::move(next));
  if (!ticker_) return;
  fireAndForget(loadCongressionalSummary(*ticker_, range));
  fireAndForget(loadCongressionalRatioSeries(*ticker_, range));
}

QString CompanyTradesCubitV2::congressionalSentiment(TradingSummaryRange range) const {
  return congressionalSentimentOf(state().congressionalTrading, range);
}

std::optional<double> CompanyTradesCubitV2::institutionalOwnershipChange() const {
  return institutionalOwnershipChangeOf(state().institutionalHoldings);
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderTrading(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(
      kInsiderTrading, &S::isLoadingInsiderTrading, &S::insiderTradingError, true, "Error loading insider trading: ",
      [service, ticker] { return service->getInsiderTrading(ticker); },
      [](S &next, std::vector<InsiderTrading> raw) {
        Logger &log = logger();
        log.debug(QStringLiteral("Raw insider trades received: ") + QString::number(raw.size()));
        for (std::size_t i = 0; i < raw.size() && i < 5; ++i) {
          const InsiderTrading &t = raw[i];
          log.debug(QStringLiteral("Trade: ") + t.insiderName + QStringLiteral(", Code: ") + transactionCodeLetter(t.transactionCode) +
                    QStringLiteral(", isBuy: ") + trueFalseText(t.transactionCode == TransactionCode::purchase) +
                    QStringLiteral(", isSell: ") + trueFalseText(t.transactionCode == TransactionCode::sale) +
                    QStringLiteral(", shares: ") + QString::number(t.shares) + QStringLiteral(", value: ") +
                    (t.value ? QString::number(*t.value) : QStringLiteral("null")));
        }
        std::vector<InsiderTrading> kept;
        for (InsiderTrading &t : raw) {
          const bool actionable = t.transactionCode == TransactionCode::purchase || t.transactionCode == TransactionCode::sale;
          if (actionable && t.value && *t.value > 0) kept.push_back(std::move(t));
        }
        log.debug(QStringLiteral("Filtered actionable trades: ") + QString::number(kept.size()));
        std::stable_sort(kept.begin(), kept.end(),
                         [](const InsiderTrading &a, const InsiderTrading &b) { return a.reportedDate > b.reportedDate; });
        next.insiderTrading = std::move(kept);
        log.debug(QStringLiteral("Total buying: ") + QString::number(next.totalInsiderBuying()));
        log.debug(QStringLiteral("Total selling: ") + QString::number(next.totalInsiderSelling()));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalTrading(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(
      kCongressionalTrading, &S::isLoadingCongressionalTrading, nullptr, true,
      "Error loading congressional trading: ", [service, ticker] { return service->getCongressionalTrading(ticker); },
      [](S &next, std::vector<CongressionalTrading> trades) {
        std::stable_sort(trades.begin(), trades.end(), [](const CongressionalTrading &a, const CongressionalTrading &b) {
          return a.transactionDate > b.transactionDate;
        });
        next.congressionalTrading = std::move(trades);
      },
      [](S &failed) {
        // No error text: the section shows its "no data" state.
        failed.congressionalTrading.clear();
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderTrend(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(kInsiderTrend, &S::isLoadingInsiderTrend, &S::insiderTrendError, true, "Error loading insider trend: ",
                     [service, ticker] { return service->getInsiderTrend(ticker); },
                     [](S &next, std::optional<InsiderTrend> trend) { next.insiderTrend = std::move(trend); });
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalTrend(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(kCongressionalTrend, &S::isLoadingCongressionalTrend, &S::congressionalTrendError, true,
                     "Error loading congressional trend: ", [service, ticker] { return service->getCongressionalTrend(ticker); },
                     [](S &next, std::optional<CongressionalTrend> trend) { next.congressionalTrend = std::move(trend); });
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderSummary(QString ticker, TradingSummaryRange range) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(kInsiderSummary, &S::isLoadingInsiderSummary, &S::insiderSummaryError, true, "Error loading insider summary: ",
                     [service, ticker, range] { return service->getInsiderSummaryRange(ticker, range); },
                     [](S &next, TradingSummaryData summary) { next.insiderSummary = summary; });
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalSummary(QString ticker, TradingSummaryRange range) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(kCongressionalSummary, &S::isLoadingCongressionalSummary, &S::congressionalSummaryError, true,
                     "Error loading congressional summary: ",
                     [service, ticker, range] { return service->getCongressionalSummaryRange(ticker, range); },
                     [](S &next, TradingSummaryData summary) { next.congressionalSummary = summary; });
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderRatioSeries(QString ticker, TradingSummaryRange range) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(kInsiderRatio, &S::isLoadingInsiderRatioSeries, &S::insiderRatioError, true,
                     "Error loading insider ratio series: ",
                     [service, ticker, range] { return service->getInsiderRatioSeries(ticker, range); },
                     [](S &next, std::vector<TradingRatioPoint> series) { next.insiderRatioSeries = std::move(series); });
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalRatioSeries(QString ticker, TradingSummaryRange range) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(kCongressionalRatio, &S::isLoadingCongressionalRatioSeries, &S::congressionalRatioError, true,
                     "Error loading congressional ratio series: ",
                     [service, ticker, range] { return service->getCongressionalRatioSeries(ticker, range); },
                     [](S &next, std::vector<TradingRatioPoint> series) { next.congressionalRatioSeries = std::move(series); });
}

QCoro::Task<> CompanyTradesCubitV2::loadInstitutionalHoldings(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(
      kInstitutional, &S::isLoadingInstitutionalHoldings, nullptr, true,
      "Error loading institutional holdings: ", [service, ticker] { return service->getInstitutionalHoldings(ticker); },
      [](S &next, std::vector<Json> maps) {
        std::vector<InstitutionalHoldingV2> holdings;
        holdings.reserve(maps.size());
        for (const Json &map : maps) holdings.push_back(InstitutionalHoldingV2::fromJson(map));
        std::stable_sort(holdings.begin(), holdings.end(),
                         [](const InstitutionalHoldingV2 &a, const InstitutionalHoldingV2 &b) { return a.shares > b.shares; });
        next.institutionalHoldings = std::move(holdings);
      },
      [](S &failed) {
        failed.institutionalHoldings.clear();
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadMajorShareholders(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  return loadSection(
      kShareholders, &S::isLoadingMajorShareholders, nullptr, true, "Error loading major shareholders: ",
      [service, ticker] { return service->getMajorShareholders(ticker); },
      [](S &next, std::vector<Json> maps) {
        std::vector<MajorShareholder> holders;
        holders.reserve(maps.size());
        for (const Json &map : maps) holders.push_back(MajorShareholder::fromJson(map));
        std::stable_sort(holders.begin(), holders.end(),
                         [](const MajorShareholder &a, const MajorShareholder &b) { return a.shares > b.shares; });
        next.majorShareholders = std::move(holders);
      },
      [](S &failed) {
        failed.majorShareholders.clear();
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadPriceHistory(QString ticker) {
  using S = CompanyTradesState;
  auto market = market_;
  return loadSection(kPrice, &S::isLoadingPriceHistory, &S::priceHistoryError, true, "Error loading price history: ",
                     [market, ticker] { return fetchDailyCandles(market, ticker); },
                     [](S &next, std::vector<Candle> candles) { next.priceHistory = std::move(candles); },
                     [](S &failed) { failed.priceHistory.clear(); });
}

}  // namespace tarvolo
