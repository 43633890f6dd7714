/*
 * Turns a trade or a company into the title, value and subtitle rows that the details cards list,
 * and picks the trade's strategy picture. Stats, description and points each have an entry that
 * asks the trade's Strategy object first, and a fallback that builds rows from the figures stored
 * on the trade. The fallback steps in when no strategy is made or a std::exception is thrown.
 * Strategy rows pass through DetailRow::of, while company and fallback rows are built directly. An
 * absent optional figure usually leaves its row out, and nothing is kept between calls.
 */
#include "features/options/trade_details/widgets/trade_detail_rows.h"

#include "strategies/strategy.h"
#include "utils/formatting/number_format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace tarvolo {

namespace {

// Zero counts as positive and gets the plus, so an unchanged price reads "+0.00".
QString signedFixed(double value, int decimals) {
  return (value >= 0 ? QStringLiteral("+") : QString()) + fixedText(value, decimals);
}

// Figures whose division has no divisor count as 0.
double ratioOrZero(double numerator, double denominator, bool usable) { return usable ? numerator / denominator : 0.0; }

// Keeps the strategy's row order, which is the order the caller gets back.
std::vector<DetailRow> converted(const std::vector<TradeRow> &rows) {
  std::vector<DetailRow> out;
  out.reserve(rows.size());
  for (const TradeRow &row : rows) out.push_back(DetailRow::of(row));
  return out;
}

// The company's current price wins over the price at entry; the result is empty when neither is
// there. A stored 0 still counts as a price, because presence is tested and not the amount.
std::optional<double> underlyingPrice(const Trade &trade) {
  if (trade.company && trade.company->currentPrice) return trade.company->currentPrice;
  return trade.underlyingPriceAtEntry;
}

}  // namespace

DetailRow DetailRow::of(const TradeRow &row) {
  DetailRow out{row.title, row.value, row.subtitle, std::nullopt};
  // A strategy row knows no middle tone: positive becomes good and every other colour becomes bad.
  // A row without a colour keeps an empty tone.
  if (row.color) out.tone = *row.color == RowTone::positive ? DetailTone::good : DetailTone::bad;
  return out;
}

// The id is used as the file name unchanged, so a picture must be named exactly like its id.
// strategyName is read only when strategyType is absent; a type that is present but empty goes
// straight to the label search.
QString strategyImagePath(const Trade &trade) {
  QString id;
  if (trade.strategyType) {
    id = *trade.strategyType;
  } else if (trade.strategyName) {
    id = *trade.strategyName;
  }
  if (!id.isEmpty()) return QStringLiteral("assets/strategies/") + id + QStringLiteral(".png");
  // Lower case makes the label search ignore case. The first match wins, so the order of the tests
  // below matters when a label contains several of the phrases.
  const QString label = trade.typeLabel().toLower();
  const auto image = [](const char *name) { return QStringLiteral("assets/strategies/") + QLatin1String(name) + QStringLiteral(".png"); };
  if (label.contains(QLatin1String("long call"))) return image("LONG_CALL");
  if (label.contains(QLatin1String("short call"))) return image("SHORT_CALL");
  if (label.contains(QLatin1String("long put"))) return image("LONG_PUT");
  if (label.contains(QLatin1String("short put"))) return image("SHORT_PUT");
  // The same spread words name opposite positions depending on credit or debit: "Credit Call
  // Spread" gives BEAR_CALL_SPREAD, while "Call Spread" without the word credit gives
  // BULL_CALL_SPREAD.
  const bool credit = label.contains(QLatin1String("credit"));
  if (label.contains(QLatin1String("call spread"))) return image(credit ? "BEAR_CALL_SPREAD" : "BULL_CALL_SPREAD");
  if (label.contains(QLatin1String("put spread"))) return image(credit ? "BULL_PUT_SPREAD" : "BEAR_PUT_SPREAD");
  if (label.contains(QLatin1String("iron condor"))) return image("IRON_CONDOR");
  if (label.contains(QLatin1String("iron butterfly"))) return image("IRON_BUTTERFLY");
  if (label.contains(QLatin1String("straddle"))) return image("STRADDLE");
  if (label.contains(QLatin1String("strangle"))) return image("STRANGLE");
  return image("default");
}

QString formatLargeAmount(double amount) {
  return formatCompactMoney(amount, {.negative = CompactNegative::unscaled});
}

