#pragma once

#include "features/heatmap/models/heatmap_color_mapper.h"

#include <QFrame>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace tarvolo {

// The switches of the heatmap's display settings, in the panel's order.
enum class HeatmapSetting {
  usePerp,
  equitiesProvider,
  showMidPrice,
  showBidAsk,
  showTradeBubbles,
  splitBubbles,
  showImbalance,
  showCvd,
  showLargeOrders,
  showPerformanceHud,
  replayMode,
  stressMode,
};
inline constexpr int kHeatmapSettingCount = 12;

// What the panel shows; the screen owns it (the panel keeps no state).
struct HeatmapDisplaySettings {
  bool isCrypto = true;
  bool usePerp = true;
  bool showMidPrice = true;
  bool showBidAsk = true;
  bool showTradeBubbles = true;
  bool splitBubbles = false;
  bool showImbalance = false;
  bool showCvd = false;
  bool showLargeOrders = false;
  bool showPerformanceHud = false;
  bool replayMode = false;
  bool stressMode = false;
  const HeatmapColorMapper *colorMapper = &HeatmapColorMapper::classic();

  bool value(HeatmapSetting setting) const;
  // The settings after a request to set `setting` to `requested`: replay off
  // turns stress off, stress on turns replay on; the market switches and the
  // equities row are the screen's to decide and are left as they are here.
  HeatmapDisplaySettings withRequest(HeatmapSetting setting, bool requested) const;
  bool operator==(const HeatmapDisplaySettings &) const = default;
};

// The display-settings panel at the right of the heatmap screen: a title,
// then "Chart Elements", "Overlays", "Performance" and "Color Scheme". A row
// and its switch ask for the opposite of the shown value; a chip asks for its
// scheme.
class HeatmapSettingsPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = 320;

  explicit HeatmapSettingsPanel(QWidget *parent = nullptr);

  void setSettings(const HeatmapDisplaySettings &settings);
  const HeatmapDisplaySettings &settings() const { return settings_; }

  // What a tap asks for, for tests and the keyboard.
  void toggle(HeatmapSetting setting);
  void chooseScheme(const HeatmapColorMapper *scheme);
  // The row of a switch (hidden rows included), the chip of a scheme.
  QWidget *rowOf(HeatmapSetting setting) const;
  QWidget *chipOf(const HeatmapColorMapper *scheme) const;
  // The scheme whose chip is marked.
  const HeatmapColorMapper *markedScheme() const;

 Q_SIGNALS:
  void settingRequested(tarvolo::HeatmapSetting setting, bool value);
  void schemeRequested(const tarvolo::HeatmapColorMapper *scheme);

 private:
  void render();

  HeatmapDisplaySettings settings_;
  bool rendered_ = false;
  std::array<QWidget *, kHeatmapSettingCount> rows_{};
  std::array<QWidget *, 4> chips_{};
};

}  // namespace tarvolo
