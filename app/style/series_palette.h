#pragma once

#include "style/palette.h"

namespace tarvolo::style::series_palette {

// A ring of twelve line colours at even hue steps (30 degrees, saturation
// 0.7, value 0.9), red first: charts with one line per match take colours
// spread evenly round it, so neighbouring lines differ as much as they can.
inline constexpr Argb kHueRing[] = {
    Argb(0xFFE64545), Argb(0xFFE69545), Argb(0xFFE6E645), Argb(0xFF95E645), Argb(0xFF45E645), Argb(0xFF45E695),
    Argb(0xFF45E6E6), Argb(0xFF4595E6), Argb(0xFF4545E6), Argb(0xFF9545E6), Argb(0xFFE645E6), Argb(0xFFE64595),
};
inline constexpr int kHueRingSize = int(sizeof(kHueRing) / sizeof(kHueRing[0]));

// Ten colours for yearly paths; an eleventh year takes the first again.
inline constexpr Argb kYearColors[] = {
    palette::kGraphColors[0], palette::kGraphColors[1], palette::kGraphColors[2], palette::kGraphColors[3],
    palette::kGraphColors[4], palette::kGraphColors[5], palette::kGraphColors[6], palette::kGraphColors[7],
    palette::kGraphColors[8], palette::kGraphColors[10],
};
inline constexpr int kYearColorCount = int(sizeof(kYearColors) / sizeof(kYearColors[0]));

}  // namespace tarvolo::style::series_palette
