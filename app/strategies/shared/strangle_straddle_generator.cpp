/*
 * Pairs a put and a call of one expiration into a two-leg trade, sold as a short position or
 * bought as a long one, and describes such trades afterwards. generateTradeIfAny filters both
 * sides, walks the calls and, for each, the puts that may balance it, and sends the pairs through
 * evaluate before buildTrade makes a trade. tradeChecks runs the legs of an existing trade through
 * the same evaluate, whereas tradeStats reads only what is stored on the trade. The setting from
 * settingFor has to come first and supplies the price, the filter and the expected move.
 */
#include "strategies/shared/strangle_straddle_generator.h"

#include "services/trading/options/option_service.h"

#include "strategies/shared/strike_windows.h"
#include "utils/logging/logger.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tarvolo::strangles_and_straddles {

namespace {

bool strangleDeltaWithin(double delta, double low, double high) {
  const double a = std::fabs(delta);
  return low <= a && a <= high;
}

// The options of a filtered list whose id comes first in it: a pair is
// evaluated once per pair of ids, and a pair with a repeated put or call id
// repeats a pair already seen (the calls are the outer loop, the puts the
// inner one).
std::vector<const Option *> strangleFirstOfEachId(std::vector<const Option *> options) {
  QSet<QString> seen;
  seen.reserve(static_cast<qsizetype>(options.size()));
  // The remaining options keep their order, so an ascending list stays ascending for the bisection
  // in generateTradeIfAny.
  std::erase_if(options, [&](const Option *o) {
    if (seen.contains(o->optionId)) return true;
    seen.insert(o->optionId);
    return false;
  });
  return options;
}

// Stops at the first bought leg of the wanted side, or runs on to the last one when last is set;
// the two differ only for a trade with several bought calls or puts. Null when there is none.
const TradeLegV2 *strangleBoughtLeg(const Trade &trade, bool call, bool last) {
  const TradeLegV2 *found = nullptr;
  for (const TradeLegV2 &leg : trade.legs) {
    if (leg.action != LegAction::BUY || (call ? !leg.isCall() : !leg.isPut())) continue;
    found = &leg;
    if (!last) break;
  }
  return found;
}

}  // namespace

// A strategy without an id is treated as a strangle.
bool isStraddle(const Strategy &strategy) {
  return strategy.id && (*strategy.id == u"SHORT_STRADDLE" || *strategy.id == u"LONG_STRADDLE");
}

StrangleSetting settingFor(const OptionChain &chain, const Strategy &strategy, std::int64_t expiration, const StrategyFilterOption &filterOptions) {
  StrangleSetting s{expirationSetting(chain, strategy, expiration, filterOptions)};
  s.straddle = isStraddle(strategy);
  return s;
}

