#pragma once

#include "models/common/json_view.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tarvolo {

// A holding's valuation against its discounted-cash-flow value.
struct ValuationSummary {
  QString status = QStringLiteral("FAIR");  // normally UNDERVALUED, OVERVALUED or FAIR
  double upsidePct = 0;                     // DCF upside in percent (negative: downside)

  // Throws JsonTypeError when "status" is present and not text or "upsidePct"
  // present and not a number.
  static ValuationSummary fromJson(const Json &json);
  static ValuationSummary fromJson(const JsonView &json);

  // "Undervalued", "Overvalued" or "Fair Value".
  QString label() const;
  // "DCF upside 12.3%", "DCF downside 8.0%", "DCF gap 0.3%", or nothing.
  std::optional<QString> gapLabel() const;
  // Status colour, ARGB: green, red or grey-blue.
  std::uint32_t color() const;

  bool operator==(const ValuationSummary &) const = default;
};

}  // namespace tarvolo
