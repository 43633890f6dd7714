#include "features/heatmap/models/heatmap_color_mapper.h"

namespace tarvolo {

namespace {
HeatmapColorMapper scheme(const char *name, std::uint32_t low, std::uint32_t high, std::uint32_t accent,
                          std::uint32_t buy, std::uint32_t sell) {
  HeatmapColorMapper m;
  m.name = QString::fromUtf8(name);
  m.lowColor = low;
  m.highColor = high;
  m.accentColor = accent;
  m.buyColor = buy;
  m.sellColor = sell;
  return m;
}
}  // namespace

const HeatmapColorMapper &HeatmapColorMapper::classic() {
  static const HeatmapColorMapper m = scheme("Classic", 0xFF1A3A6E, 0xFFFF4444, 0xFFC15BDA, 0xFF00C853, 0xFFFF5252);
  return m;
}

const HeatmapColorMapper &HeatmapColorMapper::greenRed() {
  static const HeatmapColorMapper m = scheme("Green/Red", 0xFF1B5E20, 0xFFD32F2F, 0xFFC15BDA, 0xFF00C853, 0xFFFF5252);
  return m;
}

const HeatmapColorMapper &HeatmapColorMapper::cyanMagenta() {
  static const HeatmapColorMapper m = scheme("Cyan/Magenta", 0xFF00ACC1, 0xFFD500F9, 0xFFC5EE43, 0xFF00C853, 0xFFFF5252);
  return m;
}

const HeatmapColorMapper &HeatmapColorMapper::grayscale() {
  static const HeatmapColorMapper m = scheme("Grayscale", 0xFF424242, 0xFFE0E0E0, 0xFFFFFFFF, 0xFF81C784, 0xFFE57373);
  return m;
}

const std::array<const HeatmapColorMapper *, 4> &HeatmapColorMapper::schemes() {
  static const std::array<const HeatmapColorMapper *, 4> all{&classic(), &greenRed(), &cyanMagenta(), &grayscale()};
  return all;
}

}  // namespace tarvolo