// Each guard returns d untouched. Once skip is cleared, the long and the short branch fill their
// own flags and work out allOk from different conditions.
StrangleTradeData evaluate(const StrangleSetting &s, const Option &put, const Option &call) {
  StrangleTradeData d;
  if (!s.atmCall) return d;
  if (!OptionChain::isBalancedAroundPrice(put, call, *s.atmCall, s.price)) return d;
  // Equal strikes pass for a strangle too; for a straddle the next test makes them a requirement.
  if (!(call.strike >= put.strike)) return d;
  if (s.straddle && !(call.strike == put.strike)) return d;
  const StrategyFilterOption &f = *s.filter;
  const double bids = put.bid + call.bid;
  const double asks = put.ask + call.ask;
  // Too little delta refuses a long pair outright, so callDeltaOk and putDeltaOk hold for each
  // long pair that gets further. The upper delta bounds are tested only in the candidate filter.
  if (!s.isShort && (std::fabs(put.delta) < f.minDeltaPut || std::fabs(call.delta) < f.minDeltaCall)) return d;
  if (s.isShort && (bids <= 0 || asks <= 0)) return d;
  // The sign tells the direction: negative for a credit, positive for a debit. A put at 2.00/2.20
  // and a call at 1.80/2.00 add up to bids of 3.80 and asks of 4.20, so the price is -4.00 or 4.00
  // and the premium 400 per contract.
  const double priceToBuy = s.isShort ? -(asks + bids) * 0.5 : (asks + bids) * 0.5;
  if (s.isShort ? !(priceToBuy <= 0) : !(priceToBuy > 0)) return d;
  const double premium = std::fabs(priceToBuy);
  const double contractPremium = premium * 100;
  const double price = s.price;

  d.skip = false;
  d.priceToBuy = priceToBuy;
  d.breakEvenDown = put.strike - premium;
  d.breakEvenUp = call.strike + premium;
  d.expectedMoveDown = s.expectedMoveDown;
  d.expectedMoveUp = s.expectedMoveUp;
  const double upMove = std::fabs((call.strike + premium) / price - 1);
  // The downward move is measured from the lower of the two values, the upward one from the price.
  // Strikes 95 and 105 with a premium of 4 break even at 91 and 109; at a price of 100 that is
  // about 0.099 down against 0.09 up, so the downward move is the one taken.
  const double downMove = std::fabs(std::max(price, d.breakEvenDown) / std::min(price, d.breakEvenDown) - 1);
  if (!s.isShort) {
    // How rare the required move is: its percentile in the price history, the
    // move taken in the direction that needs more of it.
    const double required = std::max(upMove, downMove) * f.safePriceMoveMargin;
    // With a safePriceMoveMargin of 1 the moves above lead to a target of about 90.1. A tie goes
    // upward.
    const double target = upMove >= downMove ? price * (1 + required) : price * (1 - required);
    // Truncated before a strict comparison: 79.8 becomes 79 and passes a limit of 80, while 80.4
    // becomes 80 and fails.
    const double percentile = std::trunc(s.chain->company.movePercentile(s.dte, s.chain->volatility(), target));
    d.percentileOk = percentile < f.maxPriceMovePercentile;
    const double width = call.strike - put.strike;
    // minSpreadToPriceRatio acts as an upper limit, and on the squared ratio: strikes 10 apart at
    // a price of 100 give 0.01. A straddle has no width to test.
    d.spreadOk = s.straddle || width * width / (price * price) < f.minSpreadToPriceRatio;
    // The limit grows with the price and takes a fraction: 0.05 at a price of 100 allows 500 per
    // contract, so a premium of 400 passes.
    d.debitOk = contractPremium <= f.maxNetDebitPercentage * price * 100;
    d.callDeltaOk = std::fabs(call.delta) >= f.minDeltaCall;
    d.putDeltaOk = std::fabs(put.delta) >= f.minDeltaPut;
    d.expectedPriceAboveBreakeven = d.expectedMoveDown < d.breakEvenDown && d.expectedMoveUp > d.breakEvenUp;
    d.allOk = d.spreadOk && d.debitOk && d.callDeltaOk && d.putDeltaOk && d.percentileOk && d.expectedPriceAboveBreakeven;
    // The margin conditions concern short pairs. They are set to pass here and take no part in the
    // allOk of a long pair.
    d.marginRequirementOk = true;
    d.marginToReturnOk = true;
    return d;
  }
  d.creditOk = contractPremium > f.minNetCredit;
  // The averages come to 0.99 and 1.01 times the price, so at 100 the put has to lie below 99 and
  // the call above 101. One strike cannot meet both, hence the exception for a straddle.
  d.strikesOk = s.straddle || (put.strike < (0.98 * price + price) * 0.5 && call.strike > (1.02 * price + price) * 0.5);
  const double marginPut = OptionService::instance().marginRequirement(put);
  const double marginCall = OptionService::instance().marginRequirement(call);
  // The side with the larger requirement counts in full and the other adds only its mid price per
  // contract: 2000 for the put, 1800 for the call and a call mid of 1.90 make 2190. On a tie the
  // call side counts in full.
  d.marginReq = marginPut > marginCall ? marginPut + call.mid * 100 : marginCall + put.mid * 100;
  d.marginRequirementOk = d.marginReq <= f.maxMarginMultiplier * price;
  // A premium of 400 on a margin of 2190 is about 18.3 percent.
  d.marginToReturn = d.marginReq > 0 ? contractPremium / d.marginReq * 100 : 0;
  d.marginToReturnOk = d.marginToReturn >= f.minMarginToReturnPercentage;
  d.expectedPriceAboveBreakeven = d.breakEvenDown < d.expectedMoveDown && d.breakEvenUp > d.expectedMoveUp;
  d.allOk = d.creditOk && d.strikesOk && d.marginRequirementOk && d.marginToReturnOk && d.expectedPriceAboveBreakeven;
  d.currentPriceOk = true;
  d.spreadOk = true;
  return d;
}

