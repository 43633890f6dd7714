#pragma once

#include "models/common/json_view.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvolo {

// One price level of the book as the wire carries it: [price, quantity].
struct PriceLevel {
  double price = 0.0;
  double quantity = 0.0;

  // Elements 0 and 1 read as lenient decimals; further elements are ignored.
  // Fewer than two elements, or a value that is not a list, fail.
  static PriceLevel fromList(const JsonView &level);
  QString toString() const;
  bool operator==(const PriceLevel &) const = default;
};

using PriceLevels = std::vector<PriceLevel>;

// A full order book from "/heatmap/snapshot" or a snapshot frame.
struct OrderbookSnapshot {
  std::int64_t lastUpdateId = 0;
  // The local clock at parse time minus the connector's server offset.
  std::int64_t receivedAtMs = 0;
  PriceLevels bids;  // wire order, zero quantities included
  PriceLevels asks;

  static OrderbookSnapshot fromJson(const JsonView &book, std::int64_t receivedAtMs);
  QString toString() const;
};

// One depth update. A quantity of 0 (or below, or not a number) removes the
// price from its side.
struct OrderbookDelta {
  std::int64_t eventTimeMs = 0;
  QString symbol;
  std::int64_t firstUpdateId = 0;
  std::int64_t finalUpdateId = 0;
  // The previous event's final id, carried by the perpetual stream ("pu");
  // none when the form has none.
  std::optional<std::int64_t> previousFinalUpdateId;
  PriceLevels bids;
  PriceLevels asks;

  static OrderbookDelta fromPerpEvent(const JsonView &event);
  static OrderbookDelta fromSpotEvent(const JsonView &event);
  static OrderbookDelta fromNormalized(const JsonView &delta);
  // The same readers writing into an existing delta, whose lists keep their
  // capacity: the stream path reuses one delta per slot. On failure `out` is
  // left in an unspecified but valid state.
  static void readPerpEvent(const JsonView &event, OrderbookDelta &out);
  static void readSpotEvent(const JsonView &event, OrderbookDelta &out);
  static void readNormalized(const JsonView &delta, OrderbookDelta &out);

  QString toString() const;
};

}  // namespace tarvolo
