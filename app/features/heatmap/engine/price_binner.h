#pragma once

#include "features/heatmap/models/exchange_symbol_info.h"

namespace tarvolo {

// How many price bins merge into one pixel row group so that each group is at
// least 2 px high: 1, 2, 5, 10, 20, 50, 100, 200, 500, then multiples of 1000.
class PriceBinner {
 public:
  explicit PriceBinner(ExchangeSymbolInfo symbolInfo) : symbolInfo_(std::move(symbolInfo)) {}

  const ExchangeSymbolInfo &symbolInfo() const { return symbolInfo_; }
  int binFactor(double priceSpan, double heightPx) const;

 private:
  ExchangeSymbolInfo symbolInfo_;
};

}  // namespace tarvolo
