/*
 * Judges one bought call or put against the filter options and turns it into a trade, check rows
 * and stat rows. The company's figures are first condensed into a Market, which tradeData combines
 * with the option's strike, mid and delta into verdicts and break-evens. Trade generation,
 * previews and check rows all use that one calculation, so a changed test reaches all three. The
 * stat rows instead read the finished trade, and so depend on the fields that generateTrades fills
 * in.
 */
#include "strategies/basic/long_naked_option_strategy.h"

#include "strategies/basic/option_strategy_support.h"
#include "strategies/basic/single_option_texts.h"

#include <cmath>

namespace tarvolo {

// The keys repeat the field names by hand, so a field that is added or renamed has to be entered
// here as well.
Json LongOptionTradeData::toJson() const {
  return Json{{"allOk", allOk},
              {"priceAndDeltaOk", priceAndDeltaOk},
              {"canEarnMore", canEarnMore},
              {"marginToReturnOk", marginToReturnOk},
              {"maxDebitOk", maxDebitOk},
              {"expectedPriceAboveBreakeven", expectedPriceAboveBreakeven},
              {"breakevenBottom", breakevenBottom},
              {"breakevenTop", breakevenTop},
              {"expectedMoveDown", expectedMoveDown},
              {"expectedMoveUp", expectedMoveUp}};
}

LongNakedOptionStrategy::LongNakedOptionStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

bool LongNakedOptionStrategy::isPut() const { return strategy_support::isPutSide(sideToCheck); }

// At a price of 100, a put with its threshold at 95 has an expected gain of 500, and a call with a
// recent high of 120 has (114 - 100) * 100 = 1400. The company is a parameter because tradeChecks
// may pass the one stored in the trade; the volatility data still comes from the strategy.
LongNakedOptionStrategy::Market LongNakedOptionStrategy::marketFor(const Company &company, const StrategyFilterOption &filterOptions) const {
  Market market;
  market.price = company.underlyingPrice();
  const double p = market.price;
  if (isPut()) {
    // The gain if the price falls back to the Bollinger threshold.
    const double threshold = company.isAboveBollingerThreshold(filterOptions.maxThresholdMa).value;
    market.expectedGain = (p - threshold) * 100;
    // A price already under the threshold leaves no fall to gain from. The call branch has no such
    // floor: a high of 100 with the price at 98 gives -300.
    if (market.expectedGain < 0) market.expectedGain = 0;
  } else {
    // The gain if the price climbs back near its recent high.
    market.expectedGain = (0.95 * company.recentHigh() - p) * 100;
  }
  // Both directions look up the same whole percentile, so 84.7 and 84 give identical moves.
  const std::int64_t n = strategy_support::wholePercentile(filterOptions.maxPriceMovePercentile);
  market.moveUp = expectedPriceJump(n, true, volatilityData());
  market.moveDown = expectedPriceJump(n, false, volatilityData());
  return market;
}

// Builds a Market anew on each call. Code that judges many options against one company should
// build it once and use the overload below.
LongOptionTradeData LongNakedOptionStrategy::tradeData(const Option &option, const StrategyFilterOption &filterOptions) const {
  return tradeData(option, filterOptions, marketFor(company(), filterOptions));
}

// The comparisons are strict, so a figure exactly on its limit fails.
LongOptionTradeData LongNakedOptionStrategy::tradeData(const Option &option, const StrategyFilterOption &filterOptions,
                                                       const Market &market) const {
  const double p = market.price;
  const double k = option.strike;
  const double m = option.mid;
  // Put deltas are negative; the absolute value lets one pair of bounds serve both sides.
  const double a = std::fabs(option.delta);
  const bool put = isPut();
  LongOptionTradeData d;
  // Positive when the option is out of the money: at a price of 100 a put struck at 90 gives 0.111
  // and a call struck at 110 gives 0.1. An option in the money gives a negative distance and fails
  // any minPriceDiff of zero or more.
  const double distance = put ? p / k - 1 : k / p - 1;
  d.breakevenBottom = k - m;
  d.breakevenTop = k + m;
  d.priceAndDeltaOk = a < filterOptions.maxDelta && a > filterOptions.minDelta && distance > filterOptions.minPriceDiff;
  const double weightedGain = market.expectedGain * a;
  d.canEarnMore = weightedGain > m;
  d.marginToReturnOk = weightedGain / m > filterOptions.minMarginToReturnPercentage;
  // The limit is a fraction of the price: 0.05 at a price of 100 means the mid must stay under 5.
  d.maxDebitOk = m * 100 < filterOptions.maxNetDebitPercentage * p * 100;
  d.expectedMoveUp = p + p * market.moveUp;
  d.expectedMoveDown = p - p * market.moveDown;
  // A put struck at 95 with a mid of 2 breaks even at 93, so a fall of 0.08 from 100, ending at
  // 92, passes.
  d.expectedPriceAboveBreakeven = put ? d.breakevenBottom > d.expectedMoveDown : d.breakevenTop < d.expectedMoveUp;
  d.allOk = d.priceAndDeltaOk && d.canEarnMore && d.marginToReturnOk && d.maxDebitOk && d.expectedPriceAboveBreakeven;
  return d;
}

// Returns one trade even when the tests fail, with the verdict in isOK. Prices and losses are
// stored per share; tradeStats multiplies them by 100 for display.
std::vector<Trade> LongNakedOptionStrategy::generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const {
  const Option &option = candidate.option();
  const Market market = marketFor(company(), filterOptions);
  const LongOptionTradeData data = tradeData(option, filterOptions, market);
  const bool put = isPut();
  const double p = market.price;
  const double m = option.mid;
  const double breakEven = put ? data.breakevenBottom : data.breakevenTop;

  // The chance of ending beyond the break-even, read off the delta of the
  // option nearest to it.
  const Option *nearest = option.expiration == candidate.expiration.expiration && candidate.side.name() == sideToCheck
                              ? candidate.side.closest(breakEven)
                              : optionChain().closestOption(sideToCheck, option.expiration, breakEven);
  // The neighbour comes from the candidate's own side when expiration and side match, otherwise
  // from the whole chain. A delta of -0.35 reads as 35 percent, and no neighbour gives 0.
  const double probabilityOfProfit = nearest ? std::fabs(nearest->delta) * 100 : 0.0;
  // The move is passed as a signed percentage: a break-even of 93 at a price of 100 is -7.
  const double reach = company().probabilityWithinMove(volatilityData(), (breakEven - p) / p * 100) * 100;

  Trade t = newTrade(TradeType::OPTION, {newLeg(newLegId(u"_"), LegAction::BUY, option)}, m);
  t.maxLoss = m;
  t.breakEvenPrice = breakEven;
  t.breakEvenPrices = std::vector<double>{breakEven};
  t.probabilityOfProfit = probabilityOfProfit;
  t.isOK = data.allOk;
  t.expectedMoveUp = data.expectedMoveUp;
  t.expectedMoveDown = data.expectedMoveDown;
  // Only the direction the option profits from gets a figure; tradeStats reads back that same
  // side.
  t.targetPriceMovePercentileUp = put ? 0.0 : reach;
  t.targetPriceMovePercentileDown = put ? reach : 0.0;
  // Zero here keeps the matching optional rows out of the stats.
  t.marginRequirement = 0.0;
  t.marginToPremiumRatio = 0.0;
  t.profitToDebitRatio = 0.0;
  t.premiumToUnderlyingRatio = p == 0 ? 0.0 : m / p;
  std::vector<Trade> out;
  out.push_back(std::move(t));
  return out;
}

// Every option of the step becomes a trade: its isOK is the checks' verdict,
// its rating none, its one leg the bought option. The company's figures are
// read once per search.
class LongOptionStepPreviewer : public StepPreviewer {
 public:
  LongOptionStepPreviewer(const LongNakedOptionStrategy &strategy, const StrategyFilterOption &filterOptions)
      : strategy_(strategy), filterOptions_(filterOptions), market_(strategy.marketFor(strategy.company(), filterOptions)) {}

