#pragma once

// The loaders: spinners, skeleton placeholders and their shimmer, the loading
// toast. Built from the tokens of the style table.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// An endless circular progress indicator.
struct ProgressSpinner {
  double size = 24;
  double stroke = 2;
  ColorRef color = ColorRef::ofRole(ColorRole::primary);
  int turnMs = 1000;
};
inline constexpr ProgressSpinner kProgressSpinner = {};
inline constexpr ProgressSpinner kSmallSpinner = {.size = 20, .stroke = 2};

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

}  // namespace tarvolo::style
