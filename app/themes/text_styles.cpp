/*
 * Derives text colours, text styles and box decorations from a theme afresh on every call, caching
 * nothing. The style functions start from one of the theme's text roles and override its colour,
 * weight and sometimes size, line height or letter spacing, so whatever they leave alone follows
 * the theme. Their default colours come from primaryTextColor and bodyTextColor, which hold the
 * brightness fallbacks, or from the theme's colour scheme. The QWidget forms find the theme with
 * themeOf and forward. Results are plain values, so a caller has to ask again after a theme
 * change.
 */
#include "themes/text_styles.h"

#include "style/metrics.h"
#include "style/palette.h"
#include "style/typography.h"
#include "themes/theme_context.h"

namespace tarvolo {

using style::Argb;
using style::TextRole;
using style::TextStyle;
namespace palette = style::palette;
namespace weight = style::weight;

namespace {

// Fallback alpha bytes of the base colours for a theme whose styles carry no colour.
constexpr int kLightFallbackAlpha = 0xDD;
// 0xB3 is 179 of 255, about 70% opaque. Title text falls back to opaque white under a dark theme,
// so body text stays dimmer than titles there.
constexpr int kDarkBodyFallbackAlpha = 0xB3;

}  // namespace

Argb primaryTextColor(const AppTheme &theme) {
  if (const auto &c = theme.text(TextRole::titleLarge).color) return *c;
  return theme.isDark() ? palette::kWhite : palette::kBlack.withAlphaByte(kLightFallbackAlpha);
}

Argb bodyTextColor(const AppTheme &theme) {
  if (const auto &c = theme.text(TextRole::bodyMedium).color) return *c;
  return theme.isDark() ? palette::kWhite.withAlphaByte(kDarkBodyFallbackAlpha)
                        : palette::kBlack.withAlphaByte(kLightFallbackAlpha);
}

Argb mutedTextColor(const AppTheme &theme, double alpha) { return bodyTextColor(theme).withAlpha(alpha); }

// At the default size of 13, the height factor 1.35 makes lineHeight return 17.55 pixels.
TextStyle captionTextStyle(const AppTheme &theme, double size) {
  return theme.text(TextRole::bodySmall)
      .withColor(mutedTextColor(theme))
      .withSize(size)
      .withWeight(weight::medium)
      .withHeight(1.35);
}

// Takes size and line height from the caption style; the later calls replace its muted colour and
// medium weight. A change to the caption's height factor therefore reaches badges too.
TextStyle badgeTextStyle(const AppTheme &theme, double size) {
  return captionTextStyle(theme, size).withColor(palette::kWhite).withWeight(weight::semiBold);
}

// Sets no size, so labels keep the one of the theme's small body style, unlike captions.
TextStyle labelTextStyle(const AppTheme &theme) {
  return theme.text(TextRole::bodySmall)
      .withColor(bodyTextColor(theme).withAlpha(0.76))
      .withWeight(weight::medium)
      .withHeight(1.35);
}

TextStyle bodyTextStyle(const AppTheme &theme) {
  return theme.text(TextRole::bodyMedium)
      .withColor(bodyTextColor(theme).withAlpha(0.9))
      .withWeight(weight::regular)
      .withHeight(1.45);
}

TextStyle sectionTitleTextStyle(const AppTheme &theme, std::optional<Argb> color) {
  // value_or evaluates its argument even when a colour is given; the fallback is then computed and
  // dropped.
  return theme.text(TextRole::titleMedium)
      .withColor(color.value_or(primaryTextColor(theme)))
      .withWeight(weight::semiBold)
      .withHeight(1.2);
}

TextStyle smallTitleTextStyle(const AppTheme &theme) {
  return theme.text(TextRole::titleSmall)
      .withColor(primaryTextColor(theme))
      .withWeight(weight::semiBold)
      .withHeight(1.2);
}

TextStyle valueTextStyle(const AppTheme &theme, double size) {
  return theme.text(TextRole::titleMedium)
      .withColor(primaryTextColor(theme))
      .withSize(size)
      .withWeight(weight::semiBold)
      .withHeight(1.08);
}

// Leaves size and line height to the theme.
TextStyle tagTextStyle(const AppTheme &theme, Argb color) {
  return theme.text(TextRole::bodySmall).withColor(color).withWeight(weight::medium).withLetterSpacing(0.2);
}

TextStyle eyebrowTextStyle(const AppTheme &theme, std::optional<Argb> color, double letterSpacing, double size) {
  return theme.text(TextRole::bodySmall)
      .withColor(color.value_or(mutedTextColor(theme).withAlpha(0.78)))
      .withSize(size)
      .withWeight(weight::semiBold)
      .withHeight(1.1)
      .withLetterSpacing(letterSpacing);
}

// selectedWeight counts only while selected is true; the size is 14 in both states.
TextStyle pillLabelTextStyle(const AppTheme &theme, bool selected, int selectedWeight) {
  return theme.text(TextRole::bodyMedium)
      .withColor(selected ? theme.scheme.onPrimary : theme.scheme.onSurface)
      .withSize(14)
      .withWeight(selected ? selectedWeight : weight::regular);
}

style::BoxDecoration tintedBoxDecoration(const AppTheme &theme, std::optional<Argb> color, double radius) {
  const Argb tint = color.value_or(primaryTextColor(theme));
  // Whether a colour was passed decides the strength, not which colour it is: passing
  // primaryTextColor explicitly gives fill 0.1 and border 0.22, while passing nothing gives the
  // same tint at 0.05 and 0.1.
  const bool given = color.has_value();
  return {.fill = tint.withAlpha(given ? 0.1 : 0.05),
          .border = style::BorderSide{tint.withAlpha(given ? 0.22 : 0.1), style::metrics::hairlineWidth},
          .radius = radius};
}

style::BoxDecoration pillSelectedDecoration(const AppTheme &theme) {
  // The fill is translucent, so the track painted beneath shows through, as does the box's own
  // shadow.
  return {.fill = theme.scheme.onSurface.withAlpha(0.12),
          .radius = style::metrics::decorationPillRadius,
          .shadow = style::Shadow{palette::kBlack.withAlpha(0.3), 0, 2, 4, 1}};
}

style::BoxDecoration pillTrackDecoration(const AppTheme &theme) {
  return {.fill = theme.scheme.surface, .radius = style::metrics::decorationPillRadius};
}

// These forms accept a null widget: themeOf then finds no ancestor to search and returns the
// application theme. Default arguments are declared separately for each form in the header, so the
// two sets must be kept equal by hand.
Argb primaryTextColor(const QWidget *c) { return primaryTextColor(themeOf(c)); }
Argb bodyTextColor(const QWidget *c) { return bodyTextColor(themeOf(c)); }
Argb mutedTextColor(const QWidget *c, double alpha) { return mutedTextColor(themeOf(c), alpha); }
TextStyle captionTextStyle(const QWidget *c, double size) { return captionTextStyle(themeOf(c), size); }
TextStyle badgeTextStyle(const QWidget *c, double size) { return badgeTextStyle(themeOf(c), size); }
TextStyle labelTextStyle(const QWidget *c) { return labelTextStyle(themeOf(c)); }
TextStyle bodyTextStyle(const QWidget *c) { return bodyTextStyle(themeOf(c)); }
TextStyle sectionTitleTextStyle(const QWidget *c, std::optional<Argb> color) {
  return sectionTitleTextStyle(themeOf(c), color);
}
TextStyle smallTitleTextStyle(const QWidget *c) { return smallTitleTextStyle(themeOf(c)); }
TextStyle valueTextStyle(const QWidget *c, double size) { return valueTextStyle(themeOf(c), size); }
TextStyle tagTextStyle(const QWidget *c, Argb color) { return tagTextStyle(themeOf(c), color); }
TextStyle eyebrowTextStyle(const QWidget *c, std::optional<Argb> color, double letterSpacing, double size) {
  return eyebrowTextStyle(themeOf(c), color, letterSpacing, size);
}
TextStyle pillLabelTextStyle(const QWidget *c, bool selected, int selectedWeight) {
  return pillLabelTextStyle(themeOf(c), selected, selectedWeight);
}
style::BoxDecoration tintedBoxDecoration(const QWidget *c, std::optional<Argb> color, double radius) {
  return tintedBoxDecoration(themeOf(c), color, radius);
}
style::BoxDecoration pillSelectedDecoration(const QWidget *c) { return pillSelectedDecoration(themeOf(c)); }
style::BoxDecoration pillTrackDecoration(const QWidget *c) { return pillTrackDecoration(themeOf(c)); }

}  // namespace tarvolo
