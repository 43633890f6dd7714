#pragma once

// The pill-shaped buttons and the show-more toggle.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The pill-shaped buttons (filled and outlined).
struct PillButton {
  double radius = 50;
  Insets margin = Insets::all(0);
  Insets padding = metrics::buttonPadding;
  TextRole labelRole = TextRole::bodyMedium;
  double labelSize = 16;
  Argb labelOnLime = palette::kInk;                       // filled, secondary type
  ColorRef label = ColorRef::ofRole(ColorRole::onPrimary);       // every other label
  ColorRef outline = ColorRef::ofRole(ColorRole::onPrimary, 0.6);  // the outlined button's border
  double outlineWidth = metrics::hairlineWidth;
  ColorRef ripple = ColorRef::of(palette::kWhite.withAlpha(0.22));
  ColorRef hover = ColorRef::of(palette::kWhite.withAlpha(0.06));
  int rippleMs = 450;
};
inline constexpr PillButton kPillButton = {};

// The expand/collapse toggle under a section.
struct ShowMoreButton {
  TextRole labelRole = TextRole::bodySmall;
  LinearGradient labelGradient = kBrandGradient;
  double arrowSize = 16;
  Argb arrowColor = palette::kBrandViolet;
  double arrowGap = metrics::space4;
  Insets margin = Insets::only(0, metrics::space20, metrics::space20, 0);
  Insets padding = Insets::symmetric(metrics::space12, metrics::space8);  // the text button's own
  ColorRef hover = ColorRef::of(palette::kBrandViolet.withAlpha(0.08));
};
inline constexpr ShowMoreButton kShowMoreButton = {};

}  // namespace tarvolo::style
