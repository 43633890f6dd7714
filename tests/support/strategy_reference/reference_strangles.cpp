/*
 * Builds strangle and straddle trades by trying each filtered put with each filtered call of an
 * expiration. strangleStep derives strike limits from the price and the safety band, applies the
 * delta filter if it is on, and sends each new pair through tradeData and buildTrade.
 * strangleAndStraddleSteps returns one step per expiration, in the order of wholeExpirationSteps.
 */
#include "strategy_reference/reference_search.h"
#include "strategy_reference/reference_whole_expiration.h"

#include "strategies/shared/strangle_straddle_generator.h"

#include <set>
#include <utility>

namespace tarvolo::reference {

namespace {

// One expiration: the filtered puts and calls, every pair once (by its two
// ids) through the full trade data.
std::vector<Trade> strangleStep(const Strategy &strategy, const ChainExpiration &entry, const StrategyFilterOption &f) {
  const OptionChain &chain = strategy.optionChain();
  const std::int64_t e = entry.expiration;
  const double price = chain.company.underlyingPrice();
  const std::optional<double> nearestPut = plainNearestStrike(chain.strikesFor(e, u"put"), price);
  const std::optional<double> nearestCall = plainNearestStrike(chain.strikesFor(e, u"call"), price);
  // A pair needs both sides, so an expiration lacking strikes on either one gives an empty step.
  if (!nearestPut || !nearestCall) return {};
  const bool straddle = strategy.id == QStringLiteral("SHORT_STRADDLE") || strategy.id == QStringLiteral("LONG_STRADDLE");
  const double band = price * f.minSafetyPercentage;
  double lowBand = price - band, highBand = price + band;
  // Swapping the limits makes the ranges overlap. At a price of 100 with a safety of 0.05, a
  // strangle takes puts up to 95 and calls from 105, while a straddle takes puts up to 105 and
  // calls from 95.
  if (straddle) std::swap(lowBand, highBand);
  // For a straddle this limit equals the band, so the delta-only branch stays within the band too.
  // A strangle uses the strike nearest the price instead.
  const double putAtm = straddle ? lowBand : *nearestPut;
  const double callAtm = straddle ? highBand : *nearestCall;
  const auto deltaIn = [](const Option &o, double lo, double hi) { return lo <= std::fabs(o.delta) && std::fabs(o.delta) <= hi; };

  std::vector<const Option *> puts, calls;
  for (const Option &o : chain.optionsFor(e, u"put")) {
    bool take = false;
    if (f.checkByDelta && f.checkByPrice) take = o.strike <= lowBand && o.strike <= putAtm && deltaIn(o, f.minDeltaPut, f.maxDeltaPut);
    else if (f.checkByDelta) take = o.strike <= putAtm && deltaIn(o, f.minDeltaPut, f.maxDeltaPut);
    else take = o.strike <= lowBand && o.strike <= putAtm;
    if (take) puts.push_back(&o);
  }
  for (const Option &o : chain.optionsFor(e, u"call")) {
    bool take = false;
    if (f.checkByDelta && f.checkByPrice) take = o.strike >= highBand && o.strike >= callAtm && deltaIn(o, f.minDeltaCall, f.maxDeltaCall);
    else if (f.checkByDelta) take = o.strike >= callAtm && deltaIn(o, f.minDeltaCall, f.maxDeltaCall);
    else take = o.strike >= highBand && o.strike >= callAtm;
    if (take) calls.push_back(&o);
  }

  const strangles_and_straddles::StrangleSetting setting = strangles_and_straddles::settingFor(chain, strategy, e, f);
  std::set<std::pair<QString, QString>> seen;
  std::vector<Trade> trades;
  for (const Option *call : calls) {
    for (const Option *put : puts) {
      // Options that share an id can appear more than once. Later repeats of a pair are skipped
      // before any trade data is computed.
      if (!seen.insert({put->optionId, call->optionId}).second) continue;
      const strangles_and_straddles::StrangleTradeData d = strangles_and_straddles::tradeData(chain, strategy, *put, *call, f);
      if (d.skip) continue;
      trades.push_back(strangles_and_straddles::buildTrade(setting, *put, *call, d));
      keepStepBounded(trades, strategy.ranksAcceptedFirst());
    }
  }
  return trades;
}

}  // namespace

std::vector<std::vector<Trade>> strangleAndStraddleSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now) {
  std::vector<std::vector<Trade>> steps;
  for (const ChainExpiration *entry : wholeExpirationSteps(strategy, now)) steps.push_back(strangleStep(strategy, *entry, filter));
  return steps;
}

}  // namespace tarvolo::reference
