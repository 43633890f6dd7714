// The company tabs' figures as the screen shows them, one row per value
// kind: the backend's margin fractions read as percent, returns carry "%",
// a head count is never negative or beyond reason, and an impossible date is
// not written as if it were one.
#include "features/company/company_details/tabs/earnings/blocs/company_earnings_state.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/balance_sheet_ratio_sections.h"
#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "models/company/company_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tarvolo::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ScreenFiguresCompany, MarginsAreFractionsShownAsPercentWithTheirBand) {
  struct Case {
    const char *name;
    std::optional<double> fraction;
    const char *text;
    MarginBand band;
  };
  const Case cases[] = {
      {"gross margin", 0.33, "33.00%", MarginBand::good},
      {"net margin", 0.0437, "4.37%", MarginBand::bad},
      {"between the bands", 0.15, "15.00%", MarginBand::fair},
      {"a loss", -0.12, "-12.00%", MarginBand::bad},
      {"negative zero", -0.0, "0.00%", MarginBand::bad},
      {"tiny loss rounding to zero", -0.00001, "0.00%", MarginBand::bad},
      {"missing", std::nullopt, "N/A", MarginBand::none},
      {"not a number", kNaN, "N/A", MarginBand::none},
      {"infinite", kInf, "N/A", MarginBand::none},
      {"huge", 1e308, "N/A", MarginBand::none},
      {"max integer", double(std::numeric_limits<std::int64_t>::max()), "N/A", MarginBand::none},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(marginText(c.fraction), QString::fromUtf8(c.text));
    EXPECT_EQ(marginBand(marginPercent(c.fraction)), c.band);
  }
}

TEST(ScreenFiguresCompany, ReturnsInPercentCarryTheSign) {
  struct Case {
    double percent;
    const char *text;
  };
  for (const Case &c : {Case{23.456, "23.46%"}, Case{-4.5, "-4.50%"}, Case{0, "0.00%"}, Case{-0.0, "0.00%"},
                        Case{kNaN, "N/A"}, Case{kInf, "N/A"}, Case{-kInf, "N/A"}, Case{1e300, "N/A"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(returnPercentText(c.percent), QString::fromUtf8(c.text));
  }
}

TEST(ScreenFiguresCompany, HeadCountsOutOfReasonReadNotAvailable) {
  struct Case {
    std::int64_t count;
    const char *text;
  };
  for (const Case &c : {Case{164000, "164K"}, Case{0, "0"}, Case{950, "950"}, Case{-5, "N/A"},
                        Case{std::numeric_limits<std::int64_t>::max(), "N/A"}, Case{std::numeric_limits<std::int64_t>::min(), "N/A"}}) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(info_rules::employeeCountText(c.count), QString::fromUtf8(c.text));
  }
}

TEST(ScreenFiguresCompany, ImpossibleFactDatesReadNotAvailable) {
  struct Case {
    DateTime date;
    const char *text;
  };
  for (const Case &c : {Case{DateTime::utc(1980, 12, 12), "Dec 12, 1980"}, Case{DateTime::utc(3000, 1, 1), "N/A"},
                        Case{DateTime::utc(1200, 6, 1), "N/A"}}) {
    SCOPED_TRACE(c.text);
    Company company;
    company.ipoDate = c.date;
    QString shown;
    for (const LabelValueRow &row : info_rules::companyFacts(company))
      if (row.label == QStringLiteral("IPO Date")) shown = row.value;
    EXPECT_EQ(shown, QString::fromUtf8(c.text));
  }
}

// A fraction the Part describes as a percentage reads as one.
TEST(ScreenFiguresCompany, DebtToCapitalizationIsAPercentageOfTheFraction) {
  struct Case {
    std::optional<double> fraction;
    const char *text;
  };
  for (const Case &c : {Case{1.05, "105.00%"}, Case{0.4237, "42.37%"}, Case{0, "0.00%"}, Case{-0.0, "0.00%"},
                        Case{std::nullopt, "N/A"}, Case{kNaN, "N/A"}, Case{kInf, "N/A"}, Case{1e308, "N/A"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(balance_sheet_ratios::debtToCapitalText(c.fraction), QString::fromUtf8(c.text));
  }
}

// A company's big amounts in its own currency; a London listing's (quoted in
// pence) in pounds, never "p1.32T"; below the first step in pence, the letter
// after the figure.
TEST(ScreenFiguresCompany, MarketCapsInTheCompanysCurrency) {
  struct Case {
    const char *currency;
    double cap;
    const char *text;
  };
  const Case cases[] = {
      {"USD", 3.4e12, "$3.40T"},      {"GBp", 1.32e12, "£13.20B"}, {"GBX", 8.7841e10, "£878.41M"},
      {"CHF", 2.1e11, "CHF 210.00B"}, {"EUR", 950e6, "€950.00M"},  {"GBp", 999999, "999999p"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + c.text);
    Company company;
    company.currency = QString::fromLatin1(c.currency);
    company.marketCap = BigInt::fromDoubleTruncated(c.cap);
    EXPECT_EQ(company.formattedMarketCap().value_or(QString()), QString::fromUtf8(c.text));
  }
}

}  // namespace
}  // namespace tarvolo::testing
