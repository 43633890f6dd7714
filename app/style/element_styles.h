#pragma once

// Style values of the common view elements: buttons, cards, badges, gradient
// text, the pager, the skeleton loaders, the loading toast, the update prompt
// and the tab section header. Built from the tokens of the style table.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

namespace palette {

// The standard grey shades.
inline constexpr Argb kGrey50{0xFFFAFAFA};
inline constexpr Argb kGrey100{0xFFF5F5F5};
inline constexpr Argb kGrey200{0xFFEEEEEE};
inline constexpr Argb kGrey300{0xFFE0E0E0};
inline constexpr Argb kGrey400{0xFFBDBDBD};
inline constexpr Argb kGrey700{0xFF616161};
inline constexpr Argb kGrey800{0xFF424242};
inline constexpr Argb kGrey850{0xFF303030};
inline constexpr Argb kGrey900{0xFF212121};

inline constexpr Argb kLimeLight{0xFFEEFC8E};  // lime gradient, middle
inline constexpr Argb kLimeSage{0xFFAFD995};   // lime gradient, right end
inline constexpr Argb kFlatButton{0xFF3A3A3A}; // the flat (tertiary) button fill
inline constexpr Argb kInkOnLime{0xFF191820};  // labels on the lime gradient
inline constexpr Argb kReadyGreen{0xFF4BD38A}; // a finished step (the downloaded update)

}  // namespace palette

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

// The pill-shaped buttons (filled and outlined).
struct PillButton {
  double radius = 50;
  Insets margin = Insets::all(0);
  Insets padding = metrics::buttonPadding;
  TextRole labelRole = TextRole::bodyMedium;
  double labelSize = 16;
  Argb labelOnLime = palette::kInkOnLime;                       // filled, secondary type
  ColorRef label = ColorRef::ofRole(ColorRole::onPrimary);       // every other label
  ColorRef outline = ColorRef::ofRole(ColorRole::onPrimary, 0.6);  // the outlined button's border
  double outlineWidth = metrics::hairlineWidth;
  ColorRef ripple = ColorRef::of(palette::kWhite.withAlpha(0.22));
  ColorRef hover = ColorRef::of(palette::kWhite.withAlpha(0.06));
  int rippleMs = 450;
};
inline constexpr PillButton kPillButton = {};

// The shared card decoration.
struct SurfaceCard {
  double radius = metrics::cardRadius;
  Insets padding = Insets::all(metrics::space16);
  double borderWidth = metrics::hairlineWidth;
  ColorRef border = ColorRef::ofRole(ColorRole::onSurface, 0.18);
  ColorRef gradientStart = ColorRef::ofRole(ColorRole::onPrimary, 0.05);  // top-left
  ColorRef gradientEnd = ColorRef::ofRole(ColorRole::onSurface, 0.1);     // bottom-left
};
inline constexpr SurfaceCard kSurfaceCard = {};

// The stadium text chip and the valuation verdict badge built on it.
struct PillBadge {
  double radius = metrics::pillRadius;
  Insets padding = Insets::symmetric(metrics::space10, metrics::space4);
  double borderWidth = metrics::hairlineWidth;
  TextRole labelRole = TextRole::bodySmall;
  int labelWeight = weight::semiBold;
  ColorRef label = ColorRef::ofRole(ColorRole::onPrimary);
  // Valuation badge: the verdict colour at these alphas.
  double verdictFillAlpha = 0.12;
  double verdictBorderAlpha = 0.35;
  int verdictWeight = weight::bold;
};
inline constexpr PillBadge kPillBadge = {};

// The expand/collapse toggle under a section.
struct ShowMoreButton {
  TextRole labelRole = TextRole::bodySmall;
  LinearGradient labelGradient = kBrandGradient;
  double arrowSize = 16;
  Argb arrowColor = palette::kBrandViolet;
  double arrowGap = metrics::space4;
  Insets margin = Insets::only(0, metrics::space20, metrics::space20, 0);
  Insets padding = Insets::symmetric(metrics::space12, metrics::space8);  // the text button's own
  ColorRef hover = ColorRef::of(palette::kBrandViolet.withAlpha(0.08));
};
inline constexpr ShowMoreButton kShowMoreButton = {};

// Pages swiped sideways with a row of dots.
struct Pager {
  double dotSize = 8;
  double dotSpacing = metrics::space4;  // on each side of a dot
  double indicatorGap = metrics::space16;
  ColorRef activeDot = ColorRef::ofRole(ColorRole::primary);
  ColorRef idleDot = ColorRef::ofRole(ColorRole::onSurface, 0.3);
  int settleMs = 300;
  double swipeThreshold = 0.2;  // of the page width, to move to the next page
};
inline constexpr Pager kPager = {};

// Skeleton placeholders and their shimmer.
struct Skeleton {
  int cycleMs = 1500;
  int frameMs = 16;
  // Shimmer band, by brightness.
  Argb baseDark = palette::kGrey800, highlightDark = palette::kGrey700;
  Argb baseLight = palette::kGrey300, highlightLight = palette::kGrey100;
  Argb shape = palette::kWhite;  // placeholder shapes (the shimmer recolours them)

  // List: five rows.
  int listRows = 5;
  double listRowHeight = 60;
  Insets listRowPadding = Insets::symmetric(metrics::space16, metrics::space8);
  double listAvatar = 40;
  double listGap = metrics::space12;
  double listTitleHeight = 16, listLineGap = metrics::space4;
  double listSubtitleWidth = 150, listSubtitleHeight = 12;
  double listTrailingWidth = 60, listTrailingHeight = 20;
  double listBarRadius = metrics::space4;

