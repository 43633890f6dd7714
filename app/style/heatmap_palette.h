#pragma once

#include "style/palette.h"

namespace tarvolo::style::heatmap_palette {

// The order-book heatmap's colour schemes. Each scheme ramps from its low to
// its high colour over the quantities; accent marks the selection, buy and
// sell the trades. The values that other roles share come from the palette.

inline constexpr Argb kNavy{0xFF1A3A6E};       // "Classic": the thinnest levels
inline constexpr Argb kBrightRed{0xFFFF4444};  // "Classic": the thickest levels

// The frame every scheme paints around its tiles: the dark theme's page, its
// surface as the grid and its body text for the axes.
inline constexpr Argb kBackground = palette::kMidnight;
inline constexpr Argb kGrid = palette::kNightViolet;
inline constexpr Argb kText = palette::kLavenderGrey;

inline constexpr Argb kBuy = palette::kGreenA700;
inline constexpr Argb kSell = palette::kRedA200;

// Tiles not painted yet, and tiles whose painting failed.
inline constexpr Argb kPlaceholder{0x11FFFFFF};
inline constexpr Argb kErrorTileFill{0x22FF0000};
inline constexpr Argb kErrorTileStroke{0x88FF0000};

// Liquidation price markers: shorts' clusters green, longs' red.
inline constexpr Argb kMarkerShort{0xFF69F0AE};
inline constexpr Argb kMarkerLong = palette::kRedA200;

// The overlay strips (imbalance, volume delta, large orders).
inline constexpr Argb kStripBid = palette::kGreen500;
inline constexpr Argb kStripAsk = palette::kRed500;
inline constexpr Argb kStripValueUp = palette::kGreen300;
inline constexpr Argb kStripValueDown = palette::kRed300;
inline constexpr Argb kStripText = palette::kGrey500;
inline constexpr Argb kStripBand = palette::kBlack;
inline constexpr Argb kStripOutline = palette::kWhite;

// The screen around the chart.
inline constexpr Argb kSurface = palette::kNightViolet;
inline constexpr Argb kBorder = palette::kSlate;
inline constexpr Argb kAccent = palette::kAmethyst;
inline constexpr Argb kAccentLight = palette::kOrchid;
inline constexpr Argb kPrimaryText = palette::kSnow;
inline constexpr Argb kSecondaryText = palette::kLavenderGrey;
inline constexpr Argb kLive = palette::kGreenA700;
inline constexpr Argb kReconnecting = palette::kOrange500;
inline constexpr Argb kFailure = palette::kRed500;
inline constexpr Argb kHudText = palette::kWhite;
inline constexpr Argb kHudBox = palette::kBlack;

struct Scheme {
  Argb low, high, accent, buy, sell;
};

inline constexpr Scheme kClassic{kNavy, kBrightRed, palette::kAmethyst, kBuy, kSell};
inline constexpr Scheme kGreenRed{palette::kGreen900, palette::kRed700, palette::kAmethyst, kBuy, kSell};
inline constexpr Scheme kCyanMagenta{palette::kCyan600, palette::kPurpleA400, palette::kLime, kBuy, kSell};
inline constexpr Scheme kGrayscale{palette::kGrey800, palette::kGrey300, palette::kWhite, palette::kGreen300,
                                   palette::kRed300};

}  // namespace tarvolo::style::heatmap_palette
