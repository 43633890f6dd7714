/*
 * Finds, rates and describes trades that sell a single option. tradeData is the gate for the rest:
 * it rejects an option by strike or delta, or else works out margin, premium and their ratio and
 * holds them against the filter. The step previewer runs that gate and rates a reusable probe,
 * while generateTrades runs it again for a candidate and builds the full Trade. Both go through
 * probabilityOfProfit and setRatedFigures, so preview and built trade take these figures from the
 * same code. tradeChecks and tradeStats turn a finished trade into display rows.
 */
#include "strategies/basic/short_option_strategy.h"

#include "services/trading/options/option_service.h"
#include "strategies/basic/option_strategy_support.h"
#include "strategies/basic/single_option_texts.h"

#include <cmath>

namespace tarvolo {

// The two forms share no key: a skipped option has no figures, since tradeData returns before
// working them out, and a scored one has no "skip" key. Readers have to look for "skip" first.
Json ShortOptionTradeData::toJson() const {
  if (skip) return Json{{"skip", true}};
  return Json{{"allOk", allOk},
              {"marginToReturnOk", marginToReturnOk},
              {"premiumOk", premiumOk},
              {"marginRequirementOk", marginRequirementOk},
              {"marginRequirement", marginRequirement},
              {"premium", premium},
              {"marginToReturn", marginToReturn}};
}

ShortOptionStrategy::ShortOptionStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

bool ShortOptionStrategy::isPut() const { return strategy_support::isPutSide(sideToCheck); }

// Reads the price from the company and hands over to the overload below, which takes the price as
// an argument so that a caller can reuse one it already holds.
ShortOptionTradeData ShortOptionStrategy::tradeData(const Option &option, const StrategyFilterOption &filterOptions) const {
  return tradeData(option, filterOptions, company().underlyingPrice());
}

ShortOptionTradeData ShortOptionStrategy::tradeData(const Option &option, const StrategyFilterOption &filterOptions, double price) const {
  ShortOptionTradeData d;
  const double k = option.strike;
  // The bound lies on the out-of-the-money side, with minSafetyPercentage used as a fraction. At a
  // price of 100 and 0.05, a put is measured against 95 and a call against 105, so a put struck at
  // 97 is skipped and one at 90 goes on to the delta check.
  if (isPut()) {
    // Below the price, by at least the safety margin.
    d.skip = k > price || strategy_support::beyondSafetyBound(k, price * (1 - filterOptions.minSafetyPercentage), false);
  } else {
    d.skip = k < price || strategy_support::beyondSafetyBound(k, price * (1 + filterOptions.minSafetyPercentage), true);
  }
  // For short options the filter's minDelta is the ceiling of |delta|.
  if (!d.skip && std::fabs(option.delta) > filterOptions.minDelta) d.skip = true;
  // A skipped result keeps its defaults: zero figures and all Ok flags false. The margin service
  // is not asked for such options.
  if (d.skip) return d;
  d.marginRequirement = OptionService::instance().marginRequirement(option);
  d.premium = option.mid * 100;
  // A percentage, both sides being dollars for one contract: a mid of 1.50 gives a premium of 150,
  // and against a margin of 2000 that is 7.5.
  d.marginToReturn = d.premium / d.marginRequirement * 100;
  // The three comparisons are strict, so a figure exactly on its limit fails, whereas a |delta|
  // equal to its ceiling passes above.
  d.marginRequirementOk = d.marginRequirement < filterOptions.maxMargin;
  d.marginToReturnOk = d.marginToReturn > filterOptions.minMarginToReturnPercentage;
  d.premiumOk = d.premium > filterOptions.minNetCredit;
  d.allOk = d.marginRequirementOk && d.marginToReturnOk && d.premiumOk;
  return d;
}

double ShortOptionStrategy::probabilityOfProfit(const TradeCandidate &candidate, double breakEven) const {
  const Option &option = candidate.option();
  // The candidate's own side can answer only when it holds the same expiration and the side being
  // sold; otherwise the whole chain is searched for the strike closest to the break-even.
  const Option *nearest = option.expiration == candidate.expiration.expiration && candidate.side.name() == sideToCheck
                              ? candidate.side.closest(breakEven)
                              : optionChain().closestOption(sideToCheck, option.expiration, breakEven);
  // Uses |delta| as the chance of finishing in the money, so puts and calls are treated alike: a
  // delta of -0.25 or 0.25 gives 75. With no option to read from, the result is 0.
  return nearest ? 100 - std::fabs(nearest->delta) * 100 : 0.0;
}

// Static and shared by the previewer and generateTrades. A figure set in just one of those two
// places could make the previewed rating differ from that of the built trade.
void ShortOptionStrategy::setRatedFigures(Trade &t, const ShortOptionTradeData &data, double m, double p, double probabilityOfProfit) {
  t.probabilityOfProfit = probabilityOfProfit;
  t.isOK = data.allOk;
  t.marginRequirement = data.marginRequirement;
  t.marginToPremiumRatio = data.marginToReturn;
  t.profitToDebitRatio = 0.0;
  // The ratio is per share on both sides, premium over price; a price of 0 gives 0 instead of a
  // division by zero.
  t.premiumToUnderlyingRatio = p == 0 ? 0.0 : m / p;
}

// A step yields a trade for an option that passes the margin-to-return and
// premium checks; its rating is worked out on a probe trade carrying what
// the rating reads.
class ShortOptionStepPreviewer : public StepPreviewer {
 public:
  // The price is read once here and used for each step, so the steps of one previewer are measured
  // against the same price.
  ShortOptionStepPreviewer(const ShortOptionStrategy &strategy, const StrategyFilterOption &filterOptions)
      : strategy_(strategy), filterOptions_(filterOptions), price_(strategy.company().underlyingPrice()), probe_({LegAction::SELL}) {}