// The expiration is read from the put alone, so the call has to share it. A new setting is made on
// each call; a loop over pairs should make one and use evaluate, as generateTradeIfAny does.
StrangleTradeData tradeData(const OptionChain &chain, const Strategy &strategy, const Option &put, const Option &call,
                            const StrategyFilterOption &filterOptions) {
  return evaluate(settingFor(chain, strategy, put.expiration, filterOptions), put, call);
}

Trade buildTrade(const StrangleSetting &s, const Option &put, const Option &call, const StrangleTradeData &d) {
  const Strategy &strategy = *s.strategy;
  const double premium = std::fabs(d.priceToBuy);
  std::vector<TradeLegV2> legs;
  legs.reserve(2);
  const LegAction action = s.isShort ? LegAction::SELL : LegAction::BUY;
  legs.push_back(Strategy::newLeg(strategy.newLegId(s.isShort ? u"_short_put_" : u"_long_put_"), action, put));
  legs.push_back(Strategy::newLeg(strategy.newLegId(s.isShort ? u"_short_call_" : u"_long_call_"), action, call));
  Trade t = strategy.newTrade(TradeType::MULTI_LEG, std::move(legs), premium);
  // The premium cancels out, so the middle of the strikes is also the middle of the breakevens: 95
  // and 105 give 100, as do 91 and 109.
  t.breakEvenPrice = (put.strike + call.strike) / 2;
  t.breakEvenPrices = std::vector<double>{put.strike - premium, call.strike + premium};
  t.isOK = d.allOk;
  t.expectedMoveUp = d.expectedMoveUp;
  t.expectedMoveDown = d.expectedMoveDown;
  t.profitToDebitRatio = 0;
  t.premiumToUnderlyingRatio = s.price == 0 ? 0 : premium / s.price;

  const Option *putNear = s.chain->closestOption(u"put", s.expiration, d.breakEvenDown);
  const Option *callNear = s.chain->closestOption(u"call", s.expiration, d.breakEvenUp);
  // A side without a closest option counts as delta 0. The other side then decides the probability
  // of a short pair, while that of a long pair drops to 0.
  const double putDelta = putNear ? std::fabs(putNear->delta) : 0;
  const double callDelta = callNear ? std::fabs(callNear->delta) : 0;
  const Company &company = s.chain->company;
  const double up = company.movePercentile(s.dte, s.chain->volatility(), d.breakEvenUp);
  const double down = company.movePercentile(s.dte, s.chain->volatility(), d.breakEvenDown);
  // Per share: a short pair keeps the credit at best (its loss is unlimited),
  // a long pair loses the debit at worst (its profit is unlimited).
  if (s.isShort) {
    // Deltas of 0.20 and 0.16 give 80 for a short pair and 16 for a long one. Without the test for
    // a found option, a short pair with neither would come out at 100.
    t.probabilityOfProfit = putNear || callNear ? 100 - 100 * std::max(putDelta, callDelta) : 0;
    t.targetPriceMovePercentileUp = up;
    t.targetPriceMovePercentileDown = down;
    t.marginRequirement = d.marginReq;
    t.marginToPremiumRatio = d.marginToReturn;
    t.maxProfit = premium;
  } else {
    t.probabilityOfProfit = 100 * std::min(putDelta, callDelta);
    t.targetPriceMovePercentileUp = 100 - up;
    t.targetPriceMovePercentileDown = 100 - down;
    t.marginRequirement = 0;
    t.marginToPremiumRatio = 0;
    t.maxLoss = premium;
  }
  return t;
}

