#pragma once

// Fixtures of the single-option and vertical-spread tests: hand-made chains
// of a few options, random chains from the synthetic generator, and the
// comparison of a search's trades with the reference search's.

#include "strategies/strategy.h"
#include "option_chain_generator.h"
#include "strategy_reference/reference_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace tarvolo::single_vertical_testing {

inline const DateTime &fixtureNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 14, 30);
  return now;
}

inline std::int64_t expirationInDays(double days) {
  return fixtureNow().microsecondsSinceEpoch() / 1'000'000 + static_cast<std::int64_t>(std::llround(days * 86400));
}

// A quoted option of the chain document; mid halfway between bid and ask
// unless given.
struct QuotedOption {
  const char *side = "put";
  double strike = 100;
  double bid = 1;
  double ask = 1.1;
  double delta = -0.3;
  double underlying = 100;
  std::optional<double> mid = std::nullopt;
};

inline Json quotedOptionJson(const QuotedOption &q, std::int64_t expiration) {
  Json o = Json::object();
  o["optionId"] = std::string(q.side) + "-" + std::to_string(q.strike);
  o["expiration"] = expiration;
  o["strike"] = q.strike;
  o["side"] = q.side;
  o["bid"] = q.bid;
  o["ask"] = q.ask;
  o["mid"] = q.mid.value_or((q.bid + q.ask) / 2);
  o["delta"] = q.delta;
  o["underlyingPrice"] = q.underlying;
  o["inTheMoney"] = false;
  return o;
}

// A chain of one expiration (40 days away) holding `options`, whose company
// trades at `price`.
inline std::shared_ptr<const OptionChain> chainWith(const std::vector<QuotedOption> &options, double price,
                                                    std::int64_t expiration = expirationInDays(40)) {
  Json data = Json::object();
  for (const QuotedOption &q : options) {
    data[std::to_string(expiration)][q.side][QString::number(q.strike, 'g', 12).toStdString()].push_back(quotedOptionJson(q, expiration));
  }
  auto chain = std::make_shared<OptionChain>(OptionChain::fromJson(data));
  chain->company = Company::create("ACME", "ACME", "Acme Corp", fixtureNow(), fixtureNow());
  chain->company.currentPrice = price;
  return chain;
}

inline StrategyConfig configOf(const char *id, const char *side, std::shared_ptr<const OptionChain> chain, bool isShort) {
  StrategyConfig c;
  c.id = QString::fromLatin1(id);
  c.sideToCheck = QString::fromLatin1(side);
  c.isShort = isShort;
  c.optionChain = std::move(chain);
  return c;
}

// The generation step of a strategy for the option of its side at `strike`.
inline std::vector<Trade> stepAt(const Strategy &s, double strike, const StrategyFilterOption &filter) {
  const OptionChain &chain = s.optionChain();
  for (const ChainExpiration &e : chain.entries()) {
    const ChainSide *side = e.side(s.sideToCheck);
    if (!side) continue;
    for (std::size_t i = 0; i < side->size(); ++i) {
      if (side->option(i).strike == strike) return s.generateTrades(TradeCandidate{chain, e, *side, i}, filter);
    }
  }
  ADD_FAILURE() << "no option at strike " << strike;
  return {};
}

inline TradeSearchOptions atFixtureNow() {
  TradeSearchOptions o;
  o.now = fixtureNow();
  return o;
}

// The wide settings of the benchmarks: no delta check, 10 % safety, spreads
// from 0 to 20.
inline StrategyFilterOption wideFilter(const QString &id) {
  Json j = StrategyFilterOption::defaultsFor(id).toJson();
  j["checkByDelta"] = false;
  j["minSafetyPercentage"] = 0.1;
  j["minSpread"] = 0.0;
  j["maxSpread"] = 20.0;
  return StrategyFilterOption::fromJson(j);
}

// Thresholds loose enough that the random chains yield trades that pass
// their checks in every family (the defaults reject most of them).
inline StrategyFilterOption looseFilter(const QString &id) {
  Json j = StrategyFilterOption::defaultsFor(id).toJson();
  j["minSafetyPercentage"] = 0.02;
  j["minDelta"] = 0.45;
  j["maxDeltaPut"] = 0.5;
  j["maxDeltaCall"] = 0.5;
  j["minNetCredit"] = 5.0;
  j["maxMargin"] = 5000.0;
  j["minMarginToReturnPercentage"] = id.startsWith(QLatin1String("LONG")) || id.startsWith(QLatin1String("DEBIT")) ? 0.5 : 5.0;
  j["maxNetDebitPercentage"] = 0.5;
  j["maxNetDebit"] = 2000.0;
  j["minPriceDiff"] = 0.0;
  j["maxPriceMovePercentile"] = 99.0;
  j["minSpread"] = 1.0;
  j["maxSpread"] = 15.0;
  return StrategyFilterOption::fromJson(j);
}

