/*
 * Finds, prices and describes spreads that sell one option and buy another of the same side for a
 * net credit. generateTrades first tests the short leg, then gives stepTrades two callbacks: one
 * prices a long leg through tradeData, the other turns the resulting figures into a Trade.
 * tradeChecks runs the same tradeData on a finished trade, so search and display apply the same
 * limits. Prices are per share, and a factor of 100 turns them into dollars per contract. The put
 * or call side, read from sideToCheck, decides strike direction, legs and texts throughout.
 */
#include "strategies/verticals/credit_vertical_strategy.h"

#include "strategies/basic/option_strategy_support.h"
#include "strategies/basic/single_option_texts.h"
#include "strategies/verticals/vertical_spread_support.h"

#include <cmath>

namespace tarvolo {

namespace {

// An accepted pair: its figures and what its trade carries besides.
struct CreditPair : vertical_support::PairFigures {
  // Per share and never negative, unlike the premium in CreditSpreadTradeData, which carries a
  // minus sign.
  double credit = 0;
  // Distance between the strikes per share. Width less credit is the maximum loss, so 5 wide for a
  // credit of 1.05 risks 3.95.
  double width = 0;
};

}  // namespace

// The skip key is written only for a skipped pair; a priced pair is recognised by its absence.
Json CreditSpreadTradeData::toJson() const {
  if (skip) return Json{{"skip", true}};
  return Json{{"premium", premium},
              {"allOk", allOk},
              {"marginRequirement", marginRequirement},
              {"marginToReturn", marginToReturn},
              {"spreadWidth", spreadWidth},
              {"netCreditOk", netCreditOk},
              {"marginRequirementOk", marginRequirementOk},
              {"marginToReturnOk", marginToReturnOk}};
}

CreditVerticalStrategy::CreditVerticalStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

bool CreditVerticalStrategy::isPut() const { return strategy_support::isPutSide(sideToCheck); }

// Common start of the rejection messages, ending in strike:delta with no trailing space. Callers
// therefore begin their reason with " - ".
QString CreditVerticalStrategy::rejectionHead(const Option &option) const {
  return QStringLiteral("⛔️ ") + company().ticker + QStringLiteral(": Credit Vertical ") + sideToCheck + QStringLiteral(": ") +
         strategy_support::numberText(option.strike) + QLatin1Char(':') + strategy_support::numberText(option.delta);
}

// Works in a fixed order: quotes, then return on margin, then credit. Failing any of these gives a
// result with skip set, while too large a margin requirement only clears allOk.
CreditSpreadTradeData CreditVerticalStrategy::tradeData(const Option &shortOption, const Option &longOption,
                                                        const StrategyFilterOption &filterOptions) const {
  using strategy_support::numberText;
  CreditSpreadTradeData d;
  // Each gap crosses the quotes, long bid against short ask and long ask against short bid. With
  // the long at 1.00/1.10 and the short at 2.00/2.20 they are -1.20 and -0.90. Their average,
  // -1.05, equals the difference of the two mid prices.
  const double bidGap = longOption.bid - shortOption.ask;
  const double askGap = longOption.ask - shortOption.bid;
  // The long leg must not be quoted above the short one on either side.
  if (bidGap > 0 || askGap > 0) {
    d.skip = true;
    return d;
  }
  d.premium = (bidGap + askGap) * 0.5;
  // The sign is dropped before scaling, so a premium of -1.05 becomes a credit of 105 dollars per
  // contract.
  const double netCredit = std::fabs(d.premium) * 100;
  // A strict test: a credit exactly at the minimum fails. The margin limit below does accept
  // equality.
  d.netCreditOk = netCredit > filterOptions.minNetCredit;
  d.spreadWidth = std::max(shortOption.strike, longOption.strike) - std::min(shortOption.strike, longOption.strike);
  d.marginRequirement = d.spreadWidth * 100;
  d.marginRequirementOk = d.marginRequirement <= filterOptions.maxMargin;
  // A percentage: 105 of credit on a 5 wide spread with 500 of margin gives 21.
  d.marginToReturn = netCredit / d.marginRequirement * 100;
  d.marginToReturnOk = d.marginToReturn > filterOptions.minMarginToReturnPercentage;
  d.allOk = d.netCreditOk && d.marginRequirementOk && d.marginToReturnOk;
  // Tested before the credit, so a pair that fails both is logged only for its margin to return.
  if (!d.marginToReturnOk) {
    // The message is built inside this guard, which spares the string work for each rejected pair
    // while logging is off.
    if (strategy_support::rejectionLogEnabled()) {
      strategy_support::logRejection(rejectionHead(shortOption) + QStringLiteral(" - Margin to return is too low: ") + numberText(d.marginToReturn) +
                                     QStringLiteral(" < ") + numberText(filterOptions.minMarginToReturnPercentage) +
                                     QStringLiteral(". Net credit: ") + numberText(netCredit) + QStringLiteral(", Marg req: ") +
                                     numberText(d.marginRequirement) + QStringLiteral("; Short strike: ") + numberText(shortOption.strike) +
                                     QStringLiteral(", Long strike: ") + numberText(longOption.strike));
    }
    // A fresh object drops the figures computed so far, so a rejected pair looks the same as one
    // skipped for its quotes.
    return CreditSpreadTradeData{.skip = true};
  }
  if (!d.netCreditOk) {
    if (strategy_support::rejectionLogEnabled()) {
      strategy_support::logRejection(rejectionHead(shortOption) + QStringLiteral(" - Premium is too low: ") + numberText(d.premium) +
                                     QStringLiteral(" < ") + numberText(filterOptions.minNetCredit));
    }
    return CreditSpreadTradeData{.skip = true};
  }
  // Credit and margin to return have both passed by now, so allOk here depends on the margin
  // requirement alone.
  return d;
}

// Tests what depends on the short leg alone, so a bad one is dropped before any long leg is tried.
// The order is side of the price, safety distance, delta; the first failure returns, giving at
// most one log line per option.
bool CreditVerticalStrategy::shortLegAdmissible(const Option &option, const StrategyFilterOption &filterOptions, double price) const {
  using strategy_support::numberText;
  const bool log = strategy_support::rejectionLogEnabled();
  const double s = option.strike;
  // Used as a fraction of the price despite the field's name: 0.05 means five percent.
  const double m = filterOptions.minSafetyPercentage;
  if (!isPut()) {
    // A strike equal to the price passes this test and is left to the safety bound.
    if (s < price) {
      if (log) strategy_support::logRejection(rejectionHead(option) + QStringLiteral(" - Option strike is lower then current stock price"));
      return false;
    }
    // With a price of 100 and a margin of 0.05 the bound for calls is 105.
    const double bound = price * (1 + m);
    if (strategy_support::beyondSafetyBound(s, bound, true)) {
      if (log) {
        strategy_support::logRejection(QStringLiteral("⛔️ ") + company().ticker + QStringLiteral(": Credit Vertical ") + sideToCheck +
                                       QStringLiteral(": Strike: ") + numberText(s) + QStringLiteral(" Delta:") + numberText(option.delta) +
                                       QStringLiteral(" - Option strike is too close to current stock price (Need at least ") +
                                       numberText(bound) + QLatin1Char(')'));
      }
      return false;
    }
  } else {
    if (s > price) {
      if (log) strategy_support::logRejection(rejectionHead(option) + QStringLiteral(" - Option strike is higher then current stock price"));
      return false;
    }
    // The mirror of the call bound: 100 and 0.05 give 95.
    const double bound = price * (1 - m);
    if (strategy_support::beyondSafetyBound(s, bound, false)) {
      if (log) {
        strategy_support::logRejection(rejectionHead(option) + QStringLiteral(" - Option strike is too close to current stock price  (Need at least ") +
                                       numberText(bound) + QLatin1Char(')'));
      }
      return false;
    }
  }
  const double maxDeltaOfSide = isPut() ? filterOptions.maxDeltaPut : filterOptions.maxDeltaCall;
  // Put deltas are negative, hence the absolute value. A delta of -0.35 fails a limit of 0.30,
  // while one exactly at the limit passes.
  if (std::fabs(option.delta) > maxDeltaOfSide) {
    if (log) strategy_support::logRejection(rejectionHead(option) + QStringLiteral(" - Option delta is higher then ") + numberText(maxDeltaOfSide));
    return false;
  }
  return true;
}

// Returns an empty list when the short leg is refused or its chain side can't be found. Figures
// that don't depend on the long leg are computed once, before the callbacks.
std::vector<Trade> CreditVerticalStrategy::generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const {
  const Option &shortOption = candidate.option();
  const bool put = isPut();
  // A price given with the candidate takes precedence over the company's own.
  const double price = candidate.underlyingPrice ? *candidate.underlyingPrice : company().underlyingPrice();
  if (!shortLegAdmissible(shortOption, filterOptions, price)) return {};

  // The long legs come from the short option's own expiration and side.
  const ChainSide *side = &candidate.side;
  // The candidate's side is reused when it matches; otherwise the chain is asked, and that lookup
  // may give null.
  if (shortOption.expiration != candidate.expiration.expiration || shortOption.side != candidate.side.name()) {
    side = optionChain().side(shortOption.expiration, shortOption.side);
  }
  if (!side) return {};

  const std::int64_t n = strategy_support::wholePercentile(filterOptions.maxPriceMovePercentile);
  // Both moves are fractions of the price and serve only the expected range stored on the trade.
  const double moveUp = expectedPriceJump(n, true, volatilityData());
  const double moveDown = expectedPriceJump(n, false, volatilityData());
  const std::int64_t dte = optionChain().daysToExpiration(shortOption.expiration);
  const double s = shortOption.strike;

  // The flag !put is true for calls, whose long leg lies above the short strike, and false for
  // puts, whose long leg lies below.
  return vertical_support::stepTrades(
      *side, shortOption, LegAction::SELL, !put, filterOptions, ranksAcceptedFirst(), candidate.kept,
      [&](const Option &longOption) -> std::optional<CreditPair> {
        const CreditSpreadTradeData d = tradeData(shortOption, longOption, filterOptions);
        if (d.skip) return std::nullopt;
        CreditPair f;
        f.credit = std::fabs(d.premium);
        f.width = d.spreadWidth;
        // A pair over the margin limit is still returned, marked as not accepted; only skipped
        // pairs yield nullopt.
        f.accepted = d.allOk;
        // Estimated from the prices alone: a credit of 1.05 on a width of 5 gives 100 - 21 = 79
        // percent.
        f.probabilityOfProfit = 100 - f.credit / f.width * 100;
        // Only the direction that can hurt the position is measured, up to the break-even: upward
        // for a call, downward for a put. The other one stays 0.
        f.targetUp = put ? 0.0 : company().movePercentile(dte, volatilityData(), s + f.credit);
        f.targetDown = put ? company().movePercentile(dte, volatilityData(), s - f.credit) : 0.0;
        f.marginRequirement = d.marginRequirement;
        f.marginToReturn = d.marginToReturn;
        // Credit over maximum loss, a plain ratio: 1.05 / 3.95 is about 0.27.
        f.profitToDebit = f.credit / (f.width - f.credit);
        f.premiumToUnderlying = price == 0 ? 0.0 : f.credit / price;
        return f;
      },
      [&](const Option &longOption, const CreditPair &f) {
        // A put sold at 100 for 1.05 breaks even at 98.95, a call at 101.05.
        const double breakEven = put ? s - f.credit : s + f.credit;
        Trade t = newTrade(TradeType::MULTI_LEG,
                           {newLeg(newLegId(u"_short_"), LegAction::SELL, shortOption), newLeg(newLegId(u"_long_"), LegAction::BUY, longOption)},
                           f.credit);
        // Profit and loss are stored per share; tradeStats multiplies them by 100 for display.
        t.maxProfit = f.credit;
        t.maxLoss = f.width - f.credit;
        t.breakEvenPrice = breakEven;
        t.breakEvenPrices = std::vector<double>{breakEven};
        t.expectedMoveUp = price * (1 + moveUp);
        t.expectedMoveDown = price * (1 - moveDown);
        return t;
      });
}

// Prices the trade's own legs again under the given filter. A missing leg or a skipped pair gives
// no rows at all, not failed ones.
std::vector<TradeRow> CreditVerticalStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  const bool put = isPut();
  const Option *shortOption = put ? trade.shortPutOption() : trade.shortCallOption();
  const Option *longOption = put ? trade.longPutOption() : trade.longCallOption();
  if (!shortOption || !longOption) return {};
  const CreditSpreadTradeData d = tradeData(*shortOption, *longOption, filterOptions);
  if (d.skip) return {};
  return {
      TradeRow::check(QStringLiteral("Credit is high enough"), d.netCreditOk),
      TradeRow::check(QStringLiteral("Margin is low enough"), d.marginRequirementOk),
      TradeRow::check(QStringLiteral("Margin to Return is high enough"), d.marginToReturnOk),
  };
}