std::vector<Trade> generateTradeIfAny(const Strategy &strategy, const TradeCandidate &candidate, const StrategyFilterOption &f) {
  const OptionChain &chain = candidate.chain;
  const ChainSide *putSide = candidate.expiration.side(u"put");
  const ChainSide *callSide = candidate.expiration.side(u"call");
  const StrangleSetting s = settingFor(chain, strategy, candidate.expiration.expiration, f);
  const double price = s.price;
  const std::optional<double> nearestPut = nearestStrike(putSide, price);
  // Both sides are dereferenced below without a further test, which relies on this guard.
  if (!nearestPut || !s.atmCall) return {};
  const double band = price * f.minSafetyPercentage;
  // A straddle takes puts up to the price plus the band and calls from the
  // price less the band; only equal strikes pair up.
  const double lowBand = s.straddle ? price + band : price - band;
  const double highBand = s.straddle ? price - band : price + band;
  // When only the delta is checked, a strangle is bounded by the strikes nearest the price and not
  // by the band. A straddle gets its band edges here instead, so the band holds for it in each
  // mode.
  const double putAtm = s.straddle ? lowBand : *nearestPut;
  const double callAtm = s.straddle ? highBand : *s.atmCall;

  // checkByPrice matters only together with checkByDelta; without the latter the band and the
  // at-the-money limit decide alone.
  const auto isPut = [&](const Option &o) {
    const double k = o.strike;
    if (!f.checkByDelta) return k <= lowBand && k <= putAtm;
    const bool delta = strangleDeltaWithin(o.delta, f.minDeltaPut, f.maxDeltaPut);
    return f.checkByPrice ? k <= lowBand && k <= putAtm && delta : k <= putAtm && delta;
  };
  const auto isCall = [&](const Option &o) {
    const double k = o.strike;
    if (!f.checkByDelta) return k >= highBand && k >= callAtm;
    const bool delta = strangleDeltaWithin(o.delta, f.minDeltaCall, f.maxDeltaCall);
    return f.checkByPrice ? k >= highBand && k >= callAtm && delta : k >= callAtm && delta;
  };
  std::vector<const Option *> puts, calls;
  for (const Option &o : putSide->options()) {
    if (isPut(o)) puts.push_back(&o);
  }
  for (const Option &o : callSide->options()) {
    if (isCall(o)) calls.push_back(&o);
  }
  // Logged only when both lists are empty. With one of them empty the loops below find no pair and
  // the result is empty without a message.
  if (s.straddle && puts.empty() && calls.empty()) {
    const QString prefix = QStringLiteral("⚠️") + chain.company.ticker + QLatin1Char(' ') + strategy.id.value_or(QString());
    Logger &log = logger();
    log.warning(prefix + QStringLiteral(": NO OPTIONS FOUND for straddle!"));
    log.warning(prefix + QStringLiteral(": This is likely due to inverted minStrike/maxStrike logic"));
    return {};
  }
  // Has to come before the loops, so that a repeated id cannot fill several of the few places with
  // the same pair.
  puts = strangleFirstOfEachId(std::move(puts));
  calls = strangleFirstOfEachId(std::move(calls));
  const bool putsAscending =
      std::is_sorted(puts.begin(), puts.end(), [](const Option *a, const Option *b) { return a->strike < b->strike; });
  const auto putStrike = [&](std::size_t i) { return puts[i]->strike; };

  // Every trade here is unrated: the step's best are its first accepted trades
  // in generation order, then its first others.
  TopTrades best(std::min(Strategy::maxTradesPerSearch, candidate.room), strategy.ranksAcceptedFirst());
  for (const Option *call : calls) {
    if (!best.wouldKeep(true, 0)) break;
    IndexRange run{0, puts.size()};
    // Bisecting needs ascending puts. evaluate repeats the balance and strike tests, so the
    // fallback over all puts finds the same trades, only more slowly.
    if (putsAscending) {
      run = balancedLowerStrikes(puts.size(), putStrike, call->strike, *s.atmCall, price)
                .intersect(strikesUpTo(puts.size(), putStrike, call->strike, s.straddle));
    }
    for (std::size_t i = run.begin; i < run.end; ++i) {
      const StrangleTradeData d = evaluate(s, *puts[i], *call);
      // An unaccepted pair is built only while there is room for it and the search still takes
      // such trades.
      if (d.skip || !best.wouldKeep(d.allOk, 0) || (!d.allOk && candidate.acceptedOnly)) continue;
      best.offer(buildTrade(s, *puts[i], *call, d));
      if (!best.wouldKeep(true, 0)) break;
    }
  }
  return best.take();
}

