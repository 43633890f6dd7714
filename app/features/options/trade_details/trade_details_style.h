/*
 * Gathers measurements and colours in structs with default member values, each exposed through one
 * inline constexpr object that widget code reads. A changed default therefore reaches whatever
 * draws from that object. The close dialog takes its layout from kTradeDialog, its profit or loss
 * colour from kTradeTones and its message colours from the two snack bars.
 */
#pragma once

// The trade details screen and the dialogs that open and close option trades.

#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// The colours rows and figures take by meaning.
struct TradeTones {
  Argb good = palette::kGain;
  Argb middling = palette::kWarning;
  Argb bad = palette::kLoss;
};
inline constexpr TradeTones kTradeTones = {};

struct TradeDetailsScreen {
  double contentMaxWidth = 820;
  Insets pagePadding = Insets::symmetric(metrics::space16, metrics::space8);
  double sectionGap = metrics::space16;
  double headingSize = 18;
  double imageSize = 80;
  double headerGap = metrics::space12;
  double titleSize = 18;
  double priceSize = 14;
  double linkSize = 14;
  double cardRadius = metrics::cardRadius;
  Insets cardPadding = Insets::symmetric(metrics::space16, metrics::space8);
  Insets rowPadding = Insets::symmetric(0, metrics::space8);
  double separatorAlpha = 0.12;
  double subtitleAlpha = 0.6;
  double bottomSpace = 120;
  double ladderFontSize = 14;
  double shareGlyphSize = 18;  // the share action's glyph
};
inline constexpr TradeDetailsScreen kTradeDetailsScreen = {};

struct TradeDialog {
  double minWidth = 360;
  // The close dialog caps its scroll area at this height, so a taller form scrolls while the title
  // and the buttons stay in place.
  double maxContentHeight = 560;
  double gap = metrics::space12;
  double subtitleGap = metrics::space4;
  double titleSize = 18;
  double subtitleSize = 13;
  double subtitleAlpha = 0.6;
  Insets boxPadding = Insets::all(metrics::space12);
  double boxRadius = metrics::space8;
  double tintAlpha = 0.1;
  double borderAlpha = 0.6;
  double netSize = 16;
  // Times lineHeight this caps the height of the notes box: 6 × 20 = 120.
  int notesLines = 6;
  double lineHeight = 20;
  Argb commission = palette::kWarning;
};
inline constexpr TradeDialog kTradeDialog = {};

inline constexpr SnackBar kTradeErrorSnackBar = {.background = palette::kDanger, .text = palette::kWhite};
inline constexpr SnackBar kTradeSuccessSnackBar = {.background = palette::kGain, .text = palette::kWhite};

}  // namespace tarvolo::style
