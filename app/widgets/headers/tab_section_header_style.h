#pragma once

// The heading over a section of a company tab.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The heading over a section of a company tab.
struct TabSectionHeader {
  double gapAbove = 60;
  double gapBelow = metrics::space8;
  double titleIndent = metrics::space16;
  double titleSize = 20;
  int titleWeight = weight::semiBold;
  int titleMaxLines = 2;
  ColorRef title = ColorRef::ofRole(ColorRole::primaryText);
  double pillGap = metrics::space12;  // between the title and the pill
  double pillRadius = 40;
  Insets pillPadding = Insets::symmetric(metrics::space12, metrics::space4);
  double pillBorderWidth = metrics::hairlineWidth;
  ColorRef pillBorder = ColorRef::ofRole(ColorRole::onPrimary, 0.25);
  LinearGradient pillFill = withAlpha(kBrandGradient, 0.3);
  LinearGradient pillHoverFill = withAlpha(kBrandGradient, 0.45);
  TextRole pillRole = TextRole::bodySmall;
  int pillWeight = weight::semiBold;
  ColorRef pillText = ColorRef::ofRole(ColorRole::onPrimary);
  double pillIconGap = metrics::space6;
  double pillIconSize = 18;
};
inline constexpr TabSectionHeader kTabSectionHeader = {};

}  // namespace tarvolo::style
