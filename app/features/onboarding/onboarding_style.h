#pragma once

// The onboarding screen.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The onboarding carousel.
struct OnboardingCarousel {
  double imageSide = 360;
  double pageHeight = 540;  // image, title and two lines of sentence
  double imageRadius = metrics::cardRadius;
  double titleGap = metrics::space24;
  double subtitleGap = metrics::space12;
  double textMaxWidth = 560;
  int titleWeight = weight::bold;
  double skipSize = 20;
  Insets skipMargin = Insets::all(metrics::space16);
  double forwardSize = 64;      // the ring's outer diameter
  double forwardRing = 3;       // its stroke
  double forwardInset = 8;      // ring to the inner button
  double forwardIconSize = 22;
  double forwardBottomGap = metrics::space24;
  ColorRef ringTrack = ColorRef::ofRole(ColorRole::onSurface, 0.2);
  ColorRef ringProgress = ColorRef::ofRole(ColorRole::primary);
  ColorRef buttonFill = ColorRef::ofRole(ColorRole::primary);
  ColorRef buttonIcon = ColorRef::ofRole(ColorRole::onPrimary);
  int pageMs = 500;
};
inline constexpr OnboardingCarousel kOnboardingCarousel = {};

}  // namespace tarvolo::style
