/*
 * Checks three steps behind the derivatives panels without a backend: reading JSON into records,
 * turning records into panel texts and markers, and keeping a bounded history. The reader test
 * starts from one good document and alters it, the format test passes fixed values to free
 * functions, and the history test appends snapshots and looks at the window that results. The
 * tests share no state, so they can run in any order.
 */
#include "features/derivatives/blocs/derivatives_cubit.h"
#include "features/derivatives/models/derivatives_records.h"
#include "features/derivatives/widgets/derivatives_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvolo {
namespace {

// The second cluster has a price and nothing else, which lets the test see the defaults. The zero
// funding rate is written as an integer and must still read as 0.0.
Json snapshotJson() {
  return Json::parse(R"({"ts": 1700000000000, "spotIndex": 97000,
    "exchanges": [{"id": "binance", "name": "Binance", "fundingRate": 0}],
    "aggregates": {"liquidationCoverage": {"activeExchanges": 3, "configuredExchanges": 4}},
    "liquidation": {"clusters": [{"price": 98250.4, "strength": 86.6, "side": "short"}, {"price": 1}]}})");
}

TEST(DerivativesReaders, StrictKindsFailTheWholeSnapshot) {
  const DerivativesSnapshot s = DerivativesSnapshot::fromJson(snapshotJson());
  EXPECT_EQ(s.ts, 1700000000000);
  EXPECT_EQ(s.exchanges.at(0).fundingRate, 0.0);
  EXPECT_FALSE(s.exchanges.at(0).liquidityStale);
  EXPECT_EQ(s.aggregates.liquidationCoverage->active, 3);
  EXPECT_EQ(s.aggregates.liquidationCoverage->total, 4);
  EXPECT_EQ(s.liquidation->clusters.at(1).side, QStringLiteral("long"));
  // Each entry breaks one field of a document that otherwise reads well, so a throw can be put
  // down to that field. A real number is refused for ts even when it has no fraction, as with
  // 1.5e12.
  const struct {
    const char *name;
    std::function<void(Json &)> change;
  } failing[] = {
      {"no ts", [](Json &j) { j.erase("ts"); }},
      {"real ts", [](Json &j) { j["ts"] = 1.5e12; }},
      {"text funding", [](Json &j) { j["exchanges"][0]["fundingRate"] = "0.1"; }},
      {"warmup ready text", [](Json &j) { j["warmup"] = Json{{"ready", "yes"}}; }},
      {"exchange not an object", [](Json &j) { j["exchanges"] = Json::array({1}); }},
  };
  // The document is built anew for each case, so one change never carries over into the next.
  for (const auto &c : failing) {
    Json j = snapshotJson();
    c.change(j);
    EXPECT_THROW(DerivativesSnapshot::fromJson(j), DerivativesTypeError) << c.name;
  }
  // Null is not a wrong kind: null aggregates read as a default record and a null liquidation as
  // an empty optional, and neither throws.
  Json nulls = snapshotJson();
  nulls["aggregates"] = nullptr;
  nulls["liquidation"] = nullptr;
  const DerivativesSnapshot n = DerivativesSnapshot::fromJson(nulls);
  EXPECT_EQ(n.aggregates, DerivativesAggregates{});
  EXPECT_FALSE(n.liquidation);
  const DerivativesMetadata m =
      DerivativesMetadata::fromJson(Json::parse(R"({"liquidityBandsBps": [0, 10, -5, 25.9, null]})"));
  // Zero, negative and null bands are dropped and a fraction is cut off, not rounded: 25.9 gives
  // 25.
  EXPECT_EQ(m.liquidityBandsBps, (std::vector<int>{10, 25}));
}

