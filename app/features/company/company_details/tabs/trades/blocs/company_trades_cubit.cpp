#include "features/company/company_details/tabs/trades/blocs/company_trades_cubit.h"

#include "features/company/company_details/tabs/trades/blocs/section_load.h"
#include "utils/async/async.h"
#include "utils/logging/logger.h"

#include <algorithm>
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
    : SafeCubit<CompanyTradesState>(CompanyTradesState{}, parent), analysis_(std::move(analysis)), market_(std::move(market)) {}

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
  RequestTicket ticket = startRequest(kInsiderTrading);
  CompanyTradesState next = state();
  next.isLoadingInsiderTrading = true;
  next.insiderTradingError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading insider trading: ", [service, ticker] { return service->getInsiderTrading(ticker); },
      [this](std::vector<InsiderTrading> raw) {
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
        CompanyTradesState loaded = state();
        loaded.insiderTrading = std::move(kept);
        loaded.isLoadingInsiderTrading = false;
        emit(std::move(loaded));
        log.debug(QStringLiteral("Total buying: ") + QString::number(state().totalInsiderBuying()));
        log.debug(QStringLiteral("Total selling: ") + QString::number(state().totalInsiderSelling()));
      },
      [this](const QString &error) {
        CompanyTradesState failed = state();
        failed.insiderTradingError = error;
        failed.isLoadingInsiderTrading = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalTrading(QString ticker) {
  RequestTicket ticket = startRequest(kCongressionalTrading);
  CompanyTradesState next = state();
  next.isLoadingCongressionalTrading = true;
  next.congressionalTradingError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading congressional trading: ",
      [service, ticker] { return service->getCongressionalTrading(ticker); },
      [this](std::vector<CongressionalTrading> trades) {
        std::stable_sort(trades.begin(), trades.end(), [](const CongressionalTrading &a, const CongressionalTrading &b) {
          return a.transactionDate > b.transactionDate;
        });
        CompanyTradesState loaded = state();
        loaded.congressionalTrading = std::move(trades);
        loaded.isLoadingCongressionalTrading = false;
        emit(std::move(loaded));
      },
      [this](const QString &) {
        CompanyTradesState failed = state();
        failed.congressionalTrading.clear();
        failed.isLoadingCongressionalTrading = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderTrend(QString ticker) {
  RequestTicket ticket = startRequest(kInsiderTrend);
  CompanyTradesState next = state();
  next.isLoadingInsiderTrend = true;
  next.insiderTrendError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading insider trend: ", [service, ticker] { return service->getInsiderTrend(ticker); },
      [this](std::optional<InsiderTrend> trend) {
        CompanyTradesState loaded = state();
        loaded.insiderTrend = std::move(trend);
        loaded.isLoadingInsiderTrend = false;
        emit(std::move(loaded));
      },
      [this](const QString &error) {
        CompanyTradesState failed = state();
        failed.insiderTrendError = error;
        failed.isLoadingInsiderTrend = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalTrend(QString ticker) {
  RequestTicket ticket = startRequest(kCongressionalTrend);
  CompanyTradesState next = state();
  next.isLoadingCongressionalTrend = true;
  next.congressionalTrendError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading congressional trend: ",
      [service, ticker] { return service->getCongressionalTrend(ticker); },
      [this](std::optional<CongressionalTrend> trend) {
        CompanyTradesState loaded = state();
        loaded.congressionalTrend = std::move(trend);
        loaded.isLoadingCongressionalTrend = false;
        emit(std::move(loaded));
      },
      [this](const QString &error) {
        CompanyTradesState failed = state();
        failed.congressionalTrendError = error;
        failed.isLoadingCongressionalTrend = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderSummary(QString ticker, TradingSummaryRange range) {
  RequestTicket ticket = startRequest(kInsiderSummary);
  CompanyTradesState next = state();
  next.isLoadingInsiderSummary = true;
  next.insiderSummaryError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading insider summary: ",
      [service, ticker, range] { return service->getInsiderSummaryRange(ticker, range); },
      [this](TradingSummaryData summary) {
        CompanyTradesState loaded = state();
        loaded.insiderSummary = summary;
        loaded.isLoadingInsiderSummary = false;
        emit(std::move(loaded));
      },
      [this](const QString &error) {
        CompanyTradesState failed = state();
        failed.insiderSummaryError = error;
        failed.isLoadingInsiderSummary = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalSummary(QString ticker, TradingSummaryRange range) {
  RequestTicket ticket = startRequest(kCongressionalSummary);
  CompanyTradesState next = state();
  next.isLoadingCongressionalSummary = true;
  next.congressionalSummaryError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading congressional summary: ",
      [service, ticker, range] { return service->getCongressionalSummaryRange(ticker, range); },
      [this](TradingSummaryData summary) {
        CompanyTradesState loaded = state();
        loaded.congressionalSummary = summary;
        loaded.isLoadingCongressionalSummary = false;
        emit(std::move(loaded));
      },
      [this](const QString &error) {
        CompanyTradesState failed = state();
        failed.congressionalSummaryError = error;
        failed.isLoadingCongressionalSummary = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderRatioSeries(QString ticker, TradingSummaryRange range) {
  RequestTicket ticket = startRequest(kInsiderRatio);
  CompanyTradesState next = state();
  next.isLoadingInsiderRatioSeries = true;
  next.insiderRatioError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading insider ratio series: ",
      [service, ticker, range] { return service->getInsiderRatioSeries(ticker, range); },
      [this](std::vector<TradingRatioPoint> series) {
        CompanyTradesState loaded = state();
        loaded.insiderRatioSeries = std::move(series);
        loaded.isLoadingInsiderRatioSeries = false;
        emit(std::move(loaded));
      },
      [this](const QString &error) {
        CompanyTradesState failed = state();
        failed.insiderRatioError = error;
        failed.isLoadingInsiderRatioSeries = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalRatioSeries(QString ticker, TradingSummaryRange range) {
  RequestTicket ticket = startRequest(kCongressionalRatio);
  CompanyTradesState next = state();
  next.isLoadingCongressionalRatioSeries = true;
  next.congressionalRatioError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading congressional ratio series: ",
      [service, ticker, range] { return service->getCongressionalRatioSeries(ticker, range); },
      [this](std::vector<TradingRatioPoint> series) {
        CompanyTradesState loaded = state();
        loaded.congressionalRatioSeries = std::move(series);
        loaded.isLoadingCongressionalRatioSeries = false;
        emit(std::move(loaded));
      },
      [this](const QString &error) {
        CompanyTradesState failed = state();
        failed.congressionalRatioError = error;
        failed.isLoadingCongressionalRatioSeries = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadInstitutionalHoldings(QString ticker) {
  RequestTicket ticket = startRequest(kInstitutional);
  CompanyTradesState next = state();
  next.isLoadingInstitutionalHoldings = true;
  next.institutionalHoldingsError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading institutional holdings: ",
      [service, ticker] { return service->getInstitutionalHoldings(ticker); },
      [this](std::vector<Json> maps) {
        std::vector<InstitutionalHoldingV2> holdings;
        holdings.reserve(maps.size());
        for (const Json &map : maps) holdings.push_back(InstitutionalHoldingV2::fromJson(map));
        std::stable_sort(holdings.begin(), holdings.end(),
                         [](const InstitutionalHoldingV2 &a, const InstitutionalHoldingV2 &b) { return a.shares > b.shares; });
        CompanyTradesState loaded = state();
        loaded.institutionalHoldings = std::move(holdings);
        loaded.isLoadingInstitutionalHoldings = false;
        emit(std::move(loaded));
      },
      [this](const QString &) {
        CompanyTradesState failed = state();
        failed.institutionalHoldings.clear();
        failed.isLoadingInstitutionalHoldings = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadMajorShareholders(QString ticker) {
  RequestTicket ticket = startRequest(kShareholders);
  CompanyTradesState next = state();
  next.isLoadingMajorShareholders = true;
  next.majorShareholdersError.reset();
  emit(std::move(next));
  auto service = analysis_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading major shareholders: ",
      [service, ticker] { return service->getMajorShareholders(ticker); },
      [this](std::vector<Json> maps) {
        std::vector<MajorShareholder> holders;
        holders.reserve(maps.size());
        for (const Json &map : maps) holders.push_back(MajorShareholder::fromJson(map));
        std::stable_sort(holders.begin(), holders.end(),
                         [](const MajorShareholder &a, const MajorShareholder &b) { return a.shares > b.shares; });
        CompanyTradesState loaded = state();
        loaded.majorShareholders = std::move(holders);
        loaded.isLoadingMajorShareholders = false;
        emit(std::move(loaded));
      },
      [this](const QString &) {
        CompanyTradesState failed = state();
        failed.majorShareholders.clear();
        failed.isLoadingMajorShareholders = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyTradesCubitV2::loadPriceHistory(QString ticker) {
  RequestTicket ticket = startRequest(kPrice);
  CompanyTradesState next = state();
  next.isLoadingPriceHistory = true;
  next.priceHistoryError.reset();
  emit(std::move(next));
  auto market = market_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading price history: ", [market, ticker] { return fetchDailyCandles(market, ticker); },
      [this](std::vector<Candle> candles) {
        CompanyTradesState loaded = state();
        loaded.priceHistory = std::move(candles);
        loaded.isLoadingPriceHistory = false;
        emit(std::move(loaded));
      },
      [this](const QString &error) {
        CompanyTradesState failed = state();
        failed.priceHistoryError = error;
        failed.priceHistory.clear();
        failed.isLoadingPriceHistory = false;
        emit(std::move(failed));
      });
}

}  // namespace tarvolo
