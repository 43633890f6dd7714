#pragma once

#include "style/etf_palette.h"
#include "style/palette.h"

// The colours with a fixed meaning across the portfolio, home and ETF screens.
namespace tarvolo::style::palette {

inline constexpr Argb kPortfolioAccent = kLime;          // selection, primary buttons, a rising series
inline constexpr Argb kPortfolioOnAccent = kInk;         // text on the accent
inline constexpr Argb kPortfolioGain = kReady;           // a gain, BUY, undervalued
inline constexpr Argb kPortfolioLoss = kCoral;           // a loss, SELL or any other side, overvalued
inline constexpr Argb kPortfolioEtf = kEtfBlue;         // an ETF, informational pills, the SPY series
inline constexpr Argb kPortfolioOtherAsset = kEtfAmber;  // an asset that is no ETF, the VT series
inline constexpr Argb kPortfolioSlate = kFairValue;      // a currency, fair value
inline constexpr Argb kPortfolioExposure = kOrchid;      // exposure and weight bars, the dialog's close mark
inline constexpr Argb kPortfolioInputFill{0xFF1F1A2B};   // the portfolio inputs' fill (at alpha 0.82)

}  // namespace tarvolo::style::palette
