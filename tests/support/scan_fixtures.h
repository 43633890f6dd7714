/*
 * Builds the inputs of an options scan: a company with candles, its volatility data, an option
 * chain and a loose filter. scanChain() joins the first three under one ticker and price. The
 * values come from formulas, a fixed clock and a fixed seed instead of live data.
 */
#pragma once

#include "models/company/company_model.h"
#include "models/company/company_volatility_data_model.h"
#include "models/options/option_chain_model.h"
#include "models/options/strategy_filter_option_model.h"
#include "option_chain_generator.h"

#include <cmath>
#include <memory>
#include <vector>

namespace tarvolo::testing {

// One fixed instant shared by the candles, the volatility data and the chain, so their dates agree
// whenever the tests run.
inline const DateTime &scanNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 14, 30);
  return now;
}

// A company at `price` with a month of daily candles ending there (newest
// first), as the scan attaches them.
inline Company scanCompany(const QString &ticker, double price, bool withCandles = true) {
  const DateTime &now = scanNow();
  Company c = Company::create(ticker, ticker, ticker + QStringLiteral(" Inc"), now, now);
  c.currentPrice = price;
  c.currentBid = price * 0.999;
  c.currentAsk = price * 1.001;
  c.fiftyTwoWeekHigh = price * 1.25;
  c.fiftyTwoWeekLow = price * 0.75;
  c.beta = 1.1;
  if (withCandles) {
    std::vector<Candle> candles;
    for (int day = 0; day < 30; ++day) {
      Candle k;
      k.ticker = ticker;
      k.date = now.addDays(-day);
      k.id = ticker + QStringLiteral("-%1").arg(day);
      k.createdAt = k.updatedAt = k.date;
      // Day 0 closes exactly at the current price. Older closes follow a sine within 2 percent of
      // it, so at a price of 100 day 6 closes near 102, well inside the bands at 92 and 108.
      k.close = day == 0 ? price : price * (1 + 0.02 * std::sin(day / 4.0));
      k.open = k.close * 0.997;
      k.high = k.close * 1.01;
      k.low = k.close * 0.99;
      k.bbMiddle = price;
      k.bbUpper = price * 1.08;
      k.bbLower = price * 0.92;
      candles.push_back(k);
    }
    c.candles = std::move(candles);
  }
  return c;
}

inline CompanyVolatilityData scanVolatility(const QString &ticker) {
  CompanyVolatilityData d;
  d.id = d.ticker = ticker;
  d.createdAt = d.updatedAt = scanNow();
  // Fills 5 to 95 in steps of 5 with values that rise with p: base is 0.02 at 5, 0.11 at 50 and
  // 0.2 at 95. At 50 the 100 series thus holds 0.154 and 0.1485.
  for (int p = 5; p <= 95; p += 5) {
    const double base = 0.01 + 0.002 * p;
    d.priceJumps50Positive.set(p, base);
    d.priceJumps50Negative.set(p, base * 0.95);
    d.priceJumps100Positive.set(p, base * 1.4);
    d.priceJumps100Negative.set(p, base * 1.35);
  }
  return d;
}

// The generated chain document of a ticker at a volatility level.
inline Json scanChainDocument(const QString &ticker, double price, double volatility, int expirations = 12, int strikes = 60) {
  demo::ChainSpec setup;
  setup.ticker = ticker;
  setup.price = price;
  setup.now = scanNow();
  setup.expirations = expirations;
  setup.strikes = strikes;
  setup.volatility = volatility;
  setup.seed = 7;
  return demo::generateOptionChain(setup);
}

// The chain stays mutable while the company and volatility data are attached after parsing, and is
// then handed out as const. Passing the same price to both keeps the quotes in line with the
// strikes.
inline std::shared_ptr<const OptionChain> scanChain(const QString &ticker, double price, double volatility) {
  auto chain = std::make_shared<OptionChain>(OptionChain::fromJson(scanChainDocument(ticker, price, volatility)));
  chain->company = scanCompany(ticker, price);
  chain->volatilityData = scanVolatility(ticker);
  return chain;
}

// Thresholds loose enough that every family finds trades on a lively chain.
inline StrategyFilterOption wideFilter(const QString &id) {
  // Members not set below keep their search defaults.
  StrategyFilterOption f = StrategyFilterOption::searchDefaults(id);
  f.checkByDelta = false;
  f.minSafetyPercentage = 0.05;
  f.minSpread = 0;
  f.maxSpread = 30;
  return f;
}

}  // namespace tarvolo::testing