  // Table.
  Insets tablePadding = Insets::all(metrics::space16);
  Insets tableRowPadding = Insets::symmetric(metrics::space12, metrics::space8);
  double tableRowGap = metrics::space8;
  double tableRowRadius = metrics::space8;
  double tableRowAlpha = 0.3;
  double tableCellGap = metrics::space12;
  double tableCellRadius = metrics::space4;
  double tableHeaderCellHeight = 12, tableBodyCellHeight = 10;
  Argb tableHeaderDark = palette::kGrey700, tableHeaderLight = palette::kGrey400;
  Argb tableBodyDark = palette::kGrey800, tableBodyLight = palette::kGrey300;

  // Treemap.
  double treemapRadius = metrics::space8;
  double treemapSpacing = metrics::space2;
  double treemapCellAspect = 1.5;  // width over height
  double treemapCellRadius = metrics::space4;
  double treemapTitleWidth = 60, treemapTitleHeight = 20, treemapLineGap = metrics::space8;
  double treemapValueWidth = 40, treemapValueHeight = 16;

  // Charts.
  double lineGraphHeight = 400;
  Insets chartPadding = Insets::all(metrics::space16);
  double barGraphHeight = 230;
  double pieSize = 250;
  double axisWidth = 1, gridWidth = 0.5, lineWidth = 2, pieSeparatorWidth = 2;
  double stubRadius = metrics::space4;
  double pieCentreFraction = 0.4;   // of the radius
  double treemapBarCutAlpha = 0.45;  // how far the tile's bars are cut out of it
  Argb axisDark = palette::kGrey700, axisLight = palette::kGrey400;
  Argb lineGridDark = palette::kGrey800, lineGridLight = palette::kGrey200;
  Argb barGridDark = palette::kGrey850, barGridLight = palette::kGrey200;
  Argb lineDark = palette::kGrey800, lineLight = palette::kGrey300;
  Argb barBottomDark = palette::kGrey800, barBottomLight = palette::kGrey300;
  Argb barTopDark = palette::kGrey700, barTopLight = palette::kGrey200;
  Argb stubDark = palette::kGrey700, stubLight = palette::kGrey400;
  Argb pieSeparatorDark = palette::kGrey900, pieSeparatorLight = palette::kWhite;
  Argb pieCentreDark = palette::kGrey900, pieCentreLight = palette::kGrey50;
};
inline constexpr Skeleton kSkeleton = {};

// The dark box with a spinner and a message laid over a busy screen.
struct LoadingToast {
  Insets padding = Insets::symmetric(metrics::space14, metrics::space10);
  Argb background = palette::kBlack.withAlpha(0.75);
  double radius = metrics::space12;
  BorderSide border = {palette::kWhite.withAlpha(0.06), 1};
  Shadow shadow = {palette::kBlack.withAlpha(0.35), 0, 6, 12, 0};
  double spinnerSize = 16;
  double spinnerStroke = 2;
  Argb spinner = palette::kWhite;
  double gap = metrics::space10;
  TextRole messageRole = TextRole::bodySmall;
  int messageWeight = weight::medium;
  Argb message = palette::kWhite;
  int spinnerTurnMs = 1000;
};
inline constexpr LoadingToast kLoadingToast = {};

// The spinner of a page or section that is loading.
struct ProgressIndicator {
  double size = 36;
  double strokeWidth = 4;
  int turnMs = 1000;
};
inline constexpr ProgressIndicator kProgressIndicator = {};

// The sidebar's update button and its dialogs.
struct UpdatePrompt {
  double iconSize = 16;
  double spinnerSize = 15;
  double spinnerStroke = 2;
  double gap = metrics::space8;
  Insets padding = Insets::symmetric(metrics::space12, metrics::space8);
  double radius = metrics::pillRadius;
  TextRole labelRole = TextRole::bodySmall;
  int labelWeight = weight::semiBold;
  ColorRef label = ColorRef::ofRole(ColorRole::onPrimary);
  ColorRef fill = ColorRef::ofRole(ColorRole::onPrimary, 0.06);
  ColorRef hoverFill = ColorRef::ofRole(ColorRole::onPrimary, 0.12);
  Argb availableIcon = palette::kBrandViolet;
  Argb readyIcon = palette::kReadyGreen;
  ColorRef errorIcon = ColorRef::ofRole(ColorRole::error);
  double dialogIconSize = 22;
  double dialogWidth = 420;
  int spinnerTurnMs = 1000;
};
inline constexpr UpdatePrompt kUpdatePrompt = {};

// The heading over a section of a company tab.
struct TabSectionHeader {
  double gapAbove = 60;
  double gapBelow = metrics::space8;
  double titleIndent = metrics::space16;
  double titleSize = 20;
  int titleWeight = weight::semiBold;
  int titleMaxLines = 2;
  ColorRef title = ColorRef::ofRole(ColorRole::primaryText);
  double pillGap = metrics::space12;  // between the title and the pill
  double pillRadius = 40;
  Insets pillPadding = Insets::symmetric(metrics::space12, metrics::space4);
  double pillBorderWidth = metrics::hairlineWidth;
  ColorRef pillBorder = ColorRef::ofRole(ColorRole::onPrimary, 0.25);
  LinearGradient pillFill = withAlpha(kBrandGradient, 0.3);
  LinearGradient pillHoverFill = withAlpha(kBrandGradient, 0.45);
  TextRole pillRole = TextRole::bodySmall;
  int pillWeight = weight::semiBold;
  ColorRef pillText = ColorRef::ofRole(ColorRole::onPrimary);
  double pillIconGap = metrics::space6;
  double pillIconSize = 18;
};
inline constexpr TabSectionHeader kTabSectionHeader = {};

}  // namespace tarvolo::style
