#pragma once

// Style values of the account screens (sign-in, verification, onboarding,
// settings, profile) and the social post cell, and of the small shared
// elements they use (spinner, glyph icons, remote images). Built from the
// tokens of the style table.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

namespace palette {
inline constexpr Argb kHeartRed{0xFFF44336};    // a liked post's heart and count
inline constexpr Argb kDangerRed{0xFFE53935};   // destructive actions ("Delete")
inline constexpr Argb kGainGreen{0xFF4CAF50};   // positive P&L, an open trade
inline constexpr Argb kWarnOrange{0xFFFF9800};  // an expired trade, few days to expiry
inline constexpr Argb kInfoBlue{0xFF2196F3};    // an assigned trade
inline constexpr Argb kNeutralGrey{0xFF9E9E9E}; // a closed trade, grey captions
}  // namespace palette

// An endless circular progress indicator.
struct ProgressSpinner {
  double size = 24;
  double stroke = 2;
  ColorRef color = ColorRef::ofRole(ColorRole::primary);
  int turnMs = 1000;
};
inline constexpr ProgressSpinner kProgressSpinner = {};
inline constexpr ProgressSpinner kSmallSpinner = {.size = 20, .stroke = 2};

// A remote picture (avatars, post images) while it loads or when it fails.
struct NetworkImage {
  ColorRef placeholder = ColorRef::ofRole(ColorRole::onSurface, 0.12);
  ColorRef brokenIcon = ColorRef::ofRole(ColorRole::onSurface, 0.6);
  double brokenIconSize = 28;
  qint64 maxBytes = 8 * 1024 * 1024;
};
inline constexpr NetworkImage kNetworkImage = {};

// The sign-in screens: login, verification and the rate-limit dialog.
struct SignInScreen {
  double contentMaxWidth = 440;
  Insets pagePadding = Insets::symmetric(metrics::space24, metrics::space24);
  double iconSize = 100;
  double iconToTitle = metrics::space16;
  double titleSize = 30;
  int titleWeight = weight::bold;
  double titleToTagline = metrics::space8;
  TextRole taglineRole = TextRole::bodyLarge;
  double taglineToPitch = 80;
  double pitchAlpha = 0.7;
  double sectionGap = metrics::space20;
  double smallGap = metrics::space10;
  // The error box over the phone field.
  Insets errorPadding = Insets::symmetric(metrics::space16, metrics::space12);
  double errorRadius = metrics::space12;
  double errorFillAlpha = 0.1;
  double errorBorderAlpha = 0.6;
  ColorRef errorColor = ColorRef::of(palette::kInputErrorRed);
  // Hints about the last login method and the "- OR -" line.
  TextRole hintRole = TextRole::bodySmall;
  double hintAlpha = 0.7;
  // The Google button.
  double googleButtonHeight = 50;
  double googleIconSize = 20;
  Argb googleIcon = palette::kWhite;
  double privacyGap = 60;
  // Verification.
  double promptSize = 20;
  double codeFieldWidth = 220;
  double codeSize = 24;
  double emailNoticeSize = 16;
  int emailNoticeWeight = weight::semiBold;
  double countdownSize = 14;
  int countdownWeight = 800;
  double inactiveAlpha = 0.5;
  // The rate-limit dialog.
  double dialogWidth = 420;
  Insets dialogPadding = Insets::all(metrics::space24);
  double dialogRadius = metrics::dialogRadius;
  ColorRef dialogBorder = ColorRef::ofRole(ColorRole::onSurface, 0.25);
  double dialogTitleSize = 20;
  int dialogTitleWeight = weight::semiBold;
};
inline constexpr SignInScreen kSignInScreen = {};

// The phone field and its country picker.
struct PhoneField {
  double height = 52;
  double radius = metrics::inputRadius;
  double flagHeight = 18;
  double prefixGap = metrics::space6;
  Insets prefixPadding = Insets::symmetric(metrics::space12, 0);
  TextRole textRole = TextRole::bodyLarge;
  ColorRef errorColor = ColorRef::of(palette::kInputErrorRed);
  double errorSize = 12;
  int maxDigits = 15;
  // The picker sheet.
  double sheetHeightFraction = 0.72;
  double sheetMaxWidth = 560;
  double sheetRadius = metrics::dialogRadius;
  Insets sheetPadding = Insets::all(metrics::space16);
  double rowHeight = 44;
  double rowFlagHeight = 22;
};
inline constexpr PhoneField kPhoneField = {};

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

