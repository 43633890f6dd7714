/*
 * Runs a correlation analysis of one ticker against a list of others and publishes each stage as a
 * state. `init` loads the chart and company and then calls `runSearch`, which needs that loaded
 * state and searches the tickers one after another. After each search `updatePartialResults`
 * rebuilds all derived figures from the matches found so far. Start-up, search and strategy change
 * share one request lane, so a newer request there silences an older run. Every step builds on a
 * copy of the current state, which carries over what it does not replace.
 */
#include "features/correlation/correlation_results/blocs/correlation_results_cubit.h"

#include "environment/environment.h"
#include "features/correlation/correlation_results/services/correlation_failures.h"
#include "services/analytics/ticker_interest_tracker.h"
#include "utils/async/stop_scope.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTimer>

#include <algorithm>

namespace tarvolo {

namespace {


QCoro::Task<> sleepOnTimer(std::chrono::milliseconds wait) { co_await QCoro::sleepFor(wait); }

}  // namespace

// The state variant matches exact types only, so the plain loaded state and its two subclasses are
// each tried. The result points into `state`: copy what is needed before the next emit replaces
// it.
const CorrelationResultsLoadedV2 *loadedOf(const CorrelationResultsState &state) {
  if (const auto *s = std::get_if<CorrelationResultsLoadedV2>(&state)) return s;
  if (const auto *s = std::get_if<CorrelationResultsPartialUpdateV2>(&state)) return s;
  if (const auto *s = std::get_if<CorrelationResultsStrategyChangedV2>(&state)) return s;
  return nullptr;
}

// A field left unset in `c` keeps its value, so emptying one takes an explicit empty value, as
// `resetResults` passes. Ticker, company, candles, ticker list and strategy cannot be changed
// through here.
CorrelationResultsLoadedV2 CorrelationResultsLoadedV2::copyWith(const Changes &c) const {
  CorrelationResultsLoadedV2 out = *this;  // slices a subclass to the plain state
  if (c.correlations) out.correlations = *c.correlations;
  if (c.correlationCandles) out.correlationCandles = *c.correlationCandles;
  if (c.futureCandles) out.futureCandles = *c.futureCandles;
  if (c.bullishFutureCandles) out.bullishFutureCandles = *c.bullishFutureCandles;
  if (c.bearishFutureCandles) out.bearishFutureCandles = *c.bearishFutureCandles;
  if (c.histogramData) out.histogramData = *c.histogramData;
  if (c.moves) out.moves = *c.moves;
  if (c.colors) out.colors = *c.colors;
  if (c.startTapped) out.startTapped = *c.startTapped;
  if (c.finishedCorrelationTickers) out.finishedCorrelationTickers = *c.finishedCorrelationTickers;
  if (c.bullishCorrelations) out.bullishCorrelations = *c.bullishCorrelations;
  if (c.bearishCorrelations) out.bearishCorrelations = *c.bearishCorrelations;
  if (c.allCorrelationsCount) out.allCorrelationsCount = *c.allCorrelationsCount;
  if (c.bullishMove) out.bullishMove = *c.bullishMove;
  if (c.bearishMove) out.bearishMove = *c.bearishMove;
  if (c.isLoading) out.isLoading = *c.isLoading;
  if (c.currentLoadingTicker) out.currentLoadingTicker = *c.currentLoadingTicker;
  if (c.currentLoadingIndex) out.currentLoadingIndex = *c.currentLoadingIndex;
  return out;
}

// A null service or an empty sleeper is replaced by the default one.
CorrelationResultsCubit::CorrelationResultsCubit(std::shared_ptr<CorrelationResultsService> service, Sleeper sleeper,
                                                 QObject *parent)
    : SafeCubit(CorrelationResultsInitialV2{}, parent),
      service_(service ? std::move(service) : std::make_shared<CorrelationResultsService>()),
      sleeper_(sleeper ? std::move(sleeper) : Sleeper(&sleepOnTimer)) {}

namespace {

// What the start-up loads: the ticker's chart and its company.
struct CorrelationStart {
  ChartCandles candles;
  Company company;
};

// The arguments are taken by value because the coroutine still needs them after it has been
// suspended.
QCoro::Task<CorrelationStart> loadCorrelationStart(std::shared_ptr<CorrelationResultsService> service, QString ticker,
                                                   std::stop_token stop) {
  CorrelationStart out;
  out.candles = co_await service->getMainGraphData(ticker);
  // A stop that arrived during the chart load ends the start-up here, before the company is
  // requested.
  throwIfStopped(stop);
  const auto loadCompany = [&] { return service->getCompanyData(ticker); };
  out.company = co_await startUnder(stop, loadCompany);
  co_return out;
}

}  // namespace

// An empty ticker ends in an error state before anything is requested.
QCoro::Task<> CorrelationResultsCubit::init(QString ticker) {
  if (ticker.isEmpty()) {
    emit(CorrelationResultsErrorV2{QStringLiteral("Ticker cannot be empty"), QStringLiteral("EMPTY_TICKER"), nullptr});
    co_return;
  }
  emit(CorrelationResultsLoadingV2{QStringLiteral("Loading data for ") + ticker + QStringLiteral("...")});
  // The start-up loads are one request of the run lane: a close stops them.
  const std::shared_ptr<CorrelationResultsService> service = service_;
  service->trackScreenOpen();
  QStringList tickers = CorrelationResultsService::getDefaultTickers();
  // A ticker outside the defaults goes to the front of the list. The search later passes over it
  // but counts it as finished.
  if (!tickers.contains(ticker)) tickers.insert(0, ticker);
  const auto start = [service, ticker](std::stop_token stop) { return loadCorrelationStart(service, ticker, stop); };
  const auto apply = [this, ticker, tickers](CorrelationStart loadedStart) {
    CorrelationResultsLoadedV2 loaded;
    loaded.ticker = ticker;
    // Copied, not moved, because the company's name is read again below for the event.
    loaded.company = loadedStart.company;
    loaded.candles = std::move(loadedStart.candles);
    loaded.tickers = tickers;
    emit(loaded);
    Json properties = Json::object();
    properties["ticker"] = ticker.toStdString();
    properties["companyName"] = loadedStart.company.name.toStdString();
    Environment::instance().trackEvent(QStringLiteral("Correlation Analysis Initialized V2"), properties);
    TickerInterestTracker().track(ticker, TickerInterestSource::correlation, QStringLiteral("correlation_results"));
  };
  const auto fail = [this](const LoadError &e) {
    emit(CorrelationResultsErrorV2{QStringLiteral("Failed to initialize: ") + e.userText, std::nullopt, e.error});
  };
  LoadFailure how(QStringLiteral("Failed to initialize correlation analysis: "));
  const bool started = co_await loadOn(kRunLane, start, apply, fail, std::move(how));
  // Without a successful load there is no loaded state for the search to work on.
  if (!started) co_return;
  co_await runSearch();
}

// Does nothing unless a loaded state is present. It can be run again from any such state, and each
// run starts with empty results.
QCoro::Task<> CorrelationResultsCubit::runSearch() {
  const CorrelationResultsLoadedV2 *current = loadedOf(state());
  if (!current || isClosed()) co_return;
  // A full copy, since the emits below replace the state `current` points to. It also serves as
  // the state to return to after a failure, with the results shown before this run.
  const CorrelationResultsLoadedV2 s0 = *current;
  RequestTicket ticket = startRequest(kRunLane);
  const std::shared_ptr<CorrelationResultsService> service = service_;
  // One cache for the whole run, handed to every partial update.
  const auto cache = std::make_shared<RunCandleCache>();

  // The colours are not cleared here; `updatePartialResults` replaces them once their number no
  // longer fits the matches.
  emit(s0.copyWith({.correlations = QList<Correlation>{},
                    .correlationCandles = QMap<QString, ChartCandles>{},
                    .futureCandles = ChartCandles{},
                    .bullishFutureCandles = ChartCandles{},
                    .bearishFutureCandles = ChartCandles{},
                    .histogramData = QList<HistogramBin>{},
                    .moves = QList<double>{},
                    .startTapped = true,
                    .finishedCorrelationTickers = QStringList{},
                    .isLoading = true}));

  std::exception_ptr failure;
  try {
    QStringList finished;
    QList<Correlation> all;
    for (int i = 0; i < s0.tickers.size(); ++i) {
      const QString &other = s0.tickers[i];
      // A ticker is not compared with itself, but it counts as finished so that the progress can
      // reach the total.
      if (other == s0.ticker) {
        finished.push_back(other);
        continue;
      }
      {
        // Read anew in each round, so that the results of earlier rounds stay visible while the
        // next ticker loads. `s0` only stands in when no loaded state is present.
        const CorrelationResultsLoadedV2 *now = loadedOf(state());
        CorrelationResultsLoadedV2 step = now ? *now : s0;
        step = step.copyWith({.isLoading = true, .currentLoadingTicker = other, .currentLoadingIndex = i});
        emit(step);
      }
      const auto search = [&] { return service->getCorrelationData(other, s0.strategy, s0.ticker); };
      const QList<Correlation> found = co_await startUnder(ticket.stopToken(), search);
      // Checked after each await: a run that has been superseded must not publish over the newer
      // one.
      if (!ticket.isCurrent()) co_return;
      if (!found.isEmpty()) {
        debugConsole(QStringLiteral("Got %1 correlations for %2").arg(found.size()).arg(other));
        all.append(found);
      }
      // Tickers without a match count as finished too.
      finished.push_back(other);
      const CorrelationResultsLoadedV2 *now = loadedOf(state());
      const CorrelationResultsLoadedV2 base = now ? *now : s0;
      const bool more = i < s0.tickers.size() - 1;
      const auto update = [&] { return updatePartialResults(all, base, finished, more, cache); };
      // The whole list goes in each time, not only the new matches, because order, histogram and
      // statistics depend on all of them.
      CorrelationResultsPartialUpdateV2 partial = co_await startUnder(ticket.stopToken(), update);
      if (!ticket.isCurrent()) co_return;
      // Keeps the sorted order for the next round, so matches of equal strength do not change
      // places between updates.
      all = partial.correlations;
      emit(std::move(partial));
    }
    // Needed when the analysed ticker is last in the list. With three tickers and the analysed one
    // at index 2, the update for index 1 still says loading, and index 2 is passed over without an
    // update.
    if (const CorrelationResultsLoadedV2 *now = loadedOf(state())) emit(now->copyWith({.isLoading = false}));
    service->trackAnalysis(int(all.size()), s0.strategy, s0.ticker, int(s0.tickers.size()));
  } catch (...) {
    // Only stored here, because a coroutine cannot await inside a catch handler and the error path
    // below has to pause.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // A stopped or superseded run ends silently; neither is an error to show.
  if (correlation_failures::isStop(failure) || !ticket.isCurrent()) co_return;
  Environment::instance().logger().error(QStringLiteral("Failed to complete correlation analysis: ") + correlation_failures::text(failure));
  Environment::instance().captureException(failure);
  // The user sees a general text, while the details go to the log and the exception travels along
  // in the state.
  emit(CorrelationResultsErrorV2{QStringLiteral("Analysis failed: ") + QString::fromUtf8(kSomethingWentWrongText),
                                 std::nullopt, failure});
  const Sleeper sleeper = sleeper_;
  co_await sleeper(kErrorPause);
  // The error gives way to the state from before the run, unless a newer request has begun during
  // the pause.
  if (ticket.isCurrent()) emit(s0);
}

// Rebuilds every derived field from the full list of matches and returns the new state without
// emitting it; `runSearch` publishes it only if the run is still current.
QCoro::Task<CorrelationResultsPartialUpdateV2> CorrelationResultsCubit::updatePartialResults(
    QList<Correlation> all, CorrelationResultsLoadedV2 current, QStringList finished, bool loading,
    std::shared_ptr<RunCandleCache> cache) {
  const std::shared_ptr<CorrelationResultsService> service = service_;
  // Strongest first, whatever the sign: betas 0.4, -0.9 and 0.7 become -0.9, 0.7, 0.4. Ties keep
  // their order. It must come first, since everything built below receives the sorted list.
  std::stable_sort(all.begin(), all.end(),
                   [](const Correlation &a, const Correlation &b) { return std::abs(a.beta) > std::abs(b.beta); });
  const FutureData future = co_await service->buildFutureData(all, std::move(cache));
  QList<HistogramBin> histogram;
  if (!future.moves.isEmpty()) {
    // A failure here costs only the histogram: it is logged, the list stays empty and the rest of
    // the update still goes out.
    try {
      histogram = CorrelationResultsService::calculateHistogramData(future.moves, int(all.size()));
    } catch (const std::exception &error) {
      Environment::instance().logger().error(QStringLiteral("Error calculating histogram data: ") +
                                             QString::fromUtf8(error.what()));
    }
  }
  const CorrelationStatistics stats =
      CorrelationResultsService::calculateStatistics(future.bullishFutureCandles, future.bearishFutureCandles, all);
  // An unchanged number of matches keeps its colours, so a ticker that adds nothing does not
  // recolour the display.
  const QList<QColor> colors = current.colors.size() == all.size()
                                   ? current.colors
                                   : CorrelationResultsService::generateColors(int(all.size()));
  CorrelationResultsPartialUpdateV2 out;
  // Assigning through the base copies the whole loaded part at once, including ticker, company,
  // candles and strategy, which are not set below.
  static_cast<CorrelationResultsLoadedV2 &>(out) = current;
  out.correlations = all;
  out.correlationCandles = future.correlationCandles;
  out.futureCandles = future.futureCandles;
  out.bullishFutureCandles = future.bullishFutureCandles;
  out.bearishFutureCandles = future.bearishFutureCandles;
  out.moves = future.moves;
  out.histogramData = histogram;
  out.bullishCorrelations = stats.bullishCorrelations;
  out.bearishCorrelations = stats.bearishCorrelations;
  out.allCorrelationsCount = stats.allCorrelations;
  out.bullishMove = stats.bullishMove;
  out.bearishMove = stats.bearishMove;
  out.colors = colors;
  out.startTapped = true;
  out.finishedCorrelationTickers = finished;
  out.isLoading = loading;
  // With 3 finished out of 12, this reads "Processed 3 of 12 tickers".
  out.progressMessage = QStringLiteral("Processed %1 of %2 tickers").arg(finished.size()).arg(current.tickers.size());
  co_return out;
}

// Ignored unless a loaded state is present. It starts no new search; the next run picks up the
// strategy from the state.
QCoro::Task<> CorrelationResultsCubit::changeStrategy(QString strategy) {
  const CorrelationResultsLoadedV2 *current = loadedOf(state());
  if (!current) co_return;
  // A change ends the running search: none of its later states goes out.
  { RequestTicket superseding = startRequest(kRunLane); }
  CorrelationResultsStrategyChangedV2 changed;
  static_cast<CorrelationResultsLoadedV2 &>(changed) = *current;
  changed.strategy = strategy;
  changed.isLoading = false;
  changed.currentLoadingTicker.reset();
  changed.currentLoadingIndex.reset();
  // Read before the emit, which replaces the state `current` points to.
  const bool hadResults = !current->correlations.isEmpty();
  emit(changed);
  // Results of the former strategy no longer apply. Listeners see the strategy change first and
  // then a plain loaded state without results.
  if (hadResults) resetResults();
  co_return;
}

// Goes back to the point before a search: ticker, company, candles, ticker list and strategy stay,
// while results, colours and figures are emptied. It does not end a running search itself, which
// is why `changeStrategy` does that first.
void CorrelationResultsCubit::resetResults() {
  const CorrelationResultsLoadedV2 *current = loadedOf(state());
  if (!current) return;
  emit(current->copyWith({.correlations = QList<Correlation>{},
                          .correlationCandles = QMap<QString, ChartCandles>{},
                          .futureCandles = ChartCandles{},
                          .bullishFutureCandles = ChartCandles{},
                          .bearishFutureCandles = ChartCandles{},
                          .histogramData = QList<HistogramBin>{},
                          .moves = QList<double>{},
                          .colors = QList<QColor>{},
                          .startTapped = false,
                          .finishedCorrelationTickers = QStringList{},
                          .bullishCorrelations = 0,
                          .bearishCorrelations = 0,
                          .allCorrelationsCount = 0,
                          .bullishMove = 0,
                          .bearishMove = 0}));
}

}  // namespace tarvolo
