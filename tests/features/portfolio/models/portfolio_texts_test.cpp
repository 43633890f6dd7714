/*
 * Checks how portfolio numbers are turned into text for display, how typed text is turned back
 * into form numbers, and how a failed request is worded for the user. Everything runs on plain
 * values through free functions, one call per expectation.
 */
#include "features/portfolio/models/portfolio_transaction_draft.h"
#include "services/api/api_exception.h"
#include "utils/formatting/portfolio_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvolo {
namespace {

TEST(PortfolioFormats, UnitsMoneyAndPercent) {
  struct UnitsCase {
    double units;
    const char *text;
  };
  // Units keep at most three decimals and lose trailing zeros. -0.0001 rounds to nothing and must
  // not show as "-0", and NaN shows as dashes.
  for (const UnitsCase &c : std::vector<UnitsCase>{{1234.5, "1,234.5"}, {0.123456, "0.123"}, {2, "2"}, {0.5, "0.5"},
                                                   {-0.0001, "0"}, {std::numeric_limits<double>::quiet_NaN(), "--"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatPortfolioUnits(c.units), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(formatPortfolioMoney(std::nullopt, 500), QStringLiteral("$500.00"));
  // The currency code is read in any case, and no code gives dollars. Cents appear for 500 but not
  // for 1500.
  EXPECT_EQ(formatPortfolioMoney(QStringLiteral("usd"), 1500), QStringLiteral("$1,500"));
  EXPECT_EQ(formatPortfolioMoney(QStringLiteral("EUR"), 2500000, true), QStringLiteral("€2.5M"));
  EXPECT_EQ(formatPortfolioPercent(12.5), QStringLiteral("12.5%"));
  EXPECT_EQ(formatPortfolioPercent(12.345), QStringLiteral("12.35%"));
  EXPECT_EQ(formatPortfolioPercent(std::nullopt), QStringLiteral("--"));
}

TEST(PortfolioFormTexts, LeadingNumbersPrefillAndErrors) {
  struct FilterCase {
    const char *typed;
    int decimals;
    const char *kept;
  };
  // The longest leading part that is a valid number is kept, so the second point in "1.2.3" ends
  // it and a leading minus leaves nothing. Extra decimals are cut, not rounded: 12.1234567 becomes
  // 12.123456, where rounding would end in 7.
  for (const FilterCase &c : std::vector<FilterCase>{{"12.1234567", 6, "12.123456"},
                                                     {"5.12345", 4, "5.1234"},
                                                     {"1.2.3", 6, "1.2"},
                                                     {"12-", 6, "12"},
                                                     {"12a", 4, "12"},
                                                     {"-12", 6, ""},
                                                     {".5", 4, ".5"}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(leadingDecimalText(QString::fromLatin1(c.typed), c.decimals), QString::fromLatin1(c.kept));
  }
  // A whole number is prefilled with one decimal, and a missing one leaves the field empty.
  EXPECT_EQ(prefillNumberText(2), QStringLiteral("2.0"));
  EXPECT_EQ(prefillNumberText(0.5), QStringLiteral("0.5"));
  EXPECT_EQ(prefillNumberText(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(prefillNumberText(std::nullopt), QString());
  EXPECT_EQ(readFormNumber(QStringLiteral(" 3.5 ")), 3.5);
  // The filter above lets a text start with a point, so a lone point can be typed; reading it
  // gives no number.
  EXPECT_FALSE(readFormNumber(QStringLiteral(".")));
  // The backend's message with the status, never the type or code; no
  // status (no connection) is the message alone.
  EXPECT_EQ(portfolioErrorText(std::make_exception_ptr(ApiException(QStringLiteral("API_ERROR"), QStringLiteral("Request failed"), 400))),
            QStringLiteral("Request failed (HTTP 400)"));
  EXPECT_EQ(portfolioErrorText(std::make_exception_ptr(ApiException(QStringLiteral("NETWORK_ERROR"), QStringLiteral("No internet connection")))),
            QStringLiteral("No internet connection"));
  // A blank message falls back to the general sentence, and the status 500 is then left out as
  // well.
  EXPECT_EQ(portfolioErrorText(std::make_exception_ptr(ApiException(QStringLiteral("SERVER_ERROR"), QStringLiteral(" "), 500))),
            QStringLiteral("Something went wrong"));
}

}  // namespace
}  // namespace tarvolo
