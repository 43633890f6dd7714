/*
 * Gathers the sizes, font settings and colours of the sidebar in one constexpr aggregate. The menu
 * rows, section headers, settings button and drawer each copy kSideDrawer into a member and read
 * from that copy. Colours kept as a ColorRef name a role and are resolved against the current
 * theme when painted.
 */
#pragma once

#include "style/color.h"
#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"

namespace tarvolo::style {

// The main menu on the left of the container and the container's own frame.
struct SideDrawer {
  double expandedWidth = 200;
  // Has to hold at least a row's smallest width, 6 + 35 + 6 = 47.
  double collapsedWidth = 52;

  // Header.
  double headerTopGap = 40;
  double headerBottomGap = metrics::space12;
  double collapsedHeaderGap = metrics::space20;
  double settingsButtonSize = 28;
  double settingsIconSize = 14;

  // Entries.
  double itemMargin = metrics::space6;
  double itemMinHeight = 44;
  double iconBox = 35;
  double iconSizeExpanded = 14;
  double iconSizeCollapsed = 16;
  double collapsedIconShift = 3;
  double itemRadius = metrics::space10;
  ColorRef itemHover = ColorRef::ofRole(ColorRole::onPrimary, 0.06);
  ColorRef itemPressed = ColorRef::ofRole(ColorRole::onPrimary, 0.12);
  double titleSize = 12;
  int titleWeight = weight::regular;
  ColorRef titleColor = ColorRef::ofRole(ColorRole::onPrimary);
  ColorRef iconColor = ColorRef::ofRole(ColorRole::onPrimary);

  // Badges ("new!").
  Insets badgePadding = Insets::symmetric(metrics::space8, 3);
  double badgeTextSize = 10;
  int badgeWeight = weight::medium;
  double badgeLetterSpacing = 0.1;
  // A factor on the text size: 10 * 1.0 plus the padding of 3 above and below makes a pill 16
  // high.
  double badgeLineHeight = 1.0;
  Argb badgeText = palette::kInk;
  double badgeGap = metrics::space6;

  // Sections ("Advanced", "Social").
  double sectionRadius = metrics::space12;
  Insets sectionPadding = Insets::symmetric(metrics::space12, metrics::space10);
  double sectionTitleSize = 13;
  int sectionTitleWeight = weight::light;
  double sectionLetterSpacing = 1.2;
  double sectionTitleAlpha = 0.75;
  double chevronSize = 18;
  double chevronAlpha = 0.55;
  double sectionMargin = metrics::space6;

  // Bottom.
  double listBottomGap = metrics::space20;
  double toggleIconExpanded = 14;
  double toggleIconCollapsed = 18;
  // Reaches the toggle row as Icon::drop, which lowers the glyph inside its box without changing
  // the row's height.
  double toggleIconDrop = 2;
  ColorRef toggleIconColor = ColorRef::ofRole(ColorRole::onSurface);
  double bottomGap = metrics::space6;
};
// Being constexpr, it needs every member's default to be a constant expression.
inline constexpr SideDrawer kSideDrawer = {};

}  // namespace tarvolo::style
