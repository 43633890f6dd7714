/*
 * Pins the values that the dark and light themes produce to literal colours, sizes and alphas, so
 * a changed number fails a test. Each theme() call builds a complete theme whose fields are read
 * directly; nothing is drawn. Translucent expectations are written as a base colour passed through
 * withAlpha, which the first test ties to raw numbers, so the later comparisons lean on that one.
 * Colours that depend on a control's state are rules and have to be resolved with a set of states
 * before they can be compared.
 */
#include "style/palette.h"
#include "style/typography.h"
#include "themes/app_theme_dark.h"
#include "themes/app_theme_defaults.h"
#include "themes/app_theme_light.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using style::Argb;
using style::TextRole;

TEST(ColorAlpha, ReplacesTheAlphaByteRoundedAndKeepsTheChannels) {
  struct Case {
    Argb color;
    double alpha;
    // A raw integer, so the expected value does not pass through the colour code being tested.
    std::uint32_t expected;
  };
  const Case cases[] = {
      {Argb(0xFF3A506B), 0.1, 0x1A3A506B},   // 25.5 rounds up to 26
      {Argb(0xFFC15BDA), 0.28, 0x47C15BDA},  // 71.4 -> 71
      {Argb(0xFF2B274D), 0.98, 0xFA2B274D},  // 249.9 -> 250
      {Argb(0x00000000), 1.0, 0xFF000000},
      {Argb(0x80FFFFFF), 0.0, 0x00FFFFFF},
  };
  // The given alpha replaces the old one and does not scale it: 0x80FFFFFF at 0.0 ends as
  // 0x00FFFFFF, and 0x00000000 at 1.0 becomes opaque black.
  for (const auto &c : cases) {
    EXPECT_EQ(c.color.withAlpha(c.alpha).value, c.expected) << std::hex << c.color.value << " at " << c.alpha;
  }
}

TEST(DarkTheme, PageCanvasTextInputAndSelectionValues) {
  const AppTheme t = AppThemeDark::theme();
  EXPECT_TRUE(t.isDark());
  EXPECT_EQ(t.pageBackground, Argb(0xFF0B0B15));
  EXPECT_EQ(t.canvas, Argb(0xFF2B274D));
  EXPECT_EQ(*t.text(TextRole::bodyMedium).color, Argb(0xFFA6A6B5));
  EXPECT_EQ(*t.text(TextRole::titleLarge).color, Argb(0xFFFCFAFC));
  // The fill is the primary container at alpha 0.1, not the primary colour.
  EXPECT_EQ(t.inputDecoration.fill, Argb(0xFF3A506B).withAlpha(0.1));
  EXPECT_NE(t.inputDecoration.fill, t.scheme.primary.withAlpha(0.1));
  // By the rounding tested above, 0.28 gives the alpha byte 0x47, so the selection is 0x47C15BDA,
  // the cursor colour made translucent.
  EXPECT_EQ(t.textSelection.selection, Argb(0xFFC15BDA).withAlpha(0.28));
  EXPECT_EQ(t.textSelection.cursor, Argb(0xFFC15BDA));
  EXPECT_EQ(t.textSelection.handle, Argb(0xFFC15BDA));
  EXPECT_TRUE(t.scheme.surfaceTint.isTransparent());
  EXPECT_TRUE(t.currentDesignGeneration);
}

TEST(LightTheme, DiffersOnlyWhereItsArgumentsDo) {
  const AppTheme t = AppThemeLight::theme();
  EXPECT_FALSE(t.isDark());
  EXPECT_EQ(t.pageBackground, Argb(0xFFDCE5E5));
  EXPECT_EQ(t.canvas, Argb(0xFFE4E4E4));
  EXPECT_EQ(t.inputDecoration.fill, Argb(0xFFFFFFFF));
  EXPECT_EQ(t.textSelection.selection, Argb(0xFF91C8E4).withAlpha(0.22));
  EXPECT_EQ(t.textSelection.cursor, Argb(0xFF91C8E4));
  // Translucent low containers, opaque high ones.
  EXPECT_EQ(t.scheme.surfaceContainerLow, Argb(0xFFE4E4E4).withAlpha(0.94));
  EXPECT_EQ(t.scheme.surfaceContainer, Argb(0xFFE4E4E4).withAlpha(0.97));
  EXPECT_EQ(t.scheme.surfaceContainerHigh, Argb(0xFFFFFFFF));
  EXPECT_EQ(t.scheme.surfaceContainerHighest, Argb(0xFFFFFFFF));
  EXPECT_TRUE(t.scheme.surfaceTint.isTransparent());
  EXPECT_EQ(t.snackBar.background, Argb(0xFFFFFFFF).withAlpha(0.96));
  EXPECT_EQ(t.outlinedButton.side.color, Argb(0xFF000000).withAlpha(0.14));
}

