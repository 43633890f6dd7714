#pragma once

// Synthetic option chains in the shape of GET /options/chains/<ticker>
// ("data": expiration -> side -> strike -> [option]), priced with
// Black-Scholes: implied volatility between 20 % and 40 % (a smile around the
// money), bid and ask 2 % to 5 % of the mid apart, greeks from the same model.
// The same setup always gives the same chain.

#include "models/common/date_time.h"
#include "models/common/json.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tarvolo::demo {

// The sizes the tests and benchmarks use: expirations x strikes per side.
// `volatile_` is the large shape priced at a high volatility level (80 %),
// where premium-selling strategies find trades.
enum class ChainProfile { small, medium, large, stress, volatile_ };

struct ChainShape {
  int expirations = 0;
  int strikes = 0;
};
// small 12 x 40, medium 20 x 120, large 35 x 300, stress 35 x 600; volatile 35 x 300.
ChainShape chainShape(ChainProfile profile);
const char *chainProfileName(ChainProfile profile);

struct ChainSpec {
  QString ticker = QStringLiteral("DEMO");
  double price = 100;      // the underlying price
  DateTime now;            // expirations and days to expiration count from it
  int expirations = 12;    // weekly Fridays for eight weeks, then every four weeks
  int strikes = 40;        // per side and expiration, centred on the price
  std::uint64_t seed = 1;
  double rate = 0.04;      // risk-free rate, continuous
  // The volatility level at the money (0.15 = 15 %): each expiration's level
  // lies up to 18 % above it and the smile adds to it away from the money,
  // within 0.9 to 1.8 times the level. 0 keeps the standard band of 20 % to
  // 40 % (the same chains as a level of 0.22 would draw, clamped to the band).
  double volatility = 0;

  static ChainSpec of(ChainProfile profile, const DateTime &now, std::uint64_t seed = 1);
};

// The chain document.
Json generateOptionChain(const ChainSpec &setup);

// The volatility level the demo backend prices a company's chain at: drawn
// from the ticker and seed, spread evenly from 15 % to 90 %.
double chainVolatilityLevel(const QString &ticker, std::uint64_t seed);

// The expiration instants of a setup, in seconds since the epoch, ascending:
// Fridays at 20:00 UTC.
std::vector<std::int64_t> chainExpirations(const ChainSpec &setup);
// The strike grid: `count` strikes on a round step (price / count rounded up
// to 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10 ...) centred on the price, all above 0.
std::vector<double> chainStrikes(double price, int count);

// Black-Scholes value and greeks of one European option: theta per calendar
// day, vega and rho per percentage point.
struct OptionValuation {
  double price = 0;
  double delta = 0;
  double gamma = 0;
  double theta = 0;
  double vega = 0;
  double rho = 0;
};
OptionValuation blackScholes(bool call, double spot, double strike, double years, double rate, double volatility);

}  // namespace tarvolo::demo
