/*
 * Searches one expiration for four-leg trades made of a put wing and a call wing of equal width
 * around the current price, and describes such trades afterwards. generateTradeIfAny filters the
 * options, builds the wings of both sides, groups the put wings by width and runs the pairs worth
 * trying through evaluate, whose figures buildTrade turns into a trade. tradeChecks reaches the
 * same evaluate through tradeData, so its rows follow the rules of the search. The setting from
 * settingFor has to be made first; it carries the price, the filter and the expected move through
 * these steps.
 */
#include "strategies/shared/condor_butterfly_generator.h"

#include "strategies/shared/strike_windows.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvolo::condors_and_butterflies {

namespace {

// Two options of one side: the inner one (nearer the price) and the outer one.
struct CondorWing {
  const Option *inner;
  const Option *outer;
  double width;  // |inner strike - outer strike|
};

// The bounds are inclusive and apply to the size of the delta, so a put at -0.20 passes 0.15 to
// 0.25 just as a call at 0.20 does.
bool condorDeltaWithin(double delta, double low, double high) {
  const double a = std::fabs(delta);
  return low <= a && a <= high;
}

// Equal neighbours still count as ascending. An unsorted list is no error: the callers then scan
// the full range instead of bisecting.
bool condorStrikesAscending(const std::vector<const Option *> &options) {
  return std::is_sorted(options.begin(), options.end(), [](const Option *a, const Option *b) { return a->strike < b->strike; });
}

// The wings of one side in loop order (inner option outer loop, outer option
// inner loop). With the candidates ascending, the outer options whose width
// lies within the bounds form one run, found by bisection on the same
// subtraction the test makes.
std::vector<CondorWing> condorWingsOf(const std::vector<const Option *> &candidates, bool puts, bool longCondor, double price,
                                      double minWidth, double maxWidth) {
  std::vector<CondorWing> wings;
  const std::size_t n = candidates.size();
  const bool ascending = condorStrikesAscending(candidates);
  for (const Option *inner : candidates) {
    const double x = inner->strike;
    // The width is signed: an outer option on the wrong side of the inner one gives a negative
    // value and fails a positive minimum.
    const auto widthTo = [&](std::size_t j) { return puts ? x - candidates[j]->strike : candidates[j]->strike - x; };
    IndexRange run{0, n};
    if (ascending) {
      // Put widths shrink as the index grows, so the run opens at the first width within the
      // maximum and closes at the first one below the minimum; call widths grow, so the bounds
      // swap places. Put strikes 90, 95, 100, 105 with the inner one at 105 have widths 15, 10, 5,
      // 0, and bounds of 5 to 10 select indexes 1 and 2.
      if (puts) run = {firstIndexWhere(n, [&](std::size_t j) { return widthTo(j) <= maxWidth; }),
                       firstIndexWhere(n, [&](std::size_t j) { return widthTo(j) < minWidth; })};
      else run = {firstIndexWhere(n, [&](std::size_t j) { return widthTo(j) >= minWidth; }),
                  firstIndexWhere(n, [&](std::size_t j) { return widthTo(j) > maxWidth; })};
    }
    for (std::size_t j = run.begin; j < run.end; ++j) {
      const Option *outer = candidates[j];
      const double lo = std::min(x, outer->strike);
      const double hi = std::max(x, outer->strike);
      // A long condor needs the whole wing on its own side of the price. The other kinds need only
      // one strike of the wing beyond it, so the inner strike may lie across: at a price of 100, a
      // butterfly's put wing 96/101 is kept.
      if (puts ? (longCondor ? !(hi <= price) : !(lo < price)) : (longCondor ? !(lo >= price) : !(hi > price))) continue;
      const double w = widthTo(j);
      if (!(minWidth <= w && w <= maxWidth)) continue;
      wings.push_back({inner, outer, std::fabs(w)});
    }
  }
  return wings;
}

// The put wings grouped by width: `order` holds wing indices, each group in
// wing order (so, with ascending candidates, by ascending inner strike).
struct CondorWidthGroups {
  std::vector<double> widths;       // ascending, distinct
  std::vector<std::uint32_t> start; // widths.size() + 1 offsets into order
  std::vector<std::uint32_t> order;