TEST(DerivativesFormats, PanelTextsAndMarkers) {
  EXPECT_EQ(QStringLiteral("OI: ") + formatDerivativesCompact(1234567890), QStringLiteral("OI: 1.23B"));
  // Below 1000 there is no suffix, but the two decimals stay; 1000 itself is the first value shown
  // in K.
  EXPECT_EQ(formatDerivativesCompact(999.5), QStringLiteral("999.50"));
  EXPECT_EQ(formatDerivativesCompact(1000), QStringLiteral("1.00K"));
  EXPECT_EQ(formatDerivativesCompact(5e12), QStringLiteral("5000.00B")) << "billions are the last step";
  EXPECT_EQ(formatDerivativesCompact(std::numeric_limits<double>::infinity()), QStringLiteral("--"));
  EXPECT_EQ(formatDerivativesCompact(std::nan("")), QStringLiteral("--"));
  EXPECT_EQ(formatSignedCompact(-2500000.0), QStringLiteral("-2.50M"));
  EXPECT_EQ(formatSignedCompact(0.0), QStringLiteral("+0.00"));
  EXPECT_EQ(formatSignedCompact(std::nullopt), QStringLiteral("--"));
  // The fraction is multiplied by 100 before it is rounded to the given decimals: 0.000123 is
  // 0.0123 percent.
  EXPECT_EQ(formatFraction(0.000123, 4), QStringLiteral("0.0123%"));
  EXPECT_EQ(formatFraction(0.00012, 3), QStringLiteral("0.012%"));
  // Both limits are exclusive: 0.5 and -0.5 are still neutral, 0.51 and -0.51 are crowded. Without
  // a spot index the composite is not looked at, even at 0.9.
  const struct {
    bool spot;
    std::optional<double> composite;
    const char *signal;
  } signals[] = {{true, 0.5, "Neutral positioning"}, {true, -0.5, "Neutral positioning"}, {true, 0.51, "Crowded longs risk"},
                 {true, -0.51, "Crowded shorts risk"}, {true, std::nullopt, "No signal"}, {false, 0.9, "Spot index unavailable"}};
  for (const auto &c : signals) EXPECT_EQ(divergenceSignal(c.spot, c.composite), QString::fromLatin1(c.signal));
  DerivativesMetadata m;
  m.rollingWindowSamples = 1440;
  m.liquidationK = 0.8;
  EXPECT_EQ(liquidationWindowText(m), QStringLiteral("1,440 samples"));
  EXPECT_EQ(liquidationKText(m), QStringLiteral("0.800"));
  EXPECT_EQ(liquidationWindowText(std::nullopt), QStringLiteral("rolling window"));
  // Price and strength are rounded to whole numbers, 98250.4 to 98250 and 86.6 to 87.
  EXPECT_EQ(clusterLine({98250.4, QStringLiteral("short"), 86.6}), QStringLiteral("SHORT 98250 (87)"));
  // Two bands are given for three slots; the free slot takes 50 and the result is not sorted.
  EXPECT_EQ(resolveLiquidityBands(std::vector<int>{100, 200}), (std::array<int, 3>{100, 200, 50}));
  EXPECT_EQ(exchangeColor(QStringLiteral("Binance")), exchangeColor(QStringLiteral("unknown")));
  DerivativesSnapshot s;
  s.liquidation = DerivativesLiquidation{};
  // Ten clusters are more than the six markers expected below, so the cap is reached.
  for (int i = 0; i < 10; ++i) s.liquidation->clusters.push_back({1000.0 + i, i == 0 ? QStringLiteral("SHORT") : QStringLiteral("short"), 1});
  const auto markers = liquidationClusterMarkers(s);
  ASSERT_EQ(markers.size(), 6u);
  EXPECT_EQ(markers[0].side, HeatmapMarkerSide::longSide);  // "SHORT" is not "short"
  EXPECT_EQ(markers[1].side, HeatmapMarkerSide::shortSide);
  const DominanceTexts oiOnly = dominanceTexts({}, QStringLiteral("oiOnly"));
  EXPECT_EQ(oiOnly.title, QStringLiteral("Dominance (OI only)"));
  EXPECT_FALSE(oiOnly.comparable);
}

TEST(DerivativesHistoryTest, AppendsShareStorageAndTrimToTheBound) {
  std::vector<DerivativesSnapshot> initial(DerivativesHistory::kMaxLength);
  // The timestamp equals the index, so the entry that falls out can be told: after one append to a
  // full window, ts 0 is gone and ts 1 comes first.
  for (std::size_t i = 0; i < initial.size(); ++i) initial[i].ts = std::int64_t(i);
  const DerivativesHistory full(std::move(initial));
  DerivativesSnapshot live;
  live.ts = 99999;
  live.liquidation = DerivativesLiquidation{};
  // The live record holds more than a history entry keeps: of 200 bins none remain, of five
  // clusters two.
  live.liquidation->bins.resize(200);
  live.liquidation->clusters.resize(5);
  const DerivativesHistory next = full.appended(DerivativesCubit::historyEntry(live));
  EXPECT_EQ(next.size(), DerivativesHistory::kMaxLength);
  EXPECT_EQ(next.back().ts, 99999);
  EXPECT_EQ(next[0].ts, 1);
  EXPECT_TRUE(next.back().liquidation->bins.empty());
  EXPECT_EQ(next.back().liquidation->clusters.size(), 2u);
  EXPECT_EQ(full.size(), DerivativesHistory::kMaxLength);  // the earlier state's window is unchanged
  EXPECT_EQ(full.back().ts, std::int64_t(DerivativesHistory::kMaxLength - 1));
  EXPECT_TRUE(next == next);
  // Many appends keep the store bounded and the window right.
  DerivativesHistory h;
  for (int i = 0; i < 5000; ++i) {
    DerivativesSnapshot s;
    s.ts = i;
    h = h.appended(s);
  }
  EXPECT_EQ(h.size(), DerivativesHistory::kMaxLength);
  // The last append has ts 4999, so a window of kMaxLength entries begins at 5000 - kMaxLength.
  EXPECT_EQ(h[0].ts, 5000 - std::int64_t(DerivativesHistory::kMaxLength));
}

}  // namespace
}  // namespace tarvolo