std::vector<TradeRow> tradeChecks(const Strategy &strategy, const Trade &trade, const StrategyFilterOption &filterOptions) {
  const bool isShort = strategy.isShort;
  const Option *put = isShort ? trade.shortPutOption() : trade.longPutOption();
  const Option *call = isShort ? trade.shortCallOption() : trade.longCallOption();
  if (!put || !call) return {};
  const StrangleTradeData d = tradeData(strategy.optionChain(), strategy, *put, *call, filterOptions);
  if (d.skip) return {};
  if (isShort) {
    std::vector<TradeRow> rows{TradeRow::check(QStringLiteral("Credit is high enough"), d.creditOk)};
    // strikesOk is set to true for each straddle, so a row for it would tell nothing.
    if (!isStraddle(strategy)) rows.push_back(TradeRow::check(QStringLiteral("Strikes are safe"), d.strikesOk));
    rows.push_back(TradeRow::check(QStringLiteral("Underlying price is stable"), d.currentPriceOk));
    rows.push_back(TradeRow::check(QStringLiteral("Margin requirement is low enough"), d.marginRequirementOk));
    rows.push_back(TradeRow::check(QStringLiteral("Margin to Return ratio is high enough"), d.marginToReturnOk));
    return rows;
  }
  return {
      TradeRow::check(QStringLiteral("Expected move is outside of the breakeven"), d.expectedPriceAboveBreakeven),
      TradeRow::check(QStringLiteral("Debit is low enough"), d.debitOk),
      TradeRow::check(QStringLiteral("Call delta is safe"), d.callDeltaOk),
      TradeRow::check(QStringLiteral("Put delta is safe"), d.putDeltaOk),
      TradeRow::check(QStringLiteral("Price expected to move outside breakevens"), d.percentileOk),
  };
}

