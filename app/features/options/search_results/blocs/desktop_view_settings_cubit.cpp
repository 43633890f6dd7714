/*
 * Keeps two view choices, grid or list and best trades only, in one loaded state. Each setter
 * replaces one choice and carries the other over from the current state, while the fields keep the
 * constructor's values.
 */
#include "features/options/search_results/blocs/desktop_view_settings_cubit.h"

namespace tarvolo {

DesktopViewSettingsCubit::DesktopViewSettingsCubit(bool showGrid, bool shouldShowOnlyBestTrades, QObject *parent)
    : SafeCubit<DesktopViewSettingsState>(DesktopViewSettingsInitial{}, parent),
      showGrid_(showGrid),
      onlyBest_(shouldShowOnlyBestTrades) {
  // Replaces the Initial state during construction, so that the setters find a loaded state to
  // change.
  emit(DesktopViewSettingsLoaded{showGrid_, onlyBest_});
}

void DesktopViewSettingsCubit::selectGrid() {
  if (const auto *loaded = std::get_if<DesktopViewSettingsLoaded>(&state()))
    emit(DesktopViewSettingsLoaded{true, loaded->shouldShowOnlyBestTrades});
}

void DesktopViewSettingsCubit::selectList() {
  if (const auto *loaded = std::get_if<DesktopViewSettingsLoaded>(&state()))
    emit(DesktopViewSettingsLoaded{false, loaded->shouldShowOnlyBestTrades});
}

void DesktopViewSettingsCubit::setOnlyBestTrades(bool value) {
  if (const auto *loaded = std::get_if<DesktopViewSettingsLoaded>(&state()))
    emit(DesktopViewSettingsLoaded{loaded->showGrid, value});
}

}  // namespace tarvolo
