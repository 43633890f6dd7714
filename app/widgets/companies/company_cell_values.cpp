/*
 * Turns a company's raw figures and its loaded enrichment into the short texts of a list row. The
 * functions keep no state and draw nothing; missing figures lead to a fallback source, an absent
 * line or "N/A".
 */
#include "widgets/companies/company_cell_values.h"

#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"

#include <cmath>

namespace tarvolo {

namespace {

// A count as shown after its sign; anything that is no count reads "N/A"
// (the count format's rule).
QString countText(const std::optional<double> &value, QChar sign) {
  const QString count = formatCount(showable(value, Range::nonNegative));
  return count == QLatin1String(kNotAvailable) ? count : sign + count;
}

// Treats NaN and infinity as absent, so that the next source in a fallback chain gets its turn.
std::optional<double> finite(const std::optional<double> &v) {
  if (v && std::isfinite(*v)) return v;
  return std::nullopt;
}

}  // namespace

ValuationLine companyValuationLine(const Company &company, const CompanyValuation *valuation, const std::vector<Candle> *candles) {
  std::optional<double> lastClose;
  if (candles && !candles->empty()) lastClose = finite(candles->back().close);
  // Each figure comes from the first source that has it: the valuation entry, then the company's
  // own fields, and for the price at last the newest close.
  std::optional<double> p = valuation ? valuation->price : std::nullopt;
  if (!p) p = finite(company.price);
  if (!p) p = finite(company.currentPrice);
  if (!p) p = lastClose;
  std::optional<double> d = valuation ? valuation->dcf : std::nullopt;
  if (!d) d = finite(company.dcf);
  std::optional<double> g = valuation ? valuation->dcfDiff : std::nullopt;
  if (!g) g = finite(company.dcfDiff);
  // A percentage over the DCF value: price 150 against 100 gives 50. The zero check prevents a
  // division by zero.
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
    // Turns the percentage back into a ratio: 50 becomes 1.5 and -20 becomes 0.8, while -100 or
    // less gives no verdict.
    const double t = *g / 100 + 1;
    if (t > 0 && std::isfinite(t)) r = t;
  }
  if (r && *r > 0 && std::isfinite(*r)) {
    line.overvalued = *r >= 1;
    // Below 1 the ratio is inverted so that the factor reads as a multiple: 0.5 becomes "2.0x
    // undervalued". Exactly 1 counts as overvalued.
    const double factor = line.overvalued ? *r : 1 / *r;
    if (isShowable(factor))
      line.verdict = formatFixed(factor, 1) + (line.overvalued ? QStringLiteral("x overvalued") : QStringLiteral("x undervalued"));
  }
  return line;
}

std::optional<SenatorsLine> companySenatorsLine(const CongressTradingSummary *senators) {
  if (!senators) return std::nullopt;
  return SenatorsLine{countText(senators->buys, QLatin1Char('+')), countText(senators->sells, QLatin1Char('-'))};
}

QString companyTradesLine(bool isWaiting, std::optional<int> tradesCount) {
  // Waiting wins over any count passed along.
  if (isWaiting) return QStringLiteral("Waiting...");
  if (tradesCount && *tradesCount > 0) return QStringLiteral("Trades: ") + formatCount(*tradesCount);
  return QStringLiteral("No trades found");
}

std::optional<QString> companyMarketCapText(const Company &company) {
  const std::optional<QString> cap = company.formattedMarketCap();
  if (!cap) return std::nullopt;
  // marketCap is dereferenced unchecked, which relies on formattedMarketCap() returning nothing
  // when it is unset.
  if (company.marketCap->toDouble() < 0) return QStringLiteral("Mkt cap ") + QString::fromLatin1(kNotAvailable);
  return QStringLiteral("Mkt cap ") + *cap;
}

}  // namespace tarvolo
