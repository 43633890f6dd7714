/*
 * Builds a complete option chain from a ChainSpec: expirations and strikes are laid out first,
 * then each strike gets a call and a put valued by blackScholes and dressed with quotes, sizes and
 * greeks. One random engine, seeded from the setup, runs through the whole build, so the order and
 * number of draws are part of the result. Prices are counted in whole ticks until they are stored,
 * which keeps bid, mid and ask consistent with each other. Time is counted in UTC seconds and
 * whole days since the epoch.
 */
#include "option_chain_generator.h"

#include "generators/generator_random.h"
#include "models/options/option_model.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tarvolo::demo {

namespace {

constexpr std::int64_t kChainSecondsPerDay = 86'400;
constexpr double kQuoteTick = 0.0001;
// Far contracts can be worth almost nothing. This floor is 500 ticks, enough for a spread of at
// least about 10 ticks and a bid above zero.
constexpr double kSmallestMid = 0.05;

// Using erfc keeps precision in the far lower tail, where 1 + erf would cancel to zero.
double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double normalPdf(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }
double roundTo(double v, double unit) { return std::round(v / unit) * unit; }

// Rounds towards minus infinity, whereas C++ division rounds towards zero: one second before the
// epoch is day -1, not day 0. The divisor must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// "DEMO240621C00102500": ticker, expiry date, side, strike in thousandths.
QString occSymbol(const QString &ticker, std::int64_t expiration, bool call, double strike) {
  const DateTimeFields f = DateTime::fromMicrosecondsSinceEpoch(expiration * 1'000'000, true).fields();
  char buf[32];
  // A strike of 102.5 becomes 102500, padded to 00102500. llround is needed because the product
  // may land just under the whole number.
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%c%08lld", static_cast<int>(f.year % 100), f.month, f.day, call ? 'C' : 'P',
                static_cast<long long>(std::llround(strike * 1000)));
  return ticker + QString::fromLatin1(buf);
}

// Twelve significant digits hide the binary noise of a double, so the keys read "102.5" and "100".
std::string strikeKeyText(double strike) { return QString::number(strike, 'g', 12).toStdString(); }

}  // namespace

ChainShape chainShape(ChainProfile profile) {
  switch (profile) {
    case ChainProfile::small:
      return {12, 40};
    case ChainProfile::medium:
      return {20, 120};
    case ChainProfile::large:
      return {35, 300};
    case ChainProfile::stress:
      return {35, 600};
    case ChainProfile::volatile_:
      return {35, 300};
  }
  // Reached just for a value outside the enum; the zero counts then lead to an empty chain.
  return {};
}

const char *chainProfileName(ChainProfile profile) {
  switch (profile) {
    case ChainProfile::small:
      return "small";
    case ChainProfile::medium:
      return "medium";
    case ChainProfile::large:
      return "large";
    case ChainProfile::stress:
      return "stress";
    case ChainProfile::volatile_:
      return "volatile";
  }
  return "";
}

// Ticker, price and rate keep their defaults and are for the caller to set. Volatility stays 0,
// the standard band, except for the volatile profile.
ChainSpec ChainSpec::of(ChainProfile profile, const DateTime &now, std::uint64_t seed) {
  ChainSpec setup;
  const ChainShape shape = chainShape(profile);
  setup.expirations = shape.expirations;
  setup.strikes = shape.strikes;
  setup.now = now;
  setup.seed = seed;
  if (profile == ChainProfile::volatile_) setup.volatility = 0.8;
  return setup;
}

double chainVolatilityLevel(const QString &ticker, std::uint64_t seed) {
  // The fixed hash seed makes a ticker hash alike in each run, and the engine is local, so the
  // level does not depend on earlier calls.
  std::mt19937 random = gen::seededRandom(seed ^ qHash(ticker, 0x5EEDu), 0x701Au);
  return gen::uniform(random, 0.15, 0.90);
}

