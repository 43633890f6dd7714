/*
 * Fills one CompanyTradesState with a company's insider, congressional, ownership and price data.
 * loadData records the ticker and starts every load side by side; the two range setters later
 * repeat just the summary and ratio loads of their own side, using that recorded ticker. Each load
 * follows one pattern: it builds a start call, an apply step that writes the result into the next
 * state and a keep step for the failed state, then hands them to loadOn with its loading flag and,
 * where the section has one, its error field. Results reach the view through emitted states, not
 * through return values.
 */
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

// Asks for five years and falls back to two only when the first answer is empty; an exception from
// the first request leaves the coroutine at once, without trying the second. The candles are
// returned oldest first. Both parameters are taken by value so that they live in the coroutine
// frame across the awaits.
QCoro::Task<std::vector<Candle>> fetchDailyCandles(std::shared_ptr<MarketService> market, QString ticker) {
  std::vector<Candle> candles = co_await market->getTickerCandles(QStringLiteral("5y"), ticker);
  if (candles.empty()) candles = co_await market->getTickerCandles(QStringLiteral("2y"), ticker);
  std::stable_sort(candles.begin(), candles.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
  co_return candles;
}

QString trueFalseText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// Delegates to the constructor below with services of its own; use the other one to share or
// substitute services.
CompanyTradesCubitV2::CompanyTradesCubitV2(QObject *parent)
    : CompanyTradesCubitV2(std::make_shared<AnalysisService>(), std::make_shared<MarketService>(), parent) {}

CompanyTradesCubitV2::CompanyTradesCubitV2(std::shared_ptr<AnalysisService> analysis, std::shared_ptr<MarketService> market,
                                           QObject *parent)
    : SafeCubit<CompanyTradesState>(CompanyTradesState{}, parent), analysis_(std::move(analysis)), market_(std::move(market)) {}

// Closes while the services and other members still exist, since members are destroyed only after
// this body has run.
CompanyTradesCubitV2::~CompanyTradesCubitV2() { closeNow(); }

// An empty ticker changes nothing, so the previous ticker and state stay. The task finishes once
// all the loads have finished.
QCoro::Task<> CompanyTradesCubitV2::loadData(QString ticker) {
  if (ticker.isEmpty()) co_return;
  ticker_ = ticker;
  CompanyTradesState next = state();
  // Set before any result arrives, so it means that loading was started, not that data is present;
  // the per-section loading flags tell the rest.
  next.hasLoadedData = true;
  emit(std::move(next));
  // Read after the emit, so the requests use the ranges the state holds at this point. Summary and
  // ratio series of one side share the same value and therefore cover the same period.
  const TradingSummaryRange insiderRange = state().insiderSummaryRange;
  const TradingSummaryRange congressionalRange = state().congressionalSummaryRange;
  // QCoro tasks start running when they are called, so all the requests are under way before the
  // first await below. Awaiting each call directly here would run them one after another.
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
  // Only waits for completion; the order does not decide which section fills first. A task is
  // move-only, hence the move.
  for (QCoro::Task<> &load : loads) co_await std::move(load);
}

// Choosing the current range again does nothing, which avoids a needless request. The trade list
// is not reloaded, because it does not depend on the range.
void CompanyTradesCubitV2::setInsiderSummaryRange(TradingSummaryRange range) {
  if (isClosed() || range == state().insiderSummaryRange) return;
  CompanyTradesState next = state();
  next.insiderSummaryRange = range;
  // The old figures are dropped in the same emit that changes the range, so numbers for the former
  // period never appear under the new one.
  next.insiderSummary.reset();
  next.insiderRatioSeries.clear();
  emit(std::move(next));
  // Without a ticker the choice is just stored; loadData reads it from the state when it runs.
  if (!ticker_) return;
  fireAndForget(loadInsiderSummary(*ticker_, range));
  fireAndForget(loadInsiderRatioSeries(*ticker_, range));
}

// The congressional twin of setInsiderSummaryRange: it clears and reloads only its own side, so
// the two ranges can differ.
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

// Worked out on each call from the trades already loaded, without a request, so the range asked
// for need not be the one selected for the summary.
QString CompanyTradesCubitV2::congressionalSentiment(TradingSummaryRange range) const {
  return congressionalSentimentOf(state().congressionalTrading, range);
}

// Derived from the holdings currently in the state, so the answer changes when that load completes
// or its list is cleared.
std::optional<double> CompanyTradesCubitV2::institutionalOwnershipChange() const {
  return institutionalOwnershipChangeOf(state().institutionalHoldings);
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderTrading(QString ticker) {
  using S = CompanyTradesState;
  // A copy of the shared pointer, captured by the start call as well, keeps the service alive for
  // the whole request.
  auto service = analysis_;
  auto start = [service, ticker] { return service->getInsiderTrading(ticker); };
  auto apply =
      [](S &next, std::vector<InsiderTrading> raw) {
        Logger &log = logger();
        log.debug(QStringLiteral("Raw insider trades received: ") + QString::number(raw.size()));
        // Logs at most the first five trades as received. This has to come before the filter,
        // which moves entries out of the raw list.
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
          // Only purchases and sales with a known value above zero are kept: a purchase worth 5000
          // stays, while one with no value or a value of 0 is dropped, as is any other transaction
          // code.
          const bool actionable = t.transactionCode == TransactionCode::purchase || t.transactionCode == TransactionCode::sale;
          if (actionable && t.value && *t.value > 0) kept.push_back(std::move(t));
        }
        log.debug(QStringLiteral("Filtered actionable trades: ") + QString::number(kept.size()));
        // Latest report first; the stable sort keeps trades reported on the same date in the order
        // they arrived.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const InsiderTrading &a, const InsiderTrading &b) { return a.reportedDate > b.reportedDate; });
        next.insiderTrading = std::move(kept);
        // The totals are computed from the next state, so they must follow the assignment above to
        // describe the filtered trades.
        log.debug(QStringLiteral("Total buying: ") + QString::number(next.totalInsiderBuying()));
        log.debug(QStringLiteral("Total selling: ") + QString::number(next.totalInsiderSelling()));
      };
  // Does nothing, so trades from an earlier load stay in the state when a new one fails; the error
  // field carries the failure.
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading insider trading: "));
  co_await loadOn(kInsiderTrading, start, &S::isLoadingInsiderTrading, &S::insiderTradingError, apply, keep, how);
}

// Sorted by the date of the transaction, whereas insider trades go by the date of the report. No
// trade is filtered out here.
QCoro::Task<> CompanyTradesCubitV2::loadCongressionalTrading(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker] { return service->getCongressionalTrading(ticker); };
  auto apply =
      [](S &next, std::vector<CongressionalTrading> trades) {
        std::stable_sort(trades.begin(), trades.end(), [](const CongressionalTrading &a, const CongressionalTrading &b) {
          return a.transactionDate > b.transactionDate;
        });
        next.congressionalTrading = std::move(trades);
      };
  auto keep = [](S &failed) {
    // No error text: the section shows its "no data" state.
    failed.congressionalTrading.clear();
  };
  const LoadFailure how(QStringLiteral("Error loading congressional trading: "));
  // The null member pointer means this section has no error field, which is why the keep step
  // empties the list instead.
  co_await loadOn(kCongressionalTrading, start, &S::isLoadingCongressionalTrading, nullptr, apply, keep, how);
}

