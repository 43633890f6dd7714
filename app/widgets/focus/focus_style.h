#pragma once

#include "style/color_ref.h"
#include "style/metrics.h"

namespace tarvolo::style {

// The ring around the control that has the keyboard focus.
struct FocusRing {
  ColorRef color = ColorRef::ofRole(ColorRole::primary);
  double width = 2;
  double outset = 2;  // beyond the control's rectangle
  double radius = metrics::space8;
};
inline constexpr FocusRing kFocusRing = {};

}  // namespace tarvolo::style
