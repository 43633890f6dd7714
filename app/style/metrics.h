/*
 * Fixes the app's shared sizes as compile-time constants, so they can feed other constant
 * expressions and cost nothing at start-up. The paddings are built from the spacing steps, which
 * must therefore stay declared above them. Radii, control sizes and page chrome hold their own
 * numbers and do not follow a change to a spacing step.
 */
#pragma once

#include "style/style_types.h"

namespace tarvolo::style::metrics {

// Spacing primitives (logical pixels).
inline constexpr double space2 = 2;
inline constexpr double space4 = 4;
inline constexpr double space6 = 6;
inline constexpr double space8 = 8;
inline constexpr double space10 = 10;
inline constexpr double space12 = 12;
inline constexpr double space14 = 14;
inline constexpr double space16 = 16;
inline constexpr double space18 = 18;
inline constexpr double space20 = 20;
inline constexpr double space22 = 22;
inline constexpr double space24 = 24;

// Strokes.
inline constexpr double hairlineWidth = 1;
inline constexpr double focusedInputBorderWidth = 1.2;
inline constexpr double underlineWidth = 2;

// Corner radii.
inline constexpr double pillRadius = 999;  // turns any box into a capsule
// A capsule needs a radius of at least half the box's shorter side, so 100 is enough up to a
// shorter side of 200.
inline constexpr double decorationPillRadius = 100;
inline constexpr double cardRadius = 15;
inline constexpr double inputRadius = 18;
inline constexpr double menuRadius = 18;
inline constexpr double snackBarRadius = 18;
inline constexpr double dialogRadius = 28;
inline constexpr double datePickerRadius = 28;
inline constexpr double dayRadius = 14;
inline constexpr double checkboxRadius = 8;

// Semantic paddings.
inline constexpr Insets buttonPadding = Insets::symmetric(space18, space14);
// Shares space14 with buttonPadding and snackBarPadding, so changing that step resizes all three.
inline constexpr Insets inputContentPadding = Insets::symmetric(space16, space14);
inline constexpr Insets menuPadding = Insets::symmetric(0, space8);
inline constexpr Insets datePickerButtonPadding = Insets::symmetric(space12, space10);
inline constexpr Insets dialogActionsPadding = Insets::only(space24, 0, space24, space24);

// Control sizes.
inline constexpr double textButtonMinWidth = 40;
inline constexpr double textButtonMinHeight = 10;
inline constexpr double checkboxSize = 18;
inline constexpr double radioSize = 20;
inline constexpr double switchTrackWidth = 40;
inline constexpr double switchTrackHeight = 22;
// Taken off both edges of the 22-high track, it leaves 22 - 2 * 3 = 16 for the thumb; raise the
// track height along with it to keep that size.
inline constexpr double switchThumbInset = 3;
inline constexpr double scrollBarWidth = 8;
inline constexpr double arrowIconSize = 16;    // the left and right chevrons (date picker months)
inline constexpr double arrowIconStroke = 2;

// Page chrome.
inline constexpr double appBarHeight = 80;
inline constexpr double appBarIconSize = 24;
inline constexpr double appBarLeadingTopInset = 20;
inline constexpr double appBarSidePadding = 8;
inline constexpr double appBarLeadingWidth = 56;
inline constexpr double snackBarMargin = 16;
inline constexpr double snackBarMaxWidth = 560;
inline constexpr Insets snackBarPadding = Insets::symmetric(space16, space14);

}  // namespace tarvolo::style::metrics
