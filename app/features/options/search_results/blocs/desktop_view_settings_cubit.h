#pragma once

#include "state/safe_cubit.h"

#include <variant>

namespace tarvolo {

struct DesktopViewSettingsInitial {
  bool operator==(const DesktopViewSettingsInitial &) const = default;
};

struct DesktopViewSettingsLoaded {
  bool showGrid = true;
  bool shouldShowOnlyBestTrades = false;
  bool operator==(const DesktopViewSettingsLoaded &) const = default;
};

using DesktopViewSettingsState = std::variant<DesktopViewSettingsInitial, DesktopViewSettingsLoaded>;

// The grid/list and best-trades choice of the search results bar. It starts
// Initial and at once becomes Loaded with the two values it was made with.
class DesktopViewSettingsCubit : public SafeCubit<DesktopViewSettingsState> {
 public:
  DesktopViewSettingsCubit(bool showGrid, bool shouldShowOnlyBestTrades, QObject *parent = nullptr);

  bool initialShowGrid() const { return showGrid_; }
  bool initialOnlyBestTrades() const { return onlyBest_; }

  // Each does nothing unless the state is loaded.
  void selectGrid();
  void selectList();
  void setOnlyBestTrades(bool value);

 private:
  bool showGrid_;
  bool onlyBest_;
};

}  // namespace tarvolo
