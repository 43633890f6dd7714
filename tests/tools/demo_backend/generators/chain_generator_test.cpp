/*
 * Checks the demo backend's option chain generator against known numbers and the rules of option
 * pricing. Most tests build a ChainSpec at one fixed instant, generate the document and read it
 * back through OptionChain::fromJson, so generator and reader are exercised together. The helpers
 * for expirations, strikes and Black-Scholes prices are also called directly, where exact answers
 * can be given. Entry 0 of a chain that was read is a placeholder, so loops over the expirations
 * start at subspan(1).
 */
#include "support/options_test_support.h"

#include "option_chain_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvolo {
namespace {

// A fixed instant keeps the expected dates and day counts below from changing with the day the
// tests run.
const DateTime &generatorNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 14, 30);  // a Monday
  return now;
}

TEST(ChainGenerator, ProfilesHaveTheirShapeAndReadBackAsChains) {
  const struct {
    demo::ChainProfile profile;
    int expirations, strikes;
  } cases[] = {{demo::ChainProfile::small, 12, 40},
               {demo::ChainProfile::medium, 20, 120},
               {demo::ChainProfile::large, 35, 300},
               {demo::ChainProfile::stress, 35, 600}};
  for (const auto &c : cases) {
    SCOPED_TRACE(demo::chainProfileName(c.profile));
    const OptionChain chain = OptionChain::fromJson(demo::generateOptionChain(demo::ChainSpec::of(c.profile, generatorNow())));
    EXPECT_EQ(chain.entries().size(), static_cast<std::size_t>(c.expirations) + 1);  // and the placeholder
    // Each strike has a call and a put: small gives 12 * 40 * 2 = 960 options.
    EXPECT_EQ(chain.optionCount(), static_cast<std::size_t>(c.expirations * c.strikes * 2));
    for (const ChainExpiration &e : chain.entries().subspan(1)) {
      for (const char16_t *side : {u"call", u"put"}) {
        const ChainSide *s = e.side(side);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->size(), static_cast<std::size_t>(c.strikes));
        EXPECT_TRUE(s->strikesAscending());
        EXPECT_GT(s->option(0).strike, 0);
      }
    }
  }
}

TEST(ChainGenerator, ExpirationsAreFridaysWeeklyThenEveryFourWeeks) {
  const std::vector<std::int64_t> e = demo::chainExpirations(demo::ChainSpec::of(demo::ChainProfile::small, generatorNow()));
  ASSERT_EQ(e.size(), 12u);
  EXPECT_EQ(e[0], testing::secondsOf(DateTime::utc(2024, 6, 7, 20)));
  EXPECT_EQ(e[7] - e[6], 7 * 86400);
  EXPECT_EQ(e[8] - e[7], 28 * 86400);
  // The default scan windows (30-55 and 40-100 days) find expirations.
  int inShortWindow = 0, inLongWindow = 0;
  // Counted in full days, weekly dates from 7 June lie 4, 11, 18, 25, 32, 39, 46 and 53 days out,
  // and the ninth date 81. The short window then holds four of them, 32 to 53, and the long one
  // 46, 53 and 81, just the three it needs.
  for (std::int64_t x : e) {
    const std::int64_t dte = wholeDaysUntil(x, generatorNow());
    inShortWindow += dte >= 30 && dte <= 55;
    inLongWindow += dte >= 40 && dte <= 100;
  }
  EXPECT_GE(inShortWindow, 3);
  EXPECT_GE(inLongWindow, 3);
}

TEST(ChainGenerator, StrikeGridsAreRoundAndCentred) {
  // The price sits at index count / 2: two steps of 25 below 100 and one above. With 40 strikes
  // and a step of 2.5 the grid starts at 50 and ends at 50 + 39 * 2.5 = 147.5.
  EXPECT_EQ(demo::chainStrikes(100, 4), (std::vector<double>{50, 75, 100, 125}));
  const std::vector<double> forty = demo::chainStrikes(100, 40);
  EXPECT_EQ(forty.front(), 50);
  EXPECT_EQ(forty.back(), 147.5);
  // With 300 strikes below a price of 20, a step of 0.07 would already run past zero.
  const std::vector<double> many = demo::chainStrikes(20, 600);  // never at or below 0
  EXPECT_GT(many.front(), 0);
  EXPECT_EQ(many.size(), 600u);
}

