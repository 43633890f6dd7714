#pragma once

#include "models/common/json_view.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tarvolo {

// The description of one market symbol: its tick (the price step of one bin)
// and quantity step.
struct ExchangeSymbolInfo {
  QString symbol;
  double tickSize = 0.0;
  double stepSize = 0.0;

  // The "symbolInfo" object: "symbol" text, "tickSize" and "stepSize"
  // numbers, "pricePrecision" and "quantityPrecision" integers when present.
  static ExchangeSymbolInfo fromJson(const JsonView &symbolInfo);

  // The nearest bin of a price, halves away from zero. Throws
  // std::domain_error for a tick size that is not positive or a price that is
  // not finite.
  std::int64_t priceToBin(double price) const;
  // The largest price magnitude whose bin the stored buckets can hold: the
  // bin within 32 signed bits, the price within a 32-bit float. 0 for a tick
  // size that is not a positive finite number.
  double largestStoredPrice() const;
  // The bin of a price that the stored buckets can hold, none for any other
  // price (not finite, too large, or a tick size that is no size). Never throws.
  std::optional<std::int32_t> storedBinOf(double price) const;
  double binToPrice(std::int64_t bin) const { return static_cast<double>(bin) * tickSize; }

  QString toString() const;
  bool operator==(const ExchangeSymbolInfo &) const = default;
};

}  // namespace tarvolo