// The three settings the randomized tests run: the defaults of the id, the
// wide settings and the loose ones.
enum class FilterSetting { defaults, wide, loose };
inline StrategyFilterOption filterFor(const QString &id, FilterSetting setting) {
  switch (setting) {
    case FilterSetting::wide: return wideFilter(id);
    case FilterSetting::loose: return looseFilter(id);
    case FilterSetting::defaults: break;
  }
  return StrategyFilterOption::defaultsFor(id);
}
inline const char *settingName(FilterSetting setting) {
  switch (setting) {
    case FilterSetting::wide: return "wide";
    case FilterSetting::loose: return "loose";
    case FilterSetting::defaults: break;
  }
  return "defaults";
}

// ---- random chains ----

// A chain from the synthetic generator with a random price, size and seed, a
// company with candles (Bollinger bands, a recent high) or a plain quote, and
// volatility tables on some draws. On some draws a few strikes are listed
// twice (the same contract quoted again, or a second contract at that strike)
// so that the search's duplicate test comes into play.
inline std::shared_ptr<const OptionChain> randomChain(std::mt19937_64 &rng, std::string *label = nullptr) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  demo::ChainSpec setup;
  setup.now = fixtureNow();
  setup.price = std::exp(std::log(8.0) + unit(rng) * (std::log(600.0) - std::log(8.0)));
  setup.expirations = 6 + static_cast<int>(unit(rng) * 8);
  setup.strikes = 20 + static_cast<int>(unit(rng) * 100);
  setup.seed = rng();
  Json data = demo::generateOptionChain(setup);
  const bool doubled = unit(rng) < 0.3;
  if (doubled) {
    for (auto &[expiration, sides] : data.items()) {
      for (auto &[side, strikes] : sides.items()) {
        for (auto &[strike, list] : strikes.items()) {
          if (unit(rng) >= 0.15) continue;
          Json copy = list.front();
          if (unit(rng) < 0.5) {
            copy["bid"] = copy["bid"].get<double>() * 0.97;
            copy["mid"] = (copy["bid"].get<double>() + copy["ask"].get<double>()) / 2;
          }
          list.push_back(copy);
        }
      }
    }
  }
  auto chain = std::make_shared<OptionChain>(OptionChain::fromJson(data));
  Company company = Company::create("RND", "RND", "Random Corp", fixtureNow(), fixtureNow());
  company.beta = 0.5 + unit(rng) * 1.5;
  company.fiftyTwoWeekHigh = setup.price * (1.0 + unit(rng) * 0.4);
  if (unit(rng) < 0.6) {
    std::vector<Candle> candles;
    for (int d = 0; d < 30; ++d) {
      Candle c;
      c.ticker = company.ticker;
      c.date = fixtureNow().addSeconds(-86400LL * d);
      c.close = setup.price * (1.0 + (unit(rng) - 0.5) * 0.08);
      if (d == 0) c.close = setup.price;
      c.high = c.close * (1.0 + unit(rng) * 0.03);
      c.low = c.close * (1.0 - unit(rng) * 0.03);
      if (unit(rng) < 0.7) c.bbUpper = c.close * (1.02 + unit(rng) * 0.1);
      candles.push_back(std::move(c));
    }
    company.candles = std::move(candles);
  } else {
    company.currentPrice = setup.price;
  }
  chain->company = std::move(company);
  if (unit(rng) < 0.5) {
    CompanyVolatilityData v;
    v.ticker = QStringLiteral("RND");
    double up = 0, down = 0, up100 = 0, down100 = 0;
    for (std::int64_t p = 1; p <= 99; p += 1 + static_cast<std::int64_t>(unit(rng) * 4)) {
      up += unit(rng) * 0.004;
      down += unit(rng) * 0.004;
      up100 += unit(rng) * 0.006;
      down100 += unit(rng) * 0.006;
      v.priceJumps50Positive.set(p, up);
      v.priceJumps50Negative.set(p, down);
      v.priceJumps100Positive.set(p, up100);
      v.priceJumps100Negative.set(p, down100);
    }
    chain->volatilityData = std::move(v);
  }
  if (label) {
    *label = "price " + std::to_string(setup.price) + ", " + std::to_string(setup.expirations) + " x " + std::to_string(setup.strikes) + ", seed " +
             std::to_string(setup.seed) + (doubled ? ", doubled strikes" : "") + (chain->volatilityData ? ", volatility data" : "");
  }
  return chain;
}

// A trade as the comparison sees it: ids and time stamps taken out (leg ids
// lose their last part, the time or the expiration seconds).
inline Trade comparable(Trade t) {
  t.id.clear();
  t.createdAt = t.updatedAt = t.entryDate = DateTime();
  for (TradeLegV2 &leg : t.legs) leg.id = leg.id.section(QLatin1Char('_'), 0, -2);
  return t;
}

// The search's result equals the reference's: same trades in the same order.
inline void expectSameTrades(const std::vector<Trade> &fast, const std::vector<Trade> &plain, const std::string &label) {
  ASSERT_EQ(fast.size(), plain.size()) << label;
  for (std::size_t i = 0; i < fast.size(); ++i) {
    const Trade a = comparable(fast[i]);
    const Trade b = comparable(plain[i]);
    EXPECT_TRUE(a == b) << label << ", trade " << i << "\nfast:      " << a.toJson().dump() << "\nreference: " << b.toJson().dump();
  }
}

}  // namespace tarvolo::single_vertical_testing
