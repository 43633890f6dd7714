/*
 * Formats the money, units and percentages of portfolio figures. Money is handed to formatCurrency
 * with the currency and the compact flag; units and percentages go through formatNumber with a
 * fixed number of decimals and then lose their trailing fraction zeros.
 */
#include "utils/formatting/portfolio_format.h"

#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"

#include <cmath>

namespace tarvolo {

namespace {

// Fixed digits with the trailing zeros (and a bare point) taken off.
QString trimFractionZeros(QString text) {
  // Text without a point must return early, or the loop would eat zeros of the whole part and turn
  // "1,200" into "1,2".
  if (!text.contains(QLatin1Char('.'))) return text;
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  // Once all the fraction zeros are gone the point is left bare: "2.000" becomes "2." and then
  // "2".
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

}  // namespace

QString formatPortfolioMoney(const std::optional<QString> &currency, double value, bool compact) {
  CurrencyFormatOptions options;
  options.compact = compact;
  options.currencyCode = currency;
  return formatCurrency(value, options);
}

QString formatPortfolioUnits(double units) {
  if (!std::isfinite(units)) return QStringLiteral("--");
  QString text = trimFractionZeros(formatNumber(units, {.decimals = 3, .grouping = true, .empty = QStringLiteral("--")}));
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

QString formatPortfolioPercent(std::optional<double> percent) {
  if (!percent || !std::isfinite(*percent)) return QStringLiteral("--");
  QString text = trimFractionZeros(formatNumber(*percent, {.decimals = 2, .grouping = false, .empty = QStringLiteral("--")}));
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text + QLatin1Char('%');
}

}  // namespace tarvolo
