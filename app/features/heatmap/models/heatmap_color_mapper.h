#pragma once

#include "style/heatmap_palette.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tarvolo {

// A colour scheme of the heatmap (colours are 0xAARRGGBB). The four schemes
// are shared constants recognised by identity: compare addresses, not values.
struct HeatmapColorMapper {
  QString name;
  std::uint32_t lowColor = 0;
  std::uint32_t highColor = 0;
  std::uint32_t backgroundColor = style::heatmap_palette::kBackground.value;
  std::uint32_t gridColor = style::heatmap_palette::kGrid.value;
  std::uint32_t textColor = style::heatmap_palette::kText.value;
  std::uint32_t accentColor = 0;
  std::uint32_t buyColor = 0;
  std::uint32_t sellColor = 0;
  bool useLogScale = true;

  static const HeatmapColorMapper &classic();
  static const HeatmapColorMapper &greenRed();
  static const HeatmapColorMapper &cyanMagenta();
  static const HeatmapColorMapper &grayscale();
  // The four, in the settings panel's order ("Classic" first, the default).
  static const std::array<const HeatmapColorMapper *, 4> &schemes();
};

// The background colour of every render request (the same as every scheme's).
inline constexpr std::uint32_t kHeatmapTileBackground = style::heatmap_palette::kBackground.value;

}  // namespace tarvolo
