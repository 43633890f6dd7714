/*
 * Holds the sizes, opacities and text roles of the tools page as plain defaults, which the cards,
 * chips and screen copy from kToolsList into their own st_ member.
 */
#pragma once

#include "style/metrics.h"
#include "style/typography.h"

namespace tarvolo::style {

// The tools list page.
struct ToolsList {
  double sectionPadding = metrics::space16;
  double sectionTitleGap = metrics::space8;
  double cardGap = metrics::space4;  // above and below each card
  double cardSideMargin = metrics::space16;
  double cardPadding = metrics::space14;
  double cardRadius = metrics::space12;
  // Used as a font size in pixels, not points.
  double emojiSize = 24;
  double emojiGap = metrics::space16;
  double usagePillTextSize = 12;
  double usagePillPaddingH = metrics::space8;
  double usagePillPaddingV = metrics::space2;
  // Side of the square around the chevron; the glyph inside is drawn at 0.7 of it, so 14.
  double chevronSize = 20;
  double trailingGap = metrics::space8;
  double chipGap = metrics::space8;
  double chipRowPadding = metrics::space16;
  double chipTextSize = 13;
  double chipPaddingH = metrics::space14;
  double chipPaddingV = metrics::space6;
  double chipBorderAlpha = 0.25;     // of on primary, unselected
  double chipSelectedFillAlpha = 0.3;  // of primary
  double searchIconSize = 18;
  // A minimum, so the dialog may grow wider.
  double dialogWidth = 380;
  TextRole sectionTitleRole = TextRole::titleLarge;
  TextRole cardTitleRole = TextRole::bodyLarge;
  int cardTitleWeight = weight::semiBold;
  TextRole cardDescriptionRole = TextRole::bodySmall;
  TextRole categoryRole = TextRole::bodyMedium;
};
inline constexpr ToolsList kToolsList = {};

}  // namespace tarvolo::style
