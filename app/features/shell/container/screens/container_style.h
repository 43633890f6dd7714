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
};
inline constexpr ContainerPanel kContainerPanel = {};

}  // namespace tarvolo::style
