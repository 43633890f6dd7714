#pragma once

// The sign-in screens (login, verification) and the phone field.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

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
  double busyAlpha = 0.5;  // a button whose request runs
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

}  // namespace tarvolo::style