// The settings screen, its rows and the grid/list bar of search results.
struct SettingsScreen {
  double contentMaxWidth = 640;
  Insets pagePadding = Insets::symmetric(metrics::space16, 0);
  double bottomGap = 60;
  double rowHeight = 56;
  Insets rowPadding = Insets::symmetric(metrics::space16, metrics::space8);
  double rowRadius = metrics::space12;
  double rowGap = metrics::space6;
  double valueGap = metrics::space10;
  double chevronSize = 14;
  TextRole titleRole = TextRole::bodyLarge;
  ColorRef rowFill = ColorRef::ofRole(ColorRole::onSurface, 0.06);
  ColorRef rowHover = ColorRef::ofRole(ColorRole::onSurface, 0.12);
  ColorRef valueColor = ColorRef::ofRole(ColorRole::onSurface, 0.8);
  double buttonGap = metrics::space20;  // between the two buttons of the first deletion dialog
  Argb danger = palette::kDangerRed;
  // The grid/list bar.
  double barGap = metrics::space10;
  double barIconSize = 16;
  int chosenWeight = 800;
  int otherWeight = weight::regular;
  double otherTextAlpha = 0.5;
  double gridIconIdleAlpha = 0.5;
  double listIconIdleAlpha = 0.3;
};
inline constexpr SettingsScreen kSettingsScreen = {};

// The signed-in user's block (sidebar header, settings).
struct UserAvatarSection {
  double pictureSize = 100;
  double emojiSize = 50;
  ColorRef discFill = ColorRef::ofRole(ColorRole::secondary);
  ColorRef pictureBorder = ColorRef::ofRole(ColorRole::primary, 0.5);
  double gap = metrics::space16;
  double actionBox = 28;
  double sidePadding = metrics::space12;
  TextRole nameRole = TextRole::bodyLarge;
};
inline constexpr UserAvatarSection kUserAvatarSection = {};

// The user profile screen.
struct ProfileScreen {
  double contentMaxWidth = 680;
  Insets pagePadding = Insets::symmetric(metrics::space16, 0);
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
  ColorRef statsFill = ColorRef::ofRole(ColorRole::onSurface, 0.06);
  ColorRef statsBorder = ColorRef::ofRole(ColorRole::onSurface, 0.18);
  ColorRef statLabel = ColorRef::of(palette::kNeutralGrey);
  double emptyAlpha = 0.5;
  double postGap = metrics::space12;
  double skeletonBarWidth = 160;
  double skeletonBarHeight = 16;
  double skeletonButtonHeight = 48;
  double statsHeight = 72;
  Argb errorBackground = palette::kDangerRed;
};
inline constexpr ProfileScreen kProfileScreen = {};

// Dialogs drawn inside the window.
struct DialogLayer {
  Argb scrim = palette::kBlack.withAlpha(0.55);
  double minWidth = 320;
  double maxWidth = 480;
  Insets padding = Insets::all(metrics::space24);
  double gap = metrics::space16;
  Insets buttonPadding = Insets::symmetric(metrics::space16, metrics::space10);
};
inline constexpr DialogLayer kDialogLayer = {};

// A snack bar that reports a failure.
inline constexpr SnackBar kErrorSnackBar = {.background = palette::kDangerRed, .text = palette::kWhite};

// One post of the feed and of a profile.
struct FeedPostCell {
  Insets padding = Insets::all(metrics::space16);
  double radius = metrics::cardRadius;
  double borderWidth = metrics::hairlineWidth;
  ColorRef border = ColorRef::ofRole(ColorRole::onSurface, 0.18);
  ColorRef gradientTop = ColorRef::ofRole(ColorRole::onPrimary, 0.05);
  ColorRef gradientBottom = ColorRef::ofRole(ColorRole::onSurface, 0.08);
  double sectionGap = metrics::space12;
  double avatarSize = 40;
  ColorRef avatarFill = ColorRef::ofRole(ColorRole::primary);
  int nameWeight = weight::bold;
  double captionSize = 12;
  ColorRef caption = ColorRef::of(palette::kNeutralGrey);
  int highlightWeight = weight::medium;
  int tickerWeight = weight::semiBold;
  ColorRef highlight = ColorRef::ofRole(ColorRole::primary);
  Argb ticker = palette::kLime;
  double imageRadius = metrics::space12;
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
  Argb liked = palette::kHeartRed;
  Argb gain = palette::kGainGreen;
  Argb loss = palette::kHeartRed;
  Argb soon = palette::kWarnOrange;
  Argb danger = palette::kDangerRed;
};
inline constexpr FeedPostCell kFeedPostCell = {};

}  // namespace tarvolo::style