// Rows come out in a fixed order, and each depends on its own optional fields. A company with none
// of them set and no index flag gives an empty list.
std::vector<DetailRow> companyDetailRows(const Company &c) {
  std::vector<DetailRow> rows;
  // Every amount of the company in its own currency; the volume is a count
  // of shares, not money.
  const auto money = [&c](double value, int decimals) {
    return formatMoney(value, {.currency = c.currency, .decimals = decimals, .grouping = false});
  };
  if (c.currentPrice) {
    DetailRow row{QStringLiteral("Current Price"), money(*c.currentPrice, 2), std::nullopt, std::nullopt};
    // Without a change figure the price row stays, with no subtitle and no tone. A change of
    // exactly 0 is shown as good.
    if (c.changePercent) {
      row.subtitle = signedFixed(*c.changePercent, 2) + QStringLiteral("% today");
      row.tone = *c.changePercent >= 0 ? DetailTone::good : DetailTone::bad;
    }
    rows.push_back(row);
  }
  if (c.beta) rows.push_back({QStringLiteral("Beta"), fixedText(*c.beta, 2), QStringLiteral("Market volatility correlation"), std::nullopt});
  if (c.marketCap) rows.push_back({QStringLiteral("Market Cap"), formatCompactMoneyIn(c.marketCap->toDouble(), c.currency, {.negative = CompactNegative::unscaled}), std::nullopt, std::nullopt});
  if (c.volume) rows.push_back({QStringLiteral("Volume"), formatCompactCount(*c.volume), QStringLiteral("Daily trading volume"), std::nullopt});
  // The sector decides whether the row exists; an industry without a sector is not shown. Exchange
  // and country below work the same way.
  if (c.sector) rows.push_back({QStringLiteral("Sector"), *c.sector, c.industry, std::nullopt});
  // Both ends are needed for a range. With a price of 90, a low of 60 and a high of 120, the
  // distances are (90 - 120) * 100 / 120 = -25.0% from the high and (90 - 60) * 100 / 60 = +50.0%
  // from the low.
  if (c.fiftyTwoWeekLow && c.fiftyTwoWeekHigh) {
    // A missing price becomes 0, which fails the price > 0 test, so both distances then read as 0
    // and the range itself is still listed.
    const double price = c.currentPrice.value_or(0.0);
    const double low = *c.fiftyTwoWeekLow;
    const double high = *c.fiftyTwoWeekHigh;
    const double fromHigh = ratioOrZero((price - high) * 100, high, price > 0 && high > 0);
    const double fromLow = ratioOrZero((price - low) * 100, low, price > 0 && low > 0);
    rows.push_back({QStringLiteral("52 Week Range"), money(low, 2) + QStringLiteral(" - ") + money(high, 2),
                    QStringLiteral("Currently ") + signedFixed(fromHigh, 1) + QStringLiteral("% from high, ") +
                        signedFixed(fromLow, 1) + QStringLiteral("% from low"),
                    std::nullopt});
  }
  if (c.fiftyDayAverage && c.twoHundredDayAverage)
    rows.push_back({QStringLiteral("Moving Averages"),
                    QStringLiteral("50D: ") + money(*c.fiftyDayAverage, 2) + QStringLiteral(", 200D: ") +
                        money(*c.twoHundredDayAverage, 2),
                    std::nullopt, std::nullopt});
  if (c.currentBid && c.currentAsk) {
    // The percentage is measured against the stored mid, not one worked out here. A bid of 9.90,
    // an ask of 10.10 and a mid of 10 give a spread of 0.20, or 2.00%; with no mid above 0 the
    // percentage is 0.
    const double spread = *c.currentAsk - *c.currentBid;
    const double mid = c.currentMid.value_or(0.0);
    const double percent = ratioOrZero(spread * 100, mid, mid > 0);
    rows.push_back({QStringLiteral("Bid/Ask Spread"), money(*c.currentBid, 2) + QStringLiteral(" / ") + money(*c.currentAsk, 2),
                    QStringLiteral("Spread: ") + money(spread, 2) + QStringLiteral(" (") + fixedText(percent, 2) + QStringLiteral("%)"),
                    std::nullopt});
  }
  if (c.exchange) rows.push_back({QStringLiteral("Exchange"), *c.exchange, c.country, std::nullopt});
  // Collected first so that one row can hold several memberships, such as "S&P 500, Dow 30", and
  // so that no row appears when there are none.
  QStringList indexes;
  if (c.isSP500) indexes << QStringLiteral("S&P 500");
  if (c.isNasdaq100) indexes << QStringLiteral("NASDAQ 100");
  if (c.isDow30) indexes << QStringLiteral("Dow 30");
  if (!indexes.isEmpty()) rows.push_back({QStringLiteral("Index Membership"), indexes.join(QStringLiteral(", ")), std::nullopt, std::nullopt});
  return rows;
}

