#pragma once

// The grid/list bar above the options search results.

#include "style/metrics.h"
#include "style/typography.h"

namespace tarvolo::style {

struct DesktopViewSettings {
  double barGap = metrics::space10;
  double barIconSize = 16;
  int chosenWeight = 800;
  int otherWeight = weight::regular;
  double otherTextAlpha = 0.5;
  double gridIconIdleAlpha = 0.5;
  double listIconIdleAlpha = 0.3;
};
inline constexpr DesktopViewSettings kDesktopViewSettings = {};

}  // namespace tarvolo::style
