/*
 * Builds one-leg trades for bought and sold options. singleOptionSteps walks the scanned
 * expirations, drops options outside the strategy's delta range, and passes each remaining one to
 * the long or the short step. The long step returns a trade for whatever option it gets and
 * reports failed filters through isOK, while the short step returns nothing for most failures.
 * Both estimate the chance of profit from the delta of the option nearest the break-even price.
 */
#include "strategy_reference/reference_search.h"

#include "strategies/basic/long_naked_option_strategy.h"
#include "strategies/basic/short_option_strategy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo::reference {

namespace {

// The option of that expiration and side nearest to `strike`, walking every
// option: the earlier one stays only when strictly nearer.
const Option *singleOptionNearest(const OptionChain &chain, const QString &side, std::int64_t expiration, double strike) {
  const Option *best = nullptr;
  for (const Option &o : chain.optionsFor(expiration, side)) {
    // On a tie the later option wins: for a target of 100 with strikes 95 and then 105, the result
    // is 105.
    if (!best || !(std::fabs(best->strike - strike) < std::fabs(o.strike - strike))) best = &o;
  }
  return best;
}

// A strike on the safety bound passes, within a rounding margin of it.
bool singleOptionBeyondBound(double strike, double bound, bool below) {
  // An infinite bound would give an infinite margin, and infinity minus infinity is NaN, which
  // compares false. Such bounds are therefore compared directly.
  if (!std::isfinite(bound)) return below ? strike < bound : strike > bound;
  // The margin scales with the bound but never drops below 1e-9. For a bound of 250 it is 2.5e-7,
  // so a strike of 249.9999999 still passes as on the bound.
  const double margin = 1e-9 * std::max(1.0, std::fabs(bound));
  return below ? strike < bound - margin : strike > bound + margin;
}

// Truncates toward zero, so 95.7 becomes 95. Converting NaN or a value outside the integer's range
// is undefined in C++, hence NaN maps to 0 and huge values are clamped before the cast.
std::int64_t singleOptionPercentileKey(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::vector<Trade> longOptionStep(const Strategy &s, const Option &o, const StrategyFilterOption &f) {
  const Company &company = s.company();
  const bool put = s.sideToCheck == QLatin1String("put");
  const double p = company.underlyingPrice();
  const double k = o.strike;
  const double m = o.mid;
  const double a = std::fabs(o.delta);
  double g = 0;
  double d = 0;
  if (put) {
    const double t = company.isAboveBollingerThreshold(f.maxThresholdMa).value;
    // The move a put could gain from, down to the Bollinger threshold, for 100 shares: price 100
    // and threshold 92 give 800. A price already below the threshold counts as no gain.
    g = (p - t) * 100;
    if (g < 0) g = 0;
    // Distance out of the money as a fraction, measured from the lower of the two for an
    // out-of-the-money option: price 100 gives 0.25 for a put at 80 and for a call at 125.
    d = p / k - 1;
  } else {
    g = (0.95 * company.recentHigh() - p) * 100;
    d = k / p - 1;
  }
  const double bottom = k - m;
  const double top = k + m;
  const bool priceAndDeltaOk = a < f.maxDelta && a > f.minDelta && d > f.minPriceDiff;
  const double w = g * a;
  const bool canEarnMore = w > m;
  const bool marginToReturnOk = w / m > f.minMarginToReturnPercentage;
  // With a price of 200 and a limit of 0.02, the mid must stay below 4.
  const bool maxDebitOk = m * 100 < f.maxNetDebitPercentage * p * 100;
  const std::int64_t n = singleOptionPercentileKey(f.maxPriceMovePercentile);
  const double up = expectedPriceJump(n, true, s.volatilityData());
  const double down = expectedPriceJump(n, false, s.volatilityData());
  const double moveUp = p + p * up;
  const double moveDown = p - p * down;
  // The break-even must lie within the expected move. A put at 95 costing 2 breaks even at 93, so
  // the expected low has to be under 93.
  const bool aboveBreakeven = put ? bottom > moveDown : top < moveUp;
  const bool allOk = priceAndDeltaOk && canEarnMore && marginToReturnOk && maxDebitOk && aboveBreakeven;

  const double b = put ? bottom : top;
  const Option *nearest = singleOptionNearest(s.optionChain(), s.sideToCheck, o.expiration, b);
  // A nearest delta of -0.35 gives 35 percent.
  const double pop = nearest ? std::fabs(nearest->delta) * 100 : 0.0;
  // The move to break-even is passed as a signed percentage: 93 against a price of 100 is -7.
  const double reach = company.probabilityWithinMove(s.volatilityData(), (b - p) / p * 100) * 100;

  Trade t = s.newTrade(TradeType::OPTION, {Strategy::newLeg(s.newLegId(u"_"), LegAction::BUY, o)}, m);
  t.maxLoss = m;
  t.breakEvenPrice = b;
  t.breakEvenPrices = std::vector<double>{b};
  t.probabilityOfProfit = pop;
  t.isOK = allOk;
  t.expectedMoveUp = moveUp;
  t.expectedMoveDown = moveDown;
  t.targetPriceMovePercentileUp = put ? 0.0 : reach;
  t.targetPriceMovePercentileDown = put ? reach : 0.0;
  t.marginRequirement = 0.0;
  t.marginToPremiumRatio = 0.0;
  t.profitToDebitRatio = 0.0;
  t.premiumToUnderlyingRatio = p == 0 ? 0.0 : m / p;
  return {t};
}

std::vector<Trade> shortOptionStep(const Strategy &s, const Option &o, const StrategyFilterOption &f) {
  const Company &company = s.company();
  const bool put = s.sideToCheck == QLatin1String("put");
  const double p = company.underlyingPrice();
  const double k = o.strike;
  const double m = o.mid;
  if (put) {
    if (k > p) return {};
    // Rejects strikes too close to the price. At 100 with a safety of 0.05, a put at 95 passes and
    // one at 96 does not; for calls the limit is 105 from the other side.
    if (singleOptionBeyondBound(k, p * (1 - f.minSafetyPercentage), false)) return {};
  } else {
    if (k < p) return {};
    if (singleOptionBeyondBound(k, p * (1 + f.minSafetyPercentage), true)) return {};
  }
  // Here minDelta acts as the largest absolute delta accepted.
  if (std::fabs(o.delta) > f.minDelta) return {};

  const double u = o.underlyingPrice;
  const double outOfTheMoney = o.side == QLatin1String("call") ? k - u : u - k;
  // For an underlying at 100 and a put at 95 with mid 2, the option is 5 out of the money. The
  // larger of 20 - 5 and 9.5 is 15, so the margin is (2 + 15) * 100 = 1700, and a premium of 200
  // returns about 11.8 percent.
  const double margin = (m + std::max(0.2 * u - outOfTheMoney, 0.1 * k)) * 100;
  const double premium = m * 100;
  const double marginToReturn = premium / margin * 100;
  const bool marginOk = margin < f.maxMargin;
  const bool returnOk = marginToReturn > f.minMarginToReturnPercentage;
  const bool premiumOk = premium > f.minNetCredit;
  // Too much margin does not drop the trade. It is still returned, with isOK false.
  if (!returnOk || !premiumOk) return {};

  const std::int64_t n = singleOptionPercentileKey(f.maxPriceMovePercentile);
  const double up = expectedPriceJump(n, true, s.volatilityData());
  const double down = expectedPriceJump(n, false, s.volatilityData());
  const double b = put ? k - m : k + m;
  const Option *nearest = singleOptionNearest(s.optionChain(), s.sideToCheck, o.expiration, b);
  // The seller profits when the option at break-even expires worthless, so the delta is taken from
  // 100.
  const double pop = nearest ? 100 - std::fabs(nearest->delta) * 100 : 0.0;

  const QString legId = QStringLiteral("short_") + (put ? QStringLiteral("put") : QStringLiteral("call")) + QLatin1Char('_') +
                        shortestNumberText(k) + QLatin1Char('_') + QString::number(o.expiration);
  Trade t = s.newTrade(TradeType::OPTION, {Strategy::newLeg(legId, LegAction::SELL, o)}, m);
  t.maxProfit = m;  // per share
  t.breakEvenPrice = b;
  t.breakEvenPrices = std::vector<double>{b};
  t.probabilityOfProfit = pop;
  t.isOK = marginOk && returnOk && premiumOk;
  t.expectedMoveUp = p * up + p;
  t.expectedMoveDown = p - down * p;
  t.marginRequirement = margin;
  t.marginToPremiumRatio = marginToReturn;
  t.profitToDebitRatio = 0.0;
  t.premiumToUnderlyingRatio = p == 0 ? 0.0 : m / p;
  return {Strategy::rated(t)};
}

}  // namespace

std::vector<std::vector<Trade>> singleOptionSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now) {
  const bool isLong = dynamic_cast<const LongNakedOptionStrategy *>(&strategy) != nullptr;
  std::vector<std::vector<Trade>> steps;
  for (const ChainExpiration *entry : scannedExpirations(strategy, now)) {
    // The side can be dereferenced because scannedExpirations keeps just the expirations that have
    // it.
    for (const Option &o : entry->side(strategy.sideToCheck)->options()) {
      const double a = std::fabs(o.delta);
      if (a > strategy.maxDelta || a < Strategy::minDelta) continue;
      // A rejected option still adds its empty step, which contributes nothing to the selection.
      steps.push_back(isLong ? longOptionStep(strategy, o, filter) : shortOptionStep(strategy, o, filter));
    }
  }
  return steps;
}

}  // namespace tarvolo::reference
