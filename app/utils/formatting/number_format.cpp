/*
 * Turns doubles into English text for numbers, money, counts, percentages and ratios. The public
 * functions first replace a missing or unshowable value by the empty text, then pass the rest to
 * digits(), which rounds to a decimal string and lets a cached ICU formatter add grouping and
 * sign. Compact money picks its own K, M, B or T step and uses digits() for the scaled value,
 * while formatCompactNumber leaves the scaling to ICU. Symbols and suffixes are joined on last, as
 * plain text.
 */
#include "utils/formatting/number_format.h"

#include "utils/finance/currency_format.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tarvolo {

namespace {

enum class Notation { plain, compact };

// en_US formatters, built once per thread and per kind.
const icu::number::LocalizedNumberFormatter &formatter(int decimals, bool grouping, Sign sign, Notation notation) {
  using namespace icu::number;
  using Key = std::tuple<int, bool, Sign, Notation>;
  // One cache per thread needs no lock. A std::map does not move its elements on insertion, so a
  // returned reference survives later calls on the same thread.
  thread_local std::map<Key, LocalizedNumberFormatter> cache;
  const Key key{decimals, grouping, sign, notation};
  auto it = cache.find(key);
  if (it == cache.end()) {
    UNumberSignDisplay display = UNUM_SIGN_NEGATIVE;
    if (sign == Sign::always) display = UNUM_SIGN_ALWAYS;
    if (sign == Sign::exceptZero) display = UNUM_SIGN_EXCEPT_ZERO;
    // Plain values arrive already rounded to `decimals`, so the rounding mode matters only for
    // compact ones.
    UnlocalizedNumberFormatter f = NumberFormatter::with()
                                       .roundingMode(UNUM_ROUND_HALFUP)
                                       .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                                       .sign(display);
    if (notation == Notation::compact) {
      f = f.notation(icu::number::Notation::compactShort());
    } else {
      f = f.precision(Precision::fixedFraction(decimals));
    }
    it = cache.emplace(key, f.locale(icu::Locale::getUS())).first;
  }
  return it->second;
}

QString toQString(const icu::UnicodeString &text) {
  return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// Fixed decimals of a finite value. The value is rounded as the binary number
// it is (2.675 is 2.67499..., so "2.67"), then ICU writes the digits, the
// grouping and the sign; a value that rounds to zero has no sign ("-0.00").
QString digits(double value, int decimals, bool grouping, Sign sign) {
  // Clamped before use, so that the decimal string and the formatter's precision, which is also
  // part of the cache key, agree.
  decimals = std::clamp(decimals, 0, 15);
  QByteArray exact = QByteArray::number(value, 'f', decimals);
  // Drops the minus when everything else is zeros and the point. "-0.00" has 3 zeros, 1 point and
  // 1 minus, which equals its size of 5; "-0.05" counts 4 of 5 and keeps its sign. Without this,
  // Sign::always would write "-0.00" instead of "+0.00".
  if (exact.startsWith('-') && exact.count('0') + exact.count('.') + 1 == exact.size()) exact.remove(0, 1);
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text =
      formatter(decimals, grouping, sign, Notation::plain).formatDecimal(icu::StringPiece(exact.constData(), int(exact.size())), status).toString(status);
  // The fallback still has the right digits, but no grouping and no plus sign.
  if (U_FAILURE(status)) return QString::fromLatin1(exact);
  return toQString(text);
}

// CLDR's compact short form rounds to two significant digits below 100 of a
// unit ("1.2K", "12K", "123K").
QString compactDigits(double value) {
  // Tiny values of either sign become a plain zero before ICU sees them, so -0.04 reads "0".
  if (std::fabs(value) < 0.05) value = 0.0;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatter(0, true, Sign::negative, Notation::compact).formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) return QString::number(value);
  return toQString(text);
}

// Puts `symbol` after a leading sign: "-$5", "+$5".
QString afterSign(const QString &number, const QString &symbol) {
  // Relies on digits() putting the sign, if there is one, in the first position.
  if (number.startsWith(u'-') || number.startsWith(u'+')) return number.left(1) + symbol + number.mid(1);
  return symbol + number;
}

struct Step {
  double at;
  char suffix;
};
// Must stay in descending order: compactBody takes the first step the magnitude reaches, so with
// 'K' first 2.5e9 would read in thousands.
constexpr Step kSteps[] = {{1e12, 'T'}, {1e9, 'B'}, {1e6, 'M'}, {1e3, 'K'}};

}  // namespace

bool isShowable(double value, Range range) {
  // The limit itself is still shown. Negative zero passes `nonNegative`, since -0.0 >= 0 holds.
  if (!std::isfinite(value) || std::fabs(value) > kLargestShownValue) return false;
  return range != Range::nonNegative || value >= 0;
}

std::optional<double> showable(std::optional<double> value, Range range) {
  if (!value || !isShowable(*value, range)) return std::nullopt;
  return value;
}

QString formatFixed(std::optional<double> value, int decimals, const ValueRule &rule) {
  // The `!` tests whether the optional is empty, not its number, so 0.0 is formatted like any
  // other value.
  if (!showable(value, rule.range)) return rule.empty;
  return digits(*value, decimals, false, Sign::negative);
}

QString formatFixedUnit(std::optional<double> value, int decimals, const QString &unit, const ValueRule &rule) {
  if (!showable(value, rule.range)) return rule.empty;
  return digits(*value, decimals, false, Sign::negative) + unit;
}

