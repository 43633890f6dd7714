/*
 * Keeps both sides of an order book sorted with the best price at the back, and projects them onto
 * price bins. Snapshots are filtered, appended and then sorted in one go, while deltas go level by
 * level through a binary search in `setLevel`. The price queries and `depthByBin` rely on that
 * order and read only the ends of the sides or walk them once, so a change to the sorting must be
 * matched in them.
 */
#include "features/heatmap/engine/orderbook_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo {

namespace {
constexpr std::size_t kInitialDepth = 4096;

bool removesLevel(double quantity) { return !isStorableQuantity(quantity); }
// A removal that is not an ordinary one (a quantity of 0 or below): not a
// number, infinite or beyond a stored quantity.
bool isRejectedQuantity(double quantity) { return !(quantity <= 0.0) && !isStorableQuantity(quantity); }

// Sorts a side built from a snapshot and keeps the last level of each price.
void sortSide(PriceLevels &side, bool ascending) {
  // Must be stable: the pass below takes the last of equal prices as the newest.
  std::stable_sort(side.begin(), side.end(), [ascending](const PriceLevel &a, const PriceLevel &b) {
    return ascending ? a.price < b.price : a.price > b.price;
  });
  // Among equal prices the stable sort kept arrival order: the last one wins.
  std::size_t out = 0;
  // Compacts in place, with `out` as the length of the finished part. Prices 10, 10, 11 with
  // quantities 1, 4, 2 become 10 with 4 and 11 with 2.
  for (std::size_t i = 0; i < side.size(); ++i) {
    if (out > 0 && side[out - 1].price == side[i].price) {
      side[out - 1] = side[i];
    } else {
      side[out++] = side[i];
    }
  }
  side.resize(out);
}
}  // namespace

OrderbookState::OrderbookState(ExchangeSymbolInfo symbolInfo)
    : symbolInfo_(std::move(symbolInfo)), largestPrice_(symbolInfo_.largestStoredPrice()) {
  bids_.reserve(kInitialDepth);
  asks_.reserve(kInitialDepth);
}

// `ascending` must match the order of `side`, or the binary search misses. Prices are matched
// exactly, not by bin.
bool OrderbookState::setLevel(PriceLevels &side, double price, double quantity, bool ascending) {
  if (!keepsPrice(price)) return false;
  const auto it = ascending
                      ? std::lower_bound(side.begin(), side.end(), price,
                                         [](const PriceLevel &l, double p) { return l.price < p; })
                      : std::lower_bound(side.begin(), side.end(), price,
                                         [](const PriceLevel &l, double p) { return l.price > p; });
  const bool found = it != side.end() && it->price == price;
  // A rejected quantity still erases the level it names; only the return value tells it from an
  // ordinary removal. Removing an absent price counts as success.
  if (removesLevel(quantity)) {
    if (found) side.erase(it);
    return !isRejectedQuantity(quantity);
  }
  if (found) {
    it->quantity = quantity;
  } else {
    side.insert(it, PriceLevel{price, quantity});
  }
  return true;
}

int OrderbookState::applySnapshot(const OrderbookSnapshot &snapshot) {
  bids_.clear();
  asks_.clear();
  int rejected = 0;
  // Levels with a quantity of 0 or below are skipped without being counted.
  const auto keep = [&](const PriceLevel &level, PriceLevels &side) {
    if (!keepsPrice(level.price) || isRejectedQuantity(level.quantity)) {
      ++rejected;
    } else if (!removesLevel(level.quantity)) {
      side.push_back(level);
    }
  };
  for (const PriceLevel &level : snapshot.bids) keep(level, bids_);
  for (const PriceLevel &level : snapshot.asks) keep(level, asks_);
  // Until these sorts have run, the sides are in arrival order and must not be searched.
  sortSide(bids_, true);
  sortSide(asks_, false);
  return rejected;
}

int OrderbookState::applyDelta(const OrderbookDelta &delta) {
  int rejected = 0;
  for (const PriceLevel &level : delta.bids) rejected += setLevel(bids_, level.price, level.quantity, true) ? 0 : 1;
  for (const PriceLevel &level : delta.asks) rejected += setLevel(asks_, level.price, level.quantity, false) ? 0 : 1;
  return rejected;
}

