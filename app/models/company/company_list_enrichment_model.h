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

  static CompanyValuation fromJson(const Json &json);
  // The rows of a list with a non-empty text "ticker"; others are left out.
  static std::vector<CompanyValuation> listFromJson(const Json &list);
  bool hasFigures() const { return dcf || dcfDiff; }
  bool operator==(const CompanyValuation &) const = default;
};

// What members of Congress traded of a company over the summary's days
// ("/analysis/congressional-trading/summary"). A count is a whole number (a
// real is truncated); a missing one is 0, a missing "net" buys minus sells.
struct CongressTradingSummary {
  QString ticker;
  std::int64_t buys = 0;
  std::int64_t sells = 0;
  std::int64_t net = 0;

  static CongressTradingSummary fromJson(const Json &json);
  // The rows of a list with a non-empty text "ticker"; others are left out.
  static std::vector<CongressTradingSummary> listFromJson(const Json &list);
  bool operator==(const CongressTradingSummary &) const = default;
};

}  // namespace tarvolo
