/*
 * Scans one company for option trades. searchTicker drives it: fetchData gathers the company,
 * candles, volatility and option chain into one shared read-only chain, calculateStrategies walks
 * a fixed table of strategies, and runStrategy turns each table row into search parameters and
 * awaits the search. Failures are absorbed at different depths: missing candles or volatility are
 * tolerated, a failed strategy costs its own trades, and a lost company or chain ends the scan
 * with an error text. The stop token travels down to each search, and a cancellation unwinds back
 * to searchTicker as an exception.
 */
#include "features/options/search_results/services/search_results_service.h"

#include "services/trading/strategy_filter_options_cache.h"
#include "services/company/company_service.h"
#include "services/market/market_data_service.h"
#include "services/api/python_backend_service.h"
#include "services/options/options_service.h"
#include "services/user/user_service.h"
#include "utils/async/one_shot_worker.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <array>

namespace tarvolo {

namespace {

// The order in which a company's strategies are searched, whatever the order
// of the selection.
const std::array<SearchResultsService::ScanStep, 16> kScanSteps{{
    {u"🔍 Short Put", u"SHORT_PUT", true, u"put", std::nullopt, std::nullopt},
    {u"🔍 Short Call", u"SHORT_CALL", true, u"call", std::nullopt, std::nullopt},
    {u"🔍 Credit Put Spread", u"CREDIT_PUT_SPREAD", true, u"put", std::nullopt, std::nullopt},
    {u"🔍 Credit Call Spread", u"CREDIT_CALL_SPREAD", true, u"call", std::nullopt, std::nullopt},
    {u"🔍 Debit Put Spread", u"DEBIT_PUT_SPREAD", false, u"put", std::nullopt, std::nullopt},
    {u"🔍 Debit Call Spread", u"DEBIT_CALL_SPREAD", false, u"call", std::nullopt, std::nullopt},
    {u"🔍 Long Butterfly", u"LONG_BUTTERFLY", false, u"put", 40, 100},
    {u"🔍 Short Iron Condor", u"SHORT_IRON_CONDOR", true, u"put", std::nullopt, std::nullopt},
    {u"🔍 Long Iron Condor", u"LONG_IRON_CONDOR", false, u"put", 40, 100},
    {u"🔍 Long Call", u"LONG_CALL", false, u"call", std::nullopt, std::nullopt},
    {u"🔍 Long Put", u"LONG_PUT", false, u"put", std::nullopt, std::nullopt},
    {u"🔍 Short Butterfly", u"SHORT_BUTTERFLY", true, u"put", std::nullopt, std::nullopt},
    {u"🔍 Short Strangle", u"SHORT_STRANGLE", true, u"put", std::nullopt, std::nullopt},
    {u"🔍 Long Strangle", u"LONG_STRANGLE", false, u"put", 40, 100},
    {u"🔍 Short Straddle", u"SHORT_STRADDLE", true, u"put", 40, 100},
    {u"🔍 Long Straddle", u"LONG_STRADDLE", false, u"put", 40, 100},
}};

Logger &scanLog() { return Environment::instance().logger(); }

QCoro::Task<std::optional<Company>> scanCompanyFromBackend(QString ticker) {
  std::optional<Company> company = co_await CompanyService::instance().getCompanyForOptions(ticker);
  co_return company;
}

QCoro::Task<std::vector<Candle>> scanCandlesFromBackend(QString ticker) {
  // The service is a local of the coroutine, so it stays alive in the coroutine frame while the
  // request is suspended.
  MarketDataService service;
  std::vector<Candle> candles = co_await service.getCandles(ticker, std::nullopt, std::nullopt, 30);
  co_return candles;
}

QCoro::Task<std::optional<CompanyVolatilityData>> scanVolatilityFromBackend(QString ticker) {
  PythonBackendService service;
  std::optional<CompanyVolatilityData> data = co_await service.getVolatilityData(ticker);
  co_return data;
}

QCoro::Task<OptionChain> scanChainFromBackend(QString ticker) {
  OptionsService service;
  OptionChain chain = co_await service.loadOptionChain(ticker);
  co_return chain;
}

}  // namespace

// Wires the four sources to the free functions above. They hold no state and take the ticker by
// value, so the set can be copied freely.
CompanyScanSources CompanyScanSources::defaults() {
  CompanyScanSources sources;
  sources.company = &scanCompanyFromBackend;
  sources.candles = &scanCandlesFromBackend;
  sources.volatility = &scanVolatilityFromBackend;
  sources.optionChain = &scanChainFromBackend;
  return sources;
}

// The span points into a constant with static storage, so callers may keep it for the life of the
// program.
std::span<const SearchResultsService::ScanStep> SearchResultsService::scanSteps() { return kScanSteps; }

SearchResultsService &SearchResultsService::instance() {
  // Built once on first use, with the thread-safe initialisation of a local static, and never
  // deleted, so no destructor runs at exit. UserService is created before the cache.
  static SearchResultsService *service = [] {
    UserService::instance();
    return new SearchResultsService(CompanyScanSources::defaults(), std::make_shared<StrategyFilterOptionsCache>());
  }();
  return *service;
}

SearchResultsService::SearchResultsService(CompanyScanSources sources, std::shared_ptr<StrategyFilterOptionsCache> strategyService)
    : sources_(std::move(sources)), strategyService_(std::move(strategyService)) {}

// An empty map and a failed load both end as no value. runStrategy then falls back to the search
// defaults for each strategy, so a failure here does not block a scan.
QCoro::Task<std::optional<StrategyFilterOptionsMap>> SearchResultsService::getUserFilterOptions() {
  try {
    StrategyFilterOptionsMap options = co_await strategyService_->getAllFilterOptions();
    if (!options.empty()) co_return options;
  } catch (...) {
    Environment::instance().captureException(std::current_exception());
  }
  co_return std::nullopt;
}

// Of the company passed in, just the ticker is used; fetchData loads the company again. Exceptions
// raised in the body are caught and become an error text with an empty trade list.
QCoro::Task<SearchResult> SearchResultsService::searchTicker(Company company, ScanProgress onProgress, QStringList strategyIds,
                                                             std::optional<StrategyFilterOptionsMap> filterOptions,
                                                             std::stop_token stop) {
  const QString ticker = company.ticker;
  // An empty callback is replaced by one that does nothing, so the progress calls below need no
  // check.
  if (!onProgress) onProgress = [](const QString &) {};
  std::exception_ptr failure;
  try {
    onProgress(QStringLiteral("Loading option chain..."));
    std::shared_ptr<const OptionChain> chain = co_await fetchData(ticker);
    // A null chain means fetchData has already logged the cause, so the caller gets a general text
    // here.
    if (!chain) co_return SearchResult{{}, QStringLiteral("Failed to load option chain")};
    // fetchData is not given the stop token, so a stop requested during loading takes effect here,
    // before the first strategy starts.
    if (stop.stop_requested()) throw TradeSearchCancelled();
    onProgress(QStringLiteral("Analyzing strategies..."));
    QStringList failures;
    // The pointer to failures refers to this coroutine's frame, which stays alive because the call
    // is awaited right here.
    std::vector<Trade> trades = co_await calculateStrategies(onProgress, chain, strategyIds, filterOptions, stop, &failures);
    // Gives up this coroutine's reference to the chain; chain must not be used after this line.
    releaseInWorker(std::move(chain));
    onProgress(QStringLiteral("Found ") + QString::number(trades.size()) + QStringLiteral(" trades"));
    SearchResult result{std::move(trades), std::nullopt};
    // Trades and an error can come back together. If two strategies fail with "timeout" and the
    // others find 5 trades, the result holds those 5 and "SHORT_PUT: timeout; LONG_CALL: timeout".
    if (!failures.isEmpty()) result.error = failures.join(QStringLiteral("; "));
    co_return result;
  } catch (...) {
    // A cancellation lands here too. The trades gathered before the stop were local to
    // calculateStrategies and are lost with it, so a stopped scan returns none.
    failure = std::current_exception();
  }
  const QString text = exceptionMessage(failure);
  scanLog().error(QStringLiteral("SearchResultsServiceV2: Error searching trades for ") + ticker + QStringLiteral(": ") + text);
  co_return SearchResult{{}, text};
}

// Loads the four sources one after another. The company and the chain are required, and without
// either the result is null; candles and volatility are optional, each with its own inner try.
QCoro::Task<std::shared_ptr<const OptionChain>> SearchResultsService::fetchData(QString ticker) {
  Logger &log = scanLog();
  try {
    std::optional<Company> company = co_await sources_.company(ticker);
    if (!company) {
      log.error(QStringLiteral("SearchResultsServiceV2: Failed to get company data for ") + ticker);
      co_return std::shared_ptr<const OptionChain>();
    }
    log.debug(QStringLiteral("SearchResultsServiceV2: Company ") + ticker + QStringLiteral(" price ") +
              (company->currentPrice ? QString::number(*company->currentPrice) : QStringLiteral("none")));

    std::vector<Candle> candles;
    // A failure here leaves the list empty and the scan goes on. Without this inner try it would
    // reach the outer handler and discard the whole chain.
    try {
      candles = co_await sources_.candles(ticker);
    } catch (...) {
      log.warning(QStringLiteral("SearchResultsServiceV2: Failed to get candle data for ") + ticker + QStringLiteral(": ") +
                  exceptionMessage(std::current_exception()));
    }
    log.debug(QStringLiteral("SearchResultsServiceV2: ") + QString::number(candles.size()) + QStringLiteral(" candles for ") +
              ticker);

    std::optional<CompanyVolatilityData> volatility;
    // Same tolerance as for the candles: after a failure the chain simply carries no volatility
    // data.
    try {
      volatility = co_await sources_.volatility(ticker);
    } catch (...) {
      log.warning(QStringLiteral("SearchResultsServiceV2: Failed to get volatility data for ") + ticker + QStringLiteral(": ") +
                  exceptionMessage(std::current_exception()));
    }

    OptionChain loaded = co_await sources_.optionChain(ticker);
    // The chain is created mutable so the company and volatility can be attached below, then
    // returned as a pointer to const, since the searches share it.
    auto chain = std::make_shared<OptionChain>(std::move(loaded));
    log.debug(QStringLiteral("SearchResultsServiceV2: ") + QString::number(chain->expirations().size()) +
              QStringLiteral(" expirations for ") + ticker);
    CompanyChanges changes;
    changes.candles = std::move(candles);
    // The chain receives a copy of the loaded company that carries the candles, which were moved
    // into the changes and are no longer held here.
    chain->company = company->copyWith(changes);
    chain->volatilityData = std::move(volatility);
    co_return std::shared_ptr<const OptionChain>(std::move(chain));
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    log.error(QStringLiteral("SearchResultsServiceV2: Error fetching option chain for ") + ticker + QStringLiteral(": ") +
              exceptionMessage(failure));
    Environment::instance().captureException(failure, currentStackTrace());
  }
  co_return std::shared_ptr<const OptionChain>();
}

// Runs the selected strategies one at a time and appends their trades. One failing strategy is
// recorded and skipped, while a stop abandons the whole run.
QCoro::Task<std::vector<Trade>> SearchResultsService::calculateStrategies(ScanProgress onProgress,
                                                                          std::shared_ptr<const OptionChain> chain,
                                                                          QStringList strategyIds,
                                                                          std::optional<StrategyFilterOptionsMap> filterOptions,
                                                                          std::stop_token stop, QStringList *failures) {
  std::vector<Trade> trades;
  // Looping over the table rather than the selection fixes the order of the results. A selection
  // of LONG_CALL, SHORT_PUT runs SHORT_PUT first; an id listed twice runs once, and an unknown id
  // is ignored.
  for (const ScanStep &step : kScanSteps) {
    if (!strategyIds.contains(step.id.toString())) continue;
    // Checked before each selected strategy, so a stop that arrives between two searches prevents
    // the next one from starting.
    if (stop.stop_requested()) throw TradeSearchCancelled();
    if (onProgress) onProgress(step.progressText.toString());
    const QString id = step.id.toString();
    const QString side = step.sideToCheck.toString();
    try {
      // The day limits come from the table row: LONG_BUTTERFLY passes 40 and 100, SHORT_PUT passes
      // none. The chain pointer is copied, not the chain, so the next strategy can use it again.
      std::vector<Trade> found = co_await runStrategy(step.isShort, chain, side, filterOptions, id, step.minDte, step.maxDte, stop);
      trades.insert(trades.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    } catch (const TradeSearchCancelled &) {
      // This handler must stay ahead of the general one, which would otherwise record a
      // cancellation as a strategy failure and carry on with the next strategy.
      throw;
    } catch (...) {
      // One strategy's failure keeps what the others found.
      const std::exception_ptr failure = std::current_exception();
      const QString text = exceptionMessage(failure);
      scanLog().error(QStringLiteral("SearchResultsServiceV2: Failed to search ") + step.id.toString() + QStringLiteral(" for ") +
                      chain->company.ticker + QStringLiteral(": ") + text);
      Environment::instance().captureException(failure, currentStackTrace());
      // The list is optional; without it a failure still reaches the log and the exception
      // capture.
      if (failures) failures->append(step.id.toString() + QStringLiteral(": ") + text);
    }
  }
  co_return trades;
}

// Builds the parameters of one search and awaits it. Nothing is caught here, so failures and
// cancellations pass to the caller.
QCoro::Task<std::vector<Trade>> SearchResultsService::runStrategy(bool isShort, std::shared_ptr<const OptionChain> chain,
                                                                  QString sideToCheck,
                                                                  std::optional<StrategyFilterOptionsMap> filterOptions,
                                                                  QString strategyId, std::optional<std::int64_t> minDte,
                                                                  std::optional<std::int64_t> maxDte, std::stop_token stop) {
  StrategySearchParams params;
  params.id = strategyId;
  params.isCovered = false;
  params.isShort = isShort;
  params.sideToCheck = std::move(sideToCheck);
  params.optionChain = std::move(chain);
  std::optional<StrategyFilterOption> saved;
  if (filterOptions) {
    // Options are looked up by strategy id, so a map that lacks this strategy has the same effect
    // as having no map: the defaults below apply.
    if (const auto it = filterOptions->find(strategyId); it != filterOptions->end()) saved = it->second;
  }
  params.filterOptions = saved ? std::move(*saved) : StrategyFilterOption::searchDefaults(strategyId);
  params.minDte = minDte;
  params.maxDte = maxDte;
  params.search.now = searchNow_;
  params.search.stop = std::move(stop);
  std::vector<Trade> trades;
  // A runner that has been set replaces the worker search and receives exactly the same
  // parameters.
  if (runner_) {
    trades = co_await runner_(std::move(params));
  } else {
    trades = co_await StrategyService::findTradesInWorker(std::move(params));
  }
  co_return trades;
}

}  // namespace tarvolo
