#pragma once

// The strikes of a trade's legs: leg lines, compact tags and the ladder.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/typography.h"

namespace tarvolo::style {

struct TradeStrikes {
  Argb call = palette::kGreen500;
  Argb put = palette::kRed500;
  // Ladder cells: buying is the lighter shade, selling the darker one for
  // puts; for calls selling is the 700 shade.
  Argb callBuy = palette::kGreen500;
  Argb callSell = palette::kGreen700;
  Argb putBuy = palette::kRed300;
  Argb putSell = palette::kRed500;
  Argb rule = palette::kGrey300;
  ColorRef headerTint = ColorRef::ofRole(ColorRole::primary, 0.08);
  double cellFillAlpha = 0.10;
  double listFontSize = 14;
  double tagFontSize = 12;
  double tagGap = metrics::space6;
  double headingGap = metrics::space8;   // heading to table
  double groupGap = metrics::space16;    // after each group
  double headerRowHeight = 30;
  double rowHeight = 40;
  double headerRadius = 7;
  double boxRadius = 8;
  double ruleWidth = 1;
  double premiumScale = 0.8;             // premium text against the quantity
  double minColumnWidth = 72;
  int boldWeight = weight::bold;
  TextRole headingRole = TextRole::bodyMedium;
};
inline constexpr TradeStrikes kTradeStrikes = {};

}  // namespace tarvolo::style
