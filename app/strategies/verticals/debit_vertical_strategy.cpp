/*
 * Finds, prices and describes spreads that buy one option and sell another of the same side for a
 * net debit. marketFor gathers the price, the expected moves and the target price, and tradeData
 * measures a long/short pair against them and the filter. generateTrades computes that market once
 * and passes stepTrades one callback that prices a short leg and one that builds the Trade.
 * tradeChecks repeats the pricing for an existing trade, while tradeStats only shows stored
 * figures. Premiums and widths are per share, and the filter's dollar limits are compared per
 * contract, times 100.
 */
#include "strategies/verticals/debit_vertical_strategy.h"

#include "strategies/basic/option_strategy_support.h"
#include "strategies/basic/single_option_texts.h"
#include "strategies/verticals/vertical_spread_support.h"

#include <cmath>

namespace tarvolo {

namespace {

// An accepted pair: its figures and what its trade carries besides.
struct DebitPair : vertical_support::PairFigures {
  // Carried along so that the trade builder can read the premium and expected moves without
  // pricing the pair again.
  DebitSpreadTradeData data;
  // Cost per share, which is also the maximum loss of the trade.
  double debit = 0;
  double width = 0;
  // The one break-even that applies to the side, chosen from the two in data.
  double breakEven = 0;
};

}  // namespace

// A skipped pair is reduced to its skip key, so readers must test for that before looking up a
// figure.
Json DebitSpreadTradeData::toJson() const {
  if (skip) return Json{{"skip", true}};
  return Json{{"allOk", allOk},
              {"premium", premium},
              {"premiumOk", premiumOk},
              {"maxDebitOk", maxDebitOk},
              {"marginToReturnOk", marginToReturnOk},
              {"expectedPriceAboveBreakeven", expectedPriceAboveBreakeven},
              {"expectedMoveDown", expectedMoveDown},
              {"expectedMoveUp", expectedMoveUp},
              {"breakEvenUp", breakEvenUp},
              {"breakEvenDown", breakEvenDown}};
}

DebitVerticalStrategy::DebitVerticalStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

bool DebitVerticalStrategy::isPut() const { return strategy_support::isPutSide(sideToCheck); }

// Collects everything that doesn't depend on the pair. The company passed in supplies only the
// price, and only when none is given; the moves come from this strategy's own volatility data.
DebitVerticalStrategy::Market DebitVerticalStrategy::marketFor(const Company &company, const StrategyFilterOption &filterOptions,
                                                               std::optional<double> price) const {
  Market market;
  market.price = price ? *price : company.underlyingPrice();
  const double p = market.price;
  const std::int64_t n = strategy_support::wholePercentile(filterOptions.maxPriceMovePercentile);
  market.moveUp = expectedPriceJump(n, true, volatilityData());
  market.moveDown = expectedPriceJump(n, false, volatilityData());
  // Four fifths of a 2 % move.
  market.target = isPut() ? p - (p - p * 0.98) * 0.8 : p + (p * 1.02 - p) * 0.8;
  // At a price of 100 the target is 101.6 for calls and 98.4 for puts.
  return market;
}

// Convenience form that works out the market from the strategy's own company on each call. Code
// that prices many pairs should build the market once and use the other overload.
DebitSpreadTradeData DebitVerticalStrategy::tradeData(const Option &shortOption, const Option &longOption,
                                                      const StrategyFilterOption &filterOptions) const {
  return tradeData(shortOption, longOption, filterOptions, marketFor(company(), filterOptions));
}

// Only unsuitable quotes set skip. A pair that misses a limit keeps all its figures and has allOk
// false, so callers can show which test failed.
DebitSpreadTradeData DebitVerticalStrategy::tradeData(const Option &shortOption, const Option &longOption,
                                                      const StrategyFilterOption &filterOptions, const Market &market) const {
  DebitSpreadTradeData d;
  // The quotes are crossed, long bid against short ask and long ask against short bid. With the
  // long at 2.00/2.20 and the short at 1.00/1.10 the gaps are 0.90 and 1.20. Their average of 1.05
  // is the difference of the mid prices.
  const double bidGap = longOption.bid - shortOption.ask;
  const double askGap = longOption.ask - shortOption.bid;
  // The long leg must be quoted above the short one on both sides.
  if (bidGap <= 0 || askGap <= 0) {
    // Gaps of exactly 0 are skipped too, so the premium is above zero from here on and can serve
    // as a divisor.
    d.skip = true;
    return d;
  }
  const double p = market.price;
  d.premium = (bidGap + askGap) / 2;
  const double debitPerContract = std::fabs(d.premium) * 100;
  // maxNetDebit is dollars per trade, so the debit of one contract is compared.
  d.premiumOk = debitPerContract < filterOptions.maxNetDebit;
  const double larger = std::max(shortOption.strike, longOption.strike);
  const double smaller = std::min(shortOption.strike, longOption.strike);
  const double width = larger - smaller;
  // Strict, like the debit test: strikes of 100 and 105 make 500, which fails a limit of 500.
  d.maxDebitOk = width * 100 < filterOptions.maxMargin;
  // The profit per contract at expiration, capped where the price is only
  // assumed to reach the target: calls when the upper strike lies at or
  // beyond it, puts (mirrored) when the lower strike lies at or below it.
  double profit = width * 100 - debitPerContract;
  // With a price of 100, calls at 100 and 105 and a debit of 105, the full width would earn 395.
  // As 105 lies beyond the target of 101.6, only 160 - 105 = 55 is counted.
  if (!isPut()) {
    if (larger >= market.target) profit = (market.target - smaller) * 100 - debitPerContract;
  } else if (smaller <= market.target) {
    // The put mirror: strikes 100 and 95 with a target of 98.4 also give 160 - 105 = 55.
    profit = (larger - market.target) * 100 - debitPerContract;
  }
  d.marginToReturnOk = profit / debitPerContract > filterOptions.minMarginToReturnPercentage;
  // The moves are fractions of the price, the downward one being subtracted: 0.04 at a price of
  // 100 gives 96, and 104 for the upward one.
  d.expectedMoveDown = p - market.moveDown * p;
  d.expectedMoveUp = p + market.moveUp * p;
  // Both break-evens are filled in whatever the side, and callers pick the one they need. A strike
  // of 100 and a premium of 1.05 give 101.05 and 98.95.
  d.breakEvenUp = longOption.strike + d.premium;
  d.breakEvenDown = longOption.strike - d.premium;
  // For puts the flag means the reverse of its name: the expected low must fall below the
  // break-even. Merely touching it fails on either side.
  d.expectedPriceAboveBreakeven = isPut() ? d.expectedMoveDown < d.breakEvenDown : d.expectedMoveUp > d.breakEvenUp;
  d.allOk = d.premiumOk && d.maxDebitOk && d.marginToReturnOk && d.expectedPriceAboveBreakeven;
  return d;
}

// The candidate's option is the long leg here. An in-the-money one, or one whose chain side can't
// be found, gives an empty list.
std::vector<Trade> DebitVerticalStrategy::generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const {
  const Option &longOption = candidate.option();
  const bool put = isPut();
  // Built once with the candidate's price, so all pairs of this step are measured against the same
  // market.
  const Market market = marketFor(company(), filterOptions, candidate.underlyingPrice);
  const double price = market.price;
  const double l = longOption.strike;
  // The long leg sits at or out of the money.
  if (put ? l > price : l < price) return {};

  const ChainSide *side = &candidate.side;
  // The candidate's side can supply the short legs only if it has the long option's expiration and
  // side; otherwise the chain is asked.
  if (longOption.expiration != candidate.expiration.expiration || longOption.side != candidate.side.name()) {
    side = optionChain().side(longOption.expiration, longOption.side);
  }
  if (!side) return {};
  const std::int64_t dte = optionChain().daysToExpiration(longOption.expiration);
  // Tells whether the candidate's side can also answer the search for the option nearest to
  // break-even, sparing a chain lookup per pair.
  const bool nearestOnThisSide = longOption.expiration == candidate.expiration.expiration && candidate.side.name() == sideToCheck;

  return vertical_support::stepTrades(
      *side, longOption, LegAction::BUY, !put, filterOptions, ranksAcceptedFirst(), candidate.kept,
      [&](const Option &shortOption) -> std::optional<DebitPair> {
        DebitPair f;
        f.data = tradeData(shortOption, longOption, filterOptions, market);
        const DebitSpreadTradeData &d = f.data;
        if (d.skip) return std::nullopt;
        f.debit = std::fabs(d.premium);
        f.width = std::fabs(l - shortOption.strike);
        f.breakEven = put ? d.breakEvenDown : d.breakEvenUp;
        // The break-even differs for each pair, so its nearest option has to be looked up inside
        // the callback.
        const Option *nearest = nearestOnThisSide ? candidate.side.closest(f.breakEven)
                                                  : optionChain().closestOption(sideToCheck, longOption.expiration, f.breakEven);
        // Pairs that miss a limit are still returned, marked as not accepted; only skipped ones
        // are left out here.
        f.accepted = d.allOk;
        // The absolute delta at break-even stands in for the chance of profit: -0.42 gives 42
        // percent. With no option found it is 0.
        f.probabilityOfProfit = nearest ? std::fabs(nearest->delta) * 100 : 0.0;
        // The move needed to reach break-even, upward for calls and downward for puts; the
        // direction that doesn't apply is 0.
        f.targetUp = put ? 0.0 : company().movePercentile(dte, volatilityData(), d.breakEvenUp);
        f.targetDown = put ? company().movePercentile(dte, volatilityData(), d.breakEvenDown) : 0.0;
        f.marginRequirement = 0.0;
        f.marginToReturn = 0.0;
        // Maximum profit over cost: a width of 5 for 1.05 gives 3.95 / 1.05, about 3.76. The debit
        // can't be zero, since such pairs were skipped.
        f.profitToDebit = (f.width - f.debit) / f.debit;
        f.premiumToUnderlying = price == 0 ? 0.0 : f.debit / price;
        return f;
      },
      [&](const Option &shortOption, const DebitPair &f) {
        // The long leg comes first, and the entry price is the premium, which is positive for
        // every pair that gets this far.
        Trade t = newTrade(TradeType::MULTI_LEG,
                           {newLeg(newLegId(u"_long_"), LegAction::BUY, longOption), newLeg(newLegId(u"_short_"), LegAction::SELL, shortOption)},
                           f.data.premium);
        // Width less debit, per share: 5 - 1.05 = 3.95.
        t.maxProfit = f.width - f.debit;
        t.maxLoss = f.debit;
        t.breakEvenPrice = f.breakEven;
        t.breakEvenPrices = std::vector<double>{f.breakEven};
        t.expectedMoveUp = f.data.expectedMoveUp;
        t.expectedMoveDown = f.data.expectedMoveDown;
        return t;
      });
}

// Both legs must be present and their quotes must form a debit, or no rows are returned. The price
// is that of the company chosen for the checks, as a trade brings no candidate price.
std::vector<TradeRow> DebitVerticalStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  const bool put = isPut();
  const Option *shortOption = put ? trade.shortPutOption() : trade.shortCallOption();
  const Option *longOption = put ? trade.longPutOption() : trade.longCallOption();
  if (!shortOption || !longOption) return {};
  const DebitSpreadTradeData d =
      tradeData(*shortOption, *longOption, filterOptions, marketFor(strategy_support::companyForChecks(*this, trade), filterOptions));
  if (d.skip) return {};
  // This title is the failure text; it is replaced only when the move reaches past the break-even,
  // with wording that fits the side.
  QString moveTitle = QStringLiteral("Expected move does not reach breakeven");
  if (d.expectedPriceAboveBreakeven) {
    moveTitle = put ? QStringLiteral("Expected move is lower than breakeven") : QStringLiteral("Expected move is higher than breakeven");
  }
  // The premium row covers two limits at once: the debit itself and the spread width in dollars
  // per contract.
  return {
      TradeRow::check(std::move(moveTitle), d.expectedPriceAboveBreakeven),
      TradeRow::check(QStringLiteral("Premium is low enough"), d.premiumOk && d.maxDebitOk),
      TradeRow::check(d.marginToReturnOk ? QStringLiteral("Premium to Profit ratio is high enough") : QStringLiteral("Premium to Profit ratio is too low"),
                      d.marginToReturnOk),
  };
}

