#pragma once

#include "models/market/etf_holding_model.h"
#include "models/market/exposure_item_model.h"

#include <vector>

namespace tarvolo {

// The four exposure breakdowns of one ETF.
struct EtfExposure {
  std::vector<ExposureItem> companies;
  std::vector<ExposureItem> sectors;
  std::vector<ExposureItem> countries;
  std::vector<ExposureItem> industries;

  // An element with "key" is a full item; one without is a short item
  // {label, percentage}. An empty company list is built from the holdings.
  // Throws JsonTypeError when a breakdown is not a list, an element is not an
  // object, or an element fails to read.
  static EtfExposure fromJson(const Json &json, const std::vector<EtfHolding> &holdings);
  static EtfExposure fromJson(const JsonView &json, const std::vector<EtfHolding> &holdings);
  // Holdings with a positive weight grouped by matched ticker, else ticker,
  // else name (trimmed), weights summed, largest share first.
  static std::vector<ExposureItem> companiesFromHoldings(const std::vector<EtfHolding> &holdings);

  bool operator==(const EtfExposure &) const = default;
};

}  // namespace tarvolo
