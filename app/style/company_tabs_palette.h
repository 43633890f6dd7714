#pragma once

#include "style/palette.h"

// The fixed colours of the company details screen's Valuation and Growth
// tabs; the rest comes from the theme and the shared palette.
namespace tarvolo::style::palette {

// Category palette of the grouped growth-rate chart and its legend, in order.
inline constexpr Argb kCagrPalette[] = {
    Argb(0xFF5B8FF9), Argb(0xFF5AD8A6), Argb(0xFF5D7092), Argb(0xFFF6BD16), Argb(0xFF6F5EF9),
    Argb(0xFF6DC8EC), Argb(0xFF945FB9), Argb(0xFFFF9845), Argb(0xFF1E9493), Argb(0xFFFF99C3),
};

// The four metrics of the year-over-year chart.
inline constexpr Argb kYoyRevenue{0xFF5470C6};
inline constexpr Argb kYoyNetIncome{0xFF91CC75};
inline constexpr Argb kYoyEbitda{0xFFFAC858};
inline constexpr Argb kYoyEps{0xFFEE6666};

// Backgrounds of the DCF sensitivity cells by implied upside.
inline constexpr Argb kUpsideStrong = kGreen500.withAlpha(0.20);
inline constexpr Argb kUpsidePositive = kGreen300.withAlpha(0.15);
inline constexpr Argb kUpsideMild = kOrange500.withAlpha(0.15);
inline constexpr Argb kUpsideNegative = kRed500.withAlpha(0.20);

}  // namespace tarvolo::style::palette
