/*
 * Loads a fund's details and, on request, its candles per chart range, and publishes each step as
 * a new state. load() starts from an empty state, so details, errors and candles of the fund
 * before vanish at once. ensureCandles() does nothing until details have arrived, because it takes
 * the ticker from them. Answers are merged into the state current at that moment, not into the one
 * the request began with.
 */
#include "features/etf/blocs/etf_details_cubit.h"

#include "services/api/api_error_text.h"
#include "services/api/api_exception.h"
#include "services/etf/etf_service.h"
#include "services/market/market_service.h"

namespace tarvolo {

namespace {
constexpr int kDetailsLane = 1;
// The ranges use lanes 10, 11 and 12, so a load of one range does not replace that of another.
constexpr int kCandleLane = 10;  // + the range

// An exception_ptr can only be inspected by rethrowing it. A null pointer and any exception other
// than ApiException give false.
bool isNotFound(const std::exception_ptr &error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return e.statusCode() == 404;
  } catch (...) {
  }
  return false;
}
}  // namespace

QString etfCandlePeriod(EtfChartRange range) {
  switch (range) {
    case EtfChartRange::oneMonth: return QStringLiteral("1m");
    case EtfChartRange::oneYear: return QStringLiteral("1y");
    case EtfChartRange::all: return QStringLiteral("100y");
  }
  return QStringLiteral("1y");
}

EtfDetailsCubit::EtfDetailsCubit(std::shared_ptr<EtfService> etfs, std::shared_ptr<MarketService> market, QObject *parent)
    : SafeCubit(EtfDetailsState{}, parent),
      etfs_(etfs ? std::move(etfs) : std::make_shared<EtfService>()),
      market_(market ? std::move(market) : std::make_shared<MarketService>()) {}

QCoro::Task<> EtfDetailsCubit::load(QString ticker, std::optional<QString> portfolioId) {
  EtfDetailsState next;
  next.ticker = std::move(ticker);
  next.portfolioId = std::move(portfolioId);
  next.loading = true;
  // The candles of the previous details are no longer wanted.
  for (int i = 0; i < 3; ++i) startRequest(kCandleLane + i);
  emit(next);
  auto etfs = etfs_;
  // Read from next after the emit, which is why next is passed there without std::move.
  const QString requestTicker = next.ticker;
  std::optional<QString> id;
  // The state keeps the id as given. An id with text in it is sent untrimmed, spaces included.
  if (next.portfolioId && !next.portfolioId->trimmed().isEmpty()) id = next.portfolioId;
  const auto start = [etfs, requestTicker, id] { return etfs->getEtfDetails(requestTicker, id); };
  const auto apply = [this](EtfDetails details) {
    EtfDetailsState answered = state();
    answered.loading = false;
    answered.details = std::make_shared<const EtfDetails>(std::move(details));
    emit(std::move(answered));
  };
  const auto fail = [this](const LoadError &e) {
    EtfDetailsState failed = state();
    failed.loading = false;
    failed.notFound = isNotFound(e.error);
    failed.error = describeFailure(e.error);
    emit(std::move(failed));
  };
  LoadFailure how(QStringLiteral("Failed to load ETF details: "));
  how.expected = [](const std::exception_ptr &error) { return isNotFound(error); };
  co_await loadOn(kDetailsLane, start, apply, fail, how);
}

// Does nothing before a ticker is set. Since load() resets the state, the candle ranges have to be
// asked for again afterwards.
QCoro::Task<> EtfDetailsCubit::reload() {
  if (state().ticker.isEmpty()) co_return;
  const QString ticker = state().ticker;
  const std::optional<QString> id = state().portfolioId;
  co_await load(ticker, id);
}

QCoro::Task<> EtfDetailsCubit::ensureCandles(EtfChartRange range) {
  const int index = int(range);
  if (!state().details || state().candlesAsked[std::size_t(index)]) co_return;
  EtfDetailsState next = state();
  // Marked before the request starts, so a second call during the load returns at once. The mark
  // also stays after a failure: only a new load() allows another try.
  next.candlesAsked[std::size_t(index)] = true;
  emit(std::move(next));
  ++candleRequests_;
  auto market = market_;
  const QString ticker = state().details->company.ticker;
  const QString period = etfCandlePeriod(range);
  const auto start = [market, period, ticker] { return market->getTickerCandles(period, ticker); };
  const auto apply = [this, index](std::vector<Candle> candles) {
    EtfDetailsState answered = state();
    answered.candles[std::size_t(index)] = QList<Candle>(candles.begin(), candles.end());
    emit(std::move(answered));
  };
  const auto fail = [this, index](const LoadError &) {
    EtfDetailsState failed = state();
    // An empty list, not an absent one, tells a failed range from one still loading.
    failed.candles[std::size_t(index)] = QList<Candle>{};
    emit(std::move(failed));
  };
  const LoadFailure how(QStringLiteral("Failed to load ETF candles: "));
  co_await loadOn(kCandleLane + index, start, apply, fail, how);
}

}  // namespace tarvolo
