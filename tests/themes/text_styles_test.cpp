/*
 * Checks the colours, text styles and box decorations that are derived from a theme against tables
 * of literal values. The tables are built first, calling the functions under test, and a loop then
 * compares property by property, with the row's name in each failure message. The dark theme
 * serves for most cases; the light one and copies stripped of their text colours cover the
 * branches that depend on brightness.
 */
#include "themes/app_theme_dark.h"
#include "themes/app_theme_light.h"
#include "themes/text_styles.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using style::Argb;
using style::TextRole;

// A theme whose styles carry no colour, to reach the fallbacks.
AppTheme withoutTextColours(AppTheme t) {
  // Works on the by-value copy, so the caller's theme keeps its colours.
  for (auto &s : t.textTheme.styles) s.color.reset();
  return t;
}

// The stripped rows must differ from the full ones to prove that the fallback ran. In the light
// theme both are black, but the fallback has alpha 0xDD (221 / 255, about 87%) where the theme's
// own colour is opaque.
TEST(SharedTextColours, FromTheThemeOrTheBrightnessFallbacks) {
  struct Case {
    const char *what;
    AppTheme theme;
    std::uint32_t primary;
    std::uint32_t body;
  };
  const Case cases[] = {
      {"dark", AppThemeDark::theme(), 0xFFFCFAFC, 0xFFA6A6B5},
      {"light", AppThemeLight::theme(), 0xFF000000, 0xFF000000},
      {"dark without colours", withoutTextColours(AppThemeDark::theme()), 0xFFFFFFFF, 0xB3FFFFFF},
      {"light without colours", withoutTextColours(AppThemeLight::theme()), 0xDD000000, 0xDD000000},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(primaryTextColor(c.theme), Argb(c.primary)) << c.what;
    EXPECT_EQ(bodyTextColor(c.theme), Argb(c.body)) << c.what;
  }
}

// An empty optional in a row is itself an expectation: the style must carry no height or letter
// spacing at all, rather than some default number.
TEST(SharedTextStyles, ReplaceOnlyTheirListedProperties) {
  const AppTheme t = AppThemeDark::theme();
  const Argb body(0xFFA6A6B5), title(0xFFFCFAFC);
  struct Case {
    const char *what;
    style::TextStyle got;
    double size;
    int weight;
    Argb color;
    std::optional<double> height;
    std::optional<double> letterSpacing;
  };
  // An explicit weight reaches a pill label only while it is selected: 700 gives 700 there, but
  // the idle label stays at 400.
  const Case cases[] = {
      {"caption", captionTextStyle(t), 13, 500, body.withAlpha(0.72), 1.35, std::nullopt},
      {"caption 11", captionTextStyle(t, 11), 11, 500, body.withAlpha(0.72), 1.35, std::nullopt},
      {"badge", badgeTextStyle(t), 12, 600, Argb(0xFFFFFFFF), 1.35, std::nullopt},
      {"label", labelTextStyle(t), 13, 500, body.withAlpha(0.76), 1.35, std::nullopt},
      {"body", bodyTextStyle(t), 14, 400, body.withAlpha(0.9), 1.45, std::nullopt},
      {"section title", sectionTitleTextStyle(t), 20, 600, title, 1.2, std::nullopt},
      {"section title coloured", sectionTitleTextStyle(t, Argb(0xFF112233)), 20, 600, Argb(0xFF112233), 1.2,
       std::nullopt},
      {"small title", smallTitleTextStyle(t), 18, 600, title, 1.2, std::nullopt},
      {"value", valueTextStyle(t), 22, 600, title, 1.08, std::nullopt},
      {"tag", tagTextStyle(t, Argb(0xFFC5EE43)), 13, 500, Argb(0xFFC5EE43), std::nullopt, 0.2},
      {"eyebrow", eyebrowTextStyle(t), 11, 600, body.withAlpha(0.72).withAlpha(0.78), 1.1, 1.1},
      // An explicit colour ignores the muted colour; explicit spacing or size change only themselves.
      {"eyebrow coloured", eyebrowTextStyle(t, Argb(0xFF445566)), 11, 600, Argb(0xFF445566), 1.1, 1.1},
      {"eyebrow spaced", eyebrowTextStyle(t, std::nullopt, 2.0), 11, 600, body.withAlpha(0.72).withAlpha(0.78), 1.1,
       2.0},
      {"pill label selected", pillLabelTextStyle(t, true), 14, 500, t.scheme.onPrimary, std::nullopt, std::nullopt},
      {"pill label selected 700", pillLabelTextStyle(t, true, 700), 14, 700, t.scheme.onPrimary, std::nullopt,
       std::nullopt},
      {"pill label idle", pillLabelTextStyle(t, false, 700), 14, 400, t.scheme.onSurface, std::nullopt, std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.got.size, c.size) << c.what;
    EXPECT_EQ(c.got.weight, c.weight) << c.what;
    // The style's colour is optional, and an unset one never equals a value, so this also fails
    // when a style leaves its colour out.
    EXPECT_EQ(c.got.color, c.color) << c.what;
    EXPECT_EQ(c.got.height, c.height) << c.what;
    EXPECT_EQ(c.got.letterSpacing, c.letterSpacing) << c.what;
  }
  // Badge text is white in both themes, although the light theme's own text colours are black.
  EXPECT_EQ(badgeTextStyle(AppThemeLight::theme()).color, Argb(0xFFFFFFFF));
}

// Without a tint the box uses the title colour at 0.05 for the fill and 0.1 for the border; a
// given tint is applied more strongly, at 0.1 and 0.22.
TEST(SharedDecorations, TintPillSelectedAndTrack) {
  const AppTheme t = AppThemeDark::theme();
  const auto plain = tintedBoxDecoration(t, std::nullopt, 12);
  EXPECT_EQ(plain.fill, Argb(0xFFFCFAFC).withAlpha(0.05));
  EXPECT_EQ(plain.border->color, Argb(0xFFFCFAFC).withAlpha(0.1));
  EXPECT_EQ(plain.radius, 12);
  const auto tinted = tintedBoxDecoration(t, Argb(0xFFC5EE43), 8);
  EXPECT_EQ(tinted.fill, Argb(0xFFC5EE43).withAlpha(0.1));
  EXPECT_EQ(tinted.border->color, Argb(0xFFC5EE43).withAlpha(0.22));
  EXPECT_EQ(tinted.border->width, 1);

  const auto selected = pillSelectedDecoration(t);
  EXPECT_EQ(selected.fill, t.scheme.onSurface.withAlpha(0.12));
  EXPECT_EQ(selected.radius, 100);
  // Stops the test here when there is no shadow, since the next line dereferences it.
  ASSERT_TRUE(selected.shadow.has_value());
  EXPECT_EQ(*selected.shadow, (style::Shadow{Argb(0xFF000000).withAlpha(0.3), 0, 2, 4, 1}));
  const auto track = pillTrackDecoration(t);
  // The track is the flat counterpart of the selected pill: the plain surface colour, with neither
  // border nor shadow.
  EXPECT_EQ(track.fill, t.scheme.surface);
  EXPECT_FALSE(track.border.has_value());
  EXPECT_FALSE(track.shadow.has_value());
}

}  // namespace
}  // namespace tarvolo
