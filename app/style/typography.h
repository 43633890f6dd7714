#pragma once

#include "style/style_types.h"

#include <array>
#include <string_view>

namespace tarvolo::style {

// The font family of every text of the app.
inline constexpr std::string_view kFontFamily = "Poppins";

// The tabular-figures role: every figure in a table, a list cell or a chart's
// axis is set with digits of equal width, so that columns of numbers line up
// and a changing figure does not shift what follows it. The family is the
// house font with its ten digits on one advance (assets/fonts/PoppinsTabular-*,
// made by scripts/make-tabular-fonts); letters are the house font's own.
// Apply it to any text style: `tabularFigures(theme.text(TextRole::bodyMedium))`.
inline constexpr std::string_view kTabularFontFamily = "Poppins Tabular";
constexpr TextStyle tabularFigures(const TextStyle &st) { return st.withTabularFigures(); }

// The fifteen text styles of a theme. None sets a line height, letter spacing
// or decoration.
enum class TextRole {
  displayLarge, displayMedium, displaySmall,
  headlineLarge, headlineMedium, headlineSmall,
  titleLarge, titleMedium, titleSmall,
  bodyLarge, bodyMedium, bodySmall,
  labelLarge, labelMedium, labelSmall,
};
inline constexpr int kTextRoleCount = 15;

// Which of the two text colours a style takes.
enum class TextTone { body, emphasis };

struct TextRoleSpec {
  TextRole role;
  std::string_view name;
  double size;
  int weight;
  TextTone tone;
};

inline constexpr std::array<TextRoleSpec, kTextRoleCount> kTextRoles = {{
    {TextRole::displayLarge, "displayLarge", 20, 700, TextTone::emphasis},
    {TextRole::displayMedium, "displayMedium", 17, 400, TextTone::emphasis},
    {TextRole::displaySmall, "displaySmall", 15, 400, TextTone::body},
    {TextRole::headlineLarge, "headlineLarge", 22, 600, TextTone::emphasis},
    {TextRole::headlineMedium, "headlineMedium", 16, 400, TextTone::body},
    {TextRole::headlineSmall, "headlineSmall", 18, 600, TextTone::emphasis},
    {TextRole::titleLarge, "titleLarge", 20, 600, TextTone::emphasis},
    {TextRole::titleMedium, "titleMedium", 20, 600, TextTone::emphasis},
    {TextRole::titleSmall, "titleSmall", 18, 500, TextTone::emphasis},
    {TextRole::bodyLarge, "bodyLarge", 16, 400, TextTone::body},
    {TextRole::bodyMedium, "bodyMedium", 14, 400, TextTone::body},
    {TextRole::bodySmall, "bodySmall", 13, 400, TextTone::body},
    {TextRole::labelLarge, "labelLarge", 16, 600, TextTone::emphasis},
    {TextRole::labelMedium, "labelMedium", 13, 500, TextTone::emphasis},
    {TextRole::labelSmall, "labelSmall", 12, 500, TextTone::body},
}};

// The text styles of a theme, indexed by role.
struct TextTheme {
  std::array<TextStyle, kTextRoleCount> styles{};

  constexpr const TextStyle &operator[](TextRole r) const { return styles[static_cast<int>(r)]; }
  constexpr TextStyle &operator[](TextRole r) { return styles[static_cast<int>(r)]; }

  friend constexpr bool operator==(const TextTheme &, const TextTheme &) = default;
};

// Font weights used by the component themes and widget styles.
namespace weight {
inline constexpr int light = 300;
inline constexpr int regular = 400;
inline constexpr int medium = 500;
inline constexpr int semiBold = 600;
inline constexpr int bold = 700;
}  // namespace weight

}  // namespace tarvolo::style