  // The stable sort keeps wing order inside each group, which the bisection over inner strikes in
  // generateTradeIfAny relies on. Wing widths 5, 10, 5 give order 0, 2, 1, widths 5, 10 and start
  // 0, 2, 3.
  explicit CondorWidthGroups(const std::vector<CondorWing> &wings) : order(wings.size()) {
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return wings[a].width < wings[b].width; });
    for (std::uint32_t k = 0; k < order.size(); ++k) {
      const double w = wings[order[k]].width;
      if (widths.empty() || widths.back() != w) {
        widths.push_back(w);
        start.push_back(k);
      }
    }
    // The closing offset lets find read start[g + 1] for the last group as well.
    start.push_back(static_cast<std::uint32_t>(order.size()));
  }

  // The group of exactly this width, or none.
  std::optional<IndexRange> find(double width) const {
    // The match is exact, like the width test in evaluate; a tolerance here would only bring in
    // pairs that evaluate refuses.
    const auto it = std::lower_bound(widths.begin(), widths.end(), width);
    if (it == widths.end() || *it != width) return std::nullopt;
    const auto g = static_cast<std::size_t>(it - widths.begin());
    return IndexRange{start[g], start[g + 1]};
  }
};

// Reads the breakevens in d, so it needs a result that was not skipped. Percentiles of 83.7 down
// and 91.2 up truncate to 83, which passes a short position at a limit of 80 and fails a long one.
bool condorPercentileOk(const CondorSetting &s, const CondorTradeData &d) {
  const Company &company = s.chain->company;
  const double down = company.movePercentile(s.dte, s.chain->volatility(), d.breakEvenDown);
  const double up = company.movePercentile(s.dte, s.chain->volatility(), d.breakEvenUp);
  // The nearer breakeven (in how often the price history moved that far):
  // a short position wants both out of reach, a long one wants to reach one.
  const double nearer = std::trunc(std::min(down, up));
  return s.isShort ? nearer >= s.filter->maxPriceMovePercentile : nearer <= s.filter->maxPriceMovePercentile;
}

}  // namespace

bool isButterfly(const Strategy &strategy) {
  return strategy.id && (*strategy.id == u"SHORT_BUTTERFLY" || *strategy.id == u"LONG_BUTTERFLY");
}

CondorSetting settingFor(const OptionChain &chain, const Strategy &strategy, std::int64_t expiration, const StrategyFilterOption &filterOptions) {
  CondorSetting s{expirationSetting(chain, strategy, expiration, filterOptions)};
  s.butterfly = isButterfly(strategy);
  return s;
}

// Each guard returns d untouched, with skip still true. Past the guards the combination counts as
// a trade, and a failed flag only keeps it from being accepted.
CondorTradeData evaluate(const CondorSetting &s, const Option &outerPut, const Option &innerPut, const Option &innerCall, const Option &outerCall) {
  CondorTradeData d;
  if (!s.atmCall) return d;
  const double putWidth = std::fabs(innerPut.strike - outerPut.strike);
  const double callWidth = std::fabs(outerCall.strike - innerCall.strike);
  if (putWidth != callWidth) return d;
  if (!OptionChain::isBalancedAroundPrice(innerPut, innerCall, *s.atmCall, s.price)) return d;
  // A butterfly needs both inner options on one strike. For a condor the strikes may be equal too;
  // they just must not cross.
  if (s.butterfly ? !(innerCall.strike == innerPut.strike) : !(innerCall.strike >= innerPut.strike)) return d;
  // low takes the outer legs at bid and the inner ones at ask, high the reverse. Outer put
  // 1.00/1.10, inner put 2.00/2.20, inner call 1.90/2.10 and outer call 0.90/1.00 give -2.40 and
  // -1.80, so a mid of -2.10 and a premium of 210 per contract.
  const double low = (outerPut.bid - innerPut.ask) + (outerCall.bid - innerCall.ask);
  const double high = (outerPut.ask - innerPut.bid) + (outerCall.ask - innerCall.bid);
  // Both ends have to be zero or less, so that the inner legs are worth at least as much as the
  // outer ones across the whole quote range. A NaN quote fails here too.
  if (!(low <= 0 && high <= 0)) return d;
  const double priceToBuy = (low + high) / 2;
  const double net = std::fabs(priceToBuy);
  const double premium = net * 100;
  const StrategyFilterOption &f = *s.filter;
  // Too small a credit or too large a debit removes the combination altogether. A long one that
  // gets past this line therefore has marginOk set.
  if (s.isShort ? !(premium >= f.minNetCredit) : !(premium <= f.maxNetDebit)) return d;

  d.skip = false;
  d.priceToBuy = priceToBuy;
  d.width = putWidth;
  d.marginReq = 100 * std::max(putWidth, callWidth);
  d.marginOk = s.isShort ? d.marginReq <= f.maxMargin : premium <= f.maxNetDebit;
  // A premium of 210 on wings 5 wide is 42 percent of the margin of 500.
  d.marginToReturn = d.marginReq > 0 ? premium / d.marginReq * 100 : 0;
  d.marginToReturnOk = s.isShort ? d.marginToReturn >= f.minMarginToReturnPercentage : true;
  const double p = s.price;
  // At a price of 100 a short position needs its inner strikes below 98 and above 102, a long one
  // its outer strikes above 99 and below 101. callMayPass and putMayPass in generateTradeIfAny
  // repeat these limits, so change them together.
  d.wingsSafe = s.isShort ? innerPut.strike < 0.98 * p && innerCall.strike > 1.02 * p : outerPut.strike > 0.99 * p && outerCall.strike < 1.01 * p;
  d.expectedMoveUp = s.expectedMoveUp;
  d.expectedMoveDown = s.expectedMoveDown;
  d.breakEvenUp = innerCall.strike + net;
  d.breakEvenDown = innerPut.strike - net;
  // A short position wants the expected range strictly inside the breakevens, a long one the
  // reverse. Inner strikes 95 and 105 with a net of 2.10 break even at 92.90 and 107.10: a range
  // of 94 to 106 suits the short side, 90 to 110 the long one.
  d.expectedPriceAboveBreakeven = s.isShort ? d.breakEvenDown < d.expectedMoveDown && d.breakEvenUp > d.expectedMoveUp
                                            : d.breakEvenDown > d.expectedMoveDown && d.breakEvenUp < d.expectedMoveUp;
  d.allOk = d.marginOk && d.marginToReturnOk && d.wingsSafe && d.expectedPriceAboveBreakeven;
  return d;
}

