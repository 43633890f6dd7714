#pragma once

#include <QString>

namespace tarvolo {

struct Company;
struct EtfSummary;

// The one rule by which ticker texts are compared: trimmed and upper-cased.
QString normalizeTicker(const QString &ticker);

// Whether a normalised ticker is one the backend can list: 1 to 15 of the
// letters A-Z, the digits, ".", "-", "^", "=" or "/", starting with a letter,
// a digit or "^".
bool isPlausibleTicker(const QString &normalizedTicker);

// One instrument the ticker search offers: a listed company ("STOCK") or an
// ETF ("ETF").
struct TickerSearchOption {
  QString symbol;  // normalised
  QString name;    // trimmed, may be empty
  QString type;    // upper-cased

  TickerSearchOption() = default;
  TickerSearchOption(const QString &symbol, const QString &type, const QString &name = {});

  static TickerSearchOption fromCompany(const Company &company);
  static TickerSearchOption fromEtfSummary(const EtfSummary &summary);

  bool isEtf() const { return type == QLatin1String("ETF"); }

  bool operator==(const TickerSearchOption &) const = default;
};

}  // namespace tarvolo
