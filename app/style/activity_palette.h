#pragma once

#include "style/palette.h"

namespace tarvolo::style::palette {

// The monthly trading bars of a company's Trades tab.
inline constexpr Argb kTradeBuyBar = kGreenA700;  // a month's insider purchases
inline constexpr Argb kTradeSellBar{0xFFD50000};  // a month's insider sales, below the zero line

}  // namespace tarvolo::style::palette
