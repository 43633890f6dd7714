/*
 * Builds the light theme by passing the light palette and a handful of per-theme values,
 * near-opaque white surfaces among them, to buildAppTheme. The arguments are constants fixed at
 * compile time.
 */
#include "themes/app_theme_light.h"

#include "themes/app_theme_defaults.h"

namespace tarvolo {

AppTheme AppThemeLight::theme() {
  constexpr auto &s = style::palette::kLight;
  constexpr style::Argb white = style::palette::kWhite;
  constexpr ThemeArguments args{
      .selectionAlpha = 0.22,
      .snackBarBackground = white.withAlpha(0.96),
      .inputFill = white,
      .datePickerBackground = white,
      .menuBackground = white,
      .dialogBackground = white.withAlpha(0.96),
      .cardBackground = white.withAlpha(0.96),
      .outlinedButtonBorder = s.onPrimary.withAlpha(0.14),
  };
  return buildAppTheme(s, args);
}

}  // namespace tarvolo
