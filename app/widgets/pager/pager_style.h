#pragma once

// The pager.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// Pages swiped sideways with a row of dots.
struct Pager {
  double dotSize = 8;
  double dotSpacing = metrics::space4;  // on each side of a dot
  double indicatorGap = metrics::space16;
  ColorRef activeDot = ColorRef::ofRole(ColorRole::primary);
  ColorRef idleDot = ColorRef::ofRole(ColorRole::onSurface, 0.3);
  int settleMs = 300;
  double swipeThreshold = 0.2;  // of the page width, to move to the next page
};
inline constexpr Pager kPager = {};

}  // namespace tarvolo::style
