/*
 * Builds condor and butterfly trades by brute force, one expiration at a time. condorStep filters
 * puts and calls by strike and delta, joins them into wings, and puts each call wing together with
 * each put wing through tradeData and buildTrade. condorAndButterflySteps returns one step per
 * expiration, in the order wholeExpirationSteps gives them.
 */
#include "strategy_reference/reference_search.h"
#include "strategy_reference/reference_whole_expiration.h"

#include "strategies/shared/condor_butterfly_generator.h"

namespace tarvolo::reference {

namespace {

// Points into the option chain, which must outlive the wing. The inner option is the one nearer
// the other side's wing when the spread is positive.
struct ReferenceWing {
  const Option *inner;
  const Option *outer;
};

// One expiration: every candidate of both sides, every wing of two candidates,
// every put wing with every call wing, each through the full trade data.
std::vector<Trade> condorStep(const Strategy &strategy, const ChainExpiration &entry, const StrategyFilterOption &f) {
  const OptionChain &chain = strategy.optionChain();
  const std::int64_t e = entry.expiration;
  const double p = chain.company.underlyingPrice();
  const std::optional<double> atmPut = plainNearestStrike(chain.strikesFor(e, u"put"), p);
  const std::optional<double> atmCall = plainNearestStrike(chain.strikesFor(e, u"call"), p);
  // Without strikes on both sides no four-legged trade is possible, so the step is empty.
  if (!atmPut || !atmCall) return {};
  const bool butterfly = strategy.id == QStringLiteral("SHORT_BUTTERFLY") || strategy.id == QStringLiteral("LONG_BUTTERFLY");
  const bool longCondor = !strategy.isShort && !butterfly;
  // With a price of 100 and a safety of 0.05 the band runs from 95 to 105. Butterflies take
  // strikes inside it, while the price test for condors takes puts at or below 95 and calls at or
  // above 105.
  const double low = p - f.minSafetyPercentage * p;
  const double high = p + f.minSafetyPercentage * p;
  const auto deltaIn = [](const Option &o, double lo, double hi) { return lo <= std::fabs(o.delta) && std::fabs(o.delta) <= hi; };

  std::vector<const Option *> puts, calls;
  for (const Option &o : chain.optionsFor(e, u"put")) {
    bool take = false;
    if (butterfly) take = low <= o.strike && o.strike <= high;
    else if (!f.checkByDelta) take = o.strike <= low && o.strike <= *atmPut;
    else if (!f.checkByPrice) take = o.strike <= *atmPut && deltaIn(o, f.minDeltaPut, f.maxDeltaPut);
    else take = o.strike <= low && o.strike <= *atmPut && deltaIn(o, f.minDeltaPut, f.maxDeltaPut);
    if (take) puts.push_back(&o);
  }
  for (const Option &o : chain.optionsFor(e, u"call")) {
    bool take = false;
    if (butterfly) take = low <= o.strike && o.strike <= high;
    else if (!f.checkByDelta) take = o.strike >= high && o.strike >= *atmCall;
    else if (!f.checkByPrice) take = o.strike >= *atmCall && deltaIn(o, f.minDeltaCall, f.maxDeltaCall);
    else take = o.strike >= high && o.strike >= *atmCall && deltaIn(o, f.minDeltaCall, f.maxDeltaCall);
    if (take) calls.push_back(&o);
  }

  std::vector<ReferenceWing> putWings, callWings;
  for (const Option *x : puts) {
    for (const Option *y : puts) {
      const double lo = std::min(x->strike, y->strike), hi = std::max(x->strike, y->strike);
      // A long condor needs both put strikes at or below the price. The others need just the lower
      // one below it: at a price of 100, a 105/95 wing passes for a short condor but not for a
      // long one.
      if (longCondor ? !(hi <= p) : !(lo < p)) continue;
      // The width is signed, and the loops meet each pair in both orders. For strikes 95 and 90
      // with spreads 1 to 10, inner 95 gives 5 and is kept, inner 90 gives -5 and is not.
      const double w = x->strike - y->strike;
      if (f.minSpread <= w && w <= f.maxSpread) putWings.push_back({x, y});
    }
  }
  for (const Option *x : calls) {
    for (const Option *y : calls) {
      const double lo = std::min(x->strike, y->strike), hi = std::max(x->strike, y->strike);
      if (longCondor ? !(lo >= p) : !(hi > p)) continue;
      const double w = y->strike - x->strike;
      if (f.minSpread <= w && w <= f.maxSpread) callWings.push_back({x, y});
    }
  }

  const condors_and_butterflies::CondorSetting setting = condors_and_butterflies::settingFor(chain, strategy, e, f);
  std::vector<Trade> trades;
  // Calls outside, puts inside: this order decides between equally rated trades in the later
  // stable sort.
  for (const ReferenceWing &c : callWings) {
    for (const ReferenceWing &q : putWings) {
      const condors_and_butterflies::CondorTradeData d =
          condors_and_butterflies::tradeData(chain, strategy, *q.outer, *q.inner, *c.inner, *c.outer, f);
      if (d.skip) continue;
      trades.push_back(condors_and_butterflies::buildTrade(setting, *q.outer, *q.inner, *c.inner, *c.outer, d));
      keepStepBounded(trades, strategy.ranksAcceptedFirst());
    }
  }
  return trades;
}

}  // namespace

std::vector<std::vector<Trade>> condorAndButterflySteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now) {
  std::vector<std::vector<Trade>> steps;
  for (const ChainExpiration *entry : wholeExpirationSteps(strategy, now)) steps.push_back(condorStep(strategy, *entry, filter));
  return steps;
}

}  // namespace tarvolo::reference
