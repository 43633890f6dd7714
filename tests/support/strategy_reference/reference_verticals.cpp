/*
 * Builds two-leg vertical spreads for credit and debit strategies. verticalSteps scans expirations
 * and options once for both kinds and calls the given step with each option as the anchor: the
 * sold leg in creditStep, the bought leg in debitStep. verticalOtherLegs then finds the partners
 * further out of the money, and each usable partner becomes a rated trade. The credit step drops
 * spreads with too little return or credit, while the debit step keeps those that fail its filters
 * and marks them through isOK.
 */
#include "strategy_reference/reference_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo::reference {

namespace {

// A strike on the safety bound passes, within a rounding margin of it.
bool verticalBeyondBound(double strike, double bound, bool below) {
  // With an infinite bound the margin would be infinite as well and the subtraction NaN, so the
  // plain comparison is used.
  if (!std::isfinite(bound)) return below ? strike < bound : strike > bound;
  const double margin = 1e-9 * std::max(1.0, std::fabs(bound));
  return below ? strike < bound - margin : strike > bound + margin;
}

// Gives the whole-number key for expectedPriceJump. The limits sit just inside the 64-bit range,
// so the cast below them is well defined; a fraction is cut off, 90.9 becoming 90.
std::int64_t verticalPercentileKey(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Every option of the anchor's expiration and side (strike by strike, each
// list in order) at a distance within [minSpread, maxSpread], further out of
// the money than the anchor.
std::vector<const Option *> verticalOtherLegs(const Strategy &s, const Option &anchor, const StrategyFilterOption &f) {
  const bool call = s.sideToCheck != QLatin1String("put");
  std::vector<const Option *> out;
  for (const Option &k : s.optionChain().optionsFor(anchor.expiration, anchor.side)) {
    const double distance = std::fabs(anchor.strike - k.strike);
    // Written as a negation so that a NaN distance is skipped too.
    if (!(distance >= f.minSpread && distance <= f.maxSpread)) continue;
    // The strict comparison leaves out the anchor's own strike, so spreads have a width above zero
    // even when minSpread is 0.
    if (call ? k.strike > anchor.strike : k.strike < anchor.strike) out.push_back(&k);
  }
  return out;
}

std::vector<Trade> creditStep(const Strategy &s, const Option &o, const StrategyFilterOption &f) {
  const Company &company = s.company();
  const bool put = s.sideToCheck == QLatin1String("put");
  const double price = company.underlyingPrice();
  const double strike = o.strike;
  if (!put) {
    // The sold call must be at or above the price and reach the safety bound: at 100 with 0.05,
    // strike 105 passes and 104 fails. Puts mirror this, with 95 as the highest strike.
    if (strike < price || verticalBeyondBound(strike, price * (1 + f.minSafetyPercentage), true)) return {};
  } else {
    if (strike > price || verticalBeyondBound(strike, price * (1 - f.minSafetyPercentage), false)) return {};
  }
  if (std::fabs(o.delta) > (put ? f.maxDeltaPut : f.maxDeltaCall)) return {};
  const std::int64_t dte = s.optionChain().daysToExpiration(o.expiration);
  const std::int64_t n = verticalPercentileKey(f.maxPriceMovePercentile);
  const double up = expectedPriceJump(n, true, s.volatilityData());
  const double down = expectedPriceJump(n, false, s.volatilityData());

  std::vector<Trade> trades;
  for (const Option *l : verticalOtherLegs(s, o, f)) {
    // Selling must bring in money, or at least cost nothing, at both ends of the quotes. With the
    // sold leg at 2.00/2.20 and the bought one at 1.00/1.10, the differences are -1.20 and -0.90,
    // and their mean is a credit of 1.05.
    if (l->bid - o.ask > 0 || l->ask - o.bid > 0) continue;
    const double premium = ((l->bid - o.ask) + (l->ask - o.bid)) * 0.5;
    const double netCredit = std::fabs(premium) * 100;
    const bool netCreditOk = netCredit > f.minNetCredit;
    const double width = std::max(strike, l->strike) - std::min(strike, l->strike);
    const double margin = width * 100;
    const bool marginOk = margin <= f.maxMargin;
    // Width is above zero here, so the division is defined. A credit of 105 on a width of 5
    // returns 105 / 500, or 21 percent.
    const double marginToReturn = netCredit / margin * 100;
    const bool returnOk = marginToReturn > f.minMarginToReturnPercentage;
    // The margin limit is not tested here, so a spread over it is returned with isOK false.
    if (!returnOk || !netCreditOk) continue;

    const double credit = std::fabs(premium);
    Trade t = s.newTrade(TradeType::MULTI_LEG,
                         {Strategy::newLeg(s.newLegId(u"_short_"), LegAction::SELL, o), Strategy::newLeg(s.newLegId(u"_long_"), LegAction::BUY, *l)},
                         credit);
    t.maxProfit = credit;
    // Width 5 and credit 1.05 leave a maximum loss of 3.95 per share. A call sold at 105 then
    // breaks even at 106.05.
    t.maxLoss = width - credit;
    const double breakEven = put ? strike - credit : strike + credit;
    t.breakEvenPrice = breakEven;
    t.breakEvenPrices = std::vector<double>{breakEven};
    // Estimated from the credit's share of the width: 1.05 of 5 gives 79 percent.
    t.probabilityOfProfit = 100 - credit / width * 100;
    t.isOK = netCreditOk && marginOk && returnOk;
    t.expectedMoveUp = price * (1 + up);
    t.expectedMoveDown = price * (1 - down);
    // Just the direction that hurts the spread gets a percentile, taken at the break-even price;
    // the other stays 0.
    t.targetPriceMovePercentileUp = put ? 0.0 : company.movePercentile(dte, s.volatilityData(), strike + credit);
    t.targetPriceMovePercentileDown = put ? company.movePercentile(dte, s.volatilityData(), strike - credit) : 0.0;
    t.marginRequirement = margin;
    t.marginToPremiumRatio = marginToReturn;
    t.profitToDebitRatio = credit / (width - credit);
    t.premiumToUnderlyingRatio = price == 0 ? 0.0 : credit / price;
    trades.push_back(Strategy::rated(t));
  }
  return trades;
}

std::vector<Trade> debitStep(const Strategy &s, const Option &l, const StrategyFilterOption &f) {
  const Company &company = s.company();
  const bool put = s.sideToCheck == QLatin1String("put");
  const double price = company.underlyingPrice();
  // The bought leg must be at or out of the money.
  if (put ? l.strike > price : l.strike < price) return {};
  const std::int64_t dte = s.optionChain().daysToExpiration(l.expiration);
  const std::int64_t n = verticalPercentileKey(f.maxPriceMovePercentile);
  const double up = expectedPriceJump(n, true, s.volatilityData());
  const double down = expectedPriceJump(n, false, s.volatilityData());

  std::vector<Trade> trades;
  for (const Option *k : verticalOtherLegs(s, l, f)) {
    // The spread must cost money at both ends of the quotes, which keeps the premium above zero
    // and the later divisions by it defined. Quotes of 3.00/3.20 against 1.80/2.00 give 1.00 and
    // 1.40, so a premium of 1.20.
    if (l.bid - k->ask <= 0 || l.ask - k->bid <= 0) continue;
    const double premium = ((l.bid - k->ask) + (l.ask - k->bid)) / 2;
    const double d = std::fabs(premium) * 100;
    const bool premiumOk = d < f.maxNetDebit;  // dollars per trade against the debit of one contract
    const double larger = std::max(l.strike, k->strike);
    const double smaller = std::min(l.strike, k->strike);
    const double width = larger - smaller;
    const bool maxDebitOk = width * 100 < f.maxMargin;
    double profit = width * 100 - d;
    if (!put) {
      // Caps the profit used by the return filter at 80 percent of a 2 percent move. From 100 the
      // target is 101.6, so a 100/105 call spread costing 120 counts (101.6 - 100) * 100 - 120 =
      // 40. If both strikes lie below the target, the full width counts.
      const double target = price + (price * 1.02 - price) * 0.8;
      if (larger >= target) profit = (target - smaller) * 100 - d;
    } else {
      // The mirrored target for puts: from a price of 100 it is 98.4.
      const double target = price - (price - price * 0.98) * 0.8;
      if (smaller <= target) profit = (larger - target) * 100 - d;
    }
    const bool returnOk = profit / d > f.minMarginToReturnPercentage;
    const double moveDown = price - down * price;
    const double moveUp = price + up * price;
    const double breakEvenUp = l.strike + premium;
    const double breakEvenDown = l.strike - premium;
    // The expected move must pass the break-even. A call bought at 100 for 1.20 needs an expected
    // high above 101.2.
    const bool reaches = put ? moveDown < breakEvenDown : moveUp > breakEvenUp;

    const double debit = std::fabs(premium);
    const double spread = std::fabs(l.strike - k->strike);
    const double breakEven = put ? breakEvenDown : breakEvenUp;
    Trade t = s.newTrade(TradeType::MULTI_LEG,
                         {Strategy::newLeg(s.newLegId(u"_long_"), LegAction::BUY, l), Strategy::newLeg(s.newLegId(u"_short_"), LegAction::SELL, *k)},
                         premium);
    // Uses the full spread, not the capped profit of the return filter: width 5 and debit 1.20
    // give 3.80.
    t.maxProfit = spread - debit;
    t.maxLoss = debit;
    t.breakEvenPrice = breakEven;
    t.breakEvenPrices = std::vector<double>{breakEven};
    const Option *nearest = s.optionChain().closestOption(s.sideToCheck, l.expiration, breakEven);
    t.probabilityOfProfit = nearest ? std::fabs(nearest->delta) * 100 : 0.0;
    // Failing any of these tests marks the trade but does not remove it, so it can still be
    // ranked.
    t.isOK = premiumOk && maxDebitOk && returnOk && reaches;
    t.expectedMoveUp = moveUp;
    t.expectedMoveDown = moveDown;
    t.targetPriceMovePercentileUp = put ? 0.0 : company.movePercentile(dte, s.volatilityData(), breakEvenUp);
    t.targetPriceMovePercentileDown = put ? company.movePercentile(dte, s.volatilityData(), breakEvenDown) : 0.0;
    t.marginRequirement = 0.0;
    t.marginToPremiumRatio = 0.0;
    t.profitToDebitRatio = (spread - debit) / debit;
    t.premiumToUnderlyingRatio = price == 0 ? 0.0 : debit / price;
    trades.push_back(Strategy::rated(t));
  }
  return trades;
}

// Shared by both kinds of vertical. Each anchor option gets a step of its own, even an empty one,
// and bestOfSteps looks for duplicates across these steps, not within one.
template <class Step>
std::vector<std::vector<Trade>> verticalSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now, Step step) {
  std::vector<std::vector<Trade>> steps;
  for (const ChainExpiration *entry : scannedExpirations(strategy, now)) {
    // The side is present here because scannedExpirations filters on it.
    for (const Option &o : entry->side(strategy.sideToCheck)->options()) {
      const double a = std::fabs(o.delta);
      // Both delta limits are inclusive and compared by magnitude, so puts and calls share them.
      if (a > strategy.maxDelta || a < Strategy::minDelta) continue;
      steps.push_back(step(strategy, o, filter));
    }
  }
  return steps;
}

}  // namespace

std::vector<std::vector<Trade>> creditVerticalSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now) {
  return verticalSteps(strategy, filter, now, creditStep);
}

std::vector<std::vector<Trade>> debitVerticalSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now) {
  return verticalSteps(strategy, filter, now, debitStep);
}

}  // namespace tarvolo::reference