TEST(TextTheme, SizesWeightsAndColoursOfAllFifteenStyles) {
  struct Row {
    TextRole role;
    double size;
    int weight;
    std::uint32_t dark;
    std::uint32_t light;
  };
  // E and B are the two dark text colours, the ones the dark theme test reads from titleLarge and
  // bodyMedium. K is the single colour the light theme gives every style.
  constexpr std::uint32_t E = 0xFFFCFAFC, B = 0xFFA6A6B5, K = 0xFF000000;
  const Row rows[] = {
      {TextRole::displayLarge, 20, 700, E, K},   {TextRole::displayMedium, 17, 400, E, K},
      {TextRole::displaySmall, 15, 400, B, K},   {TextRole::headlineLarge, 22, 600, E, K},
      {TextRole::headlineMedium, 16, 400, B, K}, {TextRole::headlineSmall, 18, 600, E, K},
      {TextRole::titleLarge, 20, 600, E, K},     {TextRole::titleMedium, 20, 600, E, K},
      {TextRole::titleSmall, 18, 500, E, K},     {TextRole::bodyLarge, 16, 400, B, K},
      {TextRole::bodyMedium, 14, 400, B, K},     {TextRole::bodySmall, 13, 400, B, K},
      {TextRole::labelLarge, 16, 600, E, K},     {TextRole::labelMedium, 13, 500, E, K},
      {TextRole::labelSmall, 12, 500, B, K},
  };
  // A new role without a row here stops the build. The check compares counts, so each role still
  // has to be listed once by hand.
  static_assert(std::size(rows) == style::kTextRoleCount);
  const AppTheme dark = AppThemeDark::theme();
  const AppTheme light = AppThemeLight::theme();
  for (const Row &r : rows) {
    const int i = static_cast<int>(r.role);
    const auto &d = dark.text(r.role);
    EXPECT_EQ(d.size, r.size) << i;
    EXPECT_EQ(d.weight, r.weight) << i;
    // Compares the optional itself, so a style without a colour fails as a mismatch and is not
    // dereferenced.
    EXPECT_EQ(d.color, Argb(r.dark)) << i;
    EXPECT_EQ(light.text(r.role).color, Argb(r.light)) << i;
    EXPECT_EQ(light.text(r.role).size, r.size) << i;
    // Line height and letter spacing stay unset, which is not the same as being set to zero.
    EXPECT_FALSE(d.height.has_value()) << i;
    EXPECT_FALSE(d.letterSpacing.has_value()) << i;
  }
}

