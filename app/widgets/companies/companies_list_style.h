#pragma once

// The companies list: section headers, company rows and their data column.

#include "style/color.h"
#include "style/palette.h"
#include "style/typography.h"
#include "widgets/images/company_logo_style.h"

#include <chrono>

namespace tarvolo::style {

struct CompanyCell {
  // The row's button: margins outside, its own height and corners.
  double marginX = 20;
  double marginY = 10;
  double height = 50;
  double radius = 16;
  double hoverAlpha = 0.06;  // of the on-surface colour, under the pointer
  double pressedAlpha = 0.1;
  double highlightAlpha = 0.18;  // the row of the company the owner selected
  // Full layout.
  CompanyLogo logo = {.side = 40, .radius = 500};
  double logoGap = 10;
  double capGap = 8;         // ticker to market cap
  double lineGap = 4;        // ticker line to trades line
  double dataGap = 12;       // flexible space to the data column
  double spinnerGap = 12;    // compact: 8
  double compactSpinnerGap = 8;
  double compactCapGap = 2;
  double spinnerSide = 18;
  double spinnerStroke = 3;
  double checkSide = 18;
  double checkGap = 10;
  double checkRadius = 4;
  double chevronSide = 16;
  double chevronGap = 8;
  // Texts.
  double tickerSize = 16;         // large body text, bold
  int tickerWeight = weight::bold;
  double compactTickerSize = 14;  // medium body text, medium weight
  int compactTickerWeight = weight::medium;
  double tickerWaitingAlpha = 0.5;
  double capSize = 13;  // small body text
  double capAlpha = 0.65;
  double tradesSize = 16;
  double compactTradesSize = 13;
  double tradesDimAlpha = 0.3;
  double tradesCompactAlpha = 0.6;
  // Data column.
  double sparkWidth = 60;
  double sparkHeight = 28;
  double sparkStroke = 1.5;
  double sparkToText = 8;
  double valuationSize = 10;
  double separatorSize = 12;
  double senatorsSize = 12;
  double dataLineGap = 2;
  double dataTextWidth = 150;  // the widest valuation and senators line
  Argb gain = palette::kGreen500;
  Argb loss = palette::kRed500;
  Argb dataText = palette::kWhite;
  Argb sparkUp = palette::kGain;
  Argb sparkDown = palette::kLoss;
};
inline constexpr CompanyCell kCompanyCell = {};

struct CompaniesSectionHeader {
  double paddingX = 16;
  double paddingTop = 12;
  double paddingBottom = 6;
  double size = 20;  // the theme's medium title text, regular weight
  int weight = weight::regular;
  Argb color = palette::kWhite.withAlphaByte(0x61);
};
inline constexpr CompaniesSectionHeader kCompaniesSectionHeader = {};

struct CompaniesListScreen {
  double searchPaddingX = 12;
  double searchPaddingY = 4;
  double searchHeight = 44;
  double searchRadius = 14;
  double searchHintAlpha = 0.5;
  double titleSize = 22;
  double titlePaddingX = 20;
  double titlePaddingTop = 16;
  double emptyPaddingY = 15;
  double tooltipBottom = 160;
  std::chrono::milliseconds tooltipDelay{800};
};
inline constexpr CompaniesListScreen kCompaniesListScreen = {};

}  // namespace tarvolo::style
