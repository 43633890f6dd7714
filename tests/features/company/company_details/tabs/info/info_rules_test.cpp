/*
 * Checks the rules that turn company records into the texts, tones and rows of the info tab, all
 * without building a widget. Most cases pass a value or a sparsely filled Company to a function
 * and compare the exact wording, so a changed format shows up here first. The leadership cases run
 * in sequence: pay records are sorted, then joined to the executives by name and cut to a fixed
 * number of rows. Missing values get the most attention, since some rules show a dash or "N/A"
 * where others leave the whole row or tile out.
 */
#include "features/company/company_details/tabs/info/company_info_rules.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tarvolo::testing {
namespace {

using namespace info_rules;

TEST(InfoRules, ScoresFallIntoTheirZones) {
  struct Case {
    std::optional<double> z;
    const char *text;
    const char *status;
    ValueTone tone;
  };
  // Each limit belongs to the worse zone: exactly 3.0 is still grey and exactly 1.8 is still
  // distress, while 0.01 more moves up a zone. A missing score has its own grey "Unknown" and is
  // not treated as 0.
  for (const Case &c : {Case{3.0, "3.00", "Grey Area", ValueTone::orange}, Case{3.01, "3.01", "Safe", ValueTone::green},
                        Case{1.8, "1.80", "Distress Zone", ValueTone::red}, Case{1.81, "1.81", "Grey Area", ValueTone::orange},
                        Case{std::nullopt, "N/A", "Unknown", ValueTone::grey}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatScore(c.z), QString::fromLatin1(c.text));
    EXPECT_EQ(altmanZone(c.z), (ScoreStatus{QString::fromLatin1(c.status), c.tone}));
  }
  struct Band {
    std::optional<std::int64_t> f;
    const char *status;
    ValueTone tone;
  };
  // These scores are whole numbers and the bands start at 8, 6 and 4. A score of 0 is a real, weak
  // result, unlike a missing one.
  for (const Band &b : {Band{8, "Strong", ValueTone::green}, Band{7, "Good", ValueTone::lightGreen}, Band{6, "Good", ValueTone::lightGreen},
                        Band{5, "Fair", ValueTone::orange}, Band{4, "Fair", ValueTone::orange}, Band{3, "Weak", ValueTone::red},
                        Band{0, "Weak", ValueTone::red}, Band{std::nullopt, "Unknown", ValueTone::grey}}) {
    SCOPED_TRACE(b.status);
    EXPECT_EQ(piotroskiBand(b.f), (ScoreStatus{QString::fromLatin1(b.status), b.tone}));
  }
}

TEST(InfoRules, AmountsReadAsTheSectionsWriteThem) {
  const std::optional<QString> usd = QStringLiteral("USD");
  EXPECT_EQ(productivityValue(1234567, usd), QStringLiteral("$1.23M"));
  // A loss is scaled by its size, and the minus sign stands after the currency symbol.
  EXPECT_EQ(productivityValue(-2500000, usd), QStringLiteral("$-2.50M"));
  EXPECT_EQ(productivityValue(950, usd), QStringLiteral("$950"));
  EXPECT_EQ(productivityValue(std::nullopt, usd), QStringLiteral("-"));
  EXPECT_EQ(compensationText(BigInt(25400000), 2023, usd), QStringLiteral("$25.40M (2023)"));
  // Thousands are written without decimals, 850400 becoming 850K, while millions keep two. Amounts
  // under a thousand are written in full.
  EXPECT_EQ(compensationText(BigInt(850400), 2022, usd), QStringLiteral("$850K (2022)"));
  EXPECT_EQ(compensationText(BigInt(900), 2021, usd), QStringLiteral("$900 (2021)"));
  EXPECT_EQ(compensationText(std::nullopt, std::nullopt, usd), QStringLiteral("N/A"));
  Company company = Company::create(QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X"));
  company.currency = usd;
  company.marketCap = BigInt(2500000000000LL);
  EXPECT_EQ(formattedMarketCap(company), QStringLiteral("$2.50T"));
  company.marketCap = BigInt(999999);
  // Market cap has no thousands step: one below a million is printed digit by digit, unlike the
  // compensation text above.
  EXPECT_EQ(formattedMarketCap(company), QStringLiteral("$999999"));
  EXPECT_EQ(employeeCountText(164000), QStringLiteral("164K"));
  ShareMetrics shares;
  shares.outstanding = BigInt(15204100000LL);
  shares.floatPercent = 84.26;
  const std::vector<LabelValueRow> rows = shareStructureRows(shares);
  ASSERT_EQ(rows.size(), 3u);  // no short interest: three rows
  // Values are scaled to billions with two decimals: 15204100000 reads 15.20B.
  EXPECT_EQ(rows[0].value, QStringLiteral("15.20B"));
  // An unset share count keeps its row and shows a dash, whereas a missing short interest removes
  // its row.
  EXPECT_EQ(rows[1].value, QStringLiteral("-"));
  EXPECT_EQ(rows[2].value, QStringLiteral("84.3%"));
  // The last row draws no separator, because nothing follows it.
  EXPECT_FALSE(rows[2].separator);
}

TEST(InfoRules, ExecutivesAreOrderedByRankStably) {
  const auto executive = [](const char *name, const char *title) {
    Executive e;
    e.name = QString::fromLatin1(name);
    e.title = QString::fromLatin1(title);
    return e;
  };
  // The input is mixed on purpose. Short and spelled-out titles have to rank alike, as "CFO" and
  // "Chief Technology Officer" do, and Director and General Counsel finish last in the order they
  // had here.
  std::vector<Executive> list = {executive("d", "Director"), executive("t", "Chief Technology Officer"), executive("f", "CFO"),
                                 executive("c", "Chief Executive Officer"), executive("g", "General Counsel"),
                                 executive("p", "President and CEO")};
  sortExecutives(list);
  QStringList titles;
  for (const Executive &e : list) titles << e.title;
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Chief Executive Officer"), QStringLiteral("President and CEO"), QStringLiteral("CFO"),
                                 QStringLiteral("Chief Technology Officer"), QStringLiteral("Director"),
                                 QStringLiteral("General Counsel")}));
}

