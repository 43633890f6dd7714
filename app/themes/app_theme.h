/*
 * Holds one finished theme as a plain value: general colours and font family first, then text
 * styles and component themes with their colours already worked out. buildAppTheme fills it field
 * by field, so a field added here but not assigned there keeps its default.
 */
#pragma once

#include "style/palette.h"
#include "style/typography.h"
#include "themes/component_themes.h"

#include <QString>

namespace tarvolo {

// A complete theme: what AppThemeDark::theme() and AppThemeLight::theme()
// return and what applyTheme maps onto Qt.
struct AppTheme {
  bool currentDesignGeneration = true;  // never the legacy look
  style::Brightness brightness = style::Brightness::dark;
  QString fontFamily;
  style::Argb pageBackground;
  style::Argb canvas;
  style::ColorScheme scheme;
  style::TextTheme textTheme;

  AppBarTheme appBar;
  TabBarTheme tabBar;
  ElevatedButtonTheme elevatedButton;
  FilledButtonTheme filledButton;
  OutlinedButtonTheme outlinedButton;
  TextButtonTheme textButton;
  CheckboxTheme checkbox;
  RadioTheme radio;
  SwitchTheme switchTheme;
  CardTheme card;
  DialogTheme dialog;
  PopupMenuTheme popupMenu;
  MenuTheme menu;
  DatePickerTheme datePicker;
  InputDecorationTheme inputDecoration;
  SnackBarTheme snackBar;
  TextSelectionTheme textSelection;

  bool isDark() const { return brightness == style::Brightness::dark; }
  // The reference points into textTheme, so it must not outlive this AppTheme; copy the style when
  // the theme is a temporary.
  const style::TextStyle &text(style::TextRole role) const { return textTheme[role]; }
};

}  // namespace tarvolo
