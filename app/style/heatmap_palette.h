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

struct Scheme {
  Argb low, high, accent, buy, sell;
};

inline constexpr Scheme kClassic{kNavy, kBrightRed, palette::kAmethyst, kBuy, kSell};
inline constexpr Scheme kGreenRed{palette::kGreen900, palette::kRed700, palette::kAmethyst, kBuy, kSell};
inline constexpr Scheme kCyanMagenta{palette::kCyan600, palette::kPurpleA400, palette::kLime, kBuy, kSell};
inline constexpr Scheme kGrayscale{palette::kGrey800, palette::kGrey300, palette::kWhite, palette::kGreen300,
                                   palette::kRed300};

}  // namespace tarvolo::style::heatmap_palette