  std::optional<Preview> preview(const TradeCandidate &candidate) const override {
    const Option &option = candidate.option();
    const ShortOptionTradeData data = strategy_.tradeData(option, filterOptions_, price_);
    // Must stay the same test as in generateTrades, or a previewed step could build no trade. The
    // margin ceiling is left out on purpose of the test: missing it still gives a preview, with
    // accepted false.
    if (data.skip || !data.marginToReturnOk || !data.premiumOk) return std::nullopt;
    const double k = option.strike;
    const double m = option.mid;
    const double breakEven = strategy_.isPut() ? k - m : k + m;
    // The probe is reused from step to step, so its leg and the rated figures have to be
    // overwritten before points() is called.
    probe_.setLegOption(0, option);
    Trade &t = probe_.trade();
    ShortOptionStrategy::setRatedFigures(t, data, m, price_, strategy_.probabilityOfProfit(candidate, breakEven));
    t.tradeRating = 0.0;
    Preview p;
    p.accepted = data.allOk;
    p.rating = probe_.points();
    p.entryPrice = m;
    p.leg = option.isPut() ? Preview::Leg::shortPut : Preview::Leg::shortCall;
    p.strike = k;
    p.expirationMicros = expirationDateTime(option.expiration).microsecondsSinceEpoch();
    return p;
  }
  std::vector<Trade> build(const TradeCandidate &candidate) const override { return strategy_.generateTrades(candidate, filterOptions_); }

 private:
  // Both are held by reference, so the strategy and the filter options have to outlive the
  // previewer.
  const ShortOptionStrategy &strategy_;
  const StrategyFilterOption &filterOptions_;
  double price_;
  // Mutable because preview() is const yet writes to it; calls to preview() on one previewer must
  // therefore not overlap.
  mutable strategy_support::RatingProbe probe_;
};

std::unique_ptr<StepPreviewer> ShortOptionStrategy::stepPreviewer(const StrategyFilterOption &filterOptions) const {
  return std::make_unique<ShortOptionStepPreviewer>(*this, filterOptions);
}

std::vector<Trade> ShortOptionStrategy::generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const {
  const Option &option = candidate.option();
  const double p = company().underlyingPrice();
  const ShortOptionTradeData data = tradeData(option, filterOptions, p);
  if (data.skip || !data.marginToReturnOk || !data.premiumOk) return {};

  const bool put = isPut();
  const double k = option.strike;
  const double m = option.mid;
  const std::int64_t n = strategy_support::wholePercentile(filterOptions.maxPriceMovePercentile);
  const double up = expectedPriceJump(n, true, volatilityData());
  const double down = expectedPriceJump(n, false, volatilityData());
  // The premium moves the break-even away from the strike in the seller's favour: with a mid of
  // 1.50, a put struck at 95 breaks even at 93.50 and a call struck at 105 at 106.50.
  const double breakEven = put ? k - m : k + m;

  QString legId = QStringLiteral("short_") + (put ? QStringLiteral("put") : QStringLiteral("call")) + QLatin1Char('_') +
                  strategy_support::numberText(k) + QLatin1Char('_') + QString::number(option.expiration);
  Trade t = newTrade(TradeType::OPTION, {newLeg(std::move(legId), LegAction::SELL, option)}, m);
  // Per share, like every other family: the premium received.
  t.maxProfit = m;
  t.breakEvenPrice = breakEven;
  t.breakEvenPrices = std::vector<double>{breakEven};
  setRatedFigures(t, data, m, p, probabilityOfProfit(candidate, breakEven));
  // The jumps are fractions of the price: at 100, an upward 0.08 gives 108 and a downward 0.07
  // gives 93. tradeStats reads these two prices for its expected loss.
  t.expectedMoveUp = p * up + p;
  t.expectedMoveDown = p - down * p;
  std::vector<Trade> out;
  out.push_back(rated(t));
  return out;
}

std::vector<TradeRow> ShortOptionStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  // Takes the first leg that carries an option. A trade without one, or one whose option tradeData
  // now skips, gets no rows at all, not failed ones.
  const Option *option = nullptr;
  for (const TradeLegV2 &leg : trade.legs) {
    if (leg.option) {
      option = &*leg.option;
      break;
    }
  }
  if (!option) return {};
  // Works the figures out again from the leg's option and the current filter, so the rows can
  // differ from the isOK stored on the trade.
  const ShortOptionTradeData d = tradeData(*option, filterOptions, strategy_support::companyForChecks(*this, trade).underlyingPrice());
  if (d.skip) return {};
  return {
      TradeRow::check(QStringLiteral("Margin to Return"), d.marginToReturnOk),
      TradeRow::check(QStringLiteral("Premium is high enough"), d.premiumOk),
      TradeRow::check(QStringLiteral("Margin Requirement is low enough"), d.marginRequirementOk),
  };
}

