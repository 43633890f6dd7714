// The company tabs' figures as the screen shows them, one row per value
// kind: the backend's margin fractions read as percent, returns carry "%",
// a head count is never negative or beyond reason, and an impossible date is
// not written as if it were one.
#include "features/company/company_details/tabs/earnings/blocs/company_earnings_state.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/balance_sheet_ratio_sections.h"
#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_state.h"
#include "features/company/company_details/tabs/dividends/widgets/dividends_sections.h"
#include "features/company/company_details/tabs/growth/growth_rules.h"
#include "features/company/company_details/tabs/growth/widgets/price_target_cell.h"
#include "features/company/company_details/tabs/growth/widgets/price_target_chart.h"
#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "features/company/company_details/tabs/risk_quality/risk_quality_rules.h"
#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"
#include "models/company/company_model.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"
#include "widgets/charts/core/line_plot_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWheelEvent>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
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

// The congressional verdict stands over the net position of the same
// trades: the counts lean it only where the money does not point the other
// way (many small purchases against one large sale are no bullish sign).
TEST(ScreenFiguresCompany, CongressionalSentimentAgreesWithTheNetPositionBelowIt) {
  const DateTime now = DateTime::local(2026, 12, 18, 12);
  const auto trade = [&](CongressionalTransactionType type, double amount) {
    CongressionalTrading t;
    t.transactionType = type;
    t.amount = amount;
    t.transactionDate = t.disclosureDate = now.addDays(-20);
    return t;
  };
  using Type = CongressionalTransactionType;
  struct Case {
    const char *name;
    const char *currency;
    std::vector<CongressionalTrading> trades;
    const char *sentiment;
    const char *net;
  };
  const std::vector<Case> cases = {
      {"four purchases against one larger sale", "CHF",
       {trade(Type::purchase, 200e3), trade(Type::purchase, 200e3), trade(Type::purchase, 200e3), trade(Type::purchase, 200e3),
        trade(Type::sale, 1e6)},
       "Neutral", "-CHF 200K"},
      {"four sales against one larger purchase", "USD",
       {trade(Type::sale, 200e3), trade(Type::sale, 200e3), trade(Type::sale, 200e3), trade(Type::sale, 200e3),
        trade(Type::purchasePartial, 1e6)},
       "Neutral", "$200K"},
      {"more purchases and more bought", "CHF",
       {trade(Type::purchase, 400e3), trade(Type::purchase, 400e3), trade(Type::purchase, 400e3), trade(Type::sale, 1e6)},
       "Slightly Bullish", "CHF 200K"},
      {"more sales and more sold", "USD",
       {trade(Type::sale, 400e3), trade(Type::sale, 400e3), trade(Type::sale, 400e3), trade(Type::purchase, 1e6)},
       "Slightly Bearish", "-$200K"},
      {"one sale above twice the small purchases", "CHF",
       {trade(Type::purchase, 100e3), trade(Type::purchase, 100e3), trade(Type::purchase, 100e3), trade(Type::purchase, 100e3),
        trade(Type::sale, 2.2e6)},
       "Bearish", "-CHF 1.8M"},
      {"exchanges neither buy nor sell", "CHF", {trade(Type::purchase, 1e6), trade(Type::exchange, 5e6)}, "Bullish", "CHF 1M"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CompanyTradesState state;
    state.congressionalTrading = c.trades;
    EXPECT_EQ(congressionalSentimentOf(state.congressionalTrading, state.congressionalSummaryRange, now), QString::fromLatin1(c.sentiment));
    EXPECT_EQ(formatCurrency(state.congressionalNetPosition(now), {.compact = true, .currencyCode = QString::fromLatin1(c.currency)}),
              QString::fromUtf8(c.net));
  }
}

// Upgrades and downgrades are counts: one group of bars per month, oldest
// first; a count below 0 is none of either and reads 0, and an impossible
// month (beyond any analysts' count) is left without its bar.
TEST(ScreenFiguresCompany, AnalystRatingChangesAreWholeCountsFromZero) {
  const auto entry = [](std::optional<DateTime> period, std::int64_t up, std::int64_t down) {
    AnalystRatingTrendEntry e;
    e.period = period;
    e.upgrades = up;
    e.downgrades = down;
    return e;
  };
  AnalystRatingTrend trend;
  trend.series = {entry(DateTime::utc(2026, 11, 1), 3, 0), entry(std::nullopt, 9, 9), entry(DateTime::utc(2026, 9, 1), -2, 1),
                  entry(DateTime::utc(2026, 10, 1), 0, std::numeric_limits<std::int64_t>::max())};
  const growth::RatingCounts counts = growth::ratingTrendCounts(trend);
  EXPECT_EQ(counts.periods, (QStringList{QStringLiteral("Sep 26"), QStringLiteral("Oct 26"), QStringLiteral("Nov 26")}));
  const std::vector<std::vector<std::optional<double>>> expected = {{0.0, 1.0}, {0.0, std::nullopt}, {3.0, 0.0}};
  EXPECT_EQ(counts.counts, expected);
}

// "Dividend Growth Rate (5Y)" is the rate over the five years before the
// latest payment, not over the whole history: ten years of statements whose
// dividend stood still for five years and then doubled read 14.85%, not the
// nine-year 8.00%; a history shorter than five years gives the rate over what
// there is.
TEST(ScreenFiguresCompany, DividendGrowthRateSpansTheFiveYearsBeforeTheLatestPayment) {
  const DateTime now = DateTime::local(2026, 12, 18, 12);
  const auto history = [](int years, int flatYears, double latest) {
    std::vector<IncomeStatement> out;
    for (int y = 0; y < years; ++y) {
      IncomeStatement s;
      s.date = DateTime::local(2024 - y, 12, 31);
      s.dividendPerShare = y >= years - flatYears ? 1.0 : latest / std::pow(latest, double(y) / (years - flatYears));
      out.push_back(s);
    }
    return out;
  };
  struct Case {
    const char *name;
    std::vector<IncomeStatement> statements;
    const char *text;
  };
  const std::vector<Case> cases = {
      {"doubled over the last five of ten years", history(10, 5, 2.0), "14.85%"},
      {"three years of statements (1.00, 1.10, 1.21)", history(3, 1, 1.21), "9.99%"},
      {"one statement", history(1, 1, 1.0), "N/A"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CompanyDividendsAlternativeState state;
    state.incomeStatements = c.statements;
    EXPECT_EQ(formatFixedUnit(dividendSustainabilityOf(state, now).growth, 2, QStringLiteral("%")), QString::fromLatin1(c.text));
  }
}

// The price-target chart draws each analyst's target as a dot at its date and
// nothing between two targets (they are separate opinions), beside the
// price line; before a click focuses it, the wheel over it scrolls the page.
TEST(ScreenFiguresCompany, PriceTargetsAreDotsBesideThePriceLine) {
  const DateTime start = DateTime::utc(2026, 9, 1);
  PriceTargetChart chart({{start, 700}, {start.addDays(60), 720}}, {{start.addDays(50), 900}, {start.addDays(10), 650}},
                         QStringLiteral("CHF"));
  chart.resize(600, PriceTargetChart::kHeight);
  const QImage image = chart.grab().toImage();
  charts::LinePlotWidget *plot = chart.plot();
  ASSERT_EQ(plot->series().size(), 2u);
  const charts::LinePlotSeries &price = plot->series()[0];
  const charts::LinePlotSeries &targets = plot->series()[1];
  EXPECT_EQ(price.name, QStringLiteral("Historical Price"));
  EXPECT_FALSE(price.dotsOnly);
  EXPECT_EQ(targets.name, QStringLiteral("Analyst Targets"));
  EXPECT_EQ(targets.dotsOnly, PriceTargetChart::kTargetDotRadius);
  ASSERT_EQ(targets.xs.size(), 2u);
  EXPECT_LT(targets.xs[0], targets.xs[1]);  // oldest first
  const QPointF first = plot->mapToPixel(targets.xs[0], targets.ys[0]) + plot->pos();
  const QPointF second = plot->mapToPixel(targets.xs[1], targets.ys[1]) + plot->pos();
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
  };
  EXPECT_TRUE(near(image.pixelColor(first.toPoint()), targets.color));
  EXPECT_TRUE(near(image.pixelColor(second.toPoint()), targets.color));
  EXPECT_FALSE(near(image.pixelColor(((first + second) / 2).toPoint()), targets.color));

  const QPointF at(plot->width() / 2.0, plot->height() / 2.0);
  QWheelEvent wheel(at, plot->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(plot, &wheel);
  EXPECT_FALSE(wheel.isAccepted());
}

}  // namespace
}  // namespace tarvolo::testing

