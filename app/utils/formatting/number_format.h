#pragma once

// The app's number texts, in one place. Every figure a screen shows goes
// through these functions, so that one rule decides what a value that cannot
// be shown reads:
//
//   - missing (no value)                          -> the caller's empty text ("N/A" unless given)
//   - not a number, an infinity                   -> the empty text
//   - beyond +-1e15 (no price, amount, count or
//     percentage of ours is that large)           -> the empty text
//   - below zero where the field allows none
//     (`Range::nonNegative`: prices, counts)      -> the empty text
//
// and a value that rounds to zero never reads "-0". Digits are written by ICU
// in the number style of en_US.
//
//   formatFixed(1234.5, 2)                              "1234.50"
//   formatNumber(1234.5, {.decimals = 1})               "1,234.5"
//   formatMoney(-5, {.currency = "EUR"})                "-€5.00"
//   formatCompactMoney(1.234e9)                         "$1.23B"
//   formatCompactCount(15204137000.0)                   "15.20B"
//   formatCompactNumber(1520)                           "1.5K"   (CLDR short form)
//   formatPercent(12.345, {.decimals = 1})              "12.3%"
//   formatPercent(0.05, {.fraction = true, .sign = Sign::always})  "+5.00%"
//   formatRatio(1.42)                                   "1.4x"

#include <QString>

#include <optional>

namespace tarvolo {

// What a missing or unusable value reads, unless a format is told otherwise.
inline constexpr const char *kNotAvailable = "N/A";
inline constexpr const char *kDash = "-";
// The largest magnitude a figure may have and still be shown.
inline constexpr double kLargestShownValue = 1e15;

// Which values a field can mean.
enum class Range {
  any,          // any finite value up to kLargestShownValue
  nonNegative,  // the same, and not below zero (a price, a count)
};

// When a sign is written.
enum class Sign {
  negative,   // "-5", "5", "0" (never "-0")
  always,     // "-5", "+5", "+0"
  exceptZero, // "-5", "+5", "0" (zero after rounding)
};

// True when `value` may be shown under `range`.
bool isShowable(double value, Range range = Range::any);
// The value when it may be shown, else none.
std::optional<double> showable(std::optional<double> value, Range range = Range::any);

// The fields every format shares.
struct ValueRule {
  Range range = Range::any;
  QString empty = QString::fromLatin1(kNotAvailable);
};

// Fixed decimals without digit grouping: "1234.50", "-0.5". Plain numbers of
// tables and checks.
QString formatFixed(std::optional<double> value, int decimals, const ValueRule &rule = {});

// formatFixed followed by `unit` ("1.25x", "12.5%"); the empty text alone
// for a value that cannot be shown.
QString formatFixedUnit(std::optional<double> value, int decimals, const QString &unit, const ValueRule &rule = {});

struct NumberOptions {
  int decimals = 0;
  bool grouping = true;  // "1,234"
  Sign sign = Sign::negative;
  Range range = Range::any;
  QString empty = QString::fromLatin1(kNotAvailable);
};
// A number with ICU's digits: "1,234", "+3.50".
QString formatNumber(std::optional<double> value, const NumberOptions &options = {});

// A whole count with grouping: "1,234". Counts are never negative.
QString formatCount(std::optional<double> value, const QString &empty = QString::fromLatin1(kNotAvailable));

struct MoneyOptions {
  std::optional<QString> currency{};  // the backend's code; none or blank is "USD"
  std::optional<int> decimals{};      // none: the currency's own (0 for JPY and KRW, else 2)
  bool grouping = true;
  Sign sign = Sign::negative;         // the sign goes before the symbol: "-$5.00", "+$5.00"
  Range range = Range::any;
  QString empty = QString::fromLatin1(kNotAvailable);
};
// An amount with its currency symbol: "$1,234.50", "-€5.00", "¥1,234",
// "250.00p" (London pence).
QString formatMoney(std::optional<double> value, const MoneyOptions &options = {});

// How a negative amount reads in a compact form.
enum class CompactNegative {
  minusFirst,        // "-$1.23B"
  minusAfterSymbol,  // "$-1.23B"
  parentheses,       // "($1.23B)"
  unscaled,          // negatives take the small form unscaled: "$-1230000000.00"
};

struct CompactOptions {
  QString symbol = QStringLiteral("$");  // before the digits; empty for counts
  int decimals = 2;                      // of the scaled value
  int smallDecimals = 2;                 // of a value below `smallest`
  double smallest = 1e3;                 // the first step: 1e3 ("K") or 1e6 ("M")
  double largest = 1e12;                 // the last step: 1e9 ("B") or 1e12 ("T")
  CompactNegative negative = CompactNegative::minusAfterSymbol;
  Range range = Range::any;
  QString empty = QString::fromLatin1(kNotAvailable);
};
// An amount scaled to K, M, B or T with fixed decimals and no grouping:
// "$1.23B", "$950.00", "$-2.50M". The steps compare the magnitude.
QString formatCompactMoney(std::optional<double> value, const CompactOptions &options = {});
// The same in a company's currency (its symbol replaces `options.symbol`).
// London pence: an amount large enough to scale is written in pounds
// (1.32e12 pence reads "£13.20B"), a smaller one in pence with the letter
// after the figure ("12.00p"), as every pence amount is written.
QString formatCompactMoneyIn(std::optional<double> value, const std::optional<QString> &currency, CompactOptions options = {});
// A count scaled the same way, without symbol: "15.20B", "2.50M", "999".
QString formatCompactCount(std::optional<double> value, const QString &empty = QString::fromLatin1(kNotAvailable));

// The CLDR compact decimal short form of en_US: "950", "1.2K", "12K",
// "123K", "1.5M", "2.3B" (two significant digits below 100 of a unit).
QString formatCompactNumber(std::optional<double> value, const ValueRule &rule = {});

struct PercentOptions {
  int decimals = 2;
  bool fraction = false;  // the value is a fraction (0.05 reads "5.00%")
  Sign sign = Sign::negative;
  bool grouping = false;
  Range range = Range::any;
  QString empty = QString::fromLatin1(kNotAvailable);
};
// "12.35%", "+5.00%". The range check applies to the percentage shown.
QString formatPercent(std::optional<double> value, const PercentOptions &options = {});

// A multiple: "1.4x", "12.0x".
QString formatRatio(std::optional<double> value, int decimals = 1, const ValueRule &rule = {});

}  // namespace tarvolo