CondorTradeData tradeData(const OptionChain &chain, const Strategy &strategy, const Option &outerPut, const Option &innerPut,
                          const Option &innerCall, const Option &outerCall, const StrategyFilterOption &filterOptions) {
  // Unequal wings never pass: settle them before reading the chain.
  if (std::fabs(innerPut.strike - outerPut.strike) != std::fabs(outerCall.strike - innerCall.strike)) return {};
  const CondorSetting s = settingFor(chain, strategy, innerCall.expiration, filterOptions);
  CondorTradeData d = evaluate(s, outerPut, innerPut, innerCall, outerCall);
  // A skipped result has no breakevens to look up, so its percentileOk stays false.
  if (!d.skip) d.percentileOk = condorPercentileOk(s, d);
  return d;
}

// A short position sells the inner options and buys the outer ones, a long one does the opposite.
// newTrade gets the positive size of priceToBuy in both cases.
Trade buildTrade(const CondorSetting &s, const Option &outerPut, const Option &innerPut, const Option &innerCall, const Option &outerCall,
                 const CondorTradeData &d) {
  const Strategy &strategy = *s.strategy;
  const double net = std::fabs(d.priceToBuy);
  const double w = d.width;
  std::vector<TradeLegV2> legs;
  legs.reserve(4);
  if (s.isShort) {
    legs.push_back(Strategy::newLeg(strategy.newLegId(u"_short_put_"), LegAction::SELL, innerPut));
    legs.push_back(Strategy::newLeg(strategy.newLegId(u"_short_call_"), LegAction::SELL, innerCall));
    legs.push_back(Strategy::newLeg(strategy.newLegId(u"_long_put_"), LegAction::BUY, outerPut));
    legs.push_back(Strategy::newLeg(strategy.newLegId(u"_long_call_"), LegAction::BUY, outerCall));
  } else {
    legs.push_back(Strategy::newLeg(strategy.newLegId(u"_long_put_"), LegAction::BUY, innerPut));
    legs.push_back(Strategy::newLeg(strategy.newLegId(u"_long_call_"), LegAction::BUY, innerCall));
    legs.push_back(Strategy::newLeg(strategy.newLegId(u"_short_put_"), LegAction::SELL, outerPut));
    legs.push_back(Strategy::newLeg(strategy.newLegId(u"_short_call_"), LegAction::SELL, outerCall));
  }
  Trade t = strategy.newTrade(TradeType::MULTI_LEG, std::move(legs), net);
  t.isOK = d.allOk;
  t.breakEvenPrices = std::vector<double>{d.breakEvenDown, d.breakEvenUp};
  t.breakEvenPrice = (d.breakEvenDown + d.breakEvenUp) / 2;
  t.expectedMoveUp = d.expectedMoveUp;
  t.expectedMoveDown = d.expectedMoveDown;
  t.marginRequirement = d.marginReq;
  t.marginToPremiumRatio = d.marginToReturn;
  t.premiumToUnderlyingRatio = s.price == 0 ? 0 : net / s.price;
  // Per share: a short condor keeps the credit at best and loses the width
  // less the credit at worst; a long one the reverse.
  if (s.isShort) {
    t.maxProfit = net;
    t.maxLoss = w - net;
    // Wings 5 wide with a net of 2.10 leave a loss of 2.90, a ratio of about 0.72 and a
    // probability of 58. A net at or above the width gives a ratio of 0 instead of a division by
    // zero or a negative value.
    t.profitToDebitRatio = w - net > 0 ? net / (w - net) : 0;
    t.probabilityOfProfit = w > 0 ? 100 - net / w * 100 : 0;
  } else {
    t.maxProfit = w - net;
    t.maxLoss = net;
    t.profitToDebitRatio = net > 0 ? (w - net) / net : 0;
    const Option *nearDown = s.chain->closestOption(u"put", s.expiration, d.breakEvenDown);
    const Option *nearUp = s.chain->closestOption(u"call", s.expiration, d.breakEvenUp);
    const double downDelta = nearDown ? std::fabs(nearDown->delta) : 0;
    const double upDelta = nearUp ? std::fabs(nearUp->delta) : 0;
    const Option *chosen = upDelta < downDelta ? nearUp : nearDown;
    t.probabilityOfProfit = chosen ? 100 - 100 * std::fabs(chosen->delta) : 0;
  }
  const Company &company = s.chain->company;
  const double down = company.movePercentile(s.dte, s.chain->volatility(), d.breakEvenDown);
  const double up = company.movePercentile(s.dte, s.chain->volatility(), d.breakEvenUp);
  // The percentiles are looked up again because CondorTradeData does not carry them, and they stay
  // untruncated, unlike in condorPercentileOk. A long position stores the complement, so 83
  // becomes 17.
  t.targetPriceMovePercentileDown = s.isShort ? down : 100 - down;
  t.targetPriceMovePercentileUp = s.isShort ? up : 100 - up;
  return t;
}

