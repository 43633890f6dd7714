/*
 * Turns an amount and a loosely written currency code into en_US text. The code is normalised
 * first, because the later tests and the symbol table compare it exactly; then the decimals are
 * chosen, ICU formats the number and the symbol is placed. formatCurrency picks the decimals from
 * the amount's size, while currencyNumberFormat fixes them before seeing an amount, so they can
 * differ: 1234.56 dollars gives "$1,235" from the first and "$1,234.56" from the second.
 */
#include "utils/finance/currency_format.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <cmath>
#include <map>
#include <tuple>

namespace tarvolo {

namespace {

bool isThreeLetters(const QString &s, char from, char to) {
  if (s.size() != 3) return false;
  for (QChar c : s) {
    if (c.unicode() < static_cast<char16_t>(from) || c.unicode() > static_cast<char16_t>(to)) return false;
  }
  return true;
}
bool isStandardCode(const QString &s) { return isThreeLetters(s, 'A', 'Z'); }
bool isLowercaseCode(const QString &s) { return isThreeLetters(s, 'a', 'z'); }
bool isPenceCode(const QString &s) { return s == u"GBp" || s == u"GBX"; }
bool isZeroDecimalCode(const QString &s) { return s == u"JPY" || s == u"KRW"; }

// en_US number formatters, built once per (compact, min digits, max digits).
QString formatNumber(double value, bool compact, int minDigits, int maxDigits) {
  using namespace icu::number;
  using Key = std::tuple<bool, int, int>;
  // One cache per thread, so lookups and inserts need no lock.
  thread_local std::map<Key, LocalizedNumberFormatter> cache;
  // Clamped before the key is built, so equivalent requests share an entry; a maximum below the
  // minimum is raised to it (2 and 0 become 2 and 2).
  minDigits = std::clamp(minDigits, 0, 20);
  maxDigits = std::clamp(maxDigits, minDigits, 20);
  const Key key{compact, minDigits, maxDigits};
  auto it = cache.find(key);
  if (it == cache.end()) {
    // Half-even rounding sends exact ties to the even digit: 0.125 with two digits gives "0.12".
    UnlocalizedNumberFormatter f = NumberFormatter::with()
                                       .precision(Precision::minMaxFraction(minDigits, maxDigits))
                                       .roundingMode(UNUM_ROUND_HALFEVEN);
    if (compact) f = f.notation(Notation::compactShort());
    it = cache.emplace(key, f.locale(icu::Locale("en_US"))).first;
  }
  const LocalizedNumberFormatter &formatter = it->second;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
  // If ICU fails, the number still appears, but without grouping or compact suffix.
  if (U_FAILURE(status)) return QString::number(value, 'f', maxDigits);
  return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The symbol goes between a leading minus sign and the digits.
QString withSymbol(const QString &number, const QString &symbol) {
  if (number.startsWith(u'-')) return u'-' + symbol + number.mid(1);
  return symbol + number;
}

}  // namespace

QString normalizeCurrencyCode(const std::optional<QString> &code) {
  const QString trimmed = code ? code->trimmed() : QString();
  if (trimmed.isEmpty()) return QStringLiteral("USD");
  // Tested before the standard codes: "GBX" is three capitals too and would otherwise pass as a
  // currency of its own.
  if (isPenceCode(trimmed)) return QStringLiteral("GBp");
  if (isStandardCode(trimmed)) return trimmed;
  if (isLowercaseCode(trimmed)) return trimmed.toUpper();
  return trimmed;
}

// The lookup is case-sensitive, which keeps "GBp" (pence) apart from "GBP" (pounds).
QString currencySymbol(const QString &code) {
  static const std::map<QString, QString> symbols = {
      {"USD", "$"},        {"GBp", "p"},     {"EUR", "€"},   {"GBP", "£"},    {"JPY", "¥"},   {"KRW", "₩"},
      {"INR", "₹"},        {"CNY", "CN¥"},   {"HKD", "HK$"}, {"CHF", "CHF "}, {"CAD", "CA$"}, {"AUD", "A$"},
      {"NZD", "NZ$"},      {"SGD", "S$"},    {"TWD", "NT$"}, {"SEK", "SEK "}, {"NOK", "NOK "}, {"DKK", "DKK "},
      {"PLN", "PLN "},     {"BRL", "R$"},    {"MXN", "MX$"}, {"ZAR", "ZAR "},
  };
  const auto it = symbols.find(code);
  return it != symbols.end() ? it->second : code + u' ';
}

QString currencyCodeOrFallback(const std::optional<QString> &code, const QString &fallback) {
  // Blank is tested here because normalising would turn it into "USD" and the fallback would never
  // be used.
  if (code && !code->trimmed().isEmpty()) return normalizeCurrencyCode(code);
  return fallback;
}

CurrencyNumberFormat::CurrencyNumberFormat(Style style, QString symbol, int decimalDigits)
    : style_(style), symbol_(std::move(symbol)), digits_(std::max(0, decimalDigits)) {}

// Pence style ignores symbol_ and puts its "p" after the number. Compact style has no minimum of
// decimals, so with one digit 2,500,000 gives "$2.5M" and 2,000,000 gives "$2M"; the other styles
// pad to exactly digits_.
QString CurrencyNumberFormat::format(double value) const {
  switch (style_) {
    case Style::pence:
      return formatNumber(value, false, digits_, digits_) + u'p';
    case Style::compactCurrency:
      return withSymbol(formatNumber(value, true, 0, digits_), symbol_);
    case Style::currency:
      break;
  }
  return withSymbol(formatNumber(value, false, digits_, digits_), symbol_);
}

CurrencyNumberFormat currencyNumberFormat(const std::optional<QString> &code, bool compact, std::optional<int> decimalDigits) {
  const QString normalized = normalizeCurrencyCode(code);
  const int digits = decimalDigits ? *decimalDigits : isZeroDecimalCode(normalized) ? 0 : compact ? 1 : 2;
  // Checked before `compact`, so pence never takes the compact style here.
  if (isPenceCode(normalized)) return CurrencyNumberFormat(CurrencyNumberFormat::Style::pence, QStringLiteral("p"), digits);
  return CurrencyNumberFormat(compact ? CurrencyNumberFormat::Style::compactCurrency : CurrencyNumberFormat::Style::currency,
                              currencySymbol(normalized), digits);
}

QString formatCurrency(double value, const CurrencyFormatOptions &options) {
  // Not a number, an infinity or beyond 1e15: no amount of ours.
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return QStringLiteral("N/A");
  const QString code = normalizeCurrencyCode(options.currencyCode);
  // The size test uses the unrounded amount: 999.999 is below 1,000, keeps two decimals and prints
  // as "$1,000.00", while 1,000 itself prints as "$1,000".
  int digits = 0;
  if (options.decimalDigits) digits = *options.decimalDigits;
  else if (isZeroDecimalCode(code)) digits = 0;
  else if (options.compact) digits = std::fabs(value) >= 1000 ? 1 : 0;
  else digits = (std::isnan(value) || std::fabs(value) < 1000) ? 2 : 0;
  if (isPenceCode(code)) {
    // A compact amount of a London listing is written in pounds: "£13.2B",
    // not a trillion of pence; a smaller one stays in pence.
    if (options.compact && std::fabs(value) >= 1000) {
      // 1.32e12 pence becomes 1.32e10 pounds, printed as "£13.2B". Unless given, the decimals are
      // chosen anew from the pounds: 1,500 pence is 15 pounds, hence "£15". The recursion ends
      // after one step, since "GBP" is not a pence code.
      CurrencyFormatOptions pounds = options;
      pounds.currencyCode = QStringLiteral("GBP");
      return formatCurrency(value / 100, pounds);
    }
    // Formatted directly because the pence style would pad: with two digits given, 250.5 gives
    // "250.5p" here and "250.50p" below.
    if (options.compact) return formatNumber(value, true, 0, std::max(0, digits)) + u'p';
    return CurrencyNumberFormat(CurrencyNumberFormat::Style::pence, QStringLiteral("p"), digits).format(value);
  }
  // Passing the digits explicitly overrides the defaults of currencyNumberFormat, which don't
  // depend on the amount.
  return currencyNumberFormat(code, options.compact, digits).format(value);
}

}  // namespace tarvolo
