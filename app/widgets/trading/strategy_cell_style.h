#pragma once

// One strategy row of the strategies lists.

#include "style/metrics.h"
#include "style/typography.h"

namespace tarvolo::style {

struct StrategyCell {
  double padding = metrics::space16;
  double spaceBelow = metrics::space8;
  double radius = 12;
  double borderAlpha = 0.10;
  double highlightAlpha = 0.10;
  double gap = metrics::space16;
  double compactGap = metrics::space8;
  double pictureSize = 100;
  double pictureGap = metrics::space8;
  double pictureFillAlpha = 0.18;
  double pictureRadiusFactor = 0.16;  // of the width
  double pictureTextFactor = 0.28;    // of the height
  double nameSize = 16;
  double compactNameSize = 14;
  int nameWeight = weight::medium;
  double compactCountAlpha = 0.6;
};
inline constexpr StrategyCell kStrategyCell = {};

}  // namespace tarvolo::style