std::vector<DetailRow> fallbackTradeStatsRows(const Trade &trade) {
  std::vector<DetailRow> rows;
  // totalCost is already in dollars for the position (premium x quantity x 100).
  const bool credit = trade.hasShortLeg();
  // The sign is dropped because the Credit or Debit title already tells the direction. A total of
  // -250 shows as $250.00 with "($2.50 x 100)" below it.
  const double cost = std::abs(trade.totalCost());
  rows.push_back({credit ? QStringLiteral("Credit") : QStringLiteral("Debit"), dollarText(cost, 2),
                  QStringLiteral("(") + dollarText(cost / 100, 2) + QStringLiteral(" x 100)"),
                  credit ? DetailTone::good : DetailTone::bad});
  // Profit and loss limits are stored per share, so 2.5 is shown as $250.00. The value -1 marks an
  // unlimited figure and has to be tested before the scaling, and for the loss also before the
  // sign is dropped.
  if (trade.maxProfit)
    rows.push_back({QStringLiteral("Max Profit"), *trade.maxProfit == -1 ? QStringLiteral("Unlimited") : dollarText(*trade.maxProfit * 100, 2),
                    std::nullopt, DetailTone::good});
  if (trade.maxLoss)
    rows.push_back({QStringLiteral("Max Loss"),
                    *trade.maxLoss == -1 ? QStringLiteral("Unlimited") : dollarText(std::abs(*trade.maxLoss) * 100, 2), std::nullopt,
                    DetailTone::bad});
  // probabilityOfProfit is stored as a percent (0 to 100).
  if (trade.probabilityOfProfit)
    rows.push_back({QStringLiteral("Win Rate"), fixedText(*trade.probabilityOfProfit, 1) + QStringLiteral("%"),
                    QStringLiteral("Probability of profit"), std::nullopt});
  // Stored as a fraction, unlike the win rate above: 0.35 is shown as 35.00%.
  if (trade.expectedReturn)
    rows.push_back({QStringLiteral("Expected Return"), fixedText(*trade.expectedReturn * 100, 2) + QStringLiteral("%"), std::nullopt,
                    std::nullopt});
  // The list wins over the single price, since a strategy can break even at more than one price.
  // An empty list falls through to the single figure.
  if (trade.breakEvenPrices && !trade.breakEvenPrices->empty()) {
    QStringList prices;
    for (double p : *trade.breakEvenPrices) prices << dollarText(p, 2);
    rows.push_back({QStringLiteral("Breakeven"), prices.join(QStringLiteral(", ")), std::nullopt, std::nullopt});
  } else if (trade.breakEvenPrice) {
    rows.push_back({QStringLiteral("Breakeven"), dollarText(*trade.breakEvenPrice, 2), std::nullopt, std::nullopt});
  }
  // marginRequirement is stored in dollars.
  if (trade.marginRequirement)
    rows.push_back({QStringLiteral("Margin Required"), dollarText(*trade.marginRequirement, 2), std::nullopt, std::nullopt});
  return rows;
}

// An empty list from the strategy is returned as it is. This differs from tradeDescriptionRows and
// tradePointsRows, which treat an empty list as a reason to use the fallback.
std::vector<DetailRow> tradeStatsRows(const Trade &trade) {
  try {
    if (const std::unique_ptr<Strategy> strategy = Strategy::fromTrade(trade)) return converted(strategy->tradeStats(trade));
  } catch (const std::exception &) {
    // the trade's own rows below
  }
  return fallbackTradeStatsRows(trade);
}