  // Always yields a preview, also for a rejected option. The verdict comes from the same tradeData
  // that sets isOK in the built trade, so the two agree while the company's figures stay
  // unchanged.
  std::optional<Preview> preview(const TradeCandidate &candidate) const override {
    const Option &option = candidate.option();
    Preview p;
    p.accepted = strategy_.tradeData(option, filterOptions_, market_).allOk;
    p.entryPrice = option.mid;
    p.leg = option.isPut() ? Preview::Leg::longPut : Preview::Leg::longCall;
    p.strike = option.strike;
    p.expirationMicros = expirationDateTime(option.expiration).microsecondsSinceEpoch();
    return p;
  }
  // The full trade reads the company again through generateTrades and does not use market_.
  std::vector<Trade> build(const TradeCandidate &candidate) const override { return strategy_.generateTrades(candidate, filterOptions_); }

 private:
  // Both references are borrowed, so the strategy and the filter options must outlive the
  // previewer.
  const LongNakedOptionStrategy &strategy_;
  const StrategyFilterOption &filterOptions_;
  LongNakedOptionStrategy::Market market_;
};

std::unique_ptr<StepPreviewer> LongNakedOptionStrategy::stepPreviewer(const StrategyFilterOption &filterOptions) const {
  return std::make_unique<LongOptionStepPreviewer>(*this, filterOptions);
}

// Recomputes the figures from the trade's bought option and does not read the stored isOK, so the
// rows follow the filter options passed in. A trade without that option gives no rows.
std::vector<TradeRow> LongNakedOptionStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  const bool put = isPut();
  const Option *option = put ? trade.longPutOption() : trade.longCallOption();
  if (!option) return {};
  const LongOptionTradeData d = tradeData(*option, filterOptions, marketFor(strategy_support::companyForChecks(*this, trade), filterOptions));
  QString moveTitle = QStringLiteral("Expected move does not reach breakeven");
  if (d.expectedPriceAboveBreakeven) {
    moveTitle = put ? QStringLiteral("Expected move is lower than breakeven") : QStringLiteral("Expected move is higher than breakeven");
  }
  // One row for each of the five tests behind allOk; a test added there needs its row here.
  return {
      TradeRow::check(std::move(moveTitle), d.expectedPriceAboveBreakeven),
      TradeRow::check(d.maxDebitOk ? QStringLiteral("Lower than Max Debit") : QStringLiteral("Higher than Max Debit"), d.maxDebitOk),
      TradeRow::check(QStringLiteral("Margin to Return Ratio"), d.marginToReturnOk),
      TradeRow::check(d.canEarnMore ? QStringLiteral("Possible to profit") : QStringLiteral("Low chances of profit"), d.canEarnMore),
      TradeRow::check(QStringLiteral("Underlying Price and Deltas OK"), d.priceAndDeltaOk),
  };
}