std::vector<TradeRow> ShortOptionStrategy::tradeStats(const Trade &trade) const {
  using namespace strategy_support;
  // The last option leg decides call or put and gives the strike.
  bool call = false;
  double strike = 0;
  for (const TradeLegV2 &leg : trade.legs) {
    if (leg.isCall() || leg.isPut()) {
      call = leg.isCall();
      strike = leg.strike.value_or(0.0);
    }
  }
  // The distance per share from the strike to the expected move on the losing side, before the
  // premium is counted. A call struck at 105 with an expected 108 gives 3, shown as $300 for one
  // contract.
  const double expectedLoss = call ? trade.expectedMoveUp.value_or(0.0) - strike : strike - trade.expectedMoveDown.value_or(0.0);
  std::vector<TradeRow> rows{
      entryRow(*this, trade),
      TradeRow::stat(QStringLiteral("💰 Potential Profit"), dollarText(trade.maxProfitValue() * 100, 2)),
      TradeRow::stat(QStringLiteral("📉 Potential Loss"), QStringLiteral("$∞"), std::nullopt,
                     QStringLiteral("Technically unlimited, but expect around ") + dollarText(expectedLoss * 100, 2)),
      TradeRow::stat(QStringLiteral("💰 Breakeven"), dollarText(trade.breakEvenPrice.value_or(0.0), 2)),
      priceRangeRow(QStringLiteral("💰 Expected price range"), trade),
      probabilityOfProfitRow(trade),
  };
  appendMarginRequirementRow(rows, trade);
  appendMarginToReturnRow(rows, trade);
  appendProfitToDebitRow(rows, trade, u"%");
  appendPremiumToUnderlyingRow(rows, trade);
  return rows;
}

QString ShortOptionStrategy::displayName() const {
  return (isCovered ? QStringLiteral("Covered ") : QStringLiteral("Short Naked ")) + (isPut() ? QStringLiteral("Put") : QStringLiteral("Call"));
}

// The seven texts depend on the two flags alone, so a short and a covered option of the same side
// read the same.
QString ShortOptionStrategy::tldrText() const { return SingleOptionTexts{isShort, isPut()}.tldr(); }
QString ShortOptionStrategy::howToSetupText() const { return SingleOptionTexts{isShort, isPut()}.howToSetup(); }
QString ShortOptionStrategy::youWinIfText() const { return SingleOptionTexts{isShort, isPut()}.youWinIf(); }
QString ShortOptionStrategy::maxWinText() const { return SingleOptionTexts{isShort, isPut()}.maxWin(); }
QString ShortOptionStrategy::youLoseIfText() const { return SingleOptionTexts{isShort, isPut()}.youLoseIf(); }
QString ShortOptionStrategy::maxLossText() const { return SingleOptionTexts{isShort, isPut()}.maxLoss(); }
QString ShortOptionStrategy::howToProtectText() const { return SingleOptionTexts{isShort, isPut()}.howToProtect(); }

}  // namespace tarvolo
