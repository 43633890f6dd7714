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

// Every colour value of the app is written once, here, under a name; the
// roles and styles below and in the features' style headers refer to the names.

inline constexpr Argb kBlack{0xFF000000};
inline constexpr Argb kWhite{0xFFFFFFFF};
inline constexpr Argb kTransparent{0x00000000};

// Brand colours shared by both themes.
inline constexpr Argb kBrandPink{0xFFD44989};     // brand gradient, left end
inline constexpr Argb kBrandMagenta{0xFFCB51AC};  // brand gradient, middle
inline constexpr Argb kBrandViolet{0xFFBE5DE3};   // brand gradient, right end
inline constexpr Argb kLime{0xFFC5EE43};          // selected segment label and underline
inline constexpr Argb kLimeLight{0xFFEEFC8E};     // lime gradient, middle
inline constexpr Argb kLimeSage{0xFFAFD995};      // lime gradient, right end
inline constexpr Argb kPillTabIdleDark{0xFF3B3A44};  // unselected pill tab under a dark brightness
inline constexpr Argb kFlatButton{0xFF3A3A3A};    // the flat (tertiary) button fill
inline constexpr Argb kSplashNight{0xFF1A072E};   // the splash screen's sky behind its picture

// The themes' own shades, named where more than one role takes them.
inline constexpr Argb kInk{0xFF191820};           // text on lime and on the dark secondary
inline constexpr Argb kSnow{0xFFFCFAFC};          // light text of the dark theme
inline constexpr Argb kSlate{0xFF3A506B};         // filled inputs, highest surfaces
inline constexpr Argb kNightViolet{0xFF2B274D};   // the dark theme's surfaces
inline constexpr Argb kMidnight{0xFF0B0B15};      // the dark theme's page
inline constexpr Argb kLavenderGrey{0xFFA6A6B5};  // the dark theme's body text
inline constexpr Argb kOrchid{0xFFD67CF5};        // the dark theme's secondary
inline constexpr Argb kAmethyst{0xFFC15BDA};      // the dark theme's primary
inline constexpr Argb kRoyalPurple{0xFF7251B5};   // inverse surface
inline constexpr Argb kCoral{0xFFFF7D6B};         // the dark theme's error
inline constexpr Argb kPlatinum{0xFFE4E4E4};      // the light theme's surfaces
inline constexpr Argb kMistTeal{0xFFDCE5E5};      // the light theme's page

// The standard colour shades the app uses by name.
inline constexpr Argb kRed300{0xFFE57373};
inline constexpr Argb kRed400{0xFFEF5350};
inline constexpr Argb kRed500{0xFFF44336};
inline constexpr Argb kRed600{0xFFE53935};
inline constexpr Argb kRed700{0xFFD32F2F};
inline constexpr Argb kRed800{0xFFC62828};
inline constexpr Argb kRedA200{0xFFFF5252};
inline constexpr Argb kPink500{0xFFE91E63};
inline constexpr Argb kPurple400{0xFFAB47BC};
inline constexpr Argb kPurple500{0xFF9C27B0};
inline constexpr Argb kPurpleA400{0xFFD500F9};
inline constexpr Argb kBlue400{0xFF42A5F5};
inline constexpr Argb kBlue500{0xFF2196F3};
inline constexpr Argb kLightBlue500{0xFF03A9F4};
inline constexpr Argb kCyan600{0xFF00ACC1};
inline constexpr Argb kTeal400{0xFF26A69A};
inline constexpr Argb kGreen300{0xFF81C784};
inline constexpr Argb kGreen500{0xFF4CAF50};
inline constexpr Argb kGreen700{0xFF388E3C};
inline constexpr Argb kSand{0xFFDFCCAD};  // the corner band of a trade that failed the scan's checks
inline constexpr Argb kGreen800{0xFF2E7D32};
inline constexpr Argb kGreen900{0xFF1B5E20};
inline constexpr Argb kGreenA700{0xFF00C853};
inline constexpr Argb kYellow500{0xFFFFEB3B};
inline constexpr Argb kAmber500{0xFFFFC107};
inline constexpr Argb kOrange500{0xFFFF9800};
inline constexpr Argb kGrey50{0xFFFAFAFA};
inline constexpr Argb kGrey100{0xFFF5F5F5};
inline constexpr Argb kGrey200{0xFFEEEEEE};
inline constexpr Argb kGrey300{0xFFE0E0E0};
inline constexpr Argb kGrey400{0xFFBDBDBD};
inline constexpr Argb kGrey500{0xFF9E9E9E};
inline constexpr Argb kGrey700{0xFF616161};
inline constexpr Argb kGrey800{0xFF424242};
inline constexpr Argb kGrey850{0xFF303030};
inline constexpr Argb kGrey900{0xFF212121};

// Meanings shared by several screens.
inline constexpr Argb kGain = kGreen500;         // a gain, an open trade, a trending topic
inline constexpr Argb kLoss = kRed500;           // a loss, a liked post's heart
inline constexpr Argb kWarning = kOrange500;     // an expired trade, few days left, a calendar event
inline constexpr Argb kInfo = kBlue500;          // an assigned trade, the Senate's trades
inline constexpr Argb kDanger = kRed600;         // destructive actions ("Delete")
inline constexpr Argb kNeutral = kGrey500;       // a closed trade, grey captions, no change
inline constexpr Argb kInputErrorRed = kRed500;  // input error borders in both themes
inline constexpr Argb kPartyDemocrat = kBlue500;    // a Democrat's party pill
inline constexpr Argb kPartyRepublican = kRed500;  // a Republican's party pill
inline constexpr Argb kReady{0xFF4BD38A};        // a finished step, an undervalued verdict
inline constexpr Argb kOvervalued = kCoral;      // an overvalued verdict
inline constexpr Argb kFairValue{0xFF9DB0C2};    // a fairly valued (or unknown) verdict

