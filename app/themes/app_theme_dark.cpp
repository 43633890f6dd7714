/*
 * Pairs the dark colour scheme with the dark theme's own opacities and leaves all assembly to
 * buildAppTheme.
 */
#include "themes/app_theme_dark.h"

#include "themes/app_theme_defaults.h"

namespace tarvolo {

AppTheme AppThemeDark::theme() {
  constexpr auto &s = style::palette::kDark;
  // Designators must follow the member order of ThemeArguments. withAlpha replaces the alpha byte:
  // 0.98 gives 250, 0.96 gives 245.
  constexpr ThemeArguments args{
      .selectionAlpha = 0.28,
      .snackBarBackground = s.surface.withAlpha(0.98),
      .inputFill = s.primaryContainer.withAlpha(0.1),
      .datePickerBackground = s.surface.withAlpha(0.98),
      .menuBackground = s.surface.withAlpha(0.98),
      .dialogBackground = s.surface.withAlpha(0.96),
      .cardBackground = s.surface.withAlpha(0.96),
      .outlinedButtonBorder = s.onPrimary.withAlpha(0.18),
  };
  return buildAppTheme(s, args);
}

}  // namespace tarvolo
