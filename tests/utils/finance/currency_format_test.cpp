/*
 * Pins the text that the currency helpers produce for amounts, codes and symbols, mostly through
 * tables of input and expected output. A code is normalized first, then decides the symbol and the
 * pattern, while size, compact mode and explicit decimals decide the digits. Pence codes are the
 * main special case.
 */
#include "utils/finance/currency_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvolo {
namespace {

TEST(CurrencyFormat, FormatCurrency) {
  struct Case {
    double value;
    CurrencyFormatOptions options;
    const char *expected;
  };
  // From a thousand up the decimals go by default, so 1234.56 gives $1,235 while 999.99 keeps its
  // cents. An explicit decimalDigits overrides this.
  const std::vector<Case> cases = {
      {1234.56, {}, "$1,235"},
      {999.99, {}, "$999.99"},
      {12.3, {}, "$12.30"},
      {-5, {.currencyCode = "EUR"}, "-€5.00"},
      {1234.4, {.currencyCode = "JPY"}, "¥1,234"},
      {25.5, {.currencyCode = "chf"}, "CHF 25.50"},
      {250, {.currencyCode = "GBX"}, "250.00p"},
      {1500, {.currencyCode = "GBp"}, "1,500p"},
      // Compact London amounts from a thousand pence up read in pounds.
      {1500, {.compact = true, .currencyCode = "GBp"}, "£15"},
      {1.32e12, {.compact = true, .currencyCode = "GBX"}, "£13.2B"},
      {950, {.compact = true, .currencyCode = "GBp"}, "950p"},
      {2500000, {.compact = true}, "$2.5M"},
      {12, {.compact = true}, "$12"},
      {-2500000, {.compact = true, .currencyCode = "EUR"}, "-€2.5M"},
      {3.2e12, {.compact = true}, "$3.2T"},
      {1234567.891, {.currencyCode = "usd", .decimalDigits = 3}, "$1,234,567.891"},
      {42, {.currencyCode = "XYZ"}, "XYZ 42.00"},
      {42, {.currencyCode = "Usd"}, "Usd 42.00"},
      {1000000, {.currencyCode = "  sek "}, "SEK 1,000,000"},
  };
  // The expected texts hold symbols such as € and £, so they are decoded as UTF-8.
  for (const auto &c : cases) EXPECT_EQ(formatCurrency(c.value, c.options), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(CurrencyFormat, CodesAndSymbols) {
  // Case matters: "usd" is raised to USD, but the mixed "Usd" stays as it is. Upper-case GBX
  // becomes the pence code GBp, while "gbx" becomes only GBX.
  const std::vector<std::pair<std::optional<QString>, const char *>> normalized = {
      {QString("  usd "), "USD"}, {QString(""), "USD"}, {std::nullopt, "USD"}, {QString("gbx"), "GBX"},
      {QString("GBX"), "GBp"},    {QString("gbp"), "GBP"}, {QString("Usd"), "Usd"}, {QString("EURO"), "EURO"},
  };
  for (const auto &[code, expected] : normalized) EXPECT_EQ(normalizeCurrencyCode(code), expected) << expected;
  // A code without a symbol serves as its own prefix, with a space that separates it from the
  // number.
  EXPECT_EQ(currencySymbol("XYZ"), "XYZ ");
  EXPECT_EQ(currencySymbol("Usd"), "Usd ");
  EXPECT_EQ(currencySymbol("GBp"), "p");
  EXPECT_EQ(currencySymbol("NZD"), "NZ$");
  EXPECT_EQ(currencyCodeOrFallback(std::nullopt), "N/A");
  // Blank text counts as missing, just like nullopt.
  EXPECT_EQ(currencyCodeOrFallback(QString("  ")), "N/A");
  EXPECT_EQ(currencyCodeOrFallback(QString(" eur "), "-"), "EUR");
}

TEST(CurrencyFormat, NumberFormatters) {
  // A pence code formats with the pence pattern whatever the compact flag says;
  // compact only changes the default decimals (one instead of two).
  EXPECT_EQ(currencyNumberFormat(QString("GBp"), true).format(1500), currencyNumberFormat(QString("GBp"), false, 1).format(1500));
  EXPECT_EQ(currencyNumberFormat(QString("GBp"), true).format(1500), "1,500.0p");
  EXPECT_EQ(currencyNumberFormat(QString("GBp")).format(1500), "1,500.00p");
  EXPECT_EQ(currencyNumberFormat(QString("GBp"), false, 0).format(-1500), "-1,500p");
  // The won takes no decimals, and the tie at 1234.5 goes to 1,234, not up.
  EXPECT_EQ(currencyNumberFormat(QString("KRW")).format(1234.5), QString::fromUtf8("₩1,234"));
  EXPECT_EQ(currencyNumberFormat(std::nullopt, true).format(1234), "$1.2K");
  EXPECT_EQ(currencyNumberFormat(QString("CAD")).format(0.5), "CA$0.50");
  // Only some text is required for NaN, not a particular one.
  EXPECT_FALSE(formatCurrency(std::numeric_limits<double>::quiet_NaN()).isEmpty());
}

}  // namespace
}  // namespace tarvolo