// The chart kit's fixed colours.
inline constexpr Argb kChartAxisLine{0xFFE8E8E8};
inline constexpr Argb kChartAxisLabel{0xFF808080};
inline constexpr Argb kChartCrosshair{0xFFBFBFBF};
inline constexpr Argb kChartTooltip{0xF0202026};
inline constexpr Argb kChartPainterTitle{0xFF7589A2};
// The treemap's tiles, by the size of the change: up then down, mild to strong.
inline constexpr Argb kTreemapUp1{0xFF55A630};
inline constexpr Argb kTreemapUp2{0xFF2B9348};
inline constexpr Argb kTreemapUp3{0xFF007F5F};
inline constexpr Argb kTreemapDown1{0xFFE63E6D};
inline constexpr Argb kTreemapDown2{0xFFB42B51};
inline constexpr Argb kTreemapDown3{0xFF7D1935};

// The graph colours, in order: a chart's series and slices take them in turn.
inline constexpr Argb kGraphColors[] = {
    kLime,         kOrchid,       Argb(0xFF00BBF9), Argb(0xFFFF6464), Argb(0xFFFFD6A5), Argb(0xFF00F5D4), Argb(0xFFCC85EA),
    Argb(0xFFFEE440), Argb(0xFF9B5DE5), kLimeLight, kBrandPink,       Argb(0xFFA2D2FF), Argb(0xFFFFAFCC), Argb(0xFFFFC8DD),
    Argb(0xFFF15BB5), Argb(0xFF70E000), Argb(0xFFCCFF33), Argb(0xFFFFADAD), Argb(0xFF9BF6FF),
};

inline constexpr ColorScheme kDarkBase = {
    .brightness = Brightness::dark,
    .primary = kAmethyst,
    .onPrimary = kSnow,
    .primaryContainer = kSlate,
    .onPrimaryContainer = kSnow,
    .secondary = kOrchid,
    .onSecondary = kInk,
    .secondaryContainer = kLime,
    .onSecondaryContainer = kInk,
    .tertiary = kSlate,
    .onTertiary = kWhite,
    .error = kCoral,
    .onError = kSnow,
    .errorContainer = Argb(0xFF4A1F2B),
    .onErrorContainer = kSnow,
    .surface = kNightViolet,
    .onSurface = kLavenderGrey,
    .inverseSurface = kRoyalPurple,
    .onInverseSurface = kSnow,
    .surfaceTint = kTransparent,
    .background = Argb(0xFF121212),
    .onBackground = kWhite,
};

inline constexpr ColorScheme kLightBase = {
    .brightness = Brightness::light,
    .primary = Argb(0xFF91C8E4),
    .onPrimary = kBlack,
    .primaryContainer = kSlate,
    .onPrimaryContainer = kWhite,
    .secondary = Argb(0xFF4682A9),
    .onSecondary = kBlack,
    .secondaryContainer = Argb(0xFFB185DB),
    .onSecondaryContainer = Argb(0xFFF9F5F6),
    .tertiary = Argb(0xFFD2B7E5),
    .onTertiary = kBlack,
    .error = Argb(0xFFB3261E),
    .onError = kWhite,
    .errorContainer = Argb(0xFFF9DEDC),
    .onErrorContainer = Argb(0xFF410E0B),
    .surface = kPlatinum,
    .onSurface = kBlack,
    .inverseSurface = kRoyalPurple,
    .onInverseSurface = kWhite,
    .surfaceTint = kTransparent,
    .background = kWhite,
    .onBackground = kBlack,
};

// The twelve roles from surface dim to scrim.
struct SurfaceFamily {
  Argb surfaceDim{}, surfaceBright{}, surfaceContainerLowest{}, surfaceContainerLow{}, surfaceContainer{},
      surfaceContainerHigh{}, surfaceContainerHighest{}, onSurfaceVariant{}, outline{}, outlineVariant{},
      shadow{}, scrim{};
};

inline constexpr SurfaceFamily kDarkSurfaces = {
    .surfaceDim = kMidnight,
    .surfaceBright = kNightViolet,
    .surfaceContainerLowest = kMidnight,
    .surfaceContainerLow = kNightViolet.withAlpha(0.88),
    .surfaceContainer = kNightViolet.withAlpha(0.92),
    .surfaceContainerHigh = kNightViolet.withAlpha(0.96),
    .surfaceContainerHighest = kSlate,
    .onSurfaceVariant = kLavenderGrey.withAlpha(0.82),
    .outline = kLavenderGrey.withAlpha(0.42),
    .outlineVariant = kLavenderGrey.withAlpha(0.24),
    .shadow = kBlack,
    .scrim = kBlack,
};

inline constexpr SurfaceFamily kLightSurfaces = {
    .surfaceDim = kMistTeal,
    .surfaceBright = kWhite,
    .surfaceContainerLowest = kMistTeal,
    .surfaceContainerLow = kPlatinum.withAlpha(0.94),
    .surfaceContainer = kPlatinum.withAlpha(0.97),
    .surfaceContainerHigh = kWhite,
    .surfaceContainerHighest = kWhite,
    .onSurfaceVariant = kBlack.withAlpha(0.68),
    .outline = kBlack.withAlpha(0.28),
    .outlineVariant = kBlack.withAlpha(0.14),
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
