#pragma once

#include "style/palette.h"

namespace tarvolo::style::derivatives_palette {

// The derivatives dashboard: one colour per exchange (by its id), and the
// signal colours of its panels.
inline constexpr Argb kBinance{0xFFF3BA2F};
// OKX marks itself in black; on the dark cards its lines and dots would
// vanish, so its white-on-dark form is taken.
inline constexpr Argb kOkx = palette::kGrey200;
inline constexpr Argb kBybit{0xFFF7931A};
inline constexpr Argb kCoinbase{0xFF1652F0};
inline constexpr Argb kOtherExchange = palette::kGrey500;

inline constexpr Argb kLiquidationHeat{0xFFFFAB40};  // the stripe's densest bins
inline constexpr Argb kLiquidationCold = palette::kTransparent;
inline constexpr Argb kReferencePrice = palette::kWhite;
inline constexpr Argb kPressureUp = palette::kGreen500;
inline constexpr Argb kPressureDown = palette::kRed500;
inline constexpr Argb kPressureTrack = palette::kGrey200;

inline constexpr Argb kCard = palette::kNightViolet;
inline constexpr Argb kText = palette::kSnow;
inline constexpr Argb kHint = palette::kLavenderGrey;
inline constexpr Argb kPage = palette::kMidnight;
inline constexpr Argb kAccent = palette::kAmethyst;

}  // namespace tarvolo::style::derivatives_palette