QCoro::Task<> CompanyTradesCubitV2::loadInsiderTrend(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker] { return service->getInsiderTrend(ticker); };
  // An answer without a trend is still a success: the empty optional replaces whatever trend was
  // there before.
  auto apply = [](S &next, std::optional<InsiderTrend> trend) { next.insiderTrend = std::move(trend); };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading insider trend: "));
  co_await loadOn(kInsiderTrend, start, &S::isLoadingInsiderTrend, &S::insiderTrendError, apply, keep, how);
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalTrend(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker] { return service->getCongressionalTrend(ticker); };
  auto apply = [](S &next, std::optional<CongressionalTrend> trend) { next.congressionalTrend = std::move(trend); };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading congressional trend: "));
  co_await loadOn(kCongressionalTrend, start, &S::isLoadingCongressionalTrend, &S::congressionalTrendError, apply, keep, how);
}

// The range travels as a parameter rather than being read from the state, so the request stays
// tied to the period it was started for. After a range change the summary is already empty, so a
// failure leaves it empty; after a repeated loadData the earlier summary would remain.
QCoro::Task<> CompanyTradesCubitV2::loadInsiderSummary(QString ticker, TradingSummaryRange range) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker, range] { return service->getInsiderSummaryRange(ticker, range); };
  auto apply = [](S &next, TradingSummaryData summary) { next.insiderSummary = summary; };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading insider summary: "));
  co_await loadOn(kInsiderSummary, start, &S::isLoadingInsiderSummary, &S::insiderSummaryError, apply, keep, how);
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalSummary(QString ticker, TradingSummaryRange range) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker, range] { return service->getCongressionalSummaryRange(ticker, range); };
  auto apply = [](S &next, TradingSummaryData summary) { next.congressionalSummary = summary; };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading congressional summary: "));
  co_await loadOn(kCongressionalSummary, start, &S::isLoadingCongressionalSummary, &S::congressionalSummaryError, apply, keep,
                  how);
}