std::vector<Trade> generateTradeIfAny(const Strategy &strategy, const TradeCandidate &candidate, const StrategyFilterOption &f) {
  const OptionChain &chain = candidate.chain;
  const std::int64_t e = candidate.expiration.expiration;
  const ChainSide *putSide = candidate.expiration.side(u"put");
  const ChainSide *callSide = candidate.expiration.side(u"call");
  const CondorSetting s = settingFor(chain, strategy, e, f);
  const double p = s.price;
  const std::optional<double> atmPut = nearestStrike(putSide, p);
  // The filter loops below dereference both sides without a test of their own and rely on this
  // guard.
  if (!atmPut || !s.atmCall) return {};
  const double atmCall = *s.atmCall;
  // minSafetyPercentage is used as a fraction: 0.05 at a price of 200 gives a band of 10, so 190
  // to 210.
  const double band = f.minSafetyPercentage * p;
  const double lower = p - band;
  const double upper = p + band;
  const bool longCondor = !s.isShort && !s.butterfly;

  // A butterfly takes strikes from the whole band and ignores the delta settings. A condor stays
  // at or below the strike nearest the price. With checkByDelta the delta bounds apply, and
  // checkByPrice then decides whether the band's lower edge does too; without checkByDelta the
  // edge applies whatever checkByPrice says.
  const auto isPutCandidate = [&](const Option &o) {
    const double k = o.strike;
    if (s.butterfly) return lower <= k && k <= upper;
    if (!f.checkByDelta) return k <= lower && k <= *atmPut;
    const bool delta = condorDeltaWithin(o.delta, f.minDeltaPut, f.maxDeltaPut);
    return f.checkByPrice ? k <= lower && k <= *atmPut && delta : k <= *atmPut && delta;
  };
  const auto isCallCandidate = [&](const Option &o) {
    const double k = o.strike;
    if (s.butterfly) return lower <= k && k <= upper;
    if (!f.checkByDelta) return k >= upper && k >= atmCall;
    const bool delta = condorDeltaWithin(o.delta, f.minDeltaCall, f.maxDeltaCall);
    return f.checkByPrice ? k >= upper && k >= atmCall && delta : k >= atmCall && delta;
  };
  // One list serves both ends of a wing, so the outer options have to pass these filters as well.
  // The lists keep the order of the chain side, which also sets the generation order.
  std::vector<const Option *> puts, calls;
  for (const Option &o : putSide->options()) {
    if (isPutCandidate(o)) puts.push_back(&o);
  }
  for (const Option &o : callSide->options()) {
    if (isCallCandidate(o)) calls.push_back(&o);
  }
  const std::vector<CondorWing> putWings = condorWingsOf(puts, true, longCondor, p, f.minSpread, f.maxSpread);
  if (putWings.empty()) return {};
  const std::vector<CondorWing> callWings = condorWingsOf(calls, false, longCondor, p, f.minSpread, f.maxSpread);
  const CondorWidthGroups groups(putWings);
  const bool innerPutsAscending = condorStrikesAscending(puts);

  // Every trade here is unrated, so the step's best are its first accepted
  // trades in generation order, then its first others: once five accepted
  // ones are kept nothing later can enter, and once five trades are kept only
  // a combination that can still pass every check is worth evaluating. Those
  // checks that depend on one wing alone are settled per wing.
  TopTrades best(std::min(Strategy::maxTradesPerSearch, candidate.room), strategy.ranksAcceptedFirst());
  // Holds only conditions that allOk contains as well; anything stricter would lose accepted
  // trades. The call width is enough for the margin, because it is paired only with put wings of
  // the same width.
  const auto callMayPass = [&](const CondorWing &cw) {
    return s.isShort ? cw.inner->strike > 1.02 * p && 100 * cw.width <= f.maxMargin : cw.outer->strike < 1.01 * p;
  };
  const auto putMayPass = [&](const CondorWing &pw) { return s.isShort ? pw.inner->strike < 0.98 * p : pw.outer->strike > 0.99 * p; };
  // Whether a trade that is not accepted could still be kept, here and by the search.
  const auto keepsUnaccepted = [&] { return !candidate.acceptedOnly && best.wouldKeep(false, 0); };
  for (const CondorWing &cw : callWings) {
    if (!best.wouldKeep(true, 0)) break;
    const std::optional<IndexRange> group = groups.find(cw.width);
    if (!group) continue;
    const bool callPasses = callMayPass(cw);
    if (!callPasses && !keepsUnaccepted()) continue;
    const std::uint32_t *members = groups.order.data() + group->begin;
    const std::size_t count = group->end - group->begin;
    IndexRange run{0, count};
    // Within a group the put wings then lie by ascending inner strike, so the partners of h can be
    // bisected. evaluate tests balance and strike order again, so an unsorted list gives the same
    // trades with more work.
    if (innerPutsAscending) {
      const auto innerStrike = [&](std::size_t k) { return putWings[members[k]].inner->strike; };
      const double h = cw.inner->strike;
      run = balancedLowerStrikes(count, innerStrike, h, atmCall, p).intersect(strikesUpTo(count, innerStrike, h, s.butterfly));
    }
    for (std::size_t k = run.begin; k < run.end; ++k) {
      const CondorWing &pw = putWings[members[k]];
      if (!(callPasses && putMayPass(pw)) && !keepsUnaccepted()) continue;
      const CondorTradeData d = evaluate(s, *pw.outer, *pw.inner, *cw.inner, *cw.outer);
      // buildTrade, with its percentile and closest-option lookups, is reached only by a trade
      // that will be kept.
      if (d.skip || !best.wouldKeep(d.allOk, 0) || (!d.allOk && candidate.acceptedOnly)) continue;
      best.offer(buildTrade(s, *pw.outer, *pw.inner, *cw.inner, *cw.outer, d));
      // Leaves the put loop only; the same test at the top of the call loop then ends the search.
      if (!best.wouldKeep(true, 0)) break;
    }
  }
  return best.take();
}

