#pragma once

#include "style/color.h"
#include "style/style_types.h"

namespace tarvolo::style {

// The colour roles of a theme, one value set per theme. Screens and widgets
// pick a role by meaning; the values live only here.
struct ColorScheme {
  Brightness brightness = Brightness::dark;
  Argb primary{};               // accent: elevated buttons, cursor, selection, focus
  Argb onPrimary{};             // emphasis text (titles, labels) and icons on the page
  Argb primaryContainer{};      // filled inputs (at low alpha), highest surfaces
  Argb onPrimaryContainer{};
  Argb secondary{};
  Argb onSecondary{};
  Argb secondaryContainer{};    // lime highlight in the dark theme
  Argb onSecondaryContainer{};
  Argb tertiary{};
  Argb onTertiary{};
  Argb error{};                 // error symbol and heading
  Argb onError{};
  Argb errorContainer{};
  Argb onErrorContainer{};
  Argb surface{};               // canvas, cards, tracks
  Argb onSurface{};             // body text
  Argb surfaceDim{};            // page background
  Argb surfaceBright{};
  Argb surfaceContainerLowest{};
  Argb surfaceContainerLow{};
  Argb surfaceContainer{};
  Argb surfaceContainerHigh{};
  Argb surfaceContainerHighest{};
  Argb onSurfaceVariant{};      // secondary text
  Argb outline{};               // strong separators
  Argb outlineVariant{};        // faint separators
  Argb shadow{};
  Argb scrim{};
  Argb inverseSurface{};
  Argb onInverseSurface{};
  Argb surfaceTint{};           // transparent: raised surfaces are never tinted
  Argb background{};
  Argb onBackground{};
};

// The base scheme holds the roles from brightness to on surface and from
// inverse surface to on background; the themes then replace the surface family
// (surface dim to scrim) with `withSurfaceFamily`.
namespace palette {

inline constexpr Argb kBlack{0xFF000000};
inline constexpr Argb kWhite{0xFFFFFFFF};
inline constexpr Argb kTransparent{0x00000000};

// Brand colours shared by both themes.
inline constexpr Argb kBrandPink{0xFFD44989};     // brand gradient, left end
inline constexpr Argb kBrandMagenta{0xFFCB51AC};  // brand gradient, middle
inline constexpr Argb kBrandViolet{0xFFBE5DE3};   // brand gradient, right end
inline constexpr Argb kLime{0xFFC5EE43};          // selected segment label and underline
inline constexpr Argb kPillTabIdleDark{0xFF3B3A44};  // unselected pill tab under a dark brightness
inline constexpr Argb kInputErrorRed{0xFFF44336};    // input error borders in both themes

inline constexpr ColorScheme kDarkBase = {
    .brightness = Brightness::dark,
    .primary = Argb(0xFFC15BDA),
    .onPrimary = Argb(0xFFFCFAFC),
    .primaryContainer = Argb(0xFF3A506B),
    .onPrimaryContainer = Argb(0xFFFCFAFC),
    .secondary = Argb(0xFFD67CF5),
    .onSecondary = Argb(0xFF191820),
    .secondaryContainer = Argb(0xFFC5EE43),
    .onSecondaryContainer = Argb(0xFF191820),
    .tertiary = Argb(0xFF3A506B),
    .onTertiary = Argb(0xFFFFFFFF),
    .error = Argb(0xFFFF7D6B),
    .onError = Argb(0xFFFCFAFC),
    .errorContainer = Argb(0xFF4A1F2B),
    .onErrorContainer = Argb(0xFFFCFAFC),
    .surface = Argb(0xFF2B274D),
    .onSurface = Argb(0xFFA6A6B5),
    .inverseSurface = Argb(0xFF7251B5),
    .onInverseSurface = Argb(0xFFFCFAFC),
    .surfaceTint = kTransparent,
    .background = Argb(0xFF121212),
    .onBackground = Argb(0xFFFFFFFF),
};

inline constexpr ColorScheme kLightBase = {
    .brightness = Brightness::light,
    .primary = Argb(0xFF91C8E4),
    .onPrimary = Argb(0xFF000000),
    .primaryContainer = Argb(0xFF3A506B),
    .onPrimaryContainer = Argb(0xFFFFFFFF),
    .secondary = Argb(0xFF4682A9),
    .onSecondary = Argb(0xFF000000),
    .secondaryContainer = Argb(0xFFB185DB),
    .onSecondaryContainer = Argb(0xFFF9F5F6),
    .tertiary = Argb(0xFFD2B7E5),
    .onTertiary = Argb(0xFF000000),
    .error = Argb(0xFFB3261E),
    .onError = Argb(0xFFFFFFFF),
    .errorContainer = Argb(0xFFF9DEDC),
    .onErrorContainer = Argb(0xFF410E0B),
    .surface = Argb(0xFFE4E4E4),
    .onSurface = Argb(0xFF000000),
    .inverseSurface = Argb(0xFF7251B5),
    .onInverseSurface = Argb(0xFFFFFFFF),
    .surfaceTint = kTransparent,
    .background = Argb(0xFFFFFFFF),
    .onBackground = Argb(0xFF000000),
};

// The twelve roles from surface dim to scrim.
struct SurfaceFamily {
  Argb surfaceDim{}, surfaceBright{}, surfaceContainerLowest{}, surfaceContainerLow{}, surfaceContainer{},
      surfaceContainerHigh{}, surfaceContainerHighest{}, onSurfaceVariant{}, outline{}, outlineVariant{},
      shadow{}, scrim{};
};

inline constexpr SurfaceFamily kDarkSurfaces = {
    .surfaceDim = Argb(0xFF0B0B15),
    .surfaceBright = Argb(0xFF2B274D),
    .surfaceContainerLowest = Argb(0xFF0B0B15),
    .surfaceContainerLow = Argb(0xFF2B274D).withAlpha(0.88),
    .surfaceContainer = Argb(0xFF2B274D).withAlpha(0.92),
    .surfaceContainerHigh = Argb(0xFF2B274D).withAlpha(0.96),
    .surfaceContainerHighest = Argb(0xFF3A506B),
    .onSurfaceVariant = Argb(0xFFA6A6B5).withAlpha(0.82),
    .outline = Argb(0xFFA6A6B5).withAlpha(0.42),
    .outlineVariant = Argb(0xFFA6A6B5).withAlpha(0.24),
    .shadow = kBlack,
    .scrim = kBlack,
};

inline constexpr SurfaceFamily kLightSurfaces = {
    .surfaceDim = Argb(0xFFDCE5E5),
    .surfaceBright = Argb(0xFFFFFFFF),
    .surfaceContainerLowest = Argb(0xFFDCE5E5),
    .surfaceContainerLow = Argb(0xFFE4E4E4).withAlpha(0.94),
    .surfaceContainer = Argb(0xFFE4E4E4).withAlpha(0.97),
    .surfaceContainerHigh = Argb(0xFFFFFFFF),
    .surfaceContainerHighest = Argb(0xFFFFFFFF),
    .onSurfaceVariant = Argb(0xFF000000).withAlpha(0.68),
    .outline = Argb(0xFF000000).withAlpha(0.28),
    .outlineVariant = Argb(0xFF000000).withAlpha(0.14),
    .shadow = kBlack,
    .scrim = kBlack,
};

constexpr ColorScheme withSurfaceFamily(ColorScheme base, const SurfaceFamily &f) {
  base.surfaceDim = f.surfaceDim;
  base.surfaceBright = f.surfaceBright;
  base.surfaceContainerLowest = f.surfaceContainerLowest;
  base.surfaceContainerLow = f.surfaceContainerLow;
  base.surfaceContainer = f.surfaceContainer;
  base.surfaceContainerHigh = f.surfaceContainerHigh;
  base.surfaceContainerHighest = f.surfaceContainerHighest;
  base.onSurfaceVariant = f.onSurfaceVariant;
  base.outline = f.outline;
  base.outlineVariant = f.outlineVariant;
  base.shadow = f.shadow;
  base.scrim = f.scrim;
  return base;
}

inline constexpr ColorScheme kDark = withSurfaceFamily(kDarkBase, kDarkSurfaces);
inline constexpr ColorScheme kLight = withSurfaceFamily(kLightBase, kLightSurfaces);

}  // namespace palette
}  // namespace tarvolo::style
