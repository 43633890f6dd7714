/*
 * Builds the shared colour schemes from the palette constants. Each accessor keeps its scheme in a
 * function-local static, built on the first call, so repeated calls return the same address. The
 * scheme list stores those same addresses, which is what lets callers compare by identity.
 */
#include "features/heatmap/models/heatmap_color_mapper.h"

#include "style/heatmap_palette.h"

namespace tarvolo {

namespace {
// Background, grid, text and the log scale flag keep their member defaults, so the schemes differ
// only in the fields set here.
HeatmapColorMapper scheme(const char *name, const style::heatmap_palette::Scheme &colors) {
  HeatmapColorMapper m;
  m.name = QString::fromUtf8(name);
  m.lowColor = colors.low.value;
  m.highColor = colors.high.value;
  m.accentColor = colors.accent.value;
  m.buyColor = colors.buy.value;
  m.sellColor = colors.sell.value;
  return m;
}
}  // namespace

const HeatmapColorMapper &HeatmapColorMapper::classic() {
  static const HeatmapColorMapper m = scheme("Classic", style::heatmap_palette::kClassic);
  return m;
}

const HeatmapColorMapper &HeatmapColorMapper::greenRed() {
  static const HeatmapColorMapper m = scheme("Green/Red", style::heatmap_palette::kGreenRed);
  return m;
}

const HeatmapColorMapper &HeatmapColorMapper::cyanMagenta() {
  static const HeatmapColorMapper m = scheme("Cyan/Magenta", style::heatmap_palette::kCyanMagenta);
  return m;
}

const HeatmapColorMapper &HeatmapColorMapper::grayscale() {
  static const HeatmapColorMapper m = scheme("Grayscale", style::heatmap_palette::kGrayscale);
  return m;
}

const std::array<const HeatmapColorMapper *, 4> &HeatmapColorMapper::schemes() {
  static const std::array<const HeatmapColorMapper *, 4> all{&classic(), &greenRed(), &cyanMagenta(), &grayscale()};
  return all;
}

}  // namespace tarvolo
