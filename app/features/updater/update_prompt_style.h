/*
 * Holds the default look of the update button and its dialogs as constant data, which the prompt
 * and its button copy and read when they measure, paint and build.
 */
#pragma once

// The update prompt.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The sidebar's update button and its dialogs.
struct UpdatePrompt {
  double iconSize = 16;
  double spinnerSize = 15;
  double spinnerStroke = 2;
  double gap = metrics::space8;
  Insets padding = Insets::symmetric(metrics::space12, metrics::space8);
  double radius = metrics::pillRadius;
  TextRole labelRole = TextRole::bodySmall;
  int labelWeight = weight::semiBold;
  ColorRef label = ColorRef::ofRole(ColorRole::onPrimary);
  ColorRef fill = ColorRef::ofRole(ColorRole::onPrimary, 0.06);
  ColorRef hoverFill = ColorRef::ofRole(ColorRole::onPrimary, 0.12);
  // A fixed colour, the same in each theme, while the ColorRef members are resolved against the
  // current theme when painting.
  Argb availableIcon = palette::kBrandViolet;
  Argb readyIcon = palette::kReady;
  ColorRef errorIcon = ColorRef::ofRole(ColorRole::error);
  double dialogIconSize = 22;
  double dialogWidth = 420;
  // Time for one full turn of the spinner.
  int spinnerTurnMs = 1000;
};
inline constexpr UpdatePrompt kUpdatePrompt = {};

}  // namespace tarvolo::style