// Each record gets the same title, so matching pay to a person can only go by name.
ExecutiveCompensation pay(const char *name, std::int64_t year, std::int64_t amount) {
  ExecutiveCompensation c;
  c.executiveName = QString::fromLatin1(name);
  c.executiveTitle = QStringLiteral("Officer");
  c.fiscalYear = year;
  c.totalCompensation = BigInt(amount);
  return c;
}

TEST(InfoRules, LeadershipShowsEachPersonsNewestPay) {
  Executive tim;
  tim.name = QStringLiteral("Tim Cook");
  tim.title = QStringLiteral("CEO");
  Executive anna;
  anna.name = QStringLiteral("Anna Lee");
  anna.title = QStringLiteral("CFO");
  Executive bo;
  bo.name = QStringLiteral("Bo Ek");
  bo.title = QStringLiteral("Director");
  // The first person has two records, the older in lower case. P1 to P6 match no executive and
  // serve to fill the remaining rows.
  std::vector<ExecutiveCompensation> records = {pay("tim cook", 2022, 1000), pay("Tim Cook", 2023, 25400000), pay("Anna Lee", 2023, 5000),
                                                pay("P1", 2023, 1), pay("P2", 2023, 2), pay("P3", 2022, 3), pay("P4", 2022, 4),
                                                pay("P5", 2021, 5), pay("P6", 2021, 6)};
  // Newest year first. The rows below follow this order, both for a person's newest pay and for
  // the people added after the executives.
  sortCompensation(records);
  EXPECT_EQ(records.front().fiscalYear, 2023);
  const std::vector<LeadershipRow> rows = leadershipRows({tim, anna, bo}, records);
  // Three executives leave four of seven places, so P1 to P4 are added and P5 and P6, with the
  // oldest year, are cut.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].name, QStringLiteral("Tim Cook"));  // matched whatever the case
  EXPECT_EQ(rows[0].year, 2023);
  EXPECT_EQ(rows[0].compensation, BigInt(25400000));
  EXPECT_EQ(rows[1].year, 2023);
  // An executive without a pay record keeps the row with an empty amount rather than a 0.
  EXPECT_FALSE(rows[2].compensation.has_value());
  QStringList others;
  for (std::size_t i = 3; i < rows.size(); ++i) others << rows[i].name;
  EXPECT_EQ(others, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")}));

  // Twelve executives and no pay: seven rows, none paid.
  std::vector<Executive> twelve(12, bo);
  const std::vector<LeadershipRow> unpaid = leadershipRows(twelve, {});
  // The limit of seven applies to executives as well, not only to the people added from pay
  // records.
  ASSERT_EQ(unpaid.size(), 7u);
  for (const LeadershipRow &r : unpaid) EXPECT_FALSE(r.compensation.has_value());
}

TEST(InfoRules, ReturnsReadAsPercentWithTheirTone) {
  EXPECT_EQ(returnText(0), QStringLiteral("0.00%"));
  // Green needs a gain above 0; an unchanged price counts as red.
  EXPECT_EQ(returnTone(0), ValueTone::red);
  EXPECT_EQ(returnText(12.5), QStringLiteral("12.50%"));
  EXPECT_EQ(returnTone(12.5), ValueTone::green);
  EXPECT_EQ(periodShortForm(QStringLiteral("3 Months")), QStringLiteral("3m"));
  // A period without a short form is shown as it came.
  EXPECT_EQ(periodShortForm(QStringLiteral("10 Years")), QStringLiteral("10 Years"));
}

TEST(InfoRules, PriceActionReadsTheNewestCandleAndClampsThePosition) {
  Company company = Company::create(QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X"));
  company.fiftyTwoWeekLow = 50;
  company.fiftyTwoWeekHigh = 150;
  Candle older;
  older.date = DateTime::local(2024, 1, 1);
  older.close = 90;
  older.week52Low = 10;
  older.week52High = 20;
  // Copied from the older candle and then stripped of its 52-week range, so the newest candle has
  // a close but no range.
  Candle newer = older;
  newer.date = DateTime::local(2024, 1, 2);
  newer.close = 120;
  newer.week52Low = std::nullopt;
  newer.week52High = std::nullopt;
  const std::vector<Candle> candles = {newer, older};
  EXPECT_EQ(latestCandle(candles)->close, 120);
  EXPECT_EQ(currentPrice(company, candles), 120);  // no quote: the newest close
  company.price = 100;
  // Once the company has a price it wins over the last close of 120.
  EXPECT_EQ(currentPrice(company, candles), 100);
  // The value is the company's 50 and not the older candle's 10: the search does not go back to
  // earlier candles.
  EXPECT_EQ(fiftyTwoWeekLow(company, candles), 50);  // the newest candle has none
  // The share of the range covered: (100 - 50) / (150 - 50) = 0.5. Prices outside the range are
  // held at 0 and 1, so the marker cannot leave the bar.
  EXPECT_EQ(fiftyTwoWeekPosition(100, 50, 150), 0.5);
  EXPECT_EQ(fiftyTwoWeekPosition(10, 50, 150), 0.0);
  EXPECT_EQ(fiftyTwoWeekPosition(900, 50, 150), 1.0);
  // Equal low and high leave a range of 0 to divide by, so there is no position at all.
  EXPECT_FALSE(fiftyTwoWeekPosition(100, 50, 50).has_value());
  EXPECT_FALSE(fiftyTwoWeekPosition(std::nullopt, 50, 150).has_value());
  // The marker's own width is taken off first: (200 - 14) x 1.0 = 186, which keeps its right edge
  // on the bar's end at 200.
  EXPECT_EQ(fiftyTwoWeekMarkerLeft(1.0, 200, 14), 186);
  EXPECT_EQ(fiftyTwoWeekMarkerLeft(0.0, 200, 14), 0);
}

TEST(InfoRules, TheMarketGridAndItsTiles) {
  EXPECT_EQ(marketGridColumns(1000), 7);
  EXPECT_EQ(marketGridColumns(400), 2);
  Company company = Company::create(QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X"));
  company.currency = QStringLiteral("USD");
  company.currentPrice = 10;
  // A beta of 0 and a low of 0 are set to show that zero counts as no data in this grid: neither
  // tile is in the expected list.
  company.beta = 0;
  company.fiftyTwoWeekLow = 0;
  company.fiftyTwoWeekHigh = 20;
  company.volume = 3500000;
  QStringList titles;
  for (const MarketDataTile &t : marketDataTiles(company, {})) titles << t.title + QLatin1Char('=') + t.value;
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Last Price=$10.00"), QStringLiteral("52w High=$20.00"), QStringLiteral("Avg Volume=3.50M")}));
}

TEST(InfoRules, OverviewAndFactsRows) {
  Company company = Company::create(QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X"));
  // A company with nothing but its names gives no rows, so the section can be left out.
  EXPECT_TRUE(overviewRows(company, std::nullopt).empty());
  EXPECT_FALSE(hasCompanyFacts(company));
  company.country = QStringLiteral("UK");
  company.sector = QStringLiteral("Tech");
  // The employee count is a separate argument and not read from the company, and it makes the
  // third row after country and sector.
  const std::vector<LabelValueRow> rows = overviewRows(company, 164000);
  ASSERT_EQ(rows.size(), 3u);
  // Only the end is compared, because a symbol stands before the word, as in the sector label
  // below.
  EXPECT_TRUE(rows[0].label.endsWith(QStringLiteral(" Country:")));
  EXPECT_EQ(rows[1].label, QString::fromUtf8("\U0001F4BB Sector:"));
  EXPECT_EQ(rows[2].value, QStringLiteral("164K"));
  EXPECT_FALSE(rows[2].separator);  // no website below it
  Company hq = Company::create(QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X"));
  hq.city = QStringLiteral("Cupertino");
  hq.country = QStringLiteral("US");
  const std::vector<LabelValueRow> facts = companyFacts(hq);
  // City and country share one HQ row. Only the start of its value is checked, which leaves the
  // wording of the country open.
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_EQ(facts[0].label, QStringLiteral("HQ"));
  EXPECT_TRUE(facts[0].value.startsWith(QStringLiteral("Cupertino, ")));
}

TEST(InfoRules, EmployeeChartPointsSkipEmptyCountsOldestFirst) {
  const auto count = [](int year, std::int64_t n) {
    EmployeeCount e;
    e.periodEnd = DateTime::local(year, 12, 31);
    e.employeeCount = n;
    return e;
  };
  // Given newest first, with a count of 0 for 2021. A zero means no data here and would otherwise
  // pull the line down to the axis.
  const LinePoints points = employeeChartPoints({count(2023, 1500), count(2022, 1200), count(2021, 0)});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].value, 1200);
  EXPECT_EQ(points[1].value, 1500);
  EXPECT_EQ(points[0].name, QStringLiteral("Employees"));
  // When all counts are 0 the result is an empty list, not a flat line.
  EXPECT_TRUE(employeeChartPoints({count(2023, 0)}).empty());
}

}  // namespace
}  // namespace tarvolo::testing