std::vector<TradeRow> tradeChecks(const Strategy &strategy, const Trade &trade, const StrategyFilterOption &filterOptions) {
  const Option *shortPut = trade.shortPutOption();
  const Option *longPut = trade.longPutOption();
  const Option *shortCall = trade.shortCallOption();
  const Option *longCall = trade.longCallOption();
  if (!shortPut || !longPut || !shortCall || !longCall) return {};
  const bool isShort = strategy.isShort;
  // The trade names its legs by action, tradeData by position: the outer legs are the bought ones
  // of a short position and the sold ones of a long position. Swapping them would flip the sign of
  // the net price.
  const CondorTradeData d = tradeData(strategy.optionChain(), strategy, isShort ? *longPut : *shortPut, isShort ? *shortPut : *longPut,
                                      isShort ? *shortCall : *longCall, isShort ? *longCall : *shortCall, filterOptions);
  if (d.skip) return {};
  return {
      TradeRow::check(QStringLiteral("Expected move is outside of the breakeven"), d.expectedPriceAboveBreakeven),
      TradeRow::check(QStringLiteral("Margin to Return"), d.marginToReturnOk),
      TradeRow::check(QStringLiteral("Margin is low enough"), d.marginOk),
      TradeRow::check(QStringLiteral("Wings are far enough"), d.wingsSafe),
      TradeRow::check(isShort ? QStringLiteral("Price not expected to reach breakeaven") : QStringLiteral("Price expected to move outside breakevens"),
                      d.percentileOk),
  };
}

