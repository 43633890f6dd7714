#pragma once

#include "style/color.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/typography.h"

namespace tarvolo::style {

// The push opt-in prompt "Stay in the Loop".
struct PushOptInPrompt {
  double maxWidth = 340;
  double radius = 20;
  double padding = metrics::space24;
  double borderWidth = metrics::hairlineWidth;
  double borderAlpha = 0.2;      // of the theme's primary colour
  double gradientEndAlpha = 0.95;  // the surface colour at the lower right
  double iconSize = 40;
  double iconCircle = 72;
  double iconTintAlpha = 0.18;   // primary and secondary in the circle behind the bell
  double gapAfterIcon = metrics::space16;
  double gapAfterTitle = metrics::space8;
  double gapAfterSubtitle = metrics::space20;
  double exampleGap = metrics::space10;
  double exampleRadius = 12;
  double exampleIconBox = 32;
  double exampleIconSize = 16;
  double exampleIconRadius = 8;
  double exampleTintAlpha = 0.15;
  double exampleFillAlpha = 0.05;  // of the on-surface colour
  double examplePadding = metrics::space10;
  double gapAfterExamples = metrics::space16;
  double gapAfterNote = metrics::space20;
  double gapBetweenButtons = metrics::space8;
  double subtitleAlpha = 0.7;
  double noteAlpha = 0.5;
  double laterAlpha = 0.5;
  Argb trendGreen = palette::kGain;
  Argb calendarOrange = palette::kWarning;
  Argb senateBlue = palette::kInfo;
  TextRole titleRole = TextRole::headlineSmall;
  int titleWeight = weight::bold;
  TextRole subtitleRole = TextRole::bodyMedium;
  TextRole exampleRole = TextRole::bodySmall;
  TextRole noteRole = TextRole::bodySmall;
  int buttonWeight = weight::semiBold;
};
inline constexpr PushOptInPrompt kPushOptInPrompt = {};

}  // namespace tarvolo::style
