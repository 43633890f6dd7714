#pragma once

#include "models/trade/trade_model.h"

#include <QString>

namespace tarvolo::trade_cells {

// The texts of a trade cell, worked out from the trade alone. Amounts carry
// exactly two decimals and no thousands separators.
struct CellTexts {
  QString picturePath;     // the strategy's picture; empty without a strategy
  QString pictureLetters;  // drawn while no picture is at hand ("SP")
  QString strategyName;    // strategyName, else the strategy's display name, else ""
  QString underlying;      // "AAPL, $187.20" or "AAPL, "
  QString pointsValue;     // the rating points (Trade::getBestTradeRating), two decimals
  QString premium;         // "$1.25"
  bool isShort = false;    // the premium is a credit (green) rather than a debit (red)
  QString premiumWord;     // "credit" or "debit"
  QString expiration;      // Trade::expiryLabel
  bool isBad = false;      // isOK is false (absent: not checked)
  bool hasLegs = false;
};

CellTexts cellTextsOf(const Trade &trade, const DateTime &now);

}  // namespace tarvolo::trade_cells
