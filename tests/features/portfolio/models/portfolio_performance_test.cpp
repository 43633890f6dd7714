/*
 * Checks the calculations and short texts behind the portfolio's performance chart and tabs, with
 * no server or widget involved. The benchmark tests choose a candle period from the age of the
 * first point, then replay the portfolio's cash flows against candle prices to get a comparison
 * line. The remaining tests cover which series are drawn or hidden, and how labels are cut and
 * cards laid out in rows.
 */
#include "features/portfolio/models/portfolio_performance.h"
#include "features/portfolio/widgets/portfolio_tabs.h"
#include "style/portfolio_palette.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

Candle benchCandle(int day, double close, std::optional<double> adj = std::nullopt) {
  Candle c;
  c.date = DateTime::local(2025, 1, day);
  c.close = close;
  c.adjClose = adj;
  return c;
}

// The portfolio value is left at 0, since the replay is driven by the invested capital and the
// candles.
PortfolioDatedPoint benchPoint(int day, double invested) { return {DateTime::local(2025, 1, day), 0, invested}; }

TEST(PortfolioBenchmarks, ThePeriodFollowsTheAgeOfTheFirstPoint) {
  const DateTime now = DateTime::local(2026, 6, 1, 12);
  struct Case {
    int days;
    const char *period;
  };
  // The days sit on both sides of the limits. Day 180 still fits six months and 181 moves on to a
  // year, 365 is the last day of that year, and 1825 is the last of the five. Older portfolios ask
  // for 100y.
  for (const Case &c : std::vector<Case>{{180, "6m"}, {181, "1y"}, {365, "1y"}, {366, "2y"}, {731, "5y"}, {1825, "5y"}, {1826, "100y"}}) {
    SCOPED_TRACE(c.days);
    // Days are counted back as exact spans of 86'400'000'000 microseconds, so a clock change in
    // between cannot push a case over its limit.
    const DateTime first = DateTime::fromMicrosecondsSinceEpoch(now.microsecondsSinceEpoch() - std::int64_t(c.days) * 86'400'000'000LL);
    EXPECT_EQ(benchmarkCandlePeriod({{first, 0, 0}}, now), QString::fromLatin1(c.period));
  }
}

TEST(PortfolioBenchmarks, TheReplayBuysAndSellsOnTheCashFlows) {
  struct Case {
    const char *name;
    std::vector<PortfolioDatedPoint> points;
    std::vector<Candle> candles;
    std::vector<double> values;
  };
  // For the deposits, 1000 at 100 buys 10 units and 500 more at 125 buys 4, so 14 units are worth
  // 1750; the candles are given out of order on purpose of the check. In the withdrawal, taking
  // out 1000 at 50 would need 20 units where 10 are held, so the holding stops at 0. In the third
  // case day 4 has no candle and takes day 3's price, 10 units at 20.
  const std::vector<Case> cases = {
      {"deposits", {benchPoint(2, 1000), benchPoint(4, 1500)}, {benchCandle(4, 125), benchCandle(2, 100)}, {1000, 1750}},
      {"a withdrawal clamps at 0", {benchPoint(2, 1000), benchPoint(4, 0)}, {benchCandle(2, 100), benchCandle(4, 50)}, {1000, 0}},
      {"the latest candle at or before", {benchPoint(2, 100), benchPoint(4, 100)},
       {benchCandle(1, 1), benchCandle(2, 10), benchCandle(3, 20), benchCandle(5, 40)}, {100, 200}},
      {"before every candle: the first", {benchPoint(1, 100)}, {benchCandle(3, 50, 25.0)}, {100}},
      {"a zero price is skipped", {benchPoint(2, 100), benchPoint(3, 300), benchPoint(4, 300)},
       {benchCandle(2, 10), benchCandle(3, 0), benchCandle(4, 10)}, {100, 300}},
      {"no candles", {benchPoint(2, 100)}, {}, {}},
  };
  // With the zero price, day 3 yields no point, but its deposit of 200 is not lost: on day 4 it
  // buys 20 units at 10, and 30 units make 300. The line can thus be shorter than the list of
  // points.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PortfolioSeriesPoint> line = buildPerformanceSeries(c.points, c.candles);
    std::vector<double> values;
    for (const PortfolioSeriesPoint &p : line) values.push_back(p.value);
    EXPECT_EQ(values, c.values);
  }
}

