#pragma once

// The settings screen.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The settings screen and its rows.
struct SettingsScreen {
  double contentMaxWidth = 640;
  Insets pagePadding = Insets::symmetric(metrics::space16, 0);
  double bottomGap = 60;
  double rowHeight = 56;
  Insets rowPadding = Insets::symmetric(metrics::space16, metrics::space8);
  double rowRadius = metrics::space12;
  double rowGap = metrics::space6;
  double valueGap = metrics::space10;
  double chevronSize = 14;
  TextRole titleRole = TextRole::bodyLarge;
  ColorRef rowFill = ColorRef::ofRole(ColorRole::onSurface, 0.06);
  ColorRef rowHover = ColorRef::ofRole(ColorRole::onSurface, 0.12);
  ColorRef valueColor = ColorRef::ofRole(ColorRole::onSurface, 0.8);
  double buttonGap = metrics::space20;  // between the two buttons of the first deletion dialog
  Argb danger = palette::kDanger;
};
inline constexpr SettingsScreen kSettingsScreen = {};

}  // namespace tarvolo::style
