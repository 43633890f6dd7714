#include "strategies/basic/short_option_strategy.h"

#include "services/trading/options/option_service.h"
#include "strategies/basic/option_strategy_support.h"
#include "strategies/basic/single_option_texts.h"

#include <cmath>

namespace tarvolo {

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

ShortOptionTradeData ShortOptionStrategy::tradeData(const Option &option, const StrategyFilterOption &filterOptions) const {
  return tradeData(option, filterOptions, company().underlyingPrice());
}

ShortOptionTradeData ShortOptionStrategy::tradeData(const Option &option, const StrategyFilterOption &filterOptions, double price) const {
  ShortOptionTradeData d;
  const double k = option.strike;
  if (isPut()) {
    // Below the price, by at least the safety margin.
    d.skip = k > price || strategy_support::beyondSafetyBound(k, price * (1 - filterOptions.minSafetyPercentage), false);
  } else {
    d.skip = k < price || strategy_support::beyondSafetyBound(k, price * (1 + filterOptions.minSafetyPercentage), true);
  }
  // For short options the filter's minDelta is the ceiling of |delta|.
  if (!d.skip && std::fabs(option.delta) > filterOptions.minDelta) d.skip = true;
  if (d.skip) return d;
  d.marginRequirement = OptionService::instance().marginRequirement(option);
  d.premium = option.mid * 100;
  d.marginToReturn = d.premium / d.marginRequirement * 100;
  d.marginRequirementOk = d.marginRequirement < filterOptions.maxMargin;
  d.marginToReturnOk = d.marginToReturn > filterOptions.minMarginToReturnPercentage;
  d.premiumOk = d.premium > filterOptions.minNetCredit;
  d.allOk = d.marginRequirementOk && d.marginToReturnOk && d.premiumOk;
  return d;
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
  const double breakEven = put ? k - m : k + m;
  const Option *nearest = option.expiration == candidate.expiration.expiration && candidate.side.name() == sideToCheck
                              ? candidate.side.closest(breakEven)
                              : optionChain().closestOption(sideToCheck, option.expiration, breakEven);
  const double probabilityOfProfit = nearest ? 100 - std::fabs(nearest->delta) * 100 : 0.0;

  QString legId = QStringLiteral("short_") + (put ? QStringLiteral("put") : QStringLiteral("call")) + QLatin1Char('_') +
                  strategy_support::numberText(k) + QLatin1Char('_') + QString::number(option.expiration);
  Trade t = newTrade(TradeType::OPTION, {newLeg(std::move(legId), LegAction::SELL, option)}, m);
  // Per share, like every other family: the premium received.
  t.maxProfit = m;
  t.breakEvenPrice = breakEven;
  t.breakEvenPrices = std::vector<double>{breakEven};
  t.probabilityOfProfit = probabilityOfProfit;
  t.isOK = data.allOk;
  t.expectedMoveUp = p * up + p;
  t.expectedMoveDown = p - down * p;
  t.marginRequirement = data.marginRequirement;
  t.marginToPremiumRatio = data.marginToReturn;
  t.profitToDebitRatio = 0.0;
  t.premiumToUnderlyingRatio = p == 0 ? 0.0 : m / p;
  std::vector<Trade> out;
  out.push_back(rated(t));
  return out;
}

std::vector<TradeRow> ShortOptionStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  const Option *option = nullptr;
  for (const TradeLegV2 &leg : trade.legs) {
    if (leg.option) {
      option = &*leg.option;
      break;
    }
  }
  if (!option) return {};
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

QString ShortOptionStrategy::tldrText() const { return SingleOptionTexts{isShort, isPut()}.tldr(); }
QString ShortOptionStrategy::howToSetupText() const { return SingleOptionTexts{isShort, isPut()}.howToSetup(); }
QString ShortOptionStrategy::youWinIfText() const { return SingleOptionTexts{isShort, isPut()}.youWinIf(); }
QString ShortOptionStrategy::maxWinText() const { return SingleOptionTexts{isShort, isPut()}.maxWin(); }
QString ShortOptionStrategy::youLoseIfText() const { return SingleOptionTexts{isShort, isPut()}.youLoseIf(); }
QString ShortOptionStrategy::maxLossText() const { return SingleOptionTexts{isShort, isPut()}.maxLoss(); }
QString ShortOptionStrategy::howToProtectText() const { return SingleOptionTexts{isShort, isPut()}.howToProtect(); }

}  // namespace tarvolo
