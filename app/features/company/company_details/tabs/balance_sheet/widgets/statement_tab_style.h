#pragma once

#include "style/metrics.h"
#include "style/palette.h"

namespace tarvolo::style {

// Sizes and colours of the Balance Sheet and Cash Flow tabs.
struct StatementTab {
  Insets pagePadding = Insets::symmetric(metrics::space16, 0);
  double sectionGap = metrics::space8;       // between a section's parts
  double columnGap = metrics::space16;       // between side-by-side columns
  double bottomSpace = metrics::space24;     // under the last section
  double barRowHeight = 44;         // a bar chart box: rows x this + barBoxExtra
  double barBoxExtra = 50;
  double longTermBarBox = 200;      // the long-term position chart's fixed box
  double barThickness = 40;
  int skeletonBars = 4;
  int skeletonSlices = 4;
  double cardChartHeight = 200;     // the chart of a comparison card
  double pagerHeight = 400;         // a page of comparison cards
  double trendChartHeight = 380;    // net debt and owner earnings lines
  double cashDebtPieHeight = 220;
  double badgeRadius = metrics::space8;
  double badgePaddingH = metrics::space8;
  double badgePaddingV = metrics::space4;
  double badgeTint = 0.2;           // the badge background: its text colour at this opacity
  double frameRadius = metrics::cardRadius;
  double mutedAlpha = 0.6;
  Argb sound = palette::kGain;      // green: sound
  Argb borderline = palette::kWarning;  // orange: borderline
  Argb weak = palette::kLoss;       // red: weak
  Argb missing = palette::kNeutral; // grey: missing
};

inline constexpr StatementTab kStatementTab{};

}  // namespace tarvolo::style