std::vector<std::int64_t> chainExpirations(const ChainSpec &setup) {
  const std::int64_t nowSeconds = floorDiv(setup.now.microsecondsSinceEpoch(), 1'000'000);
  const std::int64_t today = floorDiv(nowSeconds, kChainSecondsPerDay);
  // The second modulo keeps the weekday within 0 to 6 for days before 1970.
  const std::int64_t weekday = ((today + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday; 0 = Sunday
  std::int64_t toFriday = (5 - weekday + 7) % 7;
  // On a Friday the chain starts a week later, whatever the hour, so the first expiration is 1 to
  // 7 calendar days ahead.
  if (toFriday == 0) toFriday = 7;
  const std::int64_t firstFriday = today + toFriday;
  std::vector<std::int64_t> out;
  for (int i = 0; i < setup.expirations; ++i) {
    // Index 7 lies 49 days after the first Friday, index 8 lies 77 and index 9 lies 105. Each
    // offset is a multiple of 7, so the weekday holds.
    const std::int64_t offset = i < 8 ? 7 * i : 49 + 28 * (i - 7);
    out.push_back((firstFriday + offset) * kChainSecondsPerDay + 20 * 3600);
  }
  return out;
}

std::vector<double> chainStrikes(double price, int count) {
  std::vector<double> out;
  // Written as a negated comparison so that a NaN price also gives an empty grid.
  if (count <= 0 || !(price > 0)) return out;
  const double raw = price / count;
  double step = 0.05;
  for (double unit = 0.01;; unit *= 10) {
    for (double m : {5.0, 10.0, 25.0, 50.0}) {
      step = m * unit;
      // The tolerance lets a step equal to raw count as large enough despite rounding. Price 100
      // with 40 strikes gives raw 2.5 and step 2.5, so the grid runs from 50 to 147.5.
      if (step >= raw - 1e-12) break;
    }
    if (step >= raw - 1e-12) break;
  }
  double first = std::round(price / step) * step - (count / 2) * step;
  // Rounding the step up can push the lower half of the grid to zero or below. Price 101 with 40
  // strikes gives step 5 and a first strike of 0, so the grid is shifted to run from 5 to 200.
  if (first < step) first = step;
  for (int k = 0; k < count; ++k) out.push_back(roundTo(first + k * step, kQuoteTick));
  return out;
}

// Spot, strike, years and volatility must all be above 0, as they are divided by or go into a
// logarithm. With spot and strike 100, a quarter year, rate 0 and volatility 0.2, d1 is 0.05 and
// d2 is -0.05, so call and put are both worth about 3.99.
OptionValuation blackScholes(bool call, double spot, double strike, double years, double rate, double volatility) {
  const double sqrtT = std::sqrt(years);
  const double d1 = (std::log(spot / strike) + (rate + volatility * volatility / 2) * years) / (volatility * sqrtT);
  const double d2 = d1 - volatility * sqrtT;
  const double discount = std::exp(-rate * years);
  OptionValuation v;
  // The loss of time value per year, the same for both sides; the interest term then lowers a
  // call's theta and raises a put's.
  const double decay = -spot * normalPdf(d1) * volatility / (2 * sqrtT);
  if (call) {
    v.price = spot * normalCdf(d1) - strike * discount * normalCdf(d2);
    v.delta = normalCdf(d1);
    v.theta = (decay - rate * strike * discount * normalCdf(d2)) / 365;
    v.rho = strike * years * discount * normalCdf(d2) / 100;
  } else {
    v.price = strike * discount * normalCdf(-d2) - spot * normalCdf(-d1);
    v.delta = normalCdf(d1) - 1;
    v.theta = (decay + rate * strike * discount * normalCdf(-d2)) / 365;
    v.rho = -strike * years * discount * normalCdf(-d2) / 100;
  }
  // Gamma and vega do not depend on the side, so they are set once here.
  v.gamma = normalPdf(d1) / (spot * volatility * sqrtT);
  v.vega = spot * normalPdf(d1) * sqrtT / 100;
  return v;
}

Json generateOptionChain(const ChainSpec &setup) {
  std::mt19937 random = gen::seededRandom(setup.seed, 0xC4A1u);
  const double spot = setup.price;
  // A price of 0 or less gives no strikes, and each expiration then holds an empty call and an
  // empty put object.
  const std::vector<double> strikes = chainStrikes(spot, setup.strikes);
  const std::int64_t nowSeconds = floorDiv(setup.now.microsecondsSinceEpoch(), 1'000'000);
  // Each object is an insertion-ordered vector of (key, value) pairs whose
  // pairs are copied, never moved, when it grows (the key is const): room for
  // every expiration and strike is made first, or each growth would copy the
  // whole chain built so far.
  const std::vector<std::int64_t> expirations = chainExpirations(setup);
  Json data = Json::object();
  data.get_ref<Json::object_t &>().reserve(expirations.size());
  for (const std::int64_t expiration : expirations) {
    // blackScholes divides by the square root of this, so it is kept at one hour or more.
    const double years = std::max(1.0 / (365.0 * 24.0), static_cast<double>(expiration - nowSeconds) / (365.0 * kChainSecondsPerDay));
    const std::int64_t dte = floorDiv(expiration - nowSeconds, kChainSecondsPerDay);
    const double level = setup.volatility > 0 ? setup.volatility : 0.22;
    const double drawn = gen::uniform(random, 0.0, 0.04);
    // A draw of 0.02 gives 0.24 in the standard band and about 0.873 for a level of 0.8.
    const double termLevel = setup.volatility > 0 ? level * (1 + drawn / 0.22) : 0.22 + drawn;
    const double lowest = setup.volatility > 0 ? 0.9 * level : 0.2;
    const double highest = setup.volatility > 0 ? 1.8 * level : 0.4;
    // Reuses the expiration's volatility draw, mapping 0 to 2.1 % and 0.04 to 4.9 %, so no further
    // number is taken from the engine.
    const double spreadShare = 0.021 + 0.028 * (drawn / 0.04);
    Json calls = Json::object();
    Json puts = Json::object();
    calls.get_ref<Json::object_t &>().reserve(strikes.size());
    puts.get_ref<Json::object_t &>().reserve(strikes.size());
    for (const double strike : strikes) {
      const double moneyness = std::log(strike / spot);
      // Strikes below spot rise more steeply: with spot 100, strike 80 adds about 0.085 and strike
      // 125, equally far in log terms, about 0.067.
      const double smile = 0.3 * std::fabs(moneyness) + (moneyness < 0 ? 0.08 * -moneyness : 0.0);
      // No noise per strike: a bump in the smile would price a farther call
      // above a nearer one.
      const double iv = std::clamp(termLevel + smile, lowest, highest);
      // Open interest peaks at the money, where this is 1, and falls off evenly on both sides; at
      // strike 125 for spot 100 it is about 0.67.
      const double interest = std::exp(-8 * moneyness * moneyness);
      for (const bool call : {true, false}) {
        const OptionValuation value = blackScholes(call, spot, strike, years, setup.rate, iv);
        // Quotes in ticks of 0.0001: the spread is 2.1 % to 4.9 % of the
        // model mid, so after rounding it stays within 2 % to 5 % of the mid.
        // One share per expiration: with a share drawn per strike, two
        // neighbours of nearly the same mid could quote a farther contract's
        // bid or ask above the nearer one's. The per-strike draw is still
        // taken so the rest of the chain stays as the seed made it.
        const double mid0 = std::max(value.price, kSmallestMid);
        const auto midTicks = static_cast<std::int64_t>(std::llround(mid0 / kQuoteTick));
        (void)gen::uniform(random, 0.021, 0.049);
        const auto spreadTicks = static_cast<std::int64_t>(std::llround(static_cast<double>(midTicks) * spreadShare));
        // A mid of 25000 ticks with a 3.5 % share has a spread of 875, so bid is 24563 and ask
        // 25438. The stored mid is taken from these two, 25000.5 ticks, not from the model price.
        const std::int64_t bidTicks = midTicks - spreadTicks / 2;
        Option o;
        o.optionId = occSymbol(setup.ticker, expiration, call, strike);
        o.expiration = expiration;
        o.strike = strike;
        o.side = call ? QStringLiteral("call") : QStringLiteral("put");
        o.dte = dte;
        o.bid = static_cast<double>(bidTicks) * kQuoteTick;
        o.ask = static_cast<double>(bidTicks + spreadTicks) * kQuoteTick;
        o.mid = (static_cast<double>(bidTicks) + static_cast<double>(spreadTicks) / 2) * kQuoteTick;
        // At most half the spread away from the mid, so the last trade lies between bid and ask.
        o.last = roundTo(o.mid + gen::uniform(random, -0.5, 0.5) * (o.ask - o.bid), kQuoteTick);
        o.openInterest = 10 + static_cast<std::int64_t>(std::llround(6000 * interest * gen::uniform(random, 0.5, 1.5)));
        o.volume = static_cast<std::int64_t>(std::llround(static_cast<double>(o.openInterest) * gen::uniform(random, 0.02, 0.3)));
        o.iv = gen::round4(iv);
        o.delta = roundTo(value.delta, 1e-6);
        o.gamma = roundTo(value.gamma, 1e-6);
        o.theta = roundTo(value.theta, 1e-6);
        o.vega = roundTo(value.vega, 1e-6);
        o.rho = roundTo(value.rho, 1e-6);
        o.underlyingPrice = spot;
        const double intrinsic = std::max(0.0, call ? spot - strike : strike - spot);
        o.intrinsicValue = gen::round4(intrinsic);
        // A European put deep in the money can be worth less than its intrinsic value because the
        // strike is discounted, hence the floor at 0.
        o.extrinsicValue = gen::round4(std::max(0.0, o.mid - intrinsic));
        o.inTheMoney = intrinsic > 0;
        o.bidSize = gen::uniformInt(random, 1, 500);
        o.askSize = gen::uniformInt(random, 1, 500);
        (call ? calls : puts)[strikeKeyText(strike)] = Json::array({o.toJson()});
      }
    }
    data[std::to_string(expiration)] = Json{{"call", std::move(calls)}, {"put", std::move(puts)}};
  }
  return data;
}

}  // namespace tarvolo::demo
