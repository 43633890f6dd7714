/*
 * Words the figures of one company's cells from its record and from optional JSON and candles.
 * Each valuation figure passes through a chain of sources where the first finite number wins, and
 * the verdict is then worked out from whichever figures were found. The functions keep no state
 * and can be called in any order.
 */
#include "features/company/companies_list/widgets/company_cell_values.h"

#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"

#include <cmath>

namespace tarvolo {

namespace {

// Null, a non-object, a missing key, a non-number and a non-finite number all give nullopt, so the
// caller can move on to its next source.
std::optional<double> numberAt(const Json *object, const char *key) {
  if (!object || !object->is_object()) return std::nullopt;
  const auto it = object->find(key);
  if (it == object->end() || !it->is_number()) return std::nullopt;
  const double value = it->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// A count of the entry as shown after its sign: missing is 0, anything that
// is no count reads "N/A" (the count format's rule).
QString countTextAt(const Json &object, const char *key, QChar sign) {
  const auto it = object.find(key);
  std::optional<double> value = 0.0;
  if (it != object.end()) value = it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt;
  const QString count = formatCount(showable(value, Range::nonNegative));
  return count == QLatin1String(kNotAvailable) ? count : sign + count;
}

std::optional<double> finite(const std::optional<double> &v) {
  if (v && std::isfinite(*v)) return v;
  return std::nullopt;
}

}  // namespace

ValuationLine companyValuationLine(const Company &company, const Json *valuation, const std::vector<Candle> *candles) {
  std::optional<double> lastClose;
  if (candles && !candles->empty()) lastClose = finite(candles->back().close);
  // The first finite source wins even when it is 0 or negative; the last close is used only when
  // the other three have nothing.
  std::optional<double> p = numberAt(valuation, "price");
  if (!p) p = finite(company.price);
  if (!p) p = finite(company.currentPrice);
  if (!p) p = lastClose;
  std::optional<double> d = numberAt(valuation, "dcf");
  if (!d) d = finite(company.dcf);
  std::optional<double> g = numberAt(valuation, "dcfDiff");
  if (!g) g = finite(company.dcfDiff);
  // A price of 150 against a DCF of 100 gives 50 percent. A DCF of 0 is left out because it is the
  // divisor.
  if (!g && p && d && *d != 0) g = (*p - *d) / *d * 100;

  ValuationLine line;
  line.price = p.value_or(0);
  // A price below zero or beyond any price reads "N/A", never as it came.
  line.priceText = isShowable(line.price, Range::nonNegative) ? formatCurrency(line.price, {.currencyCode = company.currency})
                                                              : QString::fromLatin1(kNotAvailable);
  std::optional<double> r;
  if (p && d && *d > 0) {
    r = *p / *d;
  } else if (g) {
    // Turns the percentage back into price over DCF: 25 becomes 1.25, while -100 or less leaves no
    // ratio and so no verdict.
    const double t = *g / 100 + 1;
    if (t > 0 && std::isfinite(t)) r = t;
  }
  if (r && *r > 0 && std::isfinite(*r)) {
    // A ratio of exactly 1 counts as overvalued. Below 1 it is inverted so that the factor is at
    // least 1: 0.5 reads "2.0x undervalued".
    line.overvalued = *r >= 1;
    const double factor = line.overvalued ? *r : 1 / *r;
    if (isShowable(factor))
      line.verdict = formatFixed(factor, 1) + (line.overvalued ? QStringLiteral("x overvalued") : QStringLiteral("x undervalued"));
  }
  return line;
}

std::optional<SenatorsLine> companySenatorsLine(const Json *senators) {
  // Null yields no line at all, while JSON that is present but not an object yields zero counts.
  if (!senators) return std::nullopt;
  if (!senators->is_object()) return SenatorsLine{QStringLiteral("+0"), QStringLiteral("-0")};
  return SenatorsLine{countTextAt(*senators, "buys", QLatin1Char('+')), countTextAt(*senators, "sells", QLatin1Char('-'))};
}

QString companyTradesLine(bool isWaiting, std::optional<int> tradesCount) {
  if (isWaiting) return QStringLiteral("Waiting...");
  if (tradesCount && *tradesCount > 0) return QStringLiteral("Trades: ") + formatCount(*tradesCount);
  return QStringLiteral("No trades found");
}

std::optional<QString> companyMarketCapText(const Company &company) {
  const std::optional<QString> cap = company.formattedMarketCap();
  if (!cap) return std::nullopt;
  if (company.marketCap->toDouble() < 0) return QStringLiteral("Mkt cap ") + QString::fromLatin1(kNotAvailable);
  return QStringLiteral("Mkt cap ") + *cap;
}

}  // namespace tarvolo
