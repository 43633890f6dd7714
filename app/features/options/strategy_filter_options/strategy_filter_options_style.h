/*
 * Holds the measures of the filter options form in one compile-time object, which the screen reads
 * for its page layout and each option row for its card.
 */
#pragma once

// The strategy filter options screen.

#include "features/options/trade_details/trade_details_style.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The defaults are the style itself, as the constant below overrides none.
struct StrategyFilterOptionsScreen {
  double contentMaxWidth = 720;
  Insets pagePadding = Insets::symmetric(metrics::space16, metrics::space8);
  double rowGap = metrics::space12;
  Insets cardPadding = Insets::all(metrics::space16);
  double titleSize = 16;
  double subtitleSize = 13;
  double subtitleAlpha = 0.6;
  double valueLabelWidth = 90;
  double saveGap = metrics::space24;
  double bottomGap = metrics::space24;
};
inline constexpr StrategyFilterOptionsScreen kStrategyFilterOptionsScreen = {};


}  // namespace tarvolo::style
