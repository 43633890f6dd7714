#pragma once

#include "style/color.h"

namespace tarvolo::style {

// A colour that a widget style names: either a fixed colour or a role of the
// active theme, optionally at an alpha ("X at alpha a"). The theme layer
// resolves it (`resolveColor` in themes/theme_context.h), so one style
// value serves both themes.
enum class ColorRole {
  fixed,
  primary,
  onPrimary,
  secondary,
  surface,
  onSurface,
  error,
  primaryText,  // colour of the theme's title large style
  bodyText,     // colour of the theme's body medium style
};

struct ColorRef {
  ColorRole role = ColorRole::fixed;
  Argb fixed{};
  double alpha = -1;  // < 0: the colour's own alpha

  static constexpr ColorRef of(Argb c) { return {ColorRole::fixed, c, -1}; }
  static constexpr ColorRef ofRole(ColorRole r, double a = -1) { return {r, Argb(), a}; }

  friend constexpr bool operator==(const ColorRef &, const ColorRef &) = default;
};

}  // namespace tarvolo::style
