#pragma once

namespace tarvolo {

enum class HeatmapMarkerSide { longSide, shortSide };

// A horizontal price line of a chart (the derivatives' liquidation clusters
// over the order-book heatmap).
struct HeatmapPriceMarker {
  double price = 0.0;
  double strength = 0.0;  // only its ratio to the largest matters
  HeatmapMarkerSide side = HeatmapMarkerSide::longSide;
  bool operator==(const HeatmapPriceMarker &) const = default;
};

}  // namespace tarvolo