std::vector<TradeRow> LongNakedOptionStrategy::tradeStats(const Trade &trade) const {
  using namespace strategy_support;
  // The trade's own type decides the side when it is present, and a type without "CALL" is treated
  // as a put. The strategy's side is only the fallback.
  const bool call = trade.strategyType ? trade.strategyType->contains(QLatin1String("CALL")) : sideToCheck == QLatin1String("call");
  double callStrike = 0;
  double putStrike = 0;
  // Sold legs are skipped, and a strike that is not found stays 0.
  for (const TradeLegV2 &leg : trade.legs) {
    if (leg.action != LegAction::BUY) continue;
    if (leg.isCall()) callStrike = leg.strike.value_or(0.0);
    if (leg.isPut()) putStrike = leg.strike.value_or(0.0);
  }
  // The value at the end of the expected move, before the premium: a call struck at 105 with an
  // expected rise to 112 gives 7 per share, shown as 700 dollars.
  const double expectedGain = call ? trade.expectedMoveUp.value_or(0.0) - callStrike : putStrike - trade.expectedMoveDown.value_or(0.0);
  const double target = (call ? trade.targetPriceMovePercentileUp : trade.targetPriceMovePercentileDown).value_or(0.0);

  std::vector<TradeRow> rows{
      entryRow(*this, trade),
      TradeRow::stat(QStringLiteral("💰 Potential Profit"), QStringLiteral("$∞"), std::nullopt,
                     QStringLiteral("Technically unlimited, but expect up to ") + dollarText(expectedGain * 100, 2)),
      TradeRow::stat(QStringLiteral("📉 Potential Loss"), dollarText(trade.maxLossValue() * 100, 2)),
      TradeRow::stat(QStringLiteral("💰 Breakeven"), dollarText(call ? trade.upperBreakEven() : trade.lowerBreakEven(), 2)),
      priceRangeRow(QStringLiteral("💰 Expected price range"), trade),
      TradeRow::stat(QStringLiteral("🤞 Probability of price moving to breakeven"), shortestNumberText(target) + QLatin1Char('%'), std::nullopt,
                     QStringLiteral("Based on historical price movements. Does not guarantee future results.")),
      probabilityOfProfitRow(trade),
  };
  // Each call adds its row only for a non-zero value. For a trade from generateTrades the first
  // three add nothing, which leaves the premium ratio.
  appendMarginRequirementRow(rows, trade);
  appendMarginToReturnRow(rows, trade);
  appendProfitToDebitRow(rows, trade, u"%");
  appendPremiumToUnderlyingRow(rows, trade);
  return rows;
}

QString LongNakedOptionStrategy::displayName() const { return isPut() ? QStringLiteral("Long Put") : QStringLiteral("Long Call"); }

// These texts are put together on each call from isShort and the current side, so they follow a
// change of either.
QString LongNakedOptionStrategy::tldrText() const { return SingleOptionTexts{isShort, isPut()}.tldr(); }
QString LongNakedOptionStrategy::howToSetupText() const { return SingleOptionTexts{isShort, isPut()}.howToSetup(); }
QString LongNakedOptionStrategy::youWinIfText() const { return SingleOptionTexts{isShort, isPut()}.youWinIf(); }
QString LongNakedOptionStrategy::maxWinText() const { return SingleOptionTexts{isShort, isPut()}.maxWin(); }
QString LongNakedOptionStrategy::youLoseIfText() const { return SingleOptionTexts{isShort, isPut()}.youLoseIf(); }
QString LongNakedOptionStrategy::maxLossText() const { return SingleOptionTexts{isShort, isPut()}.maxLoss(); }
QString LongNakedOptionStrategy::howToProtectText() const { return SingleOptionTexts{isShort, isPut()}.howToProtect(); }

}  // namespace tarvolo