// Shows the figures stored on the trade and prices nothing again, so no filter is needed.
std::vector<TradeRow> CreditVerticalStrategy::tradeStats(const Trade &trade) const {
  using namespace strategy_support;
  std::vector<TradeRow> rows{
      TradeRow::stat(QStringLiteral("Credit"), dollarText(trade.entryPrice * 100, 2), isShort ? RowTone::positive : RowTone::negative),
      TradeRow::stat(QStringLiteral("💰 Potential Profit"), dollarText(trade.maxProfitValue() * 100, 2)),
      TradeRow::stat(QStringLiteral("📉 Potential Loss"), dollarText(trade.maxLossValue() * 100, 2)),
  };
  // A break-even of 0 counts as not available and gets no row.
  if (const double lower = trade.lowerBreakEven(); lower != 0) rows.push_back(TradeRow::stat(QStringLiteral("💰 Breakeven"), dollarText(lower, 2)));
  if (const double upper = trade.upperBreakEven(); upper != 0) rows.push_back(TradeRow::stat(QStringLiteral("💰 Breakeven"), dollarText(upper, 2)));
  rows.push_back(priceRangeRow(isShort ? QStringLiteral("💰 Possible price range") : QStringLiteral("💰 Expected price range"), trade));
  rows.push_back(probabilityOfProfitRow(trade));
  appendMarginRequirementRow(rows, trade);
  appendMarginToReturnRow(rows, trade);
  return rows;
}

