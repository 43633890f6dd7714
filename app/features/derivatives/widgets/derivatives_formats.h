#pragma once

#include "features/derivatives/models/derivatives_records.h"
#include "models/market/price_marker.h"
#include "style/color.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tarvolo {

// The texts and choices of the derivatives panels.
style::Argb exchangeColor(const QString &id);
// 1.23B, 45.60M, 1.00K, 999.50 (negatives unscaled).
QString formatDerivativesCompact(double value);
QString formatSignedCompact(std::optional<double> value);
QString formatZScore(std::optional<double> value);
// The fraction × 100 with `decimals` and "%", "--" without a value.
QString formatFraction(std::optional<double> fraction, int decimals);
// 1440 -> "1,440".
QString formatGroupedInt(long long value);
QString divergenceSignal(bool spotAvailable, std::optional<double> composite);
QString liquidationWindowText(const std::optional<DerivativesMetadata> &metadata);
QString liquidationKText(const std::optional<DerivativesMetadata> &metadata);
QString clusterLine(const DerivativesLiquidationCluster &cluster);
std::array<int, 3> resolveLiquidityBands(const std::optional<std::vector<int>> &bandsBps);
// The first six clusters as price lines: "short" exactly is short, anything else long.
std::vector<HeatmapPriceMarker> liquidationClusterMarkers(const DerivativesSnapshot &snapshot);

struct DominanceTexts {
  QString title;
  QString liquidityLabel;
  bool comparable = true;
};
DominanceTexts dominanceTexts(const std::vector<DerivativesExchangeSnapshot> &exchanges,
                              const std::optional<QString> &mode);
QString liquidityTitle(const DerivativesSnapshot &snapshot, const std::optional<DerivativesMetadata> &metadata);
QString liquidityNote(const DerivativesSnapshot &snapshot, const std::optional<DerivativesMetadata> &metadata);

}  // namespace tarvolo
