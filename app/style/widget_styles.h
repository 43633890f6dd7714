#pragma once

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"

#include <optional>

namespace tarvolo::style {

enum class Easing { linear, easeOut };

// The brand gradient: left to right, clamped beyond the ends.
inline constexpr LinearGradient kBrandGradient = {
    .colors = {palette::kBrandPink, palette::kBrandMagenta, palette::kBrandViolet, Argb()},
    .stops = {0.0, 0.54, 1.0, 0.0},
    .count = 3,
};

// The lime gradient: same stops and direction as the brand gradient.
inline constexpr LinearGradient kLimeGradient = {
    .colors = {palette::kLime, palette::kLimeLight, palette::kLimeSage, Argb()},
    .stops = {0.0, 0.54, 1.0, 0.0},
    .count = 3,
};

// The flat gradient: one dark grey at all three stops.
inline constexpr LinearGradient kFlatGradient = {
    .colors = {palette::kFlatButton, palette::kFlatButton, palette::kFlatButton, Argb()},
    .stops = {0.0, 0.54, 1.0, 0.0},
    .count = 3,
};

// A gradient with every colour at `alpha`.
constexpr LinearGradient withAlpha(LinearGradient g, double alpha) {
  for (std::size_t i = 0; i < g.count; ++i) g.colors[i] = g.colors[i].withAlpha(alpha);
  return g;
}

// Top bars. The fixed bar and the floating bar differ only in these values.
struct AppBar {
  double height = metrics::appBarHeight;
  double iconSize = metrics::appBarIconSize;
  double leadingTopInset = 0;  // the back arrow's distance from the top of its slot
  double leadingWidth = metrics::appBarLeadingWidth;
  double sidePadding = metrics::appBarSidePadding;
  double actionGap = metrics::space8;
  TextRole titleRole = TextRole::bodyLarge;
  std::optional<double> titleSize{};
  ColorRef titleColor = ColorRef::ofRole(ColorRole::onSurface);
  ColorRef iconColor = ColorRef::ofRole(ColorRole::onPrimary);
};

inline constexpr AppBar kCustomAppBar = {};
inline constexpr AppBar kSliverAppBar = {
    .leadingTopInset = metrics::appBarLeadingTopInset,
    .titleSize = 18,
    .titleColor = ColorRef::ofRole(ColorRole::onPrimary),
};

// Row of capsule tabs picked by index; the selected one carries the brand gradient.
struct PillTabBar {
  double height = 36;
  Insets padding = Insets::all(0);  // around the scrolling row
  double gap = metrics::space10;
  Insets itemPadding = Insets::symmetric(metrics::space20, metrics::space6);
  double radius = metrics::pillRadius;
  LinearGradient selectedFill = kBrandGradient;
  Argb idleFillDark = palette::kPillTabIdleDark;                     // under a dark brightness
  ColorRef idleFillLight = ColorRef::ofRole(ColorRole::surface);      // under a light one
  TextRole labelRole = TextRole::bodyMedium;
  double labelSize = 13;
  int selectedWeight = weight::semiBold;
  int unselectedWeight = weight::medium;
  ColorRef labelColor = ColorRef::ofRole(ColorRole::onPrimary);
};
inline constexpr PillTabBar kPillTabBar = {};

// Row of capsule segments, one per value; the selected one lime.
struct PillSegmentRow {
  double height = 38;
  Insets padding = Insets::symmetric(metrics::space14, metrics::space8);  // inside each segment
  double gap = metrics::space8;  // after every segment, the last one too
  double radius = metrics::pillRadius;
  double borderWidth = metrics::hairlineWidth;
  ColorRef selectedBackground = ColorRef::of(palette::kWhite.withAlpha(0.08));
  ColorRef unselectedBackground = ColorRef::of(palette::kWhite.withAlpha(0.04));
  ColorRef selectedText = ColorRef::of(palette::kLime);
  ColorRef unselectedText = ColorRef::ofRole(ColorRole::primaryText, 0.72);
  ColorRef selectedBorder = ColorRef::of(palette::kLime.withAlpha(0.22));
  ColorRef unselectedBorder = ColorRef::of(palette::kWhite.withAlpha(0.04));
  std::optional<Shadow> selectedShadow{};  // none in current use
  TextRole textRole = TextRole::bodyMedium;
  double textSize = 14;
  int selectedWeight = weight::semiBold;
  int unselectedWeight = weight::medium;
  int animationMs = 180;
  Easing easing = Easing::linear;
};
inline constexpr PillSegmentRow kPillSegmentRow = {};

// Row of text labels, the selected one lime and underlined.
struct UnderlinedSegmentRow {
  double height = 36;
  Insets padding = Insets::only(0, 0, 0, metrics::space6);  // around each label
  double spacing = metrics::space22;                        // between labels
  double underlineWidth = metrics::underlineWidth;
  TextRole textRole = TextRole::bodyMedium;
  double textSize = 15;
  int selectedWeight = weight::semiBold;
  int unselectedWeight = weight::regular;
  ColorRef selectedColor = ColorRef::of(palette::kLime);
  ColorRef unselectedText = ColorRef::ofRole(ColorRole::primaryText, 0.74);
  int animationMs = 180;
  Easing easing = Easing::easeOut;
};
inline constexpr UnderlinedSegmentRow kUnderlinedSegmentRow = {};

// Centred error message with a retry button.
struct ErrorState {
  double inset = metrics::space24;
  double iconSize = 64;
  double iconStroke = 4;
  double gapAfterIcon = metrics::space16;
  double gapAfterHeading = metrics::space8;
  double gapAfterMessage = metrics::space24;
  TextRole headingRole = TextRole::headlineSmall;
  TextRole messageRole = TextRole::bodyMedium;
  ColorRef accent = ColorRef::ofRole(ColorRole::error);
};
inline constexpr ErrorState kErrorState = {};

// The floating snack bar; colours and text come from the theme's snack bar theme.
struct SnackBar {
  double margin = metrics::snackBarMargin;
  double maxWidth = metrics::snackBarMaxWidth;
  Insets padding = metrics::snackBarPadding;
  double actionGap = metrics::space16;
  int durationMs = 4000;
  std::optional<Argb> background{};  // none: the theme's; a failure shows on red
  std::optional<Argb> text{};        // none: the theme's
};
inline constexpr SnackBar kSnackBar = {};

}  // namespace tarvolo::style