TEST(ComponentThemes, StateRulesTestDisabledBeforeSelected) {
  const AppTheme t = AppThemeDark::theme();
  const Argb onSurface = t.scheme.onSurface;
  struct Case {
    const char *what;
    style::StateColor rule;
    // Listed as disabled, then selected: {true, false} is a disabled control that is off.
    style::WidgetStates states;
    Argb expected;
  };
  // The {true, true} rows show which state a rule tests first. Checkbox fill, radio fill, switch
  // thumb and day text let disabled win. The switch outline and the day background give the
  // selected answer: a disabled switch that is on has no outline, and a disabled selected day
  // keeps the primary colour. Bringing those two into line with the others would break their rows.
  const Case cases[] = {
      {"checkbox disabled+checked", t.checkbox.fill, {true, true}, onSurface.withAlpha(0.12)},
      {"checkbox checked", t.checkbox.fill, {false, true}, t.scheme.primary},
      {"checkbox idle", t.checkbox.fill, {false, false}, style::palette::kTransparent},
      {"radio disabled+selected", t.radio.fill, {true, true}, onSurface.withAlpha(0.35)},
      {"radio idle", t.radio.fill, {false, false}, onSurface.withAlpha(0.72)},
      {"switch thumb disabled+on", t.switchTheme.thumb, {true, true}, onSurface.withAlpha(0.35)},
      {"switch thumb on", t.switchTheme.thumb, {false, true}, t.scheme.onPrimary},
      {"switch track on", t.switchTheme.track, {false, true}, t.scheme.primary.withAlpha(0.45)},
      {"switch outline disabled+on", t.switchTheme.trackOutline, {true, true}, style::palette::kTransparent},
      {"switch outline disabled", t.switchTheme.trackOutline, {true, false}, onSurface.withAlpha(0.18)},
      {"day disabled+selected", t.datePicker.dayForeground, {true, true}, onSurface.withAlpha(0.35)},
      {"day background disabled+selected", t.datePicker.dayBackground, {true, true}, t.scheme.primary},
  };
  for (const auto &c : cases) EXPECT_EQ(c.rule.resolve(c.states), c.expected) << c.what;
}

TEST(ComponentThemes, InputBordersAndHairlineSurfaces) {
  // The braced list keeps both themes alive until the loop ends. Scheme-based expectations come
  // from the theme at hand, so one body serves both.
  for (const AppTheme &t : {AppThemeDark::theme(), AppThemeLight::theme()}) {
    const auto &in = t.inputDecoration;
    EXPECT_EQ(in.focusedBorder.side->width, 1.2);
    EXPECT_EQ(in.focusedBorder.side->color, t.scheme.primary.withAlpha(0.65));
    EXPECT_EQ(in.enabledBorder.side->width, 1.0);
    EXPECT_EQ(in.enabledBorder.side->color, t.scheme.onPrimary.withAlpha(0.1));
    EXPECT_EQ(in.errorBorder.side->color, Argb(0xFFF44336).withAlpha(0.7));
    EXPECT_EQ(in.focusedErrorBorder.side->color, Argb(0xFFF44336).withAlpha(0.85));
    EXPECT_EQ(in.focusedBorder.radius, 18);

    // 0.08 * 255 is 20.4, so the hairline's alpha byte is 0x14, a little fainter than the 0.1 of
    // an enabled input border.
    const Argb hairline = t.scheme.onPrimary.withAlpha(0.08);
    const style::RoundedBorder shapes[] = {t.dialog.shape, t.card.shape, t.menu.shape, t.popupMenu.shape,
                                           t.datePicker.shape, t.snackBar.shape};
    for (const auto &s : shapes) {
      // Has to hold before the lines below may read through the side; a shape without one ends the
      // test here.
      ASSERT_TRUE(s.side.has_value());
      EXPECT_EQ(s.side->color, hairline);
      EXPECT_EQ(s.side->width, 1.0);
    }
    EXPECT_EQ(t.card.elevation, 0);
    EXPECT_EQ(t.snackBar.elevation, 0);
    EXPECT_EQ(t.textButton.padding, style::Insets::all(0));
    EXPECT_EQ(t.textButton.minWidth, 40);
    EXPECT_EQ(t.textButton.minHeight, 10);
    EXPECT_TRUE(t.tabBar.divider.isTransparent());
    EXPECT_TRUE(t.tabBar.indicatorFillsTab);
    EXPECT_EQ(t.tabBar.indicator, AppThemeDefaults::brandGradient);
  }
}

// The middle stop sits at 0.54, a little past halfway, and asking for exactly that position has to
// give the stop's own colour with nothing of its neighbours blended in.
TEST(BrandGradient, EndsAndMiddleStop) {
  const auto &g = AppThemeDefaults::brandGradient;
  EXPECT_EQ(g.at(0.0), Argb(0xFFD44989));
  EXPECT_EQ(g.at(0.54), Argb(0xFFCB51AC));
  EXPECT_EQ(g.at(1.0), Argb(0xFFBE5DE3));
  EXPECT_EQ(g.at(-1.0), Argb(0xFFD44989));  // clamped beyond the ends
  EXPECT_EQ(g.at(2.0), Argb(0xFFBE5DE3));
}

}  // namespace
}  // namespace tarvolo
