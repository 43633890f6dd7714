/*
 * Turns a few role colours into complete component themes. buildAppTheme picks the colours from
 * the scheme and ThemeArguments and passes them to the builders, which add sizes from metrics and
 * derive weaker shades with withAlpha. Small helpers supply the borders and text styles, and the
 * date picker reuses the input field builder. Nothing is stored between calls, so the builders can
 * run in any order. Colours given as three values read disabled, selected, otherwise, and the
 * first rule that is set and matches wins.
 */
#pragma once

#include "style/metrics.h"
#include "style/palette.h"
#include "style/typography.h"
#include "style/widget_styles.h"
#include "themes/app_theme.h"

#include <QString>

namespace tarvolo {

// The shared builders of the component themes. Each is a pure function of the
// colours it is given; the dark and the light theme call the same builders and
// differ only in their arguments.
struct AppThemeDefaults {
  // The family under which the bundled regular Poppins face was registered,
  // or "Poppins" when none was.
  static QString fontFamily();

  static constexpr style::LinearGradient brandGradient = style::kBrandGradient;
  // Inside the builders the unqualified name finds this member, even with the style namespace
  // opened, so the buttons, tab indicator and stadium share one radius.
  static constexpr double pillRadius = style::metrics::pillRadius;

  // The fifteen text styles; body styles take `bodyColor`, the others `emphasisColor`.
  static constexpr style::TextTheme textTheme(style::Argb bodyColor, style::Argb emphasisColor) {
    // Starts with every style at the TextStyle defaults. A role without an entry in kTextRoles
    // would stay at size 14, weight 400 and no colour.
    style::TextTheme t;
    for (const auto &entry : style::kTextRoles) {
      // Stored by role, not by position, so the table rows may be reordered. For example,
      // labelSmall becomes size 12, weight 500 in bodyColor, while labelLarge becomes 16, 600 in
      // emphasisColor.
      t[entry.role] = style::TextStyle{
          .size = entry.size,
          .weight = entry.weight,
          .color = entry.tone == style::TextTone::body ? bodyColor : emphasisColor,
      };
    }
    return t;
  }

  // Always sets a side, one hairline wide; use stadium() for a shape without one.
  static constexpr style::RoundedBorder roundedBorder(style::Argb color, double radius) {
    return {radius, style::BorderSide{color, style::metrics::hairlineWidth}};
  }
  // The radius is fixed so that a field keeps its corners when its state changes; only colour and
  // width vary. Focused borders pass a width of their own.
  static constexpr style::RoundedBorder inputBorder(style::Argb color, double width = 1.0) {
    return {style::metrics::inputRadius, style::BorderSide{color, width}};
  }
  // A capsule with no border of its own.
  static constexpr style::RoundedBorder stadium() { return {pillRadius, std::nullopt}; }

  // Sets size and weight only, as TextStyle has no family field. The colour stays unset, so the
  // text takes that of its surroundings; the overload below fixes it instead.
  static constexpr style::TextStyle poppins(double size, int weight) {
    return style::TextStyle{.size = size, .weight = weight};
  }
  static constexpr style::TextStyle poppins(double size, int weight, style::Argb color) {
    return style::TextStyle{.size = size, .weight = weight, .color = color};
  }

  // Cursor and handle keep the full primary colour, and only the selection is made translucent so
  // that the text stays readable. The dark theme's 0.28 gives an alpha byte of 71.
  static constexpr TextSelectionTheme textSelectionTheme(style::Argb primary, double selectionAlpha) {
    return {.cursor = primary, .selection = primary.withAlpha(selectionAlpha), .handle = primary};
  }

  static constexpr SnackBarTheme snackBarTheme(style::Argb primary, style::Argb onSurface, style::Argb hairline,
                                               style::Argb background, style::Argb onPrimary) {
    using namespace style;
    // The content line height is a multiple of the size: 14 x 1.4 = 19.6 logical pixels. With
    // elevation at 0, the hairline shape marks the edge of the bar.
    return {
        .background = background,
        .actionText = primary,
        .disabledActionText = onSurface.withAlpha(0.42),
        .content = poppins(14, weight::medium, onPrimary).withHeight(1.4),
        .elevation = 0,
        .shape = roundedBorder(hairline, metrics::snackBarRadius),
        .floating = true,
    };
  }

