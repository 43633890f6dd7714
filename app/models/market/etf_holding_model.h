#pragma once

#include "models/common/json_view.h"
#include "models/market/valuation_summary_model.h"

#include <QString>

#include <optional>

namespace tarvolo {

// One position of an ETF.
struct EtfHolding {
  std::optional<QString> ticker;
  std::optional<QString> matchedTicker;  // the listed instrument the backend matched it to
  bool matchedIsEtf = false;
  QString name;
  double weightPercentage = 0;  // percent of the fund
  std::optional<double> marketValue;
  std::optional<QString> country;
  std::optional<QString> sector;
  std::optional<QString> industry;
  std::optional<ValuationSummary> valuation;

  // Text members are strict (JsonTypeError for another kind); the flag is true
  // only for the literal true; numbers are lenient; "valuation" is read only
  // when it is an object.
  static EtfHolding fromJson(const Json &json);
  static EtfHolding fromJson(const JsonView &json);
  bool operator==(const EtfHolding &) const = default;
};

}  // namespace tarvolo
