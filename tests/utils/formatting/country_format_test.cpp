/*
 * Checks how raw country text becomes a display name, a code and a flag. One table sends spellings
 * through formatCountry and compares name and code; a second test calls flagForCountryCode and
 * titleCaseCountry directly and checks that flag() on a result agrees with its code.
 */
#include "utils/formatting/country_format.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

TEST(CountryFormat, FormatCountry) {
  struct Case {
    const char *input;
    const char *name;
    // Empty when the text yields a name but no code: "xqz" is shown as XQZ without one, while the
    // two-letter "XQ" serves as both.
    std::optional<const char *> code;
  };
  const std::vector<Case> cases = {
      {"  united   kingdom ", "United Kingdom", "GB"},
      {"u.s.", "United States", "US"},
      {"UnKnOwN", "Unknown", std::nullopt},
      {"us", "United States", "US"},
      {"usa", "United States", "US"},
      {"DE", "Germany", "DE"},
      {"deu", "Germany", "DE"},
      {"germany", "Germany", "DE"},
      {"KOREA, REPUBLIC OF", "South Korea", "KR"},
      {"kr", "South Korea", "KR"},
      {"tr", "Turkey", "TR"},
      {"XQ", "XQ", "XQ"},
      {"xqz", "XQZ", std::nullopt},
      {"NORTH-WEST TERRITORY", "North-West Territory", std::nullopt},
      {"Somewhere   Else", "Somewhere Else", std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input);
    const auto d = formatCountry(QString::fromUtf8(c.input));
    // Stops the test here, because d is dereferenced next.
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->name, c.name);
    EXPECT_EQ(d->code, c.code ? std::optional<QString>(*c.code) : std::nullopt);
  }
  EXPECT_EQ(formatCountry(std::nullopt), std::nullopt);
  EXPECT_EQ(formatCountry(QString("")), std::nullopt);
  EXPECT_EQ(formatCountry(QString(" \t ")), std::nullopt);
}

TEST(CountryFormat, FlagsAndTitleCase) {
  EXPECT_EQ(flagForCountryCode(QString(" gb ")), QString::fromUtf8("\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7"));
  EXPECT_EQ(formatCountry(QString("uk"))->flag(), flagForCountryCode(QString("GB")));
  EXPECT_EQ(flagForCountryCode(QString("GBR")), std::nullopt);
  EXPECT_EQ(flagForCountryCode(std::nullopt), std::nullopt);
  EXPECT_EQ(formatCountry(QString("unknown"))->flag(), std::nullopt);
  // Text in a single case is recased, while mixed case keeps its own capitals, even in "saint
  // KITTS".
  EXPECT_EQ(titleCaseCountry(" SAINT  KITTS-AND NEVIS"), "Saint Kitts-And Nevis");
  EXPECT_EQ(titleCaseCountry("--x"), "--X");
  EXPECT_EQ(titleCaseCountry("saint KITTS"), "saint KITTS");
  EXPECT_EQ(titleCaseCountry("McDonald Islands"), "McDonald Islands");
}

}  // namespace
}  // namespace tarvolo
