/*
 * Holds the sizes, colours, text roles and limits that the company details widgets read when they
 * build and paint themselves. The values sit in three plain structs with default member values,
 * and each struct has one constant instance, so a value is changed here and cannot be altered
 * while the program runs. Colours made with ColorRef::ofRole stay references to a theme role until
 * a widget resolves them against its theme.
 */
#pragma once

// The company details screen: header, tab bar, link, footer and the data-mistake report.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"
#include "widgets/buttons/button_styles.h"

namespace tarvolo::style {

// Lengths are doubles, but the screen cuts them to int when it sets margins, spacing and box
// sizes, so a fraction given here is lost there.
struct CompanyDetailsScreen {
  double contentMaxWidth = 1200;
  Insets contentPadding = Insets::only(metrics::space10, 0, metrics::space10, metrics::space24);
  double sectionGap = metrics::space12;
  // Loading row.
  double loadingTop = 50;
  double loadingGap = metrics::space20;
  // Header.
  double logoSize = 70;
  // Half of logoSize (70 / 2 = 35), the radius at which a square of that size becomes a full
  // circle; the two change together.
  double logoRadius = 35;
  double logoGap = metrics::space16;
  double nameTickerGap = metrics::space8;
  int nameMaxLines = 4;
  TextRole nameRole = TextRole::titleMedium;
  double tickerSize = 16;
  int tickerWeight = weight::regular;
  // Index chips.
  double chipGap = metrics::space8;
  double chipRadius = 20;
  Insets chipPadding = Insets::symmetric(metrics::space12, metrics::space6);
  LinearGradient chipFill = withAlpha(kBrandGradient, 0.2);
  ColorRef chipBorder = ColorRef::ofRole(ColorRole::onPrimary, 0.2);
  double chipBorderWidth = metrics::hairlineWidth;
  TextRole chipRole = TextRole::bodySmall;
  int chipWeight = weight::semiBold;
  // "Add to Portfolio".
  double portfolioTextSize = 13;
  int portfolioWeight = weight::medium;
  Insets portfolioPadding = Insets::symmetric(metrics::space12, metrics::space10);
  double portfolioIconSize = 18;
  // Description and its toggle.
  int descriptionLimit = 150;
  TextRole descriptionRole = TextRole::bodyMedium;
  // Designated initializers must follow the order in which ShowMoreButton declares its members, so
  // a new entry goes in at its declared place.
  ShowMoreButton descriptionToggle = {
      .labelRole = TextRole::bodyMedium,
      .labelGradient = kBrandGradient,
      .arrowSize = 20,
      .arrowColor = palette::kBrandMagenta,
      .arrowGap = metrics::space4,
      .margin = Insets::all(0),
      .padding = Insets::symmetric(0, metrics::space8),
  };
  // Tab bar and body.
  double tabBodyGap = 26;
  // The screen takes the left, right and bottom margins from here but the top one from tabBodyGap,
  // so a top value set here would not show.
  Insets tabBodyPadding = Insets::only(metrics::space20, 0, metrics::space20, metrics::space20);
  // "Found a data mistake?".
  double linkSize = 14;
  int linkWeight = weight::medium;
  // App bar actions.
  char16_t starGlyph = 0xf005;      // the icon font's star
  char16_t plusGlyph = 0xf067;      // plus
  char16_t portfolioGlyph = 0xf201;  // chart-line
  double starBox = 34;
  double starIcon = 24;
  ColorRef starIdle = ColorRef::ofRole(ColorRole::onPrimary);
  // The view's isFavoriteShown() compares the star's colour with this value, so it has to differ
  // from starIdle.
  ColorRef starFavourite = ColorRef::of(palette::kAmber500);
  double plusBox = 34;
  ColorRef plusIcon = ColorRef::ofRole(ColorRole::onPrimary);
  // The stand-in of a tab that is not built yet.
  double standInHeight = 240;
};
inline constexpr CompanyDetailsScreen kCompanyDetailsScreen = {};

struct StatementDataFooter {
  double gapAbove = metrics::space12;
  double lineGap = metrics::space2;
  TextRole role = TextRole::bodySmall;
  double sizeFactor = 0.9;
  double fallbackSize = 12;
  double textAlpha = 0.6;
  Insets padding = Insets::only(metrics::space20, 0, metrics::space20, metrics::space20);
};
inline constexpr StatementDataFooter kStatementDataFooter = {};

struct DataMistakeReport {
  double contentMaxWidth = 900;
  Insets padding = Insets::all(metrics::space16);
  double gap = metrics::space12;
  TextRole titleRole = TextRole::titleMedium;
  TextRole bodyRole = TextRole::bodyMedium;
  ColorRef infoFill = ColorRef::ofRole(ColorRole::primary, 0.12);
  ColorRef infoBorder = ColorRef::ofRole(ColorRole::primary, 0.35);
  double infoRadius = metrics::space8;
  Insets infoPadding = Insets::all(metrics::space12);
  // Used twice by the info box: to paint the mark and to push the text to the right of it.
  double infoIconSize = 18;
  ColorRef infoIcon = ColorRef::ofRole(ColorRole::primary);
  // Multiplied by the editor font's line spacing to give its minimum height: with a spacing of 20,
  // ten lines make 200.
  int minimumLines = 10;
  double dimmedAlpha = 0.4;
  ColorRef divider = ColorRef::ofRole(ColorRole::onSurface, 0.2);
  // Applies to the notice of a sent report; a failure notice keeps the snack bar's own duration.
  int successNoticeMs = 4000;
  Argb successFill = palette::kGain;
  Argb failureFill = palette::kLoss;
};
inline constexpr DataMistakeReport kDataMistakeReport = {};

}  // namespace tarvolo::style
