/*
 * Gives the card's default measures and colours as one compile-time value. Border and gradient are
 * colour roles with an alpha, so they become actual colours only when the card code resolves them
 * against a theme.
 */
#pragma once

// The shared card decoration.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The shared card decoration.
struct SurfaceCard {
  double radius = metrics::cardRadius;
  Insets padding = Insets::all(metrics::space16);
  double borderWidth = metrics::hairlineWidth;
  ColorRef border = ColorRef::ofRole(ColorRole::onSurface, 0.18);
  ColorRef gradientStart = ColorRef::ofRole(ColorRole::onPrimary, 0.05);  // top-left
  ColorRef gradientEnd = ColorRef::ofRole(ColorRole::onSurface, 0.1);     // bottom-left
};
inline constexpr SurfaceCard kSurfaceCard = {};

}  // namespace tarvolo::style
