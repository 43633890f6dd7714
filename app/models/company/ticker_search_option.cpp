/*
 * Normalises ticker text, tests its form, and builds search options. Both factories go through the
 * constructor, so every option they make is trimmed and cased alike.
 */
#include "models/company/ticker_search_option.h"

#include "models/company/company_model.h"
#include "models/etf/etf_summary_model.h"

#include <QRegularExpression>

namespace tarvolo {

QString normalizeTicker(const QString &ticker) { return ticker.trimmed().toUpper(); }

bool isPlausibleTicker(const QString &normalizedTicker) {
  // One leading character plus up to 14 more gives the limit of 15. "BRK.B" matches but "brk.b"
  // does not, so callers must normalise first.
  static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9^][A-Z0-9.\\-^=/]{0,14}$"));
  return pattern.match(normalizedTicker).hasMatch();
}

TickerSearchOption::TickerSearchOption(const QString &symbol, const QString &type, const QString &name)
    : symbol(normalizeTicker(symbol)), name(name.trimmed()), type(type.trimmed().toUpper()) {}

TickerSearchOption TickerSearchOption::fromCompany(const Company &company) {
  // Funds are offered as "ETF" too, so isEtf() is true for them.
  return TickerSearchOption(company.ticker, company.isEtf || company.isFund ? QStringLiteral("ETF") : QStringLiteral("STOCK"),
                            company.name);
}

TickerSearchOption TickerSearchOption::fromEtfSummary(const EtfSummary &summary) {
  return TickerSearchOption(summary.ticker, QStringLiteral("ETF"), summary.name);
}

}  // namespace tarvolo
