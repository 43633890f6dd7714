/*
 * Pins the exact text that the number, money, percent and date formatters produce. The first test
 * crosses a table of value kinds with a list of formatters, so each formatter meets each kind,
 * good or bad. The second covers the options that the table leaves at their defaults, and the
 * third does the same for date styles and for dates that cannot be shown. Expected strings are
 * decoded as UTF-8 before comparison, because some hold currency symbols outside ASCII.
 */
#include "utils/formatting/date_format.h"
#include "utils/formatting/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tarvolo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The nearest double to this literal is 2^63, one more than a signed 64-bit integer can hold, so
// converting it to one would overflow. The formatters must answer N/A before that can happen.
constexpr double kMaxInt = 9223372036854775807.0;  // a max 64-bit integer read as a real
// Too small to show at two decimals even after a fraction is multiplied by 100, so it must read as
// zero in each column.
constexpr double kTiny = 1e-9;

// One row per kind of value, with what each format shows for it. Every format
// has a row for each bad kind: none of them may show a raw number.
struct Row {
  const char *kind;
  std::optional<double> value;
  const char *fixed2;         // formatFixed(v, 2)
  // The minus goes before the symbol here, but after it in the compact form: -2.5e9 gives
  // -$2,500,000,000.00 and $-2.50B.
  const char *money;          // formatMoney(v)
  const char *compactMoney;   // formatCompactMoney(v)
  // Billions are the largest unit for counts, so 1e15 stays at 1000000.00B where compact money
  // goes on to $1000.00T. Negative values are refused, even -0.001, yet -0.0 counts as zero.
  const char *compactCount;   // formatCompactCount(v)
  const char *compactNumber;  // formatCompactNumber(v)
  const char *percent;        // formatPercent(v)
  // The value is multiplied by 100 before the size limit applies: 1e15 is shown as a plain
  // percent, but as a fraction it becomes 1e17 and gives N/A. For the same reason -0.001 survives
  // rounding here, as -0.10%. Zero and minus zero both take a plus.
  const char *signedPercent;  // formatPercent(v, {.fraction = true, .sign = Sign::always})
  const char *ratio;          // formatRatio(v)
  // Rounded to a whole number and grouped, so 1234.567 gives 1,235; negatives are refused as in
  // the compact count.
  const char *count;          // formatCount(v)
};

const Row kRows[] = {
    {"positive", 1234.567, "1234.57", "$1,234.57", "$1.23K", "1.23K", "1.2K", "1234.57%", "+123456.70%", "1234.6x", "1,235"},
    {"negative", -2.5e9, "-2500000000.00", "-$2,500,000,000.00", "$-2.50B", "N/A", "-2.5B", "-2500000000.00%", "-250000000000.00%", "-2500000000.0x", "N/A"},
    {"zero", 0.0, "0.00", "$0.00", "$0.00", "0", "0", "0.00%", "+0.00%", "0.0x", "0"},
    {"minus zero", -0.0, "0.00", "$0.00", "$0.00", "0", "0", "0.00%", "+0.00%", "0.0x", "0"},
    {"rounds to minus zero", -0.001, "0.00", "$0.00", "$0.00", "N/A", "0", "0.00%", "-0.10%", "0.0x", "N/A"},
    {"tiny", kTiny, "0.00", "$0.00", "$0.00", "0", "0", "0.00%", "+0.00%", "0.0x", "0"},
    {"NaN", kNaN, "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"},
    {"infinite", kInf, "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"},
    {"minus infinite", -kInf, "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"},
    {"huge", 1e308, "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"},
    {"max integer", kMaxInt, "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"},
    {"largest shown", 1e15, "1000000000000000.00", "$1,000,000,000,000,000.00", "$1000.00T", "1000000.00B", "1,000T",
     "1000000000000000.00%", "N/A", "1000000000000000.0x", "1,000,000,000,000,000"},
    {"missing", std::nullopt, "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"},
};