std::vector<TradeRow> DebitVerticalStrategy::tradeStats(const Trade &trade) const {
  using namespace strategy_support;
  const bool put = isPut();
  std::vector<TradeRow> rows{
      entryRow(*this, trade),
      TradeRow::stat(QStringLiteral("💰 Potential Profit"), dollarText(trade.maxProfitValue() * 100, 2)),
      TradeRow::stat(QStringLiteral("📉 Potential Loss"), dollarText(trade.maxLossValue() * 100, 2)),
  };
  // A put spread can show only the lower break-even and a call spread only the upper. A value of 0
  // means there is none to show.
  if (const double lower = trade.lowerBreakEven(); put && lower != 0) {
    rows.push_back(TradeRow::stat(QStringLiteral("💰 Lower Breakeven"), dollarText(lower, 2)));
  }
  if (const double upper = trade.upperBreakEven(); !put && upper != 0) {
    rows.push_back(TradeRow::stat(QStringLiteral("💰 Upper Breakeven"), dollarText(upper, 2)));
  }
  rows.push_back(priceRangeRow(QStringLiteral("💰 Expected price range"), trade));
  // The direction is taken from the trade's legs, not from the strategy's side: one call leg is
  // enough to select the upward percentile.
  bool anyCall = false;
  for (const TradeLegV2 &leg : trade.legs) anyCall = anyCall || leg.isCall();
  // A trade without a stored percentile shows 0% rather than dropping the row.
  const double target = (anyCall ? trade.targetPriceMovePercentileUp : trade.targetPriceMovePercentileDown).value_or(0.0);
  rows.push_back(TradeRow::stat(QStringLiteral("🤞 Probability of price moving to winning strike"), shortestNumberText(target) + QLatin1Char('%'),
                                std::nullopt, QStringLiteral("Based on historical price movements. Does not guarantee future results.")));
  rows.push_back(probabilityOfProfitRow(trade));
  appendMarginRequirementRow(rows, trade);
  appendMarginToReturnRow(rows, trade);
  // The ratio itself ("37.46x"), not a percentage.
  appendProfitToDebitRow(rows, trade, u"x");
  return rows;
}

