/*
 * Runs a strategy search from a set of parameters, directly or on a worker. findTradesInWorker
 * moves the parameters into a job that calls findTrades, which checks them, has searchStrategyFor
 * build the strategy, runs its search and drops trades with unusable break-evens. A constant table
 * ties each id to a strategy family and a window of days to expiration. No state is kept between
 * searches.
 */
#include "strategies/search/strategy_service.h"

#include "strategies/basic/long_naked_option_strategy.h"
#include "strategies/basic/short_option_strategy.h"
#include "strategies/butterflies/iron_butterfly_strategy.h"
#include "strategies/butterflies/iron_condor_strategy.h"
#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"
#include "strategies/verticals/credit_vertical_strategy.h"
#include "strategies/verticals/debit_vertical_strategy.h"
#include "utils/async/one_shot_worker.h"


#include <array>
#include <cmath>

namespace tarvolo {

namespace {

enum class SearchFamily { shortOption, creditVertical, longOption, debitVertical, ironCondor, ironButterfly, strangle, straddle };

// The worker's strategy per id. A row whose window is fixed ignores the
// params' minDte and maxDte; the others take them, else their defaults.
struct SearchWorkerRow {
  QStringView id;
  SearchFamily family;
  bool fixedWindow;
  std::int64_t minDte;
  std::int64_t maxDte;
};

// Ids have to be unique, as the lookup does not stop at the first match and a later duplicate
// would win. The array size has to follow the number of rows: too small does not compile, too
// large leaves a blank row at the end.
constexpr std::array<SearchWorkerRow, 16> kSearchWorkerRows{{
    {u"SHORT_PUT", SearchFamily::shortOption, true, 30, 55},
    {u"SHORT_CALL", SearchFamily::shortOption, true, 30, 55},
    {u"CREDIT_PUT_SPREAD", SearchFamily::creditVertical, true, 30, 55},
    {u"CREDIT_CALL_SPREAD", SearchFamily::creditVertical, true, 30, 55},
    {u"LONG_CALL", SearchFamily::longOption, false, 30, 55},
    {u"LONG_PUT", SearchFamily::longOption, false, 30, 55},
    {u"DEBIT_PUT_SPREAD", SearchFamily::debitVertical, false, 30, 55},
    {u"DEBIT_CALL_SPREAD", SearchFamily::debitVertical, false, 30, 55},
    {u"SHORT_IRON_CONDOR", SearchFamily::ironCondor, true, 30, 55},
    {u"LONG_IRON_CONDOR", SearchFamily::ironCondor, false, 40, 100},
    {u"SHORT_BUTTERFLY", SearchFamily::ironButterfly, true, 30, 55},
    {u"LONG_BUTTERFLY", SearchFamily::ironButterfly, false, 40, 100},
    {u"SHORT_STRANGLE", SearchFamily::strangle, true, 30, 55},
    {u"LONG_STRANGLE", SearchFamily::strangle, false, 30, 55},
    {u"SHORT_STRADDLE", SearchFamily::straddle, true, 30, 55},
    {u"LONG_STRADDLE", SearchFamily::straddle, false, 30, 55},
}};

// Applies to every id in the table; the search parameters do not override it.
constexpr double kSearchWorkerMaxDelta = 0.5;

// The switch has no default, which lets the compiler warn when a new family is not handled. The
// null at the end is for a value outside the enumerators.
std::unique_ptr<Strategy> makeSearchStrategy(SearchFamily family, StrategyConfig config) {
  switch (family) {
    case SearchFamily::shortOption:
      return std::make_unique<ShortOptionStrategy>(std::move(config));
    case SearchFamily::creditVertical:
      return std::make_unique<CreditVerticalStrategy>(std::move(config));
    case SearchFamily::longOption:
      return std::make_unique<LongNakedOptionStrategy>(std::move(config));
    case SearchFamily::debitVertical:
      return std::make_unique<DebitVerticalStrategy>(std::move(config));
    case SearchFamily::ironCondor:
      return std::make_unique<IronCondorStrategy>(std::move(config));
    case SearchFamily::ironButterfly:
      return std::make_unique<IronButterflyStrategy>(std::move(config));
    case SearchFamily::strangle:
      return std::make_unique<StrangleStrategy>(std::move(config));
    case SearchFamily::straddle:
      return std::make_unique<StraddleStrategy>(std::move(config));
  }
  return nullptr;
}

}  // namespace

// ---- the worker ----

std::unique_ptr<Strategy> StrategyService::searchStrategyFor(const StrategySearchParams &params) {
  const SearchWorkerRow *row = nullptr;
  for (const SearchWorkerRow &r : kSearchWorkerRows) {
    if (r.id == params.id) row = &r;
  }
  if (!row) return nullptr;
  StrategyConfig config;
  // Position and side are copied from the parameters, not derived from the id, so the caller has
  // to send values that agree with it.
  config.id = params.id;
  config.isShort = params.isShort;
  config.isCovered = params.isCovered;
  config.sideToCheck = params.sideToCheck;
  config.optionChain = params.optionChain;
  // Each end of an open window falls back separately. For LONG_CALL, a minDte of 20 without a
  // maxDte gives 20 to 55; SHORT_PUT with the same parameters stays at 30 to 55.
  config.minDte = row->fixedWindow ? row->minDte : params.minDte.value_or(row->minDte);
  config.maxDte = row->fixedWindow ? row->maxDte : params.maxDte.value_or(row->maxDte);
  config.maxDelta = kSearchWorkerMaxDelta;
  return makeSearchStrategy(row->family, std::move(config));
}

// Missing parameters throw, while an id the table does not know returns an empty list. The checks
// come first because the strategy is built from these values.
std::vector<Trade> StrategyService::findTrades(const StrategySearchParams &params) {
  if (params.id.isEmpty()) throw StrategySearchParamsError("the search has no strategy id");
  if (params.sideToCheck.isEmpty()) throw StrategySearchParamsError("the search has no side to check");
  if (!params.optionChain) throw StrategySearchParamsError("the search has no option chain");
  const std::unique_ptr<Strategy> strategy = searchStrategyFor(params);
  if (!strategy) return {};
  std::vector<Trade> trades = strategy->findTrades(params.filterOptions, params.search);
  std::erase_if(trades, [](const Trade &t) { return !isOfferable(t); });
  return trades;
}

// A trade without break-evens passes, and so does a price of exactly 0. One bad value is enough to
// reject: a put struck at 2 and sold for 2.50 breaks even at -0.50 and is dropped.
bool StrategyService::isOfferable(const Trade &trade) {
  const auto sensible = [](double price) { return std::isfinite(price) && price >= 0; };
  if (trade.breakEvenPrice && !sensible(*trade.breakEvenPrice)) return false;
  if (trade.breakEvenPrices) {
    for (double price : *trade.breakEvenPrices) {
      if (!sensible(price)) return false;
    }
  }
  return true;
}

QCoro::Task<std::vector<Trade>> StrategyService::findTradesInWorker(StrategySearchParams params) {
  // The job owns the parameters, moved into the lambda, so it does not depend on the caller's copy
  // staying alive while it runs.
  return runInWorker([params = std::move(params)] { return findTrades(params); });
}

}  // namespace tarvolo