namespace tarvolo::testing {
namespace {

// A company's per-share amounts (analyst targets, the price on their date)
// and its statement amounts on the Risk & Quality tab read in the company's
// own currency, the same compact short form for every listing; pence with
// their letter after the figure.
TEST(ScreenFiguresCompany, PriceTargetsAndRiskAmountsInTheCompanysCurrency) {
  struct Case {
    std::optional<const char *> currency;
    double amount;
    const char *target;  // the price-target line's figure
    const char *risk;    // the same amount as a risk metric
  };
  const Case cases[] = {
      {std::nullopt, 314, "$314", "$314"},
      {"USD", -1.2e6, "$-1.2M", "$-1.2M"},
      {"CHF", 314, "CHF 314", "CHF 314"},
      {"EUR", 2.5e9, "€2.5B", "€2.5B"},
      {"GBp", 878.41, "878.41p", "878.41p"},
      {"CHF", kNaN, "N/A", "N/A"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target);
    const std::optional<QString> currency = c.currency ? std::optional(QString::fromLatin1(*c.currency)) : std::nullopt;
    EXPECT_TRUE(PriceTargetCell::targetLine(c.amount, QStringLiteral("2026-01-05"), currency)
                    .contains(QStringLiteral(">%1<").arg(QString::fromUtf8(c.target))))
        << PriceTargetCell::targetLine(c.amount, QStringLiteral("2026-01-05"), currency).toStdString();
    EXPECT_TRUE(PriceTargetCell::priceLine(c.amount, currency).contains(QStringLiteral(">%1<").arg(QString::fromUtf8(c.target))));
    if (std::isfinite(c.amount)) {
      EXPECT_EQ(risk_rules::metricValueText(c.amount, true, currency), QString::fromUtf8(c.risk));
    }
  }
}

// The next dividend's amount in the company's currency, as every other
// figure of its page.
TEST(ScreenFiguresCompany, TheNextDividendInTheCompanysCurrency) {
  const struct {
    std::optional<const char *> currency;
    const char *text;
  } cases[] = {{std::nullopt, "$3.89"}, {"CHF", "CHF 3.89"}, {"EUR", "€3.89"}, {"GBp", "3.89p"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    CompanyDividendsAlternativeState state;
    DividendInsights insights;
    insights.nextDividend = DividendNext{};
    insights.nextDividend->amount = 3.89;
    state.dividendInsights = insights;
    const std::optional<QString> currency = c.currency ? std::optional(QString::fromLatin1(*c.currency)) : std::nullopt;
    std::unique_ptr<QWidget> card(dividends_sections::calendar(state, currency, nullptr));
    QStringList values;
    for (const QLabel *label : card->findChildren<QLabel *>(QStringLiteral("dividend-value"))) values << label->text();
    EXPECT_TRUE(values.contains(QString::fromUtf8(c.text))) << values.join(QLatin1Char('|')).toStdString();
  }
}

}  // namespace
}  // namespace tarvolo::testing