// Credit verticals get three pass or fail checks and return early; other trades get plain facts
// about the type and its dates.
std::vector<DetailRow> fallbackTradeDescriptionRows(const Trade &trade, const DateTime &now) {
  std::vector<DetailRow> rows;
  if (trade.strategyType && trade.strategyType->contains(QLatin1String("CREDIT_VERTICAL"))) {
    // Both figures are stored in dollars already.
    const double credit = std::abs(trade.totalCost());
    const double margin = trade.marginRequirement.value_or(0.0);
    // The credit as a percentage of the margin: 120 on a margin of 380 is about 31.6, which passes
    // the limit of 20 below. Without a margin above 0 the ratio is 0 and that check fails.
    const double ratio = ratioOrZero(credit * 100, margin, margin > 0);
    const auto check = [](const char *title, bool passed) {
      return DetailRow{QString::fromUtf8(title), passed ? checkPassedMark() : checkFailedMark(), std::nullopt, std::nullopt};
    };
    // The limits are strict for credit and ratio, so exactly 50 or exactly 20 fails, while a
    // margin of exactly 1000 still passes. A margin that is not a number fails its check.
    rows.push_back(check("Credit is high enough", credit > 50));
    rows.push_back(check("Margin is low enough", !(margin > 1000 || std::isnan(margin))));
    rows.push_back(check("Margin to Return is high enough", ratio > 20));
    return rows;
  }
  rows.push_back({QStringLiteral("Strategy"), trade.typeLabel(), QStringLiteral("Options strategy type"), std::nullopt});
  // The C locale keeps the month names in English whatever the user's system language is.
  rows.push_back({QStringLiteral("Entry Date"), QLocale::c().toString(trade.entryDate.toQDateTime(), QStringLiteral("MMM dd, yyyy")),
                  std::nullopt, std::nullopt});
  rows.push_back({QStringLiteral("Expiration"), trade.expiryLabel(now), std::nullopt, std::nullopt});
  // Legs can expire on different dates, so the count below runs to the nearest one. Legs without
  // an expiration are passed over, and with none left the row is dropped.
  std::optional<DateTime> earliest;
  for (const TradeLegV2 &leg : trade.legs)
    if (leg.expiration && (!earliest || leg.expiration->microsecondsSinceEpoch() < earliest->microsecondsSinceEpoch()))
      earliest = leg.expiration;
  if (earliest) {
    // Integer division cuts towards zero, so only full 24-hour spans count: 3.5 days ahead gives
    // 3, and half a day past expiration still gives 0.
    const auto days = (earliest->microsecondsSinceEpoch() - now.microsecondsSinceEpoch()) / (86'400LL * 1'000'000LL);
    rows.push_back({QStringLiteral("Days to Expiration"), QString::number(days), std::nullopt, std::nullopt});
  }
  return rows;
}

std::vector<DetailRow> tradeDescriptionRows(const Trade &trade, const std::map<QString, StrategyFilterOption> &filterOptions,
                                            const DateTime &now) {
  try {
    if (const std::unique_ptr<Strategy> strategy = Strategy::fromTrade(trade)) {
      const QString type = trade.strategyType.value_or(QString());
      const auto saved = filterOptions.find(type);
      // Options saved under the trade's exact type replace the defaults as a whole; the two are
      // not merged field by field.
      const StrategyFilterOption options = saved != filterOptions.end() ? saved->second : StrategyFilterOption::defaultsFor(type);
      std::vector<DetailRow> rows = converted(strategy->tradeChecks(trade, options));
      // A strategy with no checks to show must not leave the card blank, so an empty list goes on
      // to the fallback.
      if (!rows.empty()) return rows;
    }
  } catch (const std::exception &) {
    // the trade's own rows below
  }
  return fallbackTradeDescriptionRows(trade, now);
}

std::vector<DetailRow> fallbackTradePointsRows(const Trade &trade) {
  std::vector<DetailRow> rows;
  if (trade.tradeRating) {
    // The tone follows the unrounded rating: 7 and above is good, 5 up to but not including 7 is
    // middling, and anything lower is bad. A rating of 6.96 is therefore still middling.
    const double r = *trade.tradeRating;
    rows.push_back({QStringLiteral("Trade Rating"), fixedText(r, 1), QStringLiteral("Overall trade quality score"),
                    r >= 7 ? DetailTone::good : (r >= 5 ? DetailTone::middling : DetailTone::bad)});
  }
  // The underlying price only decides whether the range is shown; it does not appear in the row.
  // The two moves are printed as prices, without being added to it.
  if (trade.expectedMoveDown && trade.expectedMoveUp && underlyingPrice(trade))
    rows.push_back({QStringLiteral("Expected Price Range"),
                    dollarText(*trade.expectedMoveDown, 2) + QStringLiteral(" - ") + dollarText(*trade.expectedMoveUp, 2),
                    QStringLiteral("Based on historical price movements"), std::nullopt});
  if (trade.profitToDebitRatio)
    rows.push_back({QStringLiteral("Profit/Debit Ratio"), fixedText(*trade.profitToDebitRatio, 2), QStringLiteral("Risk/reward ratio"),
                    std::nullopt});
  // Stored as a fraction, as is the implied volatility below, so 0.25 becomes 25.0%.
  if (trade.marginToPremiumRatio)
    rows.push_back({QStringLiteral("Return on Margin"), fixedText(*trade.marginToPremiumRatio * 100, 1) + QStringLiteral("%"),
                    QStringLiteral("Capital efficiency"), std::nullopt});
  if (trade.impliedVolatilityAtEntry)
    rows.push_back({QStringLiteral("Implied Volatility"), fixedText(*trade.impliedVolatilityAtEntry * 100, 1) + QStringLiteral("%"),
                    QStringLiteral("Market expectation of volatility"), std::nullopt});
  return rows;
}

std::vector<DetailRow> tradePointsRows(const Trade &trade) {
  try {
    if (const std::unique_ptr<Strategy> strategy = Strategy::fromTrade(trade)) {
      std::vector<DetailRow> rows = converted(strategy->tradePointsDescription(trade));
      // As with the checks, an empty list from the strategy leads to the trade's own figures.
      if (!rows.empty()) return rows;
    }
  } catch (const std::exception &) {
    // the trade's own rows below
  }
  return fallbackTradePointsRows(trade);
}

}  // namespace tarvolo
