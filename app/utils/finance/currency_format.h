#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

// Currency codes as the backend reports them, in varying case, with the London
// pence codes "GBp" and "GBX". Amounts are always formatted in the number style
// of en_US.

// Trimmed; empty -> "USD"; "GBp"/"GBX" -> "GBp"; three lower-case letters are
// upper-cased; anything else is returned trimmed ("Usd" stays "Usd").
QString normalizeCurrencyCode(const std::optional<QString> &code);
// The display symbol of an exact code ("$", "€", "CHF ", "p" ...); unknown codes
// give the code followed by a space.
QString currencySymbol(const QString &code);
// The normalised code, or `fallback` for an absent or blank one.
QString currencyCodeOrFallback(const std::optional<QString> &code, const QString &fallback = QStringLiteral("N/A"));

// A number formatter for one currency (what currencyNumberFormat returns).
class CurrencyNumberFormat {
 public:
  enum class Style { currency, compactCurrency, pence };
  CurrencyNumberFormat(Style style, QString symbol, int decimalDigits);
  QString format(double value) const;
  Style style() const { return style_; }
  const QString &symbol() const { return symbol_; }
  int decimalDigits() const { return digits_; }

 private:
  Style style_;
  QString symbol_;
  int digits_;
};

struct CurrencyFormatOptions {
  bool compact = false;
  std::optional<QString> currencyCode{};
  std::optional<int> decimalDigits{};
};

// Digits: given, else 0 for JPY and KRW, 1 when compact, else 2. A pence code
// formats with the pence pattern (#,##0.00'p') whatever `compact` says.
CurrencyNumberFormat currencyNumberFormat(const std::optional<QString> &code, bool compact = false,
                                          std::optional<int> decimalDigits = std::nullopt);

// "$1,235", "$999.99", "-€5.00", "250.00p", compact "$2.5M", "CHF 25.50".
// Digits: given, else 0 for JPY and KRW; compact: 1 from 1,000 up, else 0;
// plain: 2 below 1,000 (and for NaN), else 0.
QString formatCurrency(double value, const CurrencyFormatOptions &options = {});

}  // namespace tarvolo
