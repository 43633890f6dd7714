#pragma once

#include "style/portfolio_palette.h"
#include "style/style_types.h"
#include "style/widget_styles.h"

// The shared look of the portfolio feature and of the screens that show its
// pills and buttons (home cards, the ETF screens).
namespace tarvolo::style {

// A stadium-shaped button of the portfolio: filled in the accent with dark
// text, or outlined in the text colour.
struct PortfolioButton {
  bool filled = true;
  Argb fill = palette::kPortfolioAccent;
  Argb label = palette::kPortfolioOnAccent;  // on the fill; outlined: the text colour
  double outlineAlpha = 0.18;                // of the text colour (outlined)
  Argb outlinedFill = palette::kTransparent;
  Insets padding = Insets::symmetric(18, 14);
  double labelSize = 15;
  int labelWeight = 600;
  int minHeight = 48;
  double radius = -1;  // below 0: a stadium
};
inline constexpr PortfolioButton kPortfolioPrimaryButton = {};
inline constexpr PortfolioButton kPortfolioSecondaryButton = {.filled = false};
// The dialogs' buttons: full width, 56 high.
inline constexpr PortfolioButton kPortfolioDialogPrimaryButton = {.labelSize = 16, .minHeight = 56};
inline constexpr PortfolioButton kPortfolioDialogSecondaryButton = {
    .filled = false, .outlineAlpha = 0.1, .outlinedFill = palette::kWhite.withAlpha(0.04), .minHeight = 56, .radius = 22};

// Text styles (colour: the theme's text colour unless given).
inline constexpr TextStyle kPortfolioSectionTitle = {.size = 20, .weight = 600};
inline constexpr TextStyle kPortfolioCardTitle = {.size = 16, .weight = 600, .height = 1.1};
inline constexpr TextStyle kPortfolioLabel = {.size = 14, .weight = 600, .height = 1.05};
inline constexpr TextStyle kPortfolioBody = {.size = 14, .weight = 400, .height = 1.48};
inline constexpr TextStyle kPortfolioSmallLabel = {.size = 11, .weight = 500, .letterSpacing = 0.3};
inline constexpr TextStyle kHeroFigure = {.size = 30, .weight = 700, .height = 1.05, .tabularFigures = true};

// The filled, outlined inputs of the portfolio dialogs and the ETF filters.
struct PortfolioInput {
  Argb fill = palette::kPortfolioInputFill.withAlpha(0.82);
  Argb border = palette::kWhite.withAlpha(0.025);
  Argb focusedBorder = palette::kPortfolioAccent.withAlpha(0.22);
  double radius = 22;
  Insets padding = Insets::symmetric(18, 16);
};
inline constexpr PortfolioInput kPortfolioInput = {};
// The transaction form's inputs: white borders at alpha 0.24.
inline constexpr PortfolioInput kPortfolioFormInput = {.border = palette::kWhite.withAlpha(0.24)};
// The ETF filter fields' and the CSV box's input.
inline constexpr PortfolioInput kEtfFilterInput = {.radius = 16, .padding = Insets::symmetric(14, 12)};

// The tinted figure box of a metric card.
struct PortfolioMetricCard {
  double radius = 16;
  double fillAlpha = 0.1;
  double borderAlpha = 0.22;
  Insets padding = Insets::all(14);
  double valueSize = 18;
  int valueWeight = 600;
};
inline constexpr PortfolioMetricCard kPortfolioMetricCard = {};

// The 4-second messages of the portfolio: failures on red.
inline constexpr SnackBar kPortfolioMessage = {};
inline constexpr SnackBar kPortfolioFailureMessage = {.background = palette::kDanger, .text = palette::kWhite};

}  // namespace tarvolo::style
