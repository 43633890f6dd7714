/*
 * Builds a whole derivatives snapshot as JSON out of sine waves of the time, with no stored state,
 * so snapshots can be made in any order and repeated. The time and the seed give one mid price;
 * the loop over the venue table derives each venue's figures from it and sums open interest and
 * weighted funding for the aggregates. The liquidation bins and clusters are placed relative to
 * the same mid, so they move with the price. derivativesMetadata returns constants that describe
 * the snapshot's fields and has to be kept in step with it by hand.
 */
#include "generators/derivatives_generator.h"

#include <array>
#include <cmath>
#include <string>

namespace tarvolo::demo {

namespace {
struct Venue {
  const char *id;
  const char *name;
  double oiShare;
  const char *mode;
};
// The position in the table matters: it gives k in derivativesSnapshotAt, which sets a venue's
// periods and phases, so reordering changes the figures of the moved venues. The oiShare values
// add up to 1 (0.42 + 0.22 + 0.24 + 0.12). The coverage counts of 4 and the modes in
// derivativesMetadata are written out separately and don't follow this table.
constexpr std::array<Venue, 4> kVenues = {{{"binance", "Binance", 0.42, "depth"},
                                          {"okx", "OKX", 0.22, "proxy"},
                                          {"bybit", "Bybit", 0.24, "proxy"},
                                          {"coinbase", "Coinbase", 0.12, "proxy"}}};

// t and period share one unit, seconds for the callers here. The result lies between -1 and 1, so
// the factor in front of a call is the largest swing it can cause.
double wave(double t, double period, double phase) { return std::sin(t / period * 6.283185307179586 + phase); }
}  // namespace

Json derivativesSnapshotAt(std::int64_t tsMs, std::uint64_t seed) {
  const double t = static_cast<double>(tsMs) / 1000.0;
  // Maps the seed to 0 to 6.28, about one full turn: seed 500 gives 3.14. Seeds that are equal
  // modulo 1000 give the same snapshot.
  const double phase = static_cast<double>(seed % 1000) / 159.0;
  // A slow half-hour wave with a small fast one on top; together they keep the mid within 410 of
  // 97000.
  const double mid = 97000.0 + 350.0 * wave(t, 1800, phase) + 60.0 * wave(t, 97, phase * 2);
  Json exchanges = Json::array();
  double totalOi = 0, weighted = 0;
  for (std::size_t i = 0; i < kVenues.size(); ++i) {
    const Venue &v = kVenues[i];
    const double k = static_cast<double>(i) + 1;
    // The swing is smaller than the base, so funding stays positive, between 0.00004 and 0.00016.
    // Basis below works the same way, which keeps every mark price above the mid.
    const double funding = 0.0001 + 0.00006 * wave(t, 600 + 90 * k, phase + k);
    const double oi = 9.5e9 * v.oiShare * (1 + 0.03 * wave(t, 900 + 40 * k, phase + 2 * k));
    const double basis = 0.0004 + 0.0003 * wave(t, 420 + 60 * k, phase + 3 * k);
    const double depth = 2.4e7 * v.oiShare * (1 + 0.2 * wave(t, 120 + 10 * k, phase + k));
    // Open interest never drops below 97 % of a venue's share, so totalOi is above zero when the
    // weighted funding is divided by it.
    totalOi += oi;
    weighted += funding * oi;
    exchanges.push_back(Json{{"id", v.id},
                             {"name", v.name},
                             {"symbol", "BTCUSDT"},
                             {"markPrice", mid * (1 + basis)},
                             {"fundingRate", funding},
                             {"fundingZXs", 1.4 * wave(t, 300 + 20 * k, phase)},
                             {"openInterestUsd", oi},
                             {"openInterestDeltaUsd", 2.5e6 * wave(t, 60 + 7 * k, phase + k)},
                             {"openInterestDeltaContracts", 25.0 * wave(t, 60 + 7 * k, phase + k)},
                             {"oiDeltaZTs", 1.1 * wave(t, 200 + 11 * k, phase)},
                             {"basis", basis},
                             {"basisZXs", 0.9 * wave(t, 240 + 13 * k, phase)},
                             {"spd", 0.6 * wave(t, 500 + 30 * k, phase + k)},
                             {"liquidity", Json{{"depth10bpsUsd", depth},
                                                {"depth25bpsUsd", depth * 2.3},
                                                {"depth50bpsUsd", depth * 4.1},
                                                {"imbalance", 0.3 * wave(t, 45 + 5 * k, phase)}}},
                             {"liquidityMode", v.mode},
                             {"liquidityStale", false},
                             {"dominance", Json{{"oiShare", v.oiShare},
                                                {"liqShare", v.oiShare * (1 + 0.1 * wave(t, 300, phase + k))},
                                                {"dominanceScore", 100 * v.oiShare * 1.6},
                                                {"liquidityComparable", false}}}});
  }
  Json bins = Json::array();
  for (int i = 0; i < 60; ++i) {
    // Dividing by 59 puts the first of the 60 bins at 95 % of the mid and the last at exactly 105
    // %.
    const double price = mid * (0.95 + 0.1 * i / 59.0);
    // Two bell curves with widths in price units: at a mid of 97000 they peak near 94575 and
    // 98940. The constant 2 added below keeps the density above zero between and beyond them.
    const double d1 = std::exp(-std::pow((price - mid * 0.975) / 250.0, 2));
    const double d2 = std::exp(-std::pow((price - mid * 1.02) / 300.0, 2));
    bins.push_back(Json{{"price", price}, {"density", d1 * 80 + d2 * 60 + 2}});
  }
  // Strongest first, shorts above the mid and longs below it. The closest ones, at 1.004 and
  // 0.996, are what nearestClusterUpPct and nearestClusterDownPct state as 0.004, so these numbers
  // have to change together.
  Json clusters = Json::array({Json{{"price", mid * 1.012}, {"side", "short"}, {"strength", 87.0}},
                               Json{{"price", mid * 0.988}, {"side", "long"}, {"strength", 74.0}},
                               Json{{"price", mid * 1.004}, {"side", "short"}, {"strength", 41.0}},
                               Json{{"price", mid * 0.996}, {"side", "long"}, {"strength", 35.0}},
                               Json{{"price", mid * 1.025}, {"side", "short"}, {"strength", 22.0}},
                               Json{{"price", mid * 0.975}, {"side", "long"}, {"strength", 18.0}},
                               Json{{"price", mid * 0.96}, {"side", "long"}, {"strength", 9.0}}});
  const double composite = 0.8 * wave(t, 700, phase);
  return Json{{"ts", tsMs},
              {"spotIndex", mid},
              {"exchanges", exchanges},
              {"aggregates", Json{{"fundingWeighted", weighted / totalOi},
                                  {"fundingDivergence", 0.00003 + 0.00002 * wave(t, 333, phase)},
                                  {"fundingWeightMode", "oi"},
                                  {"oiTotalUsd", totalOi},
                                  {"oiDivergence", 0.02 * wave(t, 410, phase)},
                                  {"spotPerpDivergenceComposite", composite},
                                  {"crowdedness", 0.5 + 0.4 * wave(t, 520, phase)},
                                  {"dominanceLiquidityMode", "proxy"},
                                  {"exchangeCoverage", Json{{"active", 4}, {"total", 4}}},
                                  {"liquidationCoverage", Json{{"activeExchanges", 3}, {"configuredExchanges", 4}}}}},
              {"liquidation", Json{{"bins", bins},
                                   {"clusters", clusters},
                                   {"lpi", 0.6 * wave(t, 260, phase)},
                                   {"lpiMass", 0.35 + 0.1 * wave(t, 150, phase)},
                                   {"refPrice", mid},
                                   {"refPriceType", "mark"},
                                   {"nearestClusterUpPct", 0.004},
                                   {"nearestClusterDownPct", 0.004}}}};
}

Json derivativesMetadata() {
  // The bands correspond to the depth10bpsUsd, depth25bpsUsd and depth50bpsUsd fields of each
  // venue's liquidity in the snapshot.
  return Json{{"liquidityBandsBps", Json::array({10, 25, 50})},
              {"liquidityModeByExchange", Json{{"binance", "depth"}, {"okx", "proxy"}, {"bybit", "proxy"}, {"coinbase", "proxy"}}},
              {"dominanceLiquidityMode", "proxy"},
              {"liquidationK", 0.8},
              {"rollingWindowSamples", 1440},
              {"warmupTargetSamples", 720}};
}

}  // namespace tarvolo::demo
