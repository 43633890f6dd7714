/*
 * Holds the sizes, text roles and colours of the social widgets as structs of default values, each
 * with a constexpr instance to read them from. A ColorRef made from a role gets its colour from
 * the theme when it is resolved, while an Argb is fixed whatever the theme. The defaults have to
 * stay constant expressions, or the constexpr instances no longer compile. A widget that takes a
 * struct as an argument, as UserAvatarSectionWidget does, can be given a changed copy.
 */
#pragma once

// The social elements: the user block and the post cell.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The signed-in user's block (sidebar header, settings).
struct UserAvatarSection {
  // Half of this is the picture's corner radius, so 100 gives 50 and a full circle.
  double pictureSize = 100;
  double emojiSize = 50;
  ColorRef discFill = ColorRef::ofRole(ColorRole::secondary);
  ColorRef pictureBorder = ColorRef::ofRole(ColorRole::primary, 0.5);
  double gap = metrics::space16;
  // Reserved at both ends of the name line when there is a trailing control, so the name stays
  // centred.
  double actionBox = 28;
  double sidePadding = metrics::space12;
  TextRole nameRole = TextRole::bodyLarge;
};
inline constexpr UserAvatarSection kUserAvatarSection = {};

// One post of the feed and of a profile.
struct FeedPostCell {
  Insets padding = Insets::all(metrics::space16);
  double radius = metrics::cardRadius;
  double borderWidth = metrics::hairlineWidth;
  ColorRef border = ColorRef::ofRole(ColorRole::onSurface, 0.18);
  ColorRef gradientTop = ColorRef::ofRole(ColorRole::onPrimary, 0.05);
  ColorRef gradientBottom = ColorRef::ofRole(ColorRole::onSurface, 0.08);
  double sectionGap = metrics::space12;
  // The height estimate of a row counts this as the whole height of the user section.
  double avatarSize = 40;
  ColorRef avatarFill = ColorRef::ofRole(ColorRole::primary);
  int nameWeight = weight::bold;
  double captionSize = 12;
  ColorRef caption = ColorRef::of(palette::kNeutral);
  int highlightWeight = weight::medium;
  int tickerWeight = weight::semiBold;
  ColorRef highlight = ColorRef::ofRole(ColorRole::primary);
  Argb ticker = palette::kLime;
  double imageRadius = metrics::space12;
  // The height estimate also derives grid rows from this, at half each: 240 gives 120. If the
  // cell's real layout departs from it, rows change height after their first paint.
  double singleImageHeight = 240;
  double brokenImageHeight = 200;
  double gridGap = metrics::space6;
  Argb overlay = palette::kBlack.withAlpha(0.55);
  // The trade section.
  Insets tradePadding = Insets::all(metrics::space12);
  double tradeRadius = metrics::space12;
  double tradeFillAlpha = 0.08;
  double tradeBorderAlpha = 0.3;
  double badgeFillAlpha = 0.2;
  double iconSize = 16;
  double smallSize = 12;
  // The action bar.
  double actionIconSize = 16;
  double actionGap = metrics::space16;
  Insets actionPadding = Insets::symmetric(metrics::space10, metrics::space6);
  double actionRadius = metrics::pillRadius;
  ColorRef actionHover = ColorRef::ofRole(ColorRole::onSurface, 0.1);
  ColorRef divider = ColorRef::ofRole(ColorRole::onSurface, 0.15);
  Argb liked = palette::kLoss;
  Argb gain = palette::kGain;
  Argb loss = palette::kLoss;
  Argb soon = palette::kWarning;
  Argb danger = palette::kDanger;
};
inline constexpr FeedPostCell kFeedPostCell = {};

// Failures of the social screens show on red.
inline constexpr SnackBar kSocialErrorSnackBar = {.background = palette::kRed600, .text = palette::kWhite};

// One row of the find-users list and its follow button.
struct FollowUserCell {
  double sidePadding = metrics::space16;
  double verticalPadding = metrics::space12;
  double avatarRadius = 28;
  double gap = metrics::space12;
  double nameSize = 16;
  double smallSize = 12;
  double bioSize = 14;
  int bioLines = 4;
  ColorRef grey = ColorRef::of(palette::kGrey500);
  double lineWidth = 0.5;
  double buttonWidth = 100;
  double buttonHeight = 32;
  double buttonRadius = 20;
  double buttonTextSize = 14;
  double ringSize = 16;
};
inline constexpr FollowUserCell kFollowUserCell = {};

}  // namespace tarvolo::style