TEST(NumberFormat, EveryFormatOverEveryKindOfValue) {
  using Format = std::function<QString(std::optional<double>)>;
  // Each entry pairs a formatter with the Row column holding its expected text. The std::function
  // gives the lambdas, each of its own type, one common type to store, and the pointer to member
  // picks the column at run time. A new format needs a field in Row, a value in each row and an
  // entry here.
  const std::vector<std::pair<const char *, std::pair<Format, const char *Row::*>>> formats = {
      {"fixed", {[](auto v) { return formatFixed(v, 2); }, &Row::fixed2}},
      {"money", {[](auto v) { return formatMoney(v); }, &Row::money}},
      {"compact money", {[](auto v) { return formatCompactMoney(v); }, &Row::compactMoney}},
      {"compact count", {[](auto v) { return formatCompactCount(v); }, &Row::compactCount}},
      {"compact number", {[](auto v) { return formatCompactNumber(v); }, &Row::compactNumber}},
      {"percent", {[](auto v) { return formatPercent(v); }, &Row::percent}},
      {"signed percent", {[](auto v) { return formatPercent(v, {.fraction = true, .sign = Sign::always}); }, &Row::signedPercent}},
      {"ratio", {[](auto v) { return formatRatio(v); }, &Row::ratio}},
      {"count", {[](auto v) { return formatCount(v); }, &Row::count}},
  };
  for (const Row &row : kRows) {
    for (const auto &[name, format] : formats) {
      EXPECT_EQ(format.first(row.value), QString::fromUtf8(row.*(format.second))) << name << " of " << row.kind;
    }
  }
}

TEST(NumberFormat, WorkedExamples) {
  // Below a thousand smallDecimals applies instead of decimals, so 950 has no fraction while 2.5e9
  // shows $2.5B. With unscaled, a negative keeps its full digits: -2e9 gives $-2000000000.
  const CompactOptions treemap{.decimals = 1, .smallDecimals = 0, .negative = CompactNegative::unscaled};
  const CompactOptions largeAmount{.negative = CompactNegative::unscaled};
  // Scaling starts at the value of smallest: 999999 stays as digits, although it would otherwise
  // be shortened to thousands.
  const CompactOptions fromMillions{.symbol = QStringLiteral("€"), .smallDecimals = 0, .smallest = 1e6};
  // Units stop at the value of largest, so 2.5e12 becomes $2500.00B and not trillions.
  const CompactOptions cashAmount{.largest = 1e9, .negative = CompactNegative::parentheses};
  // The sign is settled after rounding: with exceptZero, -0.004 rounds to 0.00% and carries no
  // minus. Decimals and symbol position follow the currency, so jpy drops the fraction and GBX
  // puts its p after the amount. A value outside its Range gives N/A like a missing one, unless
  // another empty text is passed.
  const std::vector<std::pair<QString, const char *>> cases = {
      // Treemap money: one decimal, whole dollars below a thousand.
      {formatCompactMoney(1.234e12, treemap), "$1.2T"},
      {formatCompactMoney(2.5e9, treemap), "$2.5B"},
      {formatCompactMoney(950, treemap), "$950"},
      {formatCompactMoney(-2e9, treemap), "$-2000000000"},
      // Large amounts of the trade details: negatives are not scaled.
      {formatCompactMoney(3.5e12, largeAmount), "$3.50T"},
      {formatCompactMoney(999.5, largeAmount), "$999.50"},
      {formatCompactMoney(-1500, largeAmount), "$-1500.00"},
      // Market cap and enterprise value: from a million up, else the digits.
      {formatCompactMoney(2.5e12, fromMillions), "€2.50T"},
      {formatCompactMoney(999999, fromMillions), "€999999"},
      // Cash amounts: the magnitude, in parentheses when negative.
      {formatCompactMoney(-2.5e6, cashAmount), "($2.50M)"},
      {formatCompactMoney(-12.5, cashAmount), "($12.50)"},
      {formatCompactMoney(2.5e12, cashAmount), "$2500.00B"},
      {formatCompactMoney(-2.5e6, {.negative = CompactNegative::minusFirst}), "-$2.50M"},
      // Share counts.
      {formatCompactCount(15204137000.0), "15.20B"},
      {formatCompactCount(2500000), "2.50M"},
      {formatCompactCount(1500), "1.50K"},
      {formatCompactCount(999), "999"},
      {formatCompactCount(std::nullopt, QString()), ""},
      // Money in its currency.
      {formatMoney(-5, {.currency = QStringLiteral("EUR")}), "-€5.00"},
      {formatMoney(1234.4, {.currency = QStringLiteral("jpy")}), "¥1,234"},
      {formatMoney(250, {.currency = QStringLiteral("GBX")}), "250.00p"},
      {formatMoney(12.5, {.sign = Sign::always}), "+$12.50"},
      {formatMoney(-840.14, {.range = Range::nonNegative}), "N/A"},
      // Percentages and ratios.
      {formatPercent(12.345, {.decimals = 1}), "12.3%"},
      {formatPercent(0.05, {.fraction = true, .sign = Sign::always}), "+5.00%"},
      {formatPercent(0.0, {.sign = Sign::exceptZero}), "0.00%"},
      {formatPercent(-0.004, {.sign = Sign::exceptZero}), "0.00%"},
      {formatPercent(1e14, {.fraction = true}), "N/A"},
      {formatRatio(1.42), "1.4x"},
      {formatCompactNumber(1520), "1.5K"},
      {formatCompactNumber(12000), "12K"},
      {formatCompactNumber(-1.5e6), "-1.5M"},
      {formatNumber(1234.5, {.decimals = 1}), "1,234.5"},
      {formatNumber(3.5, {.decimals = 2, .sign = Sign::always}), "+3.50"},
      {formatFixed(std::nullopt, 2, {.empty = QStringLiteral("-")}), "-"},
      {formatFixed(-3, 1, {.range = Range::nonNegative}), "N/A"},
  };
  for (const auto &[actual, expected] : cases) EXPECT_EQ(actual, QString::fromUtf8(expected));
}

