/*
 * Turns derivatives records into the strings, colours and heatmap markers that the screen and its
 * panels show. The functions keep no state and work only from their arguments. Optional numbers
 * that are missing come out as "--", so callers can pass fields straight from a snapshot. Titles
 * and notes are chosen from liquidity mode strings, which may come from the metadata, the
 * aggregates or the single exchanges; liquidityModes() gathers them for liquidityTitle() and
 * liquidityNote(), while dominanceTexts() does its own gathering.
 */
#include "features/derivatives/widgets/derivatives_formats.h"
#include "utils/formatting/number_format.h"

#include "style/derivatives_palette.h"

#include <cmath>

namespace tarvolo {

namespace dp = style::derivatives_palette;

// Ids are compared exactly and in lower case: "okx" gets its own colour, "OKX" the one for other
// exchanges.
style::Argb exchangeColor(const QString &id) {
  if (id == QLatin1String("binance")) return dp::kBinance;
  if (id == QLatin1String("okx")) return dp::kOkx;
  if (id == QLatin1String("bybit")) return dp::kBybit;
  if (id == QLatin1String("coinbase")) return dp::kCoinbase;
  return dp::kOtherExchange;
}

QString formatDerivativesCompact(double x) {
  // The shared compact form without a symbol, up to billions.
  return formatCompactMoney(x, {.symbol = QString(),
                                .decimals = 2,
                                .smallDecimals = 2,
                                .smallest = 1e3,
                                .largest = 1e9,
                                .empty = QStringLiteral("--")});
}

// Writes the sign itself and passes on only the magnitude, so a minus can't appear twice. Zero
// gets a plus; missing, NaN and infinite values give "--".
QString formatSignedCompact(std::optional<double> v) {
  if (!v || !std::isfinite(*v)) return QStringLiteral("--");
  return (*v >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatDerivativesCompact(std::abs(*v));
}

QString formatZScore(std::optional<double> v) {
  if (!v || !std::isfinite(*v)) return QStringLiteral("--");
  return formatFixed(v, 2, {.empty = QStringLiteral("--")});
}

// Takes a fraction, not a percentage: 0.0123 is passed on as 1.23. Passing a value already in
// percent would show it a hundred times too large.
QString formatFraction(std::optional<double> f, int decimals) {
  if (!f || !std::isfinite(*f)) return QStringLiteral("--");
  return formatPercent(*f * 100.0, {.decimals = decimals, .empty = QStringLiteral("--")});
}

// Goes through double, which holds whole numbers exactly up to 2^53.
QString formatGroupedInt(long long value) {
  return formatNumber(static_cast<double>(value), {.decimals = 0});
}

// A missing spot index wins over any composite value. The limits are strict: 0.5 and -0.5 still
// read as neutral, 0.51 as crowded longs and -0.51 as crowded shorts.
QString divergenceSignal(bool spotAvailable, std::optional<double> composite) {
  if (!spotAvailable) return QStringLiteral("Spot index unavailable");
  if (!composite) return QStringLiteral("No signal");
  if (*composite > 0.5) return QStringLiteral("Crowded longs risk");
  if (*composite < -0.5) return QStringLiteral("Crowded shorts risk");
  return QStringLiteral("Neutral positioning");
}

// The first count present wins, in the order volatility, rolling, warmup: with no volatility
// count, a rolling count of 720 and a warmup count of 60, the text is "720 samples". The test is
// for presence, so a count of 0 is shown as well. The fixed words are left for missing metadata or
// none of the three counts.
QString liquidationWindowText(const std::optional<DerivativesMetadata> &m) {
  if (m) {
    for (const std::optional<int> &v : {m->volatilityWindowSamples, m->rollingWindowSamples, m->warmupTargetSamples})
      if (v) return formatGroupedInt(*v) + QStringLiteral(" samples");
  }
  return QStringLiteral("rolling window");
}

// Missing metadata and metadata without the value both end as an empty optional, and so as "--".
QString liquidationKText(const std::optional<DerivativesMetadata> &m) {
  return formatFixed(m ? m->liquidationK : std::nullopt, 3, {.empty = QStringLiteral("--")});
}

// Side "long", price 950 and strength 12 give "LONG 950 (12)".
QString clusterLine(const DerivativesLiquidationCluster &c) {
  return c.side.toUpper() + QLatin1Char(' ') + formatFixed(c.price, 0) + QStringLiteral(" (") + formatFixed(c.strength, 0) +
         QLatin1Char(')');
}

// Returns three bands whatever the input. Positive values replace the defaults from the front, in
// the order given; zero and negative ones are skipped, and so is anything after the third. {5, 0,
// 20} gives {5, 20, 50}, where 50 is the default left in the last place.
std::array<int, 3> resolveLiquidityBands(const std::optional<std::vector<int>> &bands) {
  std::array<int, 3> out{10, 25, 50};
  std::size_t n = 0;
  if (bands)
    for (int b : *bands)
      if (b > 0 && n < 3) out[n++] = b;
  return out;
}

// Keeps the first six clusters in the snapshot's order, without ranking them by strength. A side
// other than exactly "short" is marked as long. No liquidation data gives an empty list, which
// still has to reach the heatmap to replace earlier markers.
std::vector<HeatmapPriceMarker> liquidationClusterMarkers(const DerivativesSnapshot &snapshot) {
  std::vector<HeatmapPriceMarker> markers;
  if (!snapshot.liquidation) return markers;
  for (const DerivativesLiquidationCluster &c : snapshot.liquidation->clusters) {
    if (markers.size() == 6) break;
    markers.push_back({c.price, c.strength,
                       c.side == QLatin1String("short") ? HeatmapMarkerSide::shortSide : HeatmapMarkerSide::longSide});
  }
  return markers;
}

// Works out whether liquidity shares can be compared, the title and the share label. One pass over
// the exchanges collects which modes occur, whether there is liquidity data and what the
// comparable flags say; the decisions below then weigh that against the overall mode.
DominanceTexts dominanceTexts(const std::vector<DerivativesExchangeSnapshot> &exchanges, const std::optional<QString> &mode) {
  const QString m = mode.value_or(QString());
  bool proxy = m == QLatin1String("proxy"), depth = false, liquidity = false;
  bool anyFlag = false, allFlags = true;
  for (const DerivativesExchangeSnapshot &e : exchanges) {
    const QString em = e.liquidityMode.value_or(QString());
    if (em == QLatin1String("proxy") || em == QLatin1String("topOfBookProxy")) proxy = true;
    if (em == QLatin1String("depth")) depth = true;
    if (e.liquidity) liquidity = true;
    // Exchanges without a flag have no vote; among those with one, a single false is enough to
    // make the whole set not comparable.
    if (e.dominance && e.dominance->liquidityComparable) {
      anyFlag = true;
      allFlags = allFlags && *e.dominance->liquidityComparable;
    }
  }
  if (m == QLatin1String("oiOnly")) liquidity = false;
  DominanceTexts t;
  // Flags sent by the exchanges decide first, then the overall mode. The last branch is reached
  // only with another or missing mode and at least one exchange on depth: depth alone is
  // comparable, depth next to a proxy is not.
  if (anyFlag)
    t.comparable = allFlags;
  else if (m == QLatin1String("depth"))
    t.comparable = true;
  else if (m == QLatin1String("proxy") || m == QLatin1String("oiOnly") || !depth)
    t.comparable = false;
  else
    t.comparable = !proxy;
  // The mode "depth" or "proxy" settles the title even when no exchange carries liquidity data.
  // With another or missing mode the title names liquidity only if some exchange has it.
  if (m == QLatin1String("depth"))
    t.title = QStringLiteral("Dominance (OI + liquidity)");
  else if (m == QLatin1String("proxy") || (m != QLatin1String("oiOnly") && liquidity && proxy))
    t.title = QStringLiteral("Dominance (OI + proxy liquidity)");
  else if (m != QLatin1String("oiOnly") && liquidity)
    t.title = QStringLiteral("Dominance (OI + liquidity)");
  else
    t.title = QStringLiteral("Dominance (OI only)");
  // Follows the proxy flag, which the overall mode or any one exchange can set.
  t.liquidityLabel = proxy ? QStringLiteral("Proxy liquidity share") : QStringLiteral("Liquidity share");
  return t;
}

namespace {
// `mode` is the overall mode, empty if none is given; the two flags tell whether any single source
// reports that mode.
struct LiquidityModes {
  QString mode;
  bool depth = false, proxy = false;
};
// The metadata's overall mode goes before the snapshot's. The flags take in both the metadata's
// modes by exchange and those of the snapshot's exchanges, so either source can set them.
LiquidityModes liquidityModes(const DerivativesSnapshot &s, const std::optional<DerivativesMetadata> &m) {
  LiquidityModes out;
  out.mode = m && m->dominanceLiquidityMode ? *m->dominanceLiquidityMode : s.aggregates.dominanceLiquidityMode.value_or(QString());
  QStringList modes;
  if (m && m->liquidityModeByExchange) modes << m->liquidityModeByExchange->values();
  for (const DerivativesExchangeSnapshot &e : s.exchanges)
    if (e.liquidityMode) modes << *e.liquidityMode;
  out.depth = modes.contains(QStringLiteral("depth"));
  out.proxy = modes.contains(QStringLiteral("proxy"));
  return out;
}
}  // namespace

// A known overall mode decides alone. An empty or unknown one falls through to the flags: one
// exchange on depth and one on proxy give the mixed title, and no reported mode gives the plain
// one.
QString liquidityTitle(const DerivativesSnapshot &s, const std::optional<DerivativesMetadata> &m) {
  const LiquidityModes l = liquidityModes(s, m);
  if (l.mode == QLatin1String("depth")) return QStringLiteral("Liquidity (depth across core venues)");
  if (l.mode == QLatin1String("proxy")) return QStringLiteral("Liquidity (proxy across core venues)");
  if (l.mode == QLatin1String("oiOnly")) return QStringLiteral("Liquidity (OI only)");
  if (l.depth && l.proxy) return QStringLiteral("Liquidity (mixed depth + proxy)");
  if (l.depth) return QStringLiteral("Liquidity (depth across core venues)");
  if (l.proxy) return QStringLiteral("Liquidity (proxy across core venues)");
  return QStringLiteral("Liquidity");
}

// Tests the order differently from liquidityTitle(): the flags come before "oiOnly", so the
// OI-only note appears only when no source reports a proxy. Depth alone needs no note and returns
// an empty string.
QString liquidityNote(const DerivativesSnapshot &s, const std::optional<DerivativesMetadata> &m) {
  const LiquidityModes l = liquidityModes(s, m);
  const QString proxyNote = QStringLiteral("Top-of-book proxy used across core venues in v1; depth only on Binance.");
  if (l.mode == QLatin1String("proxy")) return proxyNote;
  if (l.proxy && !l.depth) return proxyNote;
  if (l.proxy && l.depth) return QStringLiteral("Mix of depth and proxy data; dominance uses proxy to keep shares comparable.");
  if (l.mode == QLatin1String("oiOnly")) return QStringLiteral("Proxy liquidity disabled; showing OI-only dominance.");
  return {};
}

}  // namespace tarvolo