  // Also called by datePickerTheme with a different fill, so a change here reaches the picker's
  // input fields too.
  static constexpr InputDecorationTheme inputDecorationTheme(style::Argb onSurface, style::Argb fill,
                                                             style::Argb primary, style::Argb onPrimary) {
    using namespace style;
    // Border strength follows the state: onSurface at 0.08 when disabled, onPrimary at 0.1 when
    // enabled, primary at 0.65 when focused. Errors swap in a fixed red that does not depend on
    // the scheme, and both focused borders use the wider metric, so focus shows by width as well
    // as colour.
    return {
        .filled = true,
        .fill = fill,
        .contentPadding = metrics::inputContentPadding,
        .hint = poppins(14, weight::regular, onSurface.withAlpha(0.56)),
        .label = poppins(14, weight::regular, onSurface.withAlpha(0.82)),
        .floatingLabel = poppins(12, weight::medium, onPrimary),
        .helper = poppins(12, weight::medium, onSurface.withAlpha(0.76)),
        .affix = poppins(14, weight::medium, onPrimary),
        .affixIconColor = onSurface.withAlpha(0.72),
        .border = inputBorder(onSurface.withAlpha(0.12)),
        .enabledBorder = inputBorder(onPrimary.withAlpha(0.1)),
        .disabledBorder = inputBorder(onSurface.withAlpha(0.08)),
        .focusedBorder = inputBorder(primary.withAlpha(0.65), metrics::focusedInputBorderWidth),
        .errorBorder = inputBorder(palette::kInputErrorRed.withAlpha(0.7)),
        .focusedErrorBorder = inputBorder(palette::kInputErrorRed.withAlpha(0.85), metrics::focusedInputBorderWidth),
    };
  }

  static constexpr DatePickerTheme datePickerTheme(style::Argb primary, style::Argb onSurface, style::Argb hairline,
                                                   style::Argb onPrimary, style::Argb background) {
    using namespace style;
    // The disabled slot of dayBackground is unset, so a day that is both disabled and selected
    // falls through to the primary fill, while dayForeground resolves to onSurface at 0.35. The
    // input fields take the picker's background as their fill, not the inputFill argument used
    // elsewhere. The button text carries no colour.
    return {
        .background = background,
        .headerBackground = background,
        .rangePickerBackground = background,
        .surfaceTint = palette::kTransparent,
        .shape = roundedBorder(hairline, metrics::datePickerRadius),
        .rangePickerShape = roundedBorder(hairline, metrics::datePickerRadius),
        .headerForeground = onPrimary,
        .headerHeadline = poppins(22, weight::semiBold, onPrimary),
        .headerHelp = poppins(13, weight::medium, onSurface),
        .weekday = poppins(12, weight::medium, onSurface.withAlpha(0.8)),
        .day = poppins(14, weight::medium, onSurface),
        .year = poppins(14, weight::medium, onSurface),
        .dayForeground = {onSurface.withAlpha(0.35), onPrimary, onSurface},
        .dayBackground = {std::nullopt, primary, palette::kTransparent},
        .dayOverlay = primary.withAlpha(0.12),
        .dayRadius = metrics::dayRadius,
        .todayForeground = primary,
        .todayBackground = palette::kTransparent,
        .todayBorder = {primary.withAlpha(0.65), metrics::hairlineWidth},
        .rangeSelectionBackground = primary.withAlpha(0.18),
        .divider = hairline,
        .buttonText = poppins(14, weight::medium),
        .buttonPadding = metrics::datePickerButtonPadding,
        .input = inputDecorationTheme(onSurface, background, primary, onPrimary),
    };
  }

  static constexpr MenuTheme menuTheme(style::Argb hairline, style::Argb background) {
    using namespace style;
    // Padding, radius and elevation repeat those of popupMenuTheme, and buildAppTheme hands both
    // the same background and hairline. Change the two together to keep the menus alike.
    return {.background = background,
            .surfaceTint = palette::kTransparent,
            .elevation = 0,
            .padding = metrics::menuPadding,
            .shape = roundedBorder(hairline, metrics::menuRadius)};
  }

  static constexpr PopupMenuTheme popupMenuTheme(style::Argb onSurface, style::Argb hairline, style::Argb background) {
    using namespace style;
    return {.color = background,
            .shape = roundedBorder(hairline, metrics::menuRadius),
            .menuPadding = metrics::menuPadding,
            .elevation = 0,
            .surfaceTint = palette::kTransparent,
            .itemText = poppins(14, weight::medium, onSurface)};
  }

  static constexpr DialogTheme dialogTheme(style::Argb onSurface, style::Argb hairline, style::Argb background,
                                           style::Argb onPrimary) {
    using namespace style;
    // Content lines are 14 x 1.45 = 20.3 logical pixels high. The title takes onPrimary and the
    // content onSurface, the same split as emphasis and body text in textTheme.
    return {.background = background,
            .surfaceTint = palette::kTransparent,
            .shape = roundedBorder(hairline, metrics::dialogRadius),
            .title = poppins(22, weight::semiBold, onPrimary),
            .content = poppins(14, weight::regular, onSurface).withHeight(1.45),
            .actionsPadding = metrics::dialogActionsPadding};
  }

  static constexpr CardTheme cardTheme(style::Argb hairline, style::Argb background) {
    using namespace style;
    // The margin is zero, so spacing between cards is left to the layout that places them.
    return {.color = background,
            .surfaceTint = palette::kTransparent,
            .elevation = 0,
            .margin = Insets::all(0),
            .shape = roundedBorder(hairline, metrics::cardRadius)};
  }

  static constexpr TextButtonTheme textButtonTheme() {
    using namespace style;
    // With zero padding, a short label relies on the two minimum sizes for its clickable area.
    return {.text = poppins(14, weight::medium),
            .padding = Insets::all(0),
            .minWidth = metrics::textButtonMinWidth,
            .minHeight = metrics::textButtonMinHeight,
            .shrinkTapTarget = true};
  }