QString CreditVerticalStrategy::displayName() const { return isPut() ? QStringLiteral("Credit Vertical Put") : QStringLiteral("Credit Vertical Call"); }

// The first argument true selects the wording for a sold option, so the spread borrows the text of
// its short leg.
QString CreditVerticalStrategy::tldrText() const { return SingleOptionTexts{true, isPut()}.tldr(); }

// The (custom_bullet) markers are part of the returned text and are not replaced here.
QString CreditVerticalStrategy::howToSetupText() const {
  return isPut() ? QStringLiteral("(custom_bullet)Sell a put at a higher delta; (custom_bullet)Buy one put below, with a lower delta. "
                                  "(custom_bullet)Both puts should have same expiration date.")
                 : QStringLiteral("(custom_bullet)Sell a call at a higher delta; (custom_bullet)Buy one call above, with a lower delta. "
                                  "(custom_bullet)Both calls should have same expiration date.");
}

QString CreditVerticalStrategy::youWinIfText() const {
  return isPut() ? QStringLiteral("You win if the stock price is above the breakeven at expiration (Breakeven is your highest strike price minus "
                                  "the premium received for the option). You keep the premium.")
                 : QStringLiteral("You win if the stock price is below the breakeven at expiration (Breakeven is your lowest strike price plus "
                                  "the premium received for the option). You keep the premium.");
}

QString CreditVerticalStrategy::maxWinText() const { return SingleOptionTexts{true, isPut()}.maxWin(); }

QString CreditVerticalStrategy::youLoseIfText() const { return SingleOptionTexts{true, isPut()}.youLoseIf(); }

// The example in the text follows the same rule as maxLoss: width less credit.
QString CreditVerticalStrategy::maxLossText() const {
  return QStringLiteral("Your max loss equals to the spread of the options minus the premium you have received for selling the option. So, if "
                        "the spread if $10, and premium received is $3, your max loss is $10 - $3 = $7 (per share, so $700 in total).");
}

// Only step 5 depends on the side. A sold put gains when the price rises, so shorting the
// underlying offsets it; a sold call needs the opposite.
QString CreditVerticalStrategy::howToProtectText() const {
  return QStringLiteral("You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll to the next strike "
                        "price (you get more premium)\n3. Increase the spread width between long and short options\n4. Mix #1, #2 and #3\n5. ") +
         (isPut() ? QStringLiteral("Short") : QStringLiteral("Long")) +
         QStringLiteral(" the underlying to cover delta\n6. Close the position (buy back short option, sell the long option)");
}

}  // namespace tarvolo
