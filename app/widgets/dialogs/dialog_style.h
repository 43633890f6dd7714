#pragma once

// Dialogs drawn inside the window.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// Dialogs drawn inside the window.
struct DialogLayer {
  Argb scrim = palette::kBlack.withAlpha(0.55);
  double minWidth = 320;
  double maxWidth = 480;
  double windowMargin = metrics::space16;  // the least room between the card and the window's edges
  Insets padding = Insets::all(metrics::space24);
  double gap = metrics::space16;
  Insets buttonPadding = Insets::symmetric(metrics::space16, metrics::space10);
};
inline constexpr DialogLayer kDialogLayer = {};

}  // namespace tarvolo::style
