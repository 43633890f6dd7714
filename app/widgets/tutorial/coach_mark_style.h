#pragma once

#include "style/metrics.h"
#include "style/palette.h"
#include "style/typography.h"

namespace tarvolo::style {

// The coach-mark overlay of the guided tutorials.
struct CoachMark {
  Argb shadow = palette::kBlack;          // the dimmed window, at `shadowOpacity`
  double shadowOpacity = 0.85;
  double contentMargin = metrics::space20;  // between the highlight and the content block
  double contentMaxWidth = 360;
  // Plain text blocks.
  double textPaddingH = metrics::space20;
  double textPaddingV = metrics::space10;
  double textGap = metrics::space8;
  // Card blocks.
  Argb cardFill = palette::kBlack.withAlpha(0.7);
  double cardRadius = metrics::space12;
  double cardPadding = metrics::space16;
  double cardGap = metrics::space6;
  // Texts: title over description, both white on the dim.
  TextRole titleRole = TextRole::titleMedium;
  int titleWeight = weight::bold;
  TextRole descriptionRole = TextRole::bodyLarge;
  int descriptionWeight = weight::regular;
  Argb textColor = palette::kWhite;
  double tradeTitleSize = 18;
  double tradeDescriptionSize = 14;
  double tradeDescriptionOpacity = 0.9;
};
inline constexpr CoachMark kCoachMark = {};

}  // namespace tarvolo::style
