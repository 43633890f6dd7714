#pragma once

#include "models/common/json.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarvolo {

// A value of the wrong JSON kind in a derivatives document: the whole
// document fails to read.
class DerivativesTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DerivativesLiquidity {
  double depth10bpsUsd = 0, depth25bpsUsd = 0, depth50bpsUsd = 0, imbalance = 0;
  static DerivativesLiquidity fromJson(const Json &json);
  bool operator==(const DerivativesLiquidity &) const = default;
};

struct DerivativesDominance {
  double oiShare = 0, liqShare = 0, dominanceScore = 0;
  std::optional<bool> liquidityComparable;
  static DerivativesDominance fromJson(const Json &json);
  bool operator==(const DerivativesDominance &) const = default;
};

struct DerivativesExchangeSnapshot {
  QString id;
  QString name;
  std::optional<double> fundingRate, fundingZXs, openInterestUsd, openInterestDeltaUsd, openInterestDeltaContracts,
      oiDeltaZTs, basis, basisZXs, spd;
  std::optional<DerivativesLiquidity> liquidity;
  std::optional<QString> liquidityMode;
  bool liquidityStale = false;
  std::optional<DerivativesDominance> dominance;
  static DerivativesExchangeSnapshot fromJson(const Json &json);
  bool operator==(const DerivativesExchangeSnapshot &) const = default;
};

struct DerivativesCoverage {
  int active = 0, total = 0;
  static DerivativesCoverage fromJson(const Json &json);
  bool operator==(const DerivativesCoverage &) const = default;
};

struct DerivativesAggregates {
  std::optional<double> fundingWeighted, fundingDivergence, oiDivergence, spotPerpDivergenceComposite, crowdedness;
  std::optional<QString> dominanceLiquidityMode;
  std::optional<DerivativesCoverage> liquidationCoverage;
  static DerivativesAggregates fromJson(const Json &json);
  bool operator==(const DerivativesAggregates &) const = default;
};

struct DerivativesLiquidationBin {
  double price = 0, density = 0;
  bool operator==(const DerivativesLiquidationBin &) const = default;
};

struct DerivativesLiquidationCluster {
  double price = 0;
  QString side = QStringLiteral("long");
  double strength = 0;
  bool operator==(const DerivativesLiquidationCluster &) const = default;
};

struct DerivativesLiquidation {
  std::vector<DerivativesLiquidationBin> bins;
  std::vector<DerivativesLiquidationCluster> clusters;
  double lpi = 0, lpiMass = 0;
  std::optional<double> refPrice;
  std::optional<QString> refPriceType;
  std::optional<double> nearestClusterUpPct, nearestClusterDownPct;
  static DerivativesLiquidation fromJson(const Json &json);
  // The same scalars, no bins and at most the first two clusters (history entries).
  DerivativesLiquidation trimmed() const;
  bool operator==(const DerivativesLiquidation &) const = default;
};

// One update of the whole market: the snapshot read, a history element, a frame.
struct DerivativesSnapshot {
  std::int64_t ts = 0;
  std::optional<double> spotIndex;
  std::vector<DerivativesExchangeSnapshot> exchanges;
  DerivativesAggregates aggregates;
  std::optional<DerivativesLiquidation> liquidation;

  // Throws DerivativesTypeError: "ts" must be an integer literal; every
  // other key of the wrong kind fails the snapshot too.
  static DerivativesSnapshot fromJson(const Json &json);
  // The first exchange of an id, or none.
  const DerivativesExchangeSnapshot *exchange(const QString &id) const;
  bool operator==(const DerivativesSnapshot &) const = default;
};

struct DerivativesMetadata {
  std::vector<int> liquidityBandsBps;
  std::optional<QMap<QString, QString>> liquidityModeByExchange;
  std::optional<QString> dominanceLiquidityMode;
  std::optional<double> liquidationK;
  std::optional<int> volatilityWindowSamples, rollingWindowSamples, warmupTargetSamples;
  static DerivativesMetadata fromJson(const Json &json);
  bool operator==(const DerivativesMetadata &) const = default;
};

}  // namespace tarvolo