// The points are stored in the order the service returns them, with no sorting here, so a chart
// relies on that order.
QCoro::Task<> CompanyTradesCubitV2::loadInsiderRatioSeries(QString ticker, TradingSummaryRange range) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker, range] { return service->getInsiderRatioSeries(ticker, range); };
  auto apply = [](S &next, std::vector<TradingRatioPoint> series) { next.insiderRatioSeries = std::move(series); };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading insider ratio series: "));
  co_await loadOn(kInsiderRatio, start, &S::isLoadingInsiderRatioSeries, &S::insiderRatioError, apply, keep, how);
}

QCoro::Task<> CompanyTradesCubitV2::loadCongressionalRatioSeries(QString ticker, TradingSummaryRange range) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker, range] { return service->getCongressionalRatioSeries(ticker, range); };
  auto apply = [](S &next, std::vector<TradingRatioPoint> series) { next.congressionalRatioSeries = std::move(series); };
  auto keep = [](S &) {};
  const LoadFailure how(QStringLiteral("Error loading congressional ratio series: "));
  co_await loadOn(kCongressionalRatio, start, &S::isLoadingCongressionalRatioSeries, &S::congressionalRatioError, apply, keep,
                  how);
}

// Holders are ordered by share count, largest first, with ties left in arrival order. A failure
// empties the list and sets no error text, so it looks the same as a company without holdings.
QCoro::Task<> CompanyTradesCubitV2::loadInstitutionalHoldings(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker] { return service->getInstitutionalHoldings(ticker); };
  auto apply = [](S &next, std::vector<InstitutionalHoldingV2> holdings) {
    std::stable_sort(holdings.begin(), holdings.end(),
                     [](const InstitutionalHoldingV2 &a, const InstitutionalHoldingV2 &b) { return a.shares > b.shares; });
    next.institutionalHoldings = std::move(holdings);
  };
  auto keep = [](S &failed) { failed.institutionalHoldings.clear(); };
  const LoadFailure how(QStringLiteral("Error loading institutional holdings: "));
  co_await loadOn(kInstitutional, start, &S::isLoadingInstitutionalHoldings, nullptr, apply, keep, how);
}

// Same order and same failure handling as the institutional holdings, but for its own list and
// loading flag.
QCoro::Task<> CompanyTradesCubitV2::loadMajorShareholders(QString ticker) {
  using S = CompanyTradesState;
  auto service = analysis_;
  auto start = [service, ticker] { return service->getMajorShareholders(ticker); };
  auto apply = [](S &next, std::vector<MajorShareholder> holders) {
    std::stable_sort(holders.begin(), holders.end(),
                     [](const MajorShareholder &a, const MajorShareholder &b) { return a.shares > b.shares; });
    next.majorShareholders = std::move(holders);
  };
  auto keep = [](S &failed) { failed.majorShareholders.clear(); };
  const LoadFailure how(QStringLiteral("Error loading major shareholders: "));
  co_await loadOn(kShareholders, start, &S::isLoadingMajorShareholders, nullptr, apply, keep, how);
}

// Goes through fetchDailyCandles, so one load may make two requests under a single loading flag.
// It is the one load that both clears its data and has an error field: after a failure no old
// prices remain beside the message.
QCoro::Task<> CompanyTradesCubitV2::loadPriceHistory(QString ticker) {
  using S = CompanyTradesState;
  auto market = market_;
  auto start = [market, ticker] { return fetchDailyCandles(market, ticker); };
  auto apply = [](S &next, std::vector<Candle> candles) { next.priceHistory = std::move(candles); };
  auto keep = [](S &failed) { failed.priceHistory.clear(); };
  const LoadFailure how(QStringLiteral("Error loading price history: "));
  co_await loadOn(kPrice, start, &S::isLoadingPriceHistory, &S::priceHistoryError, apply, keep, how);
}

}  // namespace tarvolo