// Profit and loss are stored per share and multiplied by 100 here, while the margin is already per
// contract. An unset figure is passed on as 0.
std::vector<TradeRow> tradeStats(const Strategy &strategy, const Trade &trade) {
  const bool isShort = strategy.isShort;
  std::vector<TradeRow> rows =
      wholeExpirationStatRows(trade, isShort, TradeRow::stat(QStringLiteral("💰 Potential Profit"), dollarText(trade.maxProfitValue() * 100, 2)),
                              TradeRow::stat(QStringLiteral("📉 Potential Loss"), dollarText(trade.maxLossValue() * 100, 2)), true);
  if (isShort) {
    const double margin = trade.marginRequirement.value_or(0.0);
    const double marginToReturn = trade.marginToPremiumRatio.value_or(0.0);
    addStatWhenSet(rows, margin, QStringLiteral("🏦 Margin requirement"), dollarText(margin, 0), QStringLiteral("The lower, the better"));
    addStatWhenSet(rows, marginToReturn, QStringLiteral("🏦 Margin to Return ratio"), fixedText(marginToReturn, 0) + QStringLiteral("%"),
                   QStringLiteral("The higher, the better"));
  } else {
    // The profit to debit ratio is a multiple of the debit, not a percentage.
    const double profitToDebit = trade.profitToDebitRatio.value_or(0.0);
    const double premiumToPrice = trade.premiumToUnderlyingRatio.value_or(0.0);
    addStatWhenSet(rows, profitToDebit, QStringLiteral("🌈 Profit to Debit ratio"), fixedText(profitToDebit, 2) + QStringLiteral("x"),
                   QStringLiteral("The higher, the better"));
    addStatWhenSet(rows, premiumToPrice, QStringLiteral("🦋 Option Premium to Underlying Price Ratio"),
                   fixedText(premiumToPrice * 100, 3) + QStringLiteral("%"), QStringLiteral("The lower, the better"));
  }
  return rows;
}

// Follows maxProfit in buildTrade, the net for a short position and the width less the net for a
// long one, so wording and formula have to change together.
QString maxWinText(bool isShort) {
  return isShort ? QStringLiteral("Max win is the premium you have received for setting up the strategy")
                 : QStringLiteral("Your max win equals to the spread of the winning side (calls or puts) minus the debit you have paid for "
                                  "setting up the strategy. So, if the spread if $10, and debit paid is $6, your max win is $10 - $6 = $4 (per "
                                  "share, so $400 in total).");
}

QString youLoseIfText(bool isShort) {
  return isShort ? QStringLiteral("You lose if the underlying price moves away from the short strikes, close to the long strikes. The further "
                                  "it moves, the more you lose.")
                 : QStringLiteral("You lose if the underlying price does not reach your breakeven price.");
}

// The mirror of maxWinText, matching maxLoss in buildTrade.
QString maxLossText(bool isShort) {
  return isShort ? QStringLiteral("Your max loss equals to the spread of the options minus the premium you have received for setting up the "
                                  "strategy. So, if the spread if $10, and premium received is $6, your max loss is $10 - $6 = $4 (per share, so "
                                  "$400 in total).")
                 : QStringLiteral("Max loss is the premium you have paid for setting up the strategy.");
}

}  // namespace tarvolo::condors_and_butterflies