std::vector<TradeRow> tradeStats(const Strategy &strategy, const Trade &trade, bool lastLongLegs) {
  const bool isShort = strategy.isShort;
  const double premium = trade.entryPrice;
  const double up = trade.expectedMoveUp.value_or(0.0);
  const double down = trade.expectedMoveDown.value_or(0.0);
  const auto money = [](double v) { return dollarText(v, 2); };

  TradeRow profit = TradeRow::stat(QStringLiteral("💰 Potential Profit"), money(trade.maxProfitValue() * 100));
  TradeRow loss = TradeRow::stat(QStringLiteral("📉 Potential Loss"), money(trade.maxLossValue() * 100));
  if (isShort) {
    // Estimates the loss at the edges of the expected move. Strikes 95 and 105, a premium of 4 and
    // a range of 88 to 115 give 6 per share upward and 3 downward, shown as 300 to 600 per
    // contract. An edge short of its breakeven comes out negative and is raised to 0.
    const double lossUp = up - trade.shortCallStrike() - premium;
    const double lossDown = trade.shortPutStrike() - down - premium;
    const double lossLow = std::max(std::min(lossUp, lossDown), 0.0);
    const double lossHigh = std::max(std::max(lossUp, lossDown), 0.0);
    loss.value = QStringLiteral("$∞");
    loss.subtitle = lossLow > 0 || lossHigh > 0 ? QStringLiteral("Technically unlimited, but expect around ") + money(lossLow * 100) +
                                                      QStringLiteral(" - ") + money(lossHigh * 100)
                                                : QStringLiteral("Technically unlimited.");
  } else {
    const TradeLegV2 *longCall = strangleBoughtLeg(trade, true, lastLongLegs);
    const TradeLegV2 *longPut = strangleBoughtLeg(trade, false, lastLongLegs);
    const double callStrike = longCall ? longCall->strike.value_or(0.0) : 0.0;
    const double putStrike = longPut ? longPut->strike.value_or(0.0) : 0.0;
    // Already per contract, unlike the loss figures of the short branch, so the subtitle must not
    // multiply by 100 again.
    const double gainUp = (up - callStrike - premium) * 100;
    const double gainDown = (putStrike - down - premium) * 100;
    const double gainLow = std::max(std::min(gainUp, gainDown), 0.0);
    const double gainHigh = std::max(std::max(gainUp, gainDown), 0.0);
    profit.value = QStringLiteral("$∞");
    profit.subtitle = gainHigh > 0 || gainLow > 0
                          ? QStringLiteral("Technically unlimited, but expect around ") + money(gainLow) + QStringLiteral(" to ") + money(gainHigh)
                          : QStringLiteral("Technically unlimited, but in current market conditions - not the best trade. Low chances of "
                                           "reaching breakeven.");
  }
  // The rows for profit and loss are moved from here, so their value and subtitle have to be final
  // before this call.
  std::vector<TradeRow> rows = wholeExpirationStatRows(trade, isShort, std::move(profit), std::move(loss), false);
  // Unset figures are read as 0, the same value buildTrade stores for the margin figures of a long
  // pair.
  const double margin = trade.marginRequirement.value_or(0.0);
  const double marginToReturn = trade.marginToPremiumRatio.value_or(0.0);
  const double profitToDebit = trade.profitToDebitRatio.value_or(0.0);
  const double premiumToPrice = trade.premiumToUnderlyingRatio.value_or(0.0);
  addStatWhenSet(rows, margin, QStringLiteral("🏦 Margin requirement"), dollarText(margin, 0), QStringLiteral("The lower, the better"));
  addStatWhenSet(rows, marginToReturn, QStringLiteral("🏦 Margin to Return ratio"), fixedText(marginToReturn, 0) + QStringLiteral("%"),
                 QStringLiteral("The higher, the better"));
  addStatWhenSet(rows, profitToDebit, QStringLiteral("🌈 Profit to Debit ratio"), fixedText(profitToDebit, 2) + QStringLiteral("%"),
                 QStringLiteral("The higher, the better"));
  addStatWhenSet(rows, premiumToPrice, QStringLiteral("🦋 Option Premium to Underlying Price Ratio"), fixedText(premiumToPrice * 100, 3) + QStringLiteral("%"),
                 QStringLiteral("The lower, the better"));
  return rows;
}

// The long text counts from the breakeven and not from the strike, so the premium is already taken
// off: 110 less 105 leaves 5 per share.
QString maxWinText(bool isShort) {
  return isShort ? QStringLiteral("Max win is the premium you have received for setting up the strategy")
                 : QStringLiteral("Theoretically, max win is unlimited. It will equal to the amount of stock price movement above the breakeven "
                                  "for call side, or below the breakeven for put side. (e.g. if breakeven is $105, and stock is at $110, then max "
                                  "win is $500: $5 multiplied by 100)");
}

QString youLoseIfText(bool isShort) {
  return isShort ? QStringLiteral("You lose if the underlying price moves away from the short strikes. The further it moves, the more you lose.")
                 : QStringLiteral("You lose if the underlying price does not reach your breakeven price.");
}

QString maxLossText(bool isShort) {
  return isShort ? QStringLiteral("Theoretically, max loss is unlimited. It will equal to the amount of stock price movement above the breakeven "
                                  "for the call side, or below the breakeven for the put side (e.g. if breakeven is $105, and stock is at $100, "
                                  "then max loss is $500: $5 multiplied by 100)")
                 : QStringLiteral("Max loss is the premium you have paid for setting up the strategy.");
}

}  // namespace tarvolo::strangles_and_straddles