TEST(PortfolioBenchmarks, SeriesTogglesAndTexts) {
  PortfolioBenchmarkData data;
  data.vt = {{DateTime::local(2025, 1, 2), 1}};
  const std::vector<PortfolioPerformanceSeries> series = buildChartSeries({benchPoint(2, 1)}, data);
  ASSERT_EQ(series.size(), 3u);  // no SPY: its candles were empty
  EXPECT_EQ(series[2].name, QStringLiteral("VT"));
  EXPECT_EQ(series[2].color, style::palette::kPortfolioOtherAsset);
  const QStringList names{QStringLiteral("Portfolio Value"), QStringLiteral("Invested Capital")};
  // The toggle returns a new hidden set and needs the full list of names to know when just one
  // series is left showing.
  QSet<QString> hidden = toggleSeries({}, names[1], names);
  EXPECT_TRUE(hidden.contains(names[1]));
  EXPECT_EQ(toggleSeries(hidden, names[0], names), hidden);  // the last shown stays
  EXPECT_TRUE(toggleSeries(hidden, names[1], names).isEmpty());
  EXPECT_EQ(portfolioChangePctText(12.3), QStringLiteral("12.30% vs invested capital"));
  EXPECT_EQ(portfolioChangePctText(-4), QStringLiteral("-4.00% vs invested capital"));
  // A change of zero carries a plus sign, while the percentage text above shows a sign for the
  // negative value and none for 12.3.
  EXPECT_EQ(portfolioChangeText(std::nullopt, 0), QStringLiteral("+$0.00"));
}

TEST(PortfolioTabRules, LabelsCountsAndLayouts) {
  const auto item = [](const char *label, std::optional<QString> ticker = std::nullopt, const char *key = "") {
    ExposureItem i;
    i.label = QString::fromLatin1(label);
    i.ticker = ticker;
    i.key = QString::fromLatin1(key);
    return i;
  };
  using D = PortfolioExposureDimension;
  // Cuts depend on the dimension: sectors keep five letters and countries six, yet Germany with
  // seven stays whole. A company shows its ticker or key uncut; where both are blank, as with " ",
  // the shortened label steps in.
  EXPECT_EQ(exposureItemLabel(item("Information Technology"), D::sectors), QStringLiteral("Infor..."));
  EXPECT_EQ(exposureItemLabel(item("United States"), D::countries), QStringLiteral("United..."));
  EXPECT_EQ(exposureItemLabel(item("Germany"), D::countries), QStringLiteral("Germany"));
  EXPECT_EQ(exposureItemLabel(item("Apple Inc.", QStringLiteral(" "), " "), D::companies), QStringLiteral("Apple..."));
  EXPECT_EQ(exposureItemLabel(item("x", std::nullopt, "VERYLONGKEY"), D::companies), QStringLiteral("VERYLONGKEY"));
  EXPECT_EQ(portfolioPositionsText(1), QStringLiteral("1 position"));
  EXPECT_EQ(portfolioPositionsText(0), QStringLiteral("0 positions"));
  // An overlap above 100 leaves nothing, not -30.
  EXPECT_EQ(portfolioOverlapRemaining(130), 0);
  EXPECT_FALSE(portfolioShowsUnknownValuation(0.05));
  EXPECT_TRUE(portfolioShowsUnknownValuation(0.06));
  // From a width of 920 the cards go two to a row, so five make 2, 2 and 1. One pixel less puts
  // each on its own row.
  EXPECT_EQ(portfolioResponsiveRows(5, 920), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(portfolioResponsiveRows(2, 919), (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace tarvolo