TEST(DateFormat, StylesAndUnreadableDates) {
  // A one-digit day tells the padded styles from the unpadded ones, and differs from the month so
  // that a swapped numeric date would show.
  const QDate day(1980, 12, 5);
  // Being a valid QDate is not enough: year 1 and year 292277026 are valid to Qt, yet they give
  // N/A just as 30 February does. One unreadable end makes a whole range N/A.
  const std::vector<std::pair<QString, const char *>> cases = {
      {formatDate(day), "Dec 5, 1980"},
      {formatDate(day, DateStyle::mediumPadded), "Dec 05, 1980"},
      {formatDate(day, DateStyle::iso), "1980-12-05"},
      {formatDate(day, DateStyle::monthYear), "Dec 1980"},
      {formatDate(day, DateStyle::monthDay), "Dec 5"},
      {formatDate(day, DateStyle::monthShortYear), "Dec 80"},
      {formatDate(day, DateStyle::numeric), "12/05/1980"},
      {formatDate(QDateTime(day, QTime(14, 5)), DateStyle::dateTime), "Dec 5, 1980 14:05"},
      {formatDateRange(QDate(2024, 1, 2), QDate(2024, 3, 5)), "Jan 2, 2024 - Mar 5, 2024"},
      // Unreadable dates.
      {formatDate(QDate()), "N/A"},
      {formatDate(QDate(2024, 2, 30)), "N/A"},
      {formatDate(QDate(1, 1, 1)), "N/A"},
      {formatDate(QDate(292277026, 1, 1)), "N/A"},
      {formatDate(QDateTime()), "N/A"},
      {formatDate(QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max() / 2)), "N/A"},
      {formatDate(std::optional<QDate>{}, DateStyle::medium, QStringLiteral("-")), "-"},
      {formatDateRange(QDate(2024, 1, 2), QDate()), "N/A"},
  };
  for (const auto &[actual, expected] : cases) EXPECT_EQ(actual, QString::fromUtf8(expected)) << expected;
}

}  // namespace
}  // namespace tarvolo
