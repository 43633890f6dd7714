#pragma once

#include "models/common/json_view.h"
#include "models/market/valuation_summary_model.h"

#include <QString>

#include <optional>

namespace tarvolo {

// One slice of an exposure breakdown (a company, sector, country or industry).
struct ExposureItem {
  QString key;    // a ticker, a sector or a country code
  QString label;  // display text
  double value = 0;
  double percentage = 0;  // share in percent
  std::optional<QString> ticker;
  std::optional<QString> country;
  std::optional<QString> sector;
  std::optional<QString> industry;
  std::optional<ValuationSummary> valuation;

  // Throws JsonTypeError when a text member is present and not text, or
  // "value"/"percentage" present and not a number.
  static ExposureItem fromJson(const Json &json);
  static ExposureItem fromJson(const JsonView &json);
  bool operator==(const ExposureItem &) const = default;
};

}  // namespace tarvolo
