#pragma once

// The text chips.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The stadium text chip and the valuation verdict badge built on it.
struct PillBadge {
  double radius = metrics::pillRadius;
  Insets padding = Insets::symmetric(metrics::space10, metrics::space4);
  double borderWidth = metrics::hairlineWidth;
  TextRole labelRole = TextRole::bodySmall;
  int labelWeight = weight::semiBold;
  ColorRef label = ColorRef::ofRole(ColorRole::onPrimary);
  // Valuation badge: the verdict colour at these alphas.
  double verdictFillAlpha = 0.12;
  double verdictBorderAlpha = 0.35;
  int verdictWeight = weight::bold;
};
inline constexpr PillBadge kPillBadge = {};

}  // namespace tarvolo::style
