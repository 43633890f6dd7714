/*
 * Offers one compact number formatter as a method, a callback and a plain function, so chart texts
 * agree whichever is used.
 */
#include "widgets/charts/core/compact_number_format.h"

#include "utils/formatting/number_format.h"

namespace tarvolo {

QString CompactNumberFormat::format(double value) const { return formatCompactNumber(value); }

NumberFormat CompactNumberFormat::asFunction() const {
  return [](double v) { return formatCompactNumber(v); };
}

QString formatCompact(double value) { return formatCompactNumber(value); }

}  // namespace tarvolo