void OrderbookState::clear() {
  bids_.clear();
  asks_.clear();
}

void OrderbookState::depthByBin(BinQuantities &out) const {
  out.clear();
  // Written as a negation so that a NaN tick also gives an empty result.
  if (!(symbolInfo_.tickSize > 0.0)) return;
  constexpr double kMaxBin = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  const double tick = symbolInfo_.tickSize;
  auto binOf = [tick](double price, std::int32_t &bin) {
    // Rounds to the nearest tick: a price of 100.3 with a tick of 0.5 is 200.6 ticks, so bin 201.
    const double ticks = std::round(price / tick);
    // Checked before the cast, because converting a double outside the 32-bit range is undefined
    // behaviour. NaN fails the test as well.
    if (!(std::fabs(ticks) <= kMaxBin)) return false;
    bin = static_cast<std::int32_t>(ticks);
    return true;
  };
  // Bids ascend, so their bins never decrease: a repeated bin is the last one.
  for (const PriceLevel &level : bids_) {
    std::int32_t bin = 0;
    if (!binOf(level.price, bin)) continue;
    // Quantities are replaced, not summed: with a tick of 1, bids at 100.2 and 100.4 share bin
    // 100, which ends up with the quantity of 100.4.
    if (!out.empty() && out.back().bin == bin) {
      out.back().quantity = level.quantity;
    } else {
      out.push_back({bin, level.quantity});
    }
  }
  const std::size_t bidCount = out.size();
  // Without bids this is below every bin `binOf` can give, so the search in the bid part is
  // skipped.
  const std::int32_t highestBidBin = bidCount ? out[bidCount - 1].bin : std::numeric_limits<std::int32_t>::min();
  // Asks are stored in descending order, so the reverse walk gives ascending bins.
  for (auto it = asks_.rbegin(); it != asks_.rend(); ++it) {
    std::int32_t bin = 0;
    if (!binOf(it->price, bin)) continue;
    // The size test makes sure that the last entry is an ask and not the highest bid.
    if (out.size() > bidCount && out.back().bin == bin) {
      out.back().quantity = it->quantity;
      continue;
    }
    if (bin <= highestBidBin) {
      // A bin that the bid side already holds (a spread narrower than a tick,
      // or a crossed book) is replaced where it stands.
      const auto end = out.begin() + static_cast<std::ptrdiff_t>(bidCount);
      const auto hit = std::lower_bound(out.begin(), end, bin, [](const BinQuantity &e, std::int32_t b) { return e.bin < b; });
      if (hit != end && hit->bin == bin) {
        hit->quantity = it->quantity;
        continue;
      }
    }
    // An ask bin below the highest bid bin but not held by the bids also lands here. With bid bins
    // 98 and 100 and an ask at 99, the output is 98, 100, 99, so it is not sorted as a whole.
    out.push_back({bin, it->quantity});
  }
}

BinQuantities OrderbookState::depthByBin() const {
  BinQuantities out;
  // Enough for one entry per level, the most that can be written.
  out.reserve(levelCount());
  depthByBin(out);
  return out;
}

std::optional<double> OrderbookState::bestBid() const {
  if (bids_.empty()) return std::nullopt;
  return bids_.back().price;
}

std::optional<double> OrderbookState::bestAsk() const {
  if (asks_.empty()) return std::nullopt;
  return asks_.back().price;
}

std::optional<double> OrderbookState::midPrice() const {
  if (bids_.empty() || asks_.empty()) return std::nullopt;
  return (bids_.back().price + asks_.back().price) / 2.0;
}

std::optional<std::pair<double, double>> OrderbookState::priceRange() const {
  if (bids_.empty() && asks_.empty()) return std::nullopt;
  // Starting from the infinities lets one side alone set both ends.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  if (!bids_.empty()) {
    low = std::min(low, bids_.front().price);
    high = std::max(high, bids_.back().price);
  }
  if (!asks_.empty()) {
    low = std::min(low, asks_.back().price);
    high = std::max(high, asks_.front().price);
  }
  return std::make_pair(low, high);
}

}  // namespace tarvolo
