#pragma once

#include "models/common/base_model.h"

#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// Integer percentile -> size of the price jump at that percentile (a fraction
// of the price), in the order the backend listed the entries.
struct PercentileTable {
  std::vector<std::pair<std::int64_t, double>> entries;

  bool empty() const { return entries.empty(); }
  std::size_t size() const { return entries.size(); }
  std::optional<double> at(std::int64_t percentile) const;
  // Replaces the value of an existing percentile in place, else appends.
  void set(std::int64_t percentile, double value);

  bool operator==(const PercentileTable &) const = default;
};

// A company's percentiles of past price jumps over 50- and 100-day windows,
// upwards and downwards, and the latest Bollinger band values, as the analysis
// backend delivers them.
struct CompanyVolatilityData : BaseModel {
  QString ticker;
  PercentileTable priceJumps50Positive;
  PercentileTable priceJumps50Negative;
  PercentileTable priceJumps100Positive;
  PercentileTable priceJumps100Negative;
  PercentileTable bb50;
  PercentileTable bb100;
  std::optional<double> currentBollingerUpper;
  std::optional<double> currentBollingerMiddle;
  std::optional<double> currentBollingerLower;
  std::optional<bool> isMarketOpen;

  // Reads "ticker", the six tables under "percentiles", the band values from
  // the last element of "bb" and "is_market_open"; both time stamps are the
  // time of reading. Throws JsonTypeError for members of the wrong kind; table
  // entries with a non-integer name or a non-number value are skipped.
  static CompanyVolatilityData fromJson(const Json &json);
  static CompanyVolatilityData fromJson(const JsonView &json);
  // Nine keys; the band values and the flag under their field names.
  Json toJson() const;

  // True when one of the four price-jump tables holds entries.
  bool hasData() const;
  // The percentile (interpolated between neighbouring integer percentiles) at
  // which the jump of the window (50 or 100 days) and direction equals the
  // move; 50 for an empty table.
  double percentileForMove(std::int64_t window, bool up, double movePercent) const;

  bool operator==(const CompanyVolatilityData &) const = default;
};

// The 50-day jump at the percentile (or at the nearest listed one), else the
// rule of thumb p / 100 * 0.04 + 0.01.
double expectedPriceJump(std::int64_t percentile, bool up, const CompanyVolatilityData *data);

}  // namespace tarvolo