QString DebitVerticalStrategy::displayName() const { return isPut() ? QStringLiteral("Debit Vertical Put") : QStringLiteral("Debit Vertical Call"); }

// The first argument false selects the wording for a bought option, matching the spread's long
// leg.
QString DebitVerticalStrategy::tldrText() const { return SingleOptionTexts{false, isPut()}.tldr(); }

QString DebitVerticalStrategy::howToSetupText() const {
  return isPut() ? QStringLiteral("(custom_bullet)Buy a put at a higher delta; (custom_bullet)Sell one put below, with a lower delta. "
                                  "(custom_bullet)Both puts should have same expiration date.")
                 : QStringLiteral("(custom_bullet)Buy a call at a higher delta; (custom_bullet)Sell one call above, with a lower delta. "
                                  "(custom_bullet)Both calls should have same expiration date.");
}

QString DebitVerticalStrategy::youWinIfText() const { return SingleOptionTexts{false, isPut()}.youWinIf(); }

// The example follows the rule used for maxProfit: width less debit, so 10 - 3 = 7.
QString DebitVerticalStrategy::maxWinText() const {
  return QStringLiteral("Your max win equals to the spread of the options minus the debit you have paid for buying the strategy. So, if the "
                        "spread if $10, and debit paid is $3, your max win is $10 - $3 = $7 (per share, so $700 in total).");
}

QString DebitVerticalStrategy::youLoseIfText() const { return SingleOptionTexts{false, isPut()}.youLoseIf(); }

QString DebitVerticalStrategy::maxLossText() const { return QStringLiteral("Max loss is the premium you have paid for setting up the strategy"); }

// There is no advice for this strategy; callers get an empty text.
QString DebitVerticalStrategy::howToProtectText() const { return {}; }

}  // namespace tarvolo
