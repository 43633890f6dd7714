#pragma once

#include "features/heatmap/models/exchange_symbol_info.h"
#include "features/heatmap/models/heatmap_bucket.h"
#include "features/heatmap/models/orderbook_records.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// The live limit-order book of one symbol.
//
// Each side is a flat array sorted by price with the best price last (bids
// ascending, asks descending), so the updates near the touch, which are most
// of them, move few entries, and nothing is allocated per update once the
// arrays have grown to the book's depth.
//
// A level whose quantity is 0, negative, not a number or beyond what a stored
// bucket holds leaves the book; a level whose price has no stored bin (not a
// finite number, or too far from zero for a 32-bit bin) is ignored. Both are
// counted as rejected levels (a quantity of 0 or below is an ordinary removal).
class OrderbookState {
 public:
  explicit OrderbookState(ExchangeSymbolInfo symbolInfo);

  const ExchangeSymbolInfo &symbolInfo() const { return symbolInfo_; }

  // Empties both sides, then stores every level with a positive quantity (a
  // later level of the same price replaces an earlier one). The number of
  // rejected levels.
  int applySnapshot(const OrderbookSnapshot &snapshot);
  // Each bid level, then each ask level, in order. The number of rejected levels.
  int applyDelta(const OrderbookDelta &delta);
  // False when the level was rejected.
  bool setBid(double price, double quantity) { return setLevel(bids_, price, quantity, true); }
  bool setAsk(double price, double quantity) { return setLevel(asks_, price, quantity, false); }
  void clear();

  // Bin to quantity: bids by ascending price, then asks by ascending price; a
  // later level of the same bin replaces the earlier one in its place. Written
  // into `out` (cleared first), whose capacity is reused. Bins beyond the
  // 32-bit range are left out.
  void depthByBin(BinQuantities &out) const;
  BinQuantities depthByBin() const;

  std::optional<double> bestBid() const;
  std::optional<double> bestAsk() const;
  std::optional<double> midPrice() const;
  // (lowest, highest) price over both sides.
  std::optional<std::pair<double, double>> priceRange() const;

  // The sides: bids by ascending price, asks by descending price (best last).
  const PriceLevels &bids() const { return bids_; }
  const PriceLevels &asks() const { return asks_; }
  std::size_t levelCount() const { return bids_.size() + asks_.size(); }

 private:
  bool setLevel(PriceLevels &side, double price, double quantity, bool ascending);
  bool keepsPrice(double price) const { return std::fabs(price) <= largestPrice_; }  // false for NaN

  ExchangeSymbolInfo symbolInfo_;
  double largestPrice_ = 0.0;
  PriceLevels bids_;
  PriceLevels asks_;
};

}  // namespace tarvolo
