#include "features/company/company_details/widgets/company_amounts.h"

#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"
#include "widgets/charts/core/compact_number_format.h"

namespace tarvolo {

QString compactAmountIn(double value, const std::optional<QString> &currency) {
  if (!isShowable(value)) return QString::fromLatin1(kNotAvailable);
  const QString code = normalizeCurrencyCode(currency);
  // Pence take their letter after the figure and scale into pounds.
  if (code == QLatin1String("GBp")) return formatCompactMoneyIn(value, code);
  return currencySymbol(code) + formatCompact(value);
}

}  // namespace tarvolo
