#pragma once

// The trades list: mobile cells, desktop rows under column headers and cards.

#include "style/metrics.h"
#include "style/palette.h"
#include "style/typography.h"

namespace tarvolo::style {

struct TradeCells {
  // Money received is green and money paid red, as in the trade details.
  Argb credit = palette::kGain;  // a short strategy's premium
  Argb debit = palette::kLoss;
  double emptyPadding = 15;
  // Mobile cell.
  double mobileHeight = 100;
  double mobileTallHeight = 120;  // more than two legs
  double mobilePicture = 80;
  double mobileGap = 10;
  double badTagGap = 7;
  double cellRadius = 16;
  double cellSpacing = metrics::space8;
  // Desktop row.
  double rowHeight = 55;
  double rowLead = 15;
  double rowPicture = 40;
  double rowPicturePad = 20;
  double columnGap = 8;
  double pointsWidth = 70;
  double premiumWidth = 70;
  double strategyWidth = 140;
  double underlyingWidth = 120;
  double strikesWidth = 300;
  double expirationWidth = 80;
  double chevronWidth = 24;
  // Column header.
  double headerHeight = 40;
  double headerTextSize = 10;
  int headerWeight = 200;
  double headerAlpha = 0.6;
  // Desktop card.
  double cardWidth = 310;
  double cardHeight = 170;
  double cardMaxTile = 360;
  double cardPicture = 50;
  double cardPadding = metrics::space12;
  double gridGap = 8;
  double cardBandRoom = 48;  // kept clear at the name's right end for the bad-trade band
  // Text sizes.
  double nameSize = 16;
  double underlyingSize = 14;
  double pointsSize = 12;
  double premiumSize = 17;
  double premiumWordSize = 13;
  double expirationSize = 12;
  double smallColumnSize = 14;
  double smallUnderlyingSize = 12;
  int lightWeight = weight::light;
  int nameWeight = weight::medium;
};
inline constexpr TradeCells kTradeCells = {};

}  // namespace tarvolo::style
