#pragma once

#include "style/palette.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The trade log's messages: failures on red, successes on green.
inline constexpr SnackBar kTradeLogErrorBar = {.background = palette::kDanger, .text = palette::kWhite};
inline constexpr SnackBar kTradeLogSuccessBar = {.background = palette::kGain, .text = palette::kWhite};

}  // namespace tarvolo::style
