#pragma once

#include "style/metrics.h"

namespace tarvolo::style {

// The container: the sidebar column and the panel beside it that shows the
// current branch.
struct ContainerPanel {
  double margin = metrics::space10;
  double radius = metrics::space10;
  double shadowAlpha = 0.5;  // of the theme's shadow colour, or black without one
  double shadowDx = 0;
  double shadowDy = 1;
  double shadowBlur = 2;
  // Below this window width (the expanded sidebar plus the narrowest content
  // the screens lay out) the sidebar takes its collapsed form by itself.
  double autoCollapseWidth = 700;
};
inline constexpr ContainerPanel kContainerPanel = {};

}  // namespace tarvolo::style