TEST(ChainGenerator, QuotesFollowTheModel) {
  demo::ChainSpec setup = demo::ChainSpec::of(demo::ChainProfile::medium, generatorNow(), 11);
  setup.price = 250;
  const OptionChain chain = OptionChain::fromJson(demo::generateOptionChain(setup));
  for (const ChainExpiration &e : chain.entries().subspan(1)) {
    const ChainSide &calls = *e.side(u"call");
    const ChainSide &puts = *e.side(u"put");
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const Option &c = calls.option(i);
      const Option &p = puts.option(i);
      // Calls and puts are paired by index, so the delta comparison below means nothing unless the
      // strikes match.
      ASSERT_EQ(c.strike, p.strike);
      for (const Option *o : {&c, &p}) {
        EXPECT_GE(o->iv, 0.2);
        EXPECT_LE(o->iv, 0.4);
        // The spread is relative to the mid: bid 1.97 and ask 2.03 around 2.00 give 0.03. The 1e-9
        // absorbs the error of the division.
        const double spread = (o->ask - o->bid) / o->mid;
        EXPECT_GE(spread, 0.02 - 1e-9) << o->optionId.toStdString();
        EXPECT_LE(spread, 0.05 + 1e-9) << o->optionId.toStdString();
        EXPECT_EQ(o->expiration, e.expiration);
        EXPECT_EQ(o->underlyingPrice, 250);
        EXPECT_EQ(o->inTheMoney, o->intrinsicValue > 0);
      }
      EXPECT_GE(c.delta, 0);  // far out of the money both round to 0
      EXPECT_LE(p.delta, 0);
      EXPECT_NEAR(c.delta - p.delta, 1.0, 1e-5);  // same volatility on both sides
      EXPECT_GE(c.gamma, 0);
      // Theta is bounded for the call alone: with a positive rate, a put deep in the money can
      // gain value as time passes.
      EXPECT_LE(c.theta, 0);
    }
    // Deeper in the money, dearer: calls fall and puts rise with the strike.
    EXPECT_GT(calls.option(0).mid, calls.option(calls.size() - 1).mid);
    EXPECT_LT(puts.option(0).mid, puts.option(puts.size() - 1).mid);
  }
}

TEST(ChainGenerator, QuotesFallAwayFromTheMoneyStrikeByStrike) {
  // Down to the few cents where the farthest contracts sit at the floor.
  constexpr double kAboveFloor = 0.1;
  for (const demo::ChainProfile profile : {demo::ChainProfile::small, demo::ChainProfile::medium, demo::ChainProfile::stress}) {
    for (const double price : {7.3, 100.0, 177.07, 850.0}) {
      SCOPED_TRACE(std::string(demo::chainProfileName(profile)) + " at " + std::to_string(price));
      demo::ChainSpec setup = demo::ChainSpec::of(profile, generatorNow(), 5);
      setup.price = price;
      const OptionChain chain = OptionChain::fromJson(demo::generateOptionChain(setup));
      // Counts the pairs really compared, so a chain lying wholly at the floor cannot pass
      // unnoticed.
      int compared = 0;
      for (const ChainExpiration &e : chain.entries().subspan(1)) {
        for (const ChainSide *side : {e.side(u"call"), e.side(u"put")}) {
          const bool call = side->name() == u"call";
          for (std::size_t i = 1; i < side->size(); ++i) {
            const Option &lower = side->option(i - 1);
            const Option &higher = side->option(i);
            // Neighbours at the floor may cost the same, which the strict comparison would reject.
            // Mids of 0.12 and 0.08 are skipped because the smaller one is below 0.1.
            if (std::min(lower.mid, higher.mid) <= kAboveFloor) continue;
            ++compared;
            ASSERT_TRUE(call ? higher.mid < lower.mid : higher.mid > lower.mid)
                << side->name().toStdString() << " " << lower.strike << " " << lower.mid << " / " << higher.strike << " "
                << higher.mid << " at " << wholeDaysUntil(e.expiration, generatorNow()) << " days";
          }
        }
      }
      EXPECT_GT(compared, 0);
    }
  }
}

TEST(ChainGenerator, BlackScholesKeepsPutCallParity) {
  const struct {
    double spot, strike, years, rate, vol;
  } cases[] = {{100, 100, 0.5, 0.04, 0.3}, {100, 80, 0.1, 0.02, 0.2}, {50, 70, 2.0, 0.05, 0.4}};
  for (const auto &c : cases) {
    const auto call = demo::blackScholes(true, c.spot, c.strike, c.years, c.rate, c.vol);
    const auto put = demo::blackScholes(false, c.spot, c.strike, c.years, c.rate, c.vol);
    // Parity: call minus put equals spot minus the discounted strike. The first case gives 100 -
    // 100 * exp(-0.02), about 1.98, whatever the volatility.
    EXPECT_NEAR(call.price - put.price, c.spot - c.strike * std::exp(-c.rate * c.years), 1e-9);
    EXPECT_NEAR(call.delta - put.delta, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(call.gamma, put.gamma);
    EXPECT_DOUBLE_EQ(call.vega, put.vega);
  }
  // The at-the-money call of one year at 20 %, no rate: about 7.97.
  EXPECT_NEAR(demo::blackScholes(true, 100, 100, 1, 0, 0.2).price, 7.9656, 1e-4);
}

TEST(ChainGenerator, TheSameSpecGivesTheSameChain) {
  const demo::ChainSpec a = demo::ChainSpec::of(demo::ChainProfile::small, generatorNow(), 5);
  // Copied from a, so that the seed is the one difference between the two specs.
  demo::ChainSpec b = a;
  b.seed = 6;
  EXPECT_EQ(demo::generateOptionChain(a), demo::generateOptionChain(a));
  EXPECT_NE(demo::generateOptionChain(a), demo::generateOptionChain(b));
}

}  // namespace
}  // namespace tarvolo
