#pragma once

#include "models/common/json_view.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvolo {

// A company's discounted-cash-flow valuation ("/companies/valuation"). A
// figure that is no finite number reads as absent.
struct CompanyValuation {
  QString ticker;
  std::optional<double> dcf;
  std::optional<double> dcfDiff;  // price against the DCF value, in percent
  std::optional<double> price;

  static CompanyValuation fromJson(const Json &json);  // no object: no figures
  // The rows of a list with a non-empty text "ticker"; others are left out.
  static std::vector<CompanyValuation> listFromJson(const Json &list);
  bool hasFigures() const { return dcf || dcfDiff; }
  bool operator==(const CompanyValuation &) const = default;
};

// What members of Congress traded of a company over the summary's days
// ("/analysis/congressional-trading/summary"). A missing count is 0, one that
// is no number none (shown "N/A"); a missing "net" is buys minus sells.
struct CongressTradingSummary {
  QString ticker;
  std::optional<double> buys = 0.0;
  std::optional<double> sells = 0.0;
  std::optional<double> net = 0.0;

  static CongressTradingSummary fromJson(const Json &json);  // no object: all 0
  // The rows of a list with a non-empty text "ticker"; others are left out.
  static std::vector<CongressTradingSummary> listFromJson(const Json &list);
  bool operator==(const CongressTradingSummary &) const = default;
};

}  // namespace tarvolo
