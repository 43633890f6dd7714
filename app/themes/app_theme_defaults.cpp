/*
 * Assembles a whole AppTheme from a colour scheme and the few per-theme arguments. General fields
 * are copied from the scheme, then each component theme comes from its AppThemeDefaults builder,
 * so no component style is decided here.
 */
#include "themes/app_theme_defaults.h"

#include "themes/font_loader.h"

namespace tarvolo {

QString AppThemeDefaults::fontFamily() {
  const QString family = bundledFontFamily();
  // A string_view need not end in a null character, so the length is passed along with the
  // pointer.
  return family.isEmpty() ? QString::fromUtf8(style::kFontFamily.data(), int(style::kFontFamily.size())) : family;
}

AppTheme buildAppTheme(const style::ColorScheme &scheme, const ThemeArguments &args) {
  using D = AppThemeDefaults;
  // One thin line colour shared by the card, dialog, menus, date picker and snack bar, so their
  // outlines match. At 0.08 the alpha byte is 20.
  const style::Argb hairline = scheme.onPrimary.withAlpha(0.08);

  AppTheme t;
  t.currentDesignGeneration = true;
  t.brightness = scheme.brightness;
  t.fontFamily = D::fontFamily();
  t.pageBackground = scheme.surfaceDim;
  t.canvas = scheme.surface;
  t.scheme = scheme;
  // Body text takes onSurface and emphasised text onPrimary.
  t.textTheme = D::textTheme(scheme.onSurface, scheme.onPrimary);

  t.appBar = D::appBarTheme(scheme.onPrimary);
  t.tabBar = D::tabBarTheme(scheme.primary, scheme.onSurface, scheme.onPrimary);
  t.elevatedButton = D::elevatedButtonTheme(scheme.primary);
  t.filledButton = D::filledButtonTheme();
  t.outlinedButton = D::outlinedButtonTheme(args.outlinedButtonBorder);
  t.textButton = D::textButtonTheme();
  t.checkbox = D::checkboxTheme(scheme.primary, scheme.onSurface, scheme.onPrimary);
  t.radio = D::radioTheme(scheme.primary, scheme.onSurface);
  t.switchTheme = D::switchTheme(scheme.primary, scheme.onSurface, scheme.onPrimary);
  t.card = D::cardTheme(hairline, args.cardBackground);
  t.dialog = D::dialogTheme(scheme.onSurface, hairline, args.dialogBackground, scheme.onPrimary);
  t.popupMenu = D::popupMenuTheme(scheme.onSurface, hairline, args.menuBackground);
  t.menu = D::menuTheme(hairline, args.menuBackground);
  // Argument order differs between builders: onPrimary comes before the background here, but after
  // it for the dialog and snack bar. Both are Argb, so a swap still compiles.
  t.datePicker = D::datePickerTheme(scheme.primary, scheme.onSurface, hairline, scheme.onPrimary,
                                    args.datePickerBackground);
  t.inputDecoration = D::inputDecorationTheme(scheme.onSurface, args.inputFill, scheme.primary, scheme.onPrimary);
  t.snackBar = D::snackBarTheme(scheme.primary, scheme.onSurface, hairline, args.snackBarBackground, scheme.onPrimary);
  t.textSelection = D::textSelectionTheme(scheme.primary, args.selectionAlpha);
  return t;
}

}  // namespace tarvolo
