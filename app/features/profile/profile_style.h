/*
 * Gathers the profile screen's sizes, paddings, opacities and colours in one constexpr constant,
 * with role colours left to be resolved against the theme when a widget paints.
 */
#pragma once

// The user profile screen.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The user profile screen.
struct ProfileScreen {
  double contentMaxWidth = 680;
  Insets pagePadding = Insets::symmetric(metrics::space16, 0);
  // Its double, 200, is also the minimum height of the empty-posts text.
  double avatarSize = 100;
  double emojiSize = 50;
  ColorRef avatarFill = ColorRef::ofRole(ColorRole::secondary);
  double badgeSize = 30;
  ColorRef badgeFill = ColorRef::ofRole(ColorRole::primary);
  ColorRef badgeIcon = ColorRef::ofRole(ColorRole::onPrimary);
  double gap = metrics::space12;
  double usernameSize = 20;
  int usernameWeight = weight::semiBold;
  double joinedSize = 12;
  double dimmedAlpha = 0.5;
  double fieldRadius = metrics::space10;
  int bioLines = 3;
  Insets statsPadding = Insets::symmetric(metrics::space16, metrics::space12);
  double statsRadius = metrics::cardRadius;
  // Fill and border share one role at 6% and 18% opacity, which keeps the border the stronger of
  // the two.
  ColorRef statsFill = ColorRef::ofRole(ColorRole::onSurface, 0.06);
  ColorRef statsBorder = ColorRef::ofRole(ColorRole::onSurface, 0.18);
  ColorRef statLabel = ColorRef::of(palette::kNeutral);
  double emptyAlpha = 0.5;
  double postGap = metrics::space12;
  double skeletonBarWidth = 160;
  double skeletonBarHeight = 16;
  double skeletonButtonHeight = 48;
  // Counts the card's vertical padding; the stat buttons subtract it to get their own minimum
  // height.
  double statsHeight = 72;
  Argb errorBackground = palette::kDanger;
};
inline constexpr ProfileScreen kProfileScreen = {};

// A snack bar that reports a failure.
inline constexpr SnackBar kErrorSnackBar = {.background = palette::kDanger, .text = palette::kWhite};

}  // namespace tarvolo::style