QString formatNumber(std::optional<double> value, const NumberOptions &o) {
  if (!showable(value, o.range)) return o.empty;
  return digits(*value, o.decimals, o.grouping, o.sign);
}

QString formatCount(std::optional<double> value, const QString &empty) {
  return formatNumber(value, {.decimals = 0, .grouping = true, .range = Range::nonNegative, .empty = empty});
}

QString formatMoney(std::optional<double> value, const MoneyOptions &o) {
  if (!showable(value, o.range)) return o.empty;
  const QString code = normalizeCurrencyCode(o.currency);
  // The comparison is case-sensitive because "GBp" differs from "GBP" only in its last letter. The
  // amount stays in pence and is not divided by 100.
  const bool pence = code == u"GBp";
  // Tests for presence, so an explicit 0 is honoured and not replaced by the currency's default.
  const int decimals = o.decimals ? *o.decimals : (code == u"JPY" || code == u"KRW") ? 0 : 2;
  const QString number = digits(*value, decimals, o.grouping, o.sign);
  if (pence) return number + u'p';
  return afterSign(number, currencySymbol(code));
}

namespace {

// Expects a value already found showable. It formats the magnitude and places the minus itself:
// -2.5e6 with the default options skips T and B, divides by 1e6 to "2.50M", and reads "$-2.50M".
QString compactBody(double v, const CompactOptions &o) {
  const double magnitude = std::fabs(v);
  const bool negative = v < 0;
  const bool scaleNegatives = o.negative != CompactNegative::unscaled;
  for (const Step &step : kSteps) {
    // Steps outside the caller's limits are passed over, so 2.5e12 with `largest` 1e9 reads in
    // billions, and 5000 with `smallest` 1e6 falls through to the small form.
    if (step.at > o.largest || step.at < o.smallest) continue;
    if (negative && !scaleNegatives) break;
    if (magnitude < step.at) continue;
    const QString scaled = digits(magnitude / step.at, o.decimals, false, Sign::negative) + QLatin1Char(step.suffix);
    if (!negative) return o.symbol + scaled;
    switch (o.negative) {
      case CompactNegative::minusFirst: return u'-' + o.symbol + scaled;
      case CompactNegative::parentheses: return u'(' + o.symbol + scaled + u')';
      case CompactNegative::minusAfterSymbol:
      // `unscaled` has already left the loop for a negative value; it is listed so that the switch
      // names every enumerator.
      case CompactNegative::unscaled: break;
    }
    return o.symbol + u'-' + scaled;
  }
  const QString small = digits(magnitude, o.smallDecimals, false, Sign::negative);
  // Compares with the text of zero to learn whether rounding left anything: -0.004 gives "0.00",
  // so it reads "$0.00" without a minus.
  if (!negative || small == digits(0, o.smallDecimals, false, Sign::negative)) return o.symbol + small;
  switch (o.negative) {
    case CompactNegative::minusFirst: return u'-' + o.symbol + small;
    case CompactNegative::parentheses: return u'(' + o.symbol + small + u')';
    case CompactNegative::minusAfterSymbol:
    case CompactNegative::unscaled: break;
  }
  return o.symbol + u'-' + small;
}

}  // namespace

QString formatCompactMoney(std::optional<double> value, const CompactOptions &o) {
  if (!showable(value, o.range)) return o.empty;
  return compactBody(*value, o);
}

QString formatCompactMoneyIn(std::optional<double> value, const std::optional<QString> &currency, CompactOptions options) {
  // Checked here as well as in formatCompactMoney, because the pence branch appends 'p' and would
  // turn the empty text into "N/Ap".
  if (!showable(value, options.range)) return options.empty;
  const QString code = normalizeCurrencyCode(currency);
  if (code == u"GBp") {
    // The threshold is compared in pence, before the division. With the default of 1000, 5000
    // pence qualifies, becomes 50 pounds, and reads "£50.00" in the small form.
    if (std::fabs(*value) >= options.smallest) {
      options.symbol = currencySymbol(QStringLiteral("GBP"));
      return formatCompactMoney(*value / 100, options);
    }
    options.symbol.clear();
    return formatCompactMoney(value, options) + u'p';
  }
  options.symbol = currencySymbol(code);
  return formatCompactMoney(value, options);
}

QString formatCompactCount(std::optional<double> value, const QString &empty) {
  // Counts below 1000 are whole, hence no small decimals. The steps end at 'B', so 1.5e12 reads
  // "1500.00B".
  return formatCompactMoney(value, {.symbol = QString(),
                                    .decimals = 2,
                                    .smallDecimals = 0,
                                    .smallest = 1e3,
                                    .largest = 1e9,
                                    .range = Range::nonNegative,
                                    .empty = empty});
}

QString formatCompactNumber(std::optional<double> value, const ValueRule &rule) {
  if (!showable(value, rule.range)) return rule.empty;
  return compactDigits(*value);
}

QString formatPercent(std::optional<double> value, const PercentOptions &o) {
  if (!value) return o.empty;
  // Scaled before the range check, so a fraction of 2e13 is refused as 2e15 percent although the
  // raw value is within the limit.
  const double percent = o.fraction ? *value * 100 : *value;
  if (!isShowable(percent, o.range)) return o.empty;
  return digits(percent, o.decimals, o.grouping, o.sign) + u'%';
}

QString formatRatio(std::optional<double> value, int decimals, const ValueRule &rule) {
  if (!showable(value, rule.range)) return rule.empty;
  return digits(*value, decimals, false, Sign::negative) + u'x';
}

}  // namespace tarvolo