  static constexpr ElevatedButtonTheme elevatedButtonTheme(style::Argb primary) {
    using namespace style;
    // Padding, radius and text are the same in the elevated, filled and outlined builders. Edit
    // all three together, or buttons placed side by side stop matching.
    return {.background = primary,
            .elevation = 0,
            .padding = metrics::buttonPadding,
            .radius = pillRadius,
            .text = poppins(16, weight::semiBold)};
  }

  static constexpr FilledButtonTheme filledButtonTheme() {
    using namespace style;
    // Takes no colours, so the result is identical for every scheme.
    return {.elevation = 0, .padding = metrics::buttonPadding, .radius = pillRadius, .text = poppins(16, weight::semiBold)};
  }

  static constexpr OutlinedButtonTheme outlinedButtonTheme(style::Argb border) {
    using namespace style;
    // The border colour is a theme argument of its own, not the shared hairline; the dark theme
    // passes onPrimary at 0.18, stronger than the hairline's 0.08.
    return {.padding = metrics::buttonPadding,
            .radius = pillRadius,
            .side = {border, metrics::hairlineWidth},
            .text = poppins(16, weight::semiBold)};
  }

  static constexpr CheckboxTheme checkboxTheme(style::Argb primary, style::Argb onSurface, style::Argb onPrimary) {
    using namespace style;
    // An unselected box has a transparent fill, so the side is what makes it visible. A box both
    // disabled and selected takes onSurface at 0.12, because the disabled rule is tested first.
    return {.fill = {onSurface.withAlpha(0.12), primary, palette::kTransparent},
            .checkColor = StateColor::any(onPrimary),
            .overlay = primary.withAlpha(0.12),
            .radius = metrics::checkboxRadius,
            .side = {onSurface.withAlpha(0.35), metrics::hairlineWidth}};
  }

  static constexpr RadioTheme radioTheme(style::Argb primary, style::Argb onSurface) {
    // No side is set here, so the unselected state needs a visible colour of its own, unlike the
    // transparent one of the checkbox.
    return {.fill = {onSurface.withAlpha(0.35), primary, onSurface.withAlpha(0.72)},
            .overlay = primary.withAlpha(0.12)};
  }

  static constexpr SwitchTheme switchTheme(style::Argb primary, style::Argb onSurface, style::Argb onPrimary) {
    using namespace style;
    // The outline has no disabled rule: a disabled switch that is off keeps onSurface at 0.18, and
    // one that is on gets the transparent outline. Thumb and track do have one, so they fade in
    // either position.
    return {.thumb = {onSurface.withAlpha(0.35), onPrimary, onSurface.withAlpha(0.88)},
            .track = {onSurface.withAlpha(0.12), primary.withAlpha(0.45), onSurface.withAlpha(0.22)},
            .trackOutline = {std::nullopt, palette::kTransparent, onSurface.withAlpha(0.18)},
            .overlay = primary.withAlpha(0.12)};
  }

  static constexpr TabBarTheme tabBarTheme(style::Argb primary, style::Argb onSurface, style::Argb onPrimary) {
    using namespace style;
    // The indicator is the fixed brand gradient, so a new primary colour changes only the overlay
    // here. Selected and unselected labels share size 13 and differ in weight and colour.
    return {.indicator = brandGradient,
            .indicatorRadius = pillRadius,
            .indicatorFillsTab = true,
            .divider = palette::kTransparent,
            .selectedLabel = poppins(13, weight::semiBold, onPrimary),
            .unselectedLabel = poppins(13, weight::medium, onSurface.withAlpha(0.78)),
            .overlay = primary.withAlpha(0.12)};
  }

  static constexpr AppBarTheme appBarTheme(style::Argb onPrimary) {
    using namespace style;
    // Background, shadow and tint are all transparent and both elevations 0, so the page shows
    // through the bar, also when content scrolls under it.
    return {.background = palette::kTransparent,
            .elevation = 0,
            .scrolledUnderElevation = 0,
            .shadow = palette::kTransparent,
            .surfaceTint = palette::kTransparent,
            .iconColor = onPrimary,
            .actionsIconColor = onPrimary,
            .centerTitle = true,
            .title = poppins(20, weight::semiBold, onPrimary),
            .toolbarText = poppins(16, weight::medium, onPrimary)};
  }
};

// Arguments that differ between the two themes.
struct ThemeArguments {
  // Opacity from 0 to 1. It has no default of its own: left out of a braced initialiser it becomes
  // 0, and the selection is invisible.
  double selectionAlpha;
  style::Argb snackBarBackground;
  style::Argb inputFill;
  style::Argb datePickerBackground;
  // Used for both the popup menu and the plain menu.
  style::Argb menuBackground;
  style::Argb dialogBackground;
  style::Argb cardBackground;
  // Used as given; the builder applies no further alpha.
  style::Argb outlinedButtonBorder;
};

// Assembles a theme from a scheme and the per-theme arguments.
AppTheme buildAppTheme(const style::ColorScheme &scheme, const ThemeArguments &args);

}  // namespace tarvolo
