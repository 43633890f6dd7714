#pragma once

#include "style/style_types.h"

namespace tarvolo {

// The component themes that AppThemeDefaults builds. Plain values: each is a
// pure function of the colours its builder was given. Elevation is always 0
// and surface tints transparent: surfaces are flat, outlined by hairlines.

struct TextSelectionTheme {
  style::Argb cursor{};
  style::Argb selection{};
  style::Argb handle{};
};

struct SnackBarTheme {
  style::Argb background{};
  style::Argb actionText{};
  style::Argb disabledActionText{};
  style::TextStyle content{};
  double elevation = 0;
  style::RoundedBorder shape{};
  bool floating = true;  // floats above the page with a margin
};

struct InputDecorationTheme {
  bool filled = true;
  style::Argb fill{};
  style::Insets contentPadding{};
  bool dense = false;
  bool collapsed = false;
  bool alignLabelWithHint = false;
  bool floatingLabelAuto = true;  // the label floats when the field has focus or text
  bool floatingLabelAtStart = true;
  style::TextStyle hint{};
  style::TextStyle label{};
  style::TextStyle floatingLabel{};
  style::TextStyle helper{};
  style::TextStyle affix{};  // prefix and suffix text
  style::Argb affixIconColor{};
  style::RoundedBorder border{};
  style::RoundedBorder enabledBorder{};
  style::RoundedBorder disabledBorder{};
  style::RoundedBorder focusedBorder{};
  style::RoundedBorder errorBorder{};
  style::RoundedBorder focusedErrorBorder{};
};

struct DatePickerTheme {
  style::Argb background{};
  style::Argb headerBackground{};
  style::Argb rangePickerBackground{};
  style::Argb surfaceTint{};
  style::RoundedBorder shape{};
  style::RoundedBorder rangePickerShape{};
  style::Argb headerForeground{};
  style::TextStyle headerHeadline{};
  style::TextStyle headerHelp{};
  style::TextStyle weekday{};
  style::TextStyle day{};
  style::TextStyle year{};
  style::StateColor dayForeground{};
  style::StateColor dayBackground{};
  style::Argb dayOverlay{};
  double dayRadius = 0;
  style::Argb todayForeground{};
  style::Argb todayBackground{};
  style::BorderSide todayBorder{};
  style::Argb rangeSelectionBackground{};
  style::Argb divider{};
  style::TextStyle buttonText{};
  style::Insets buttonPadding{};
  InputDecorationTheme input{};
};

struct MenuTheme {
  style::Argb background{};
  style::Argb surfaceTint{};
  double elevation = 0;
  style::Insets padding{};
  style::RoundedBorder shape{};
};

struct PopupMenuTheme {
  style::Argb color{};
  style::RoundedBorder shape{};
  style::Insets menuPadding{};
  double elevation = 0;
  style::Argb surfaceTint{};
  style::TextStyle itemText{};
};

struct DialogTheme {
  style::Argb background{};
  style::Argb surfaceTint{};
  style::RoundedBorder shape{};
  style::TextStyle title{};
  style::TextStyle content{};
  style::Insets actionsPadding{};
};

struct CardTheme {
  style::Argb color{};
  style::Argb surfaceTint{};
  double elevation = 0;
  style::Insets margin{};
  style::RoundedBorder shape{};
};

struct TextButtonTheme {
  style::TextStyle text{};
  style::Insets padding{};
  double minWidth = 0;
  double minHeight = 0;
  bool shrinkTapTarget = true;
};

// Buttons: label colours are not part of these themes; the Qt mapping uses
// on primary on the filled buttons and primary on the outlined and text ones.
struct ElevatedButtonTheme {
  style::Argb background{};
  double elevation = 0;
  style::Insets padding{};
  double radius = 0;  // stadium: a capsule with no border
  style::TextStyle text{};
};

struct FilledButtonTheme {
  double elevation = 0;
  style::Insets padding{};
  double radius = 0;
  style::TextStyle text{};
};

struct OutlinedButtonTheme {
  style::Insets padding{};
  double radius = 0;
  style::BorderSide side{};
  style::TextStyle text{};
};

struct CheckboxTheme {
  style::StateColor fill{};
  style::StateColor checkColor{};
  style::Argb overlay{};
  double radius = 0;
  style::BorderSide side{};
};

struct RadioTheme {
  style::StateColor fill{};
  style::Argb overlay{};
};

struct SwitchTheme {
  style::StateColor thumb{};
  style::StateColor track{};
  style::StateColor trackOutline{};
  style::Argb overlay{};
};

struct TabBarTheme {
  style::LinearGradient indicator{};
  double indicatorRadius = 0;
  bool indicatorFillsTab = true;  // the whole tab, not only the label
  style::Argb divider{};
  style::TextStyle selectedLabel{};
  style::TextStyle unselectedLabel{};
  style::Argb overlay{};
};

struct AppBarTheme {
  style::Argb background{};
  double elevation = 0;
  double scrolledUnderElevation = 0;
  style::Argb shadow{};
  style::Argb surfaceTint{};
  style::Argb iconColor{};
  style::Argb actionsIconColor{};
  bool centerTitle = true;
  style::TextStyle title{};
  style::TextStyle toolbarText{};
};

}  // namespace tarvolo
