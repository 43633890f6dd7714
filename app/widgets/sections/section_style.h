#pragma once

#include "style/metrics.h"
#include "style/style_types.h"
#include "style/typography.h"

namespace tarvolo::style {

// A section of a data screen: title and subtitle above the body, the body on
// the house card when asked, and the four looks' texts.
struct SectionView {
  TextRole titleRole = TextRole::titleSmall;
  TextRole subtitleRole = TextRole::bodySmall;
  double subtitleAlpha = 0.6;
  double headerGap = metrics::space8;  // between the header and the body
  Insets cardPadding = Insets::all(metrics::space16);
  double cardRadius = metrics::cardRadius;
  TextRole messageRole = TextRole::bodyMedium;  // the empty and failure texts
  double messagePadding = metrics::space16;
  double retryGap = metrics::space8;
  double skeletonHeight = 120;  // of the default skeleton
};
inline constexpr SectionView kSectionView = {};

// The page of a data screen.
struct PageFrame {
  Insets padding = Insets::only(metrics::space16, 0, metrics::space16, metrics::space24);
  double spacing = metrics::space16;  // between the column's items
  double maxWidth = 0;                // 0: the column takes the whole width
  double actionGlyphSize = 18;        // the app bar's glyph actions
  double barGap = 0;                  // between a fixed app bar and the pages under it
};
inline constexpr PageFrame kPageFrame = {};

}  // namespace tarvolo::style
