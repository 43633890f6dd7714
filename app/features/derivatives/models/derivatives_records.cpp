/*
 * Turns the parsed JSON of snapshots and metadata into typed records. The small readers at the top
 * share one rule: an absent or null key gives an empty value or a fallback, while a value of the
 * wrong type throws DerivativesTypeError. DerivativesSnapshot::fromJson passes nested blocks to
 * the fromJson of their own records, so one wrong type deep inside refuses the whole snapshot.
 * Several keys are read only for this check and their values dropped.
 */
#include "features/derivatives/models/derivatives_records.h"

#include <cmath>
#include <string>

namespace tarvolo {

namespace {

// `want` completes the sentence, so a missing time reads: type error: "ts" is not present.
[[noreturn]] void typeError(const char *key, const char *want) {
  throw DerivativesTypeError(std::string("type error: \"") + key + "\" is not " + want);
}

// Null and absent are made equal here, and the other readers rely on it. The result points into
// `obj` and is valid only while that value lives unchanged.
const Json *member(const Json &obj, const char *key) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<double> number(const Json &obj, const char *key) {
  const Json *v = member(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) typeError(key, "a number");
  return v->get<double>();
}

double numberOr(const Json &obj, const char *key, double fallback) { return number(obj, key).value_or(fallback); }

// Fractions are cut toward zero: 12.9 gives 12 and -3.7 gives -3.
std::optional<int> integer(const Json &obj, const char *key) {
  const std::optional<double> v = number(obj, key);
  if (!v) return std::nullopt;
  // The range is checked before the cast, because converting a double that does not fit an int is
  // undefined behaviour. The limit is symmetric, so -2147483648 is refused too.
  if (!std::isfinite(*v) || std::abs(*v) > 2147483647.0) typeError(key, "an integer in range");
  return static_cast<int>(std::trunc(*v));
}

// An empty text counts as present and is returned as a value, unlike an absent key.
std::optional<QString> text(const Json &obj, const char *key) {
  const Json *v = member(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) typeError(key, "a text");
  return QString::fromStdString(v->get<std::string>());
}

std::optional<bool> flag(const Json &obj, const char *key) {
  const Json *v = member(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) typeError(key, "a flag");
  return v->get<bool>();
}

const Json *object(const Json &obj, const char *key) {
  const Json *v = member(obj, key);
  if (v && !v->is_object()) typeError(key, "an object");
  return v;
}

// The element type is taken from what `read` returns for an object; the call inside decltype is
// never run. An absent list gives an empty vector, but a null element within a list throws, since
// each element must be an object.
template <class Read>
auto objects(const Json &obj, const char *key, Read read) {
  std::vector<decltype(read(Json::object()))> out;
  const Json *v = member(obj, key);
  if (!v) return out;
  if (!v->is_array()) typeError(key, "a list");
  out.reserve(v->size());
  for (const Json &element : *v) {
    if (!element.is_object()) typeError(key, "a list of objects");
    out.push_back(read(element));
  }
  return out;
}

void requireObject(const Json &json, const char *what) {
  if (!json.is_object()) typeError(what, "an object");
}

// The warm-up block is checked and dropped.
void checkWarmupSeries(const Json &s) {
  (void)integer(s, "samples");
  (void)integer(s, "target");
  (void)integer(s, "seededSamples");
  (void)integer(s, "totalSamples");
  (void)flag(s, "ready");
  (void)number(s, "progress");
}

// Keeps nothing: it exists to throw when a field of the block has the wrong type.
void checkWarmup(const Json &w) {
  if (const Json *used = object(w, "warmupIntervalUsedMsByExchange"))
    for (const auto &[id, value] : used->items())
      if (!value.is_null() && !value.is_number()) typeError("warmupIntervalUsedMsByExchange", "numbers");
  (void)text(w, "mode");
  (void)flag(w, "inProgress");
  (void)flag(w, "ready");
  // The returned vector is discarded; the lambda returns 0 only because objects() needs a value to
  // store for each element.
  objects(w, "exchanges", [](const Json &e) {
    (void)text(e, "id");
    for (const char *series : {"funding", "basis", "returns"})
      if (const Json *s = object(e, series)) checkWarmupSeries(*s);
    (void)flag(e, "ready");
    return 0;
  });
}

}  // namespace

DerivativesLiquidity DerivativesLiquidity::fromJson(const Json &j) {
  requireObject(j, "liquidity");
  // The braces fill the fields by position, so this order must follow the struct's declaration;
  // swapping two numbers would compile and silently exchange their meaning.
  return {numberOr(j, "depth10bpsUsd", 0), numberOr(j, "depth25bpsUsd", 0), numberOr(j, "depth50bpsUsd", 0),
          numberOr(j, "imbalance", 0)};
}

DerivativesDominance DerivativesDominance::fromJson(const Json &j) {
  requireObject(j, "dominance");
  // The comparable flag stays optional, so an absent flag remains distinct from false, while the
  // absent shares and score become 0.
  return {numberOr(j, "oiShare", 0), numberOr(j, "liqShare", 0), numberOr(j, "dominanceScore", 0),
          flag(j, "liquidityComparable")};
}

// There is no object check of its own here: DerivativesSnapshot::fromJson calls it through
// objects(), which has already refused other elements.
DerivativesExchangeSnapshot DerivativesExchangeSnapshot::fromJson(const Json &j) {
  DerivativesExchangeSnapshot e;
  e.id = text(j, "id").value_or(QString());
  e.name = text(j, "name").value_or(QString());
  (void)text(j, "symbol");
  (void)number(j, "markPrice");
  // Kept optional, as are the other measures below, so that a missing value is not mistaken for a
  // real 0.
  e.fundingRate = number(j, "fundingRate");
  (void)number(j, "fundingZTs");
  e.fundingZXs = number(j, "fundingZXs");
  e.openInterestUsd = number(j, "openInterestUsd");
  (void)number(j, "openInterestContracts");
  e.openInterestDeltaUsd = number(j, "openInterestDeltaUsd");
  e.openInterestDeltaContracts = number(j, "openInterestDeltaContracts");
  e.oiDeltaZTs = number(j, "oiDeltaZTs");
  (void)flag(j, "oiScalingWarning");
  (void)flag(j, "oiScalingSuspect");
  e.basis = number(j, "basis");
  (void)number(j, "basisZTs");
  e.basisZXs = number(j, "basisZXs");
  (void)number(j, "oiZXs");
  e.spd = number(j, "spd");
  (void)text(j, "sizeUnitUsed");
  (void)text(j, "sizeUnitInferred");
  if (const Json *l = object(j, "liquidity")) e.liquidity = DerivativesLiquidity::fromJson(*l);
  e.liquidityMode = text(j, "liquidityMode");
  // Without the flag the liquidity counts as not stale.
  e.liquidityStale = flag(j, "liquidityStale").value_or(false);
  if (const Json *d = object(j, "dominance")) e.dominance = DerivativesDominance::fromJson(*d);
  return e;
}

DerivativesCoverage DerivativesCoverage::fromJson(const Json &j) {
  requireObject(j, "coverage");
  DerivativesCoverage c;
  const std::optional<int> active = integer(j, "active");
  const std::optional<int> activeExchanges = integer(j, "activeExchanges");
  const std::optional<int> total = integer(j, "total");
  const std::optional<int> configured = integer(j, "configuredExchanges");
  (void)number(j, "coveragePct");
  // Presence decides, not size: an `active` of 0 wins over an `activeExchanges` of 4, which is
  // used only when `active` is absent. The total falls back to `configuredExchanges` in the same
  // way, and to 0 when both are absent.
  c.active = active ? *active : activeExchanges.value_or(0);
  c.total = total ? *total : configured.value_or(0);
  return c;
}

DerivativesAggregates DerivativesAggregates::fromJson(const Json &j) {
  requireObject(j, "aggregates");
  DerivativesAggregates a;
  a.fundingWeighted = number(j, "fundingWeighted");
  a.fundingDivergence = number(j, "fundingDivergence");
  (void)text(j, "fundingWeightMode");
  (void)number(j, "oiTotalUsd");
  a.oiDivergence = number(j, "oiDivergence");
  a.spotPerpDivergenceComposite = number(j, "spotPerpDivergenceComposite");
  a.crowdedness = number(j, "crowdedness");
  a.dominanceLiquidityMode = text(j, "dominanceLiquidityMode");
  // Parsed only for its type checks; the liquidation coverage below is the one that is kept.
  if (const Json *c = object(j, "exchangeCoverage")) (void)DerivativesCoverage::fromJson(*c);
  if (const Json *c = object(j, "liquidationCoverage")) a.liquidationCoverage = DerivativesCoverage::fromJson(*c);
  return a;
}

DerivativesLiquidation DerivativesLiquidation::fromJson(const Json &j) {
  requireObject(j, "liquidation");
  DerivativesLiquidation l;
  l.bins = objects(j, "bins", [](const Json &b) {
    return DerivativesLiquidationBin{numberOr(b, "price", 0), numberOr(b, "density", 0)};
  });
  // A cluster without a side is taken as long, and a missing price or strength becomes 0.
  l.clusters = objects(j, "clusters", [](const Json &c) {
    return DerivativesLiquidationCluster{numberOr(c, "price", 0), text(c, "side").value_or(QStringLiteral("long")),
                                         numberOr(c, "strength", 0)};
  });
  l.lpi = numberOr(j, "lpi", 0);
  l.lpiMass = numberOr(j, "lpiMass", 0);
  l.refPrice = number(j, "refPrice");
  l.refPriceType = text(j, "refPriceType");
  l.nearestClusterUpPct = number(j, "nearestClusterUpPct");
  l.nearestClusterDownPct = number(j, "nearestClusterDownPct");
  return l;
}

DerivativesLiquidation DerivativesLiquidation::trimmed() const {
  DerivativesLiquidation t = *this;
  t.bins.clear();
  // clear() alone keeps the capacity, and a copy of this record is held in every history entry, so
  // the memory is asked back here.
  t.bins.shrink_to_fit();
  // The first two clusters in received order stay; nothing is sorted by strength.
  if (t.clusters.size() > 2) t.clusters.resize(2);
  return t;
}

DerivativesSnapshot DerivativesSnapshot::fromJson(const Json &j) {
  requireObject(j, "snapshot");
  DerivativesSnapshot s;
  const Json *ts = member(j, "ts");
  // The time is the one key a snapshot cannot do without; null is refused like an absent key.
  if (!ts) typeError("ts", "present");
  // The JSON type itself must be integer, so a time written as 1000.0 is refused although it is
  // whole.
  if (!ts->is_number_integer()) typeError("ts", "an integer");
  // The JSON library stores non-negative parsed integers as unsigned, so both forms are brought to
  // one signed type.
  s.ts = ts->is_number_unsigned() ? static_cast<std::int64_t>(ts->get<std::uint64_t>()) : ts->get<std::int64_t>();
  s.spotIndex = number(j, "spotIndex");
  s.exchanges = objects(j, "exchanges", [](const Json &e) { return DerivativesExchangeSnapshot::fromJson(e); });
  const Json *aggregates = object(j, "aggregates");
  // An absent block is parsed as an empty object, which gives aggregates with their optional
  // fields unset instead of a special case.
  s.aggregates = DerivativesAggregates::fromJson(aggregates ? *aggregates : Json::object());
  if (const Json *l = object(j, "liquidation")) s.liquidation = DerivativesLiquidation::fromJson(*l);
  if (const Json *w = object(j, "warmup")) checkWarmup(*w);
  return s;
}

// Returns the first match, or null when the id is unknown. The pointer leads into `exchanges` and
// must not be used after that list changes or the snapshot is gone.
const DerivativesExchangeSnapshot *DerivativesSnapshot::exchange(const QString &id) const {
  for (const DerivativesExchangeSnapshot &e : exchanges)
    if (e.id == id) return &e;
  return nullptr;
}

DerivativesMetadata DerivativesMetadata::fromJson(const Json &j) {
  requireObject(j, "metadata");
  DerivativesMetadata m;
  if (const Json *bands = member(j, "liquidityBandsBps")) {
    if (!bands->is_array()) typeError("liquidityBandsBps", "a list");
    for (const Json &b : *bands) {
      if (!b.is_null() && !b.is_number()) typeError("liquidityBandsBps", "a list of numbers");
      // Null passes the type check but becomes 0, which the test below then drops.
      const double value = b.is_null() ? 0.0 : b.get<double>();
      const double truncated = std::isfinite(value) ? std::trunc(value) : 0.0;
      // Only bands of at least 1 after truncation are kept: 10.7 becomes 10, while 0.5 and -5 are
      // left out without an error.
      if (truncated > 0 && truncated < 2147483647.0) m.liquidityBandsBps.push_back(static_cast<int>(truncated));
    }
  }
  if (const Json *modes = object(j, "liquidityModeByExchange")) {
    QMap<QString, QString> map;
    for (const auto &[id, value] : modes->items()) {
      if (!value.is_null() && !value.is_string()) typeError("liquidityModeByExchange", "texts");
      // An exchange with a null mode stays in the map under its id, with a null text.
      map.insert(QString::fromStdString(id), value.is_null() ? QString() : QString::fromStdString(value.get<std::string>()));
    }
    m.liquidityModeByExchange = map;
  }
  // The limits are checked to be numbers or null and then dropped.
  if (const Json *limits = object(j, "warmupLimitUsedByExchange"))
    for (const auto &[id, value] : limits->items())
      if (!value.is_null() && !value.is_number()) typeError("warmupLimitUsedByExchange", "numbers");
  m.dominanceLiquidityMode = text(j, "dominanceLiquidityMode");
  m.liquidationK = number(j, "liquidationK");
  m.volatilityWindowSamples = integer(j, "volatilityWindowSamples");
  m.rollingWindowSamples = integer(j, "rollingWindowSamples");
  m.warmupTargetSamples = integer(j, "warmupTargetSamples");
  (void)number(j, "warmupIntervalUsedMs");
  (void)number(j, "warmupLimitUsed");
  (void)number(j, "warmupLookbackMs");
  return m;
}

}  // namespace tarvolo
