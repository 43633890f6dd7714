/*
 * Checks the risk and quality tab on two levels. The rules that turn figures into colours, texts,
 * line points and bars are called directly with hand-made values, mostly on or just beside a
 * limit. The tab itself then runs against the fixture's demo backend, where its cubit loads
 * several parts into one state and the tab shows either its four sections or, if a part failed, a
 * single error line with Retry. Widgets are found by object name, so renaming one breaks these
 * tests.
 */
#include "features/company/company_details/company_details_fixture.h"

#include "features/company/company_details/tabs/risk_quality/blocs/company_risk_quality_cubit.h"
#include "features/company/company_details/tabs/risk_quality/company_detail_tab_risk_quality.h"
#include "features/company/company_details/tabs/risk_quality/risk_quality_rules.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace tarvolo::testing {
namespace {

using namespace risk_rules;

TEST(RiskRules, ColoursFollowTheirThresholds) {
  struct Case {
    // Printed when a row fails, since the two tones alone would not tell which row it was.
    const char *what;
    ValueTone got;
    ValueTone want;
  };
  // The rows pin the side on which a limit falls. Altman 1.8 and 3.0, coverage 1.5, accrual 0.05
  // and volatility 0.20 take the worse colour, while beta 0.8 and 1.2 still count as green. Beta
  // is judged in both directions: 1.21 is orange and 0.49 red. A missing value is grey whatever
  // the metric.
  const Case cases[] = {
      {"Z 3", altmanTone(3.0), ValueTone::orange},
      {"Z 1.8", altmanTone(1.8), ValueTone::red},
      {"Z 3.01", altmanTone(3.01), ValueTone::green},
      {"F 8", piotroskiTone(8), ValueTone::green},
      {"F 7", piotroskiTone(7), ValueTone::lightGreen},
      {"F 5", piotroskiTone(5), ValueTone::orange},
      {"F 3", piotroskiTone(3), ValueTone::red},
      {"coverage 1.5", metricTone(QStringLiteral("Interest Coverage Ratio"), 1.5), ValueTone::red},
      {"coverage 1.51", metricTone(QStringLiteral("Interest Coverage Ratio"), 1.51), ValueTone::orange},
      {"coverage 3.1", metricTone(QStringLiteral("Interest Coverage Ratio"), 3.1), ValueTone::green},
      {"debt to equity 5", metricTone(QStringLiteral("Debt to Equity Ratio"), 5), ValueTone::blue},
      {"absent", metricTone(QStringLiteral("Debt Ratio"), std::nullopt), ValueTone::grey},
      {"accrual 0.05", indicatorTone(QStringLiteral("Accrual Ratio"), 0.05), ValueTone::orange},
      {"accrual 0.049", indicatorTone(QStringLiteral("Accrual Ratio"), 0.049), ValueTone::green},
      {"earnings quality 2", indicatorTone(QStringLiteral("Earnings Quality"), 2), ValueTone::blue},
      {"beta 0.8", betaTone(0.8), ValueTone::green},
      {"beta 1.2", betaTone(1.2), ValueTone::green},
      {"beta 1.21", betaTone(1.21), ValueTone::orange},
      {"beta 0.49", betaTone(0.49), ValueTone::red},
      {"volatility 0.20", volatilityTone(0.20), ValueTone::orange},
      {"volatility 0.35", volatilityTone(0.35), ValueTone::red},
      {"volatility 0.19", volatilityTone(0.19), ValueTone::green},
      {"drawdown -0.10", drawdownTone(-0.10), ValueTone::orange},
      {"drawdown -0.20", drawdownTone(-0.20), ValueTone::red},
      {"drawdown -0.05", drawdownTone(-0.05), ValueTone::green},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The captions switch at the same upper limit as the colour: 1.2 still moves with the market,
  // 1.21 is high.
  EXPECT_EQ(betaCaption(1.21), QStringLiteral("High market sensitivity"));
  EXPECT_EQ(betaCaption(0.49), QStringLiteral("Low market sensitivity"));
  EXPECT_EQ(betaCaption(1.2), QStringLiteral("Moves with market"));
  EXPECT_EQ(betaCaption(std::nullopt), QStringLiteral("Market sensitivity unknown"));
}

TEST(RiskRules, TextsLabelsAndSeries) {
  // The minus stands between the currency sign and the figure. The second argument selects the
  // compact currency form; without it the value is a plain number with two decimals.
  EXPECT_EQ(metricValueText(-1200000, true), QStringLiteral("$-1.2M"));
  EXPECT_EQ(metricValueText(1.234), QStringLiteral("1.23"));
  EXPECT_EQ(metricValueText(std::nullopt), QStringLiteral("N/A"));
  EXPECT_EQ(historyLabel(0), QStringLiteral("Latest"));
  // The index counts from 0 and the label from 1, so index 2 is the third period.
  EXPECT_EQ(historyLabel(2), QStringLiteral("Period 3"));
  // Both inputs are fractions, but volatility keeps two decimals and drawdown one: -0.1234 becomes
  // -12.34 and reads -12.3%.
  EXPECT_EQ(volatilityText(0.2534), QStringLiteral("25.34%"));
  EXPECT_EQ(drawdownText(-0.1234), QStringLiteral("-12.3%"));

  RiskMetrics risk;
  RiskMetricsPoint a;
  a.date = DateTime::local(2024, 1, 1);
  a.drawdown = -0.05;
  RiskMetricsPoint b;
  b.date = DateTime::local(2024, 1, 2);
  b.rollingVolatility = 0.3;
  risk.series = {a, b};
  // Point b has a volatility but no drawdown and is left out, not drawn as 0. Point a's -0.05 is
  // scaled to percent, giving -5.
  const LinePoints drawdown = drawdownSeries(risk);
  ASSERT_EQ(drawdown.size(), 1u);
  EXPECT_EQ(drawdown[0].value, -5.0);
  EXPECT_EQ(drawdown[0].name, QStringLiteral("Drawdown"));
}

TEST(RiskRules, ComparisonBarsSkipWhatIsUnknown) {
  CompanyRiskQualityState state;
  FinancialMetrics own;
  own.altmanZScore = 2.5;
  state.financialMetrics = {own};
  Company withScore = Company::create(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("B"));
  Company withoutMetrics = Company::create(QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C"));
  Company noTicker = Company::create(QStringLiteral("D"), QString(), QStringLiteral("D"));
  FinancialMetrics theirs;
  theirs.altmanZScore = 4;
  // Three competitors, one bar: B has metrics under its ticker, C has no entry in the map, and D
  // has no ticker to look up.
  state.competitors = {withScore, withoutMetrics, noTicker};
  state.competitorMetrics = {{QStringLiteral("B"), theirs}};
  // The last argument chooses the score: false for the Z-Score, true for the F-Score.
  const std::vector<BarRow> z = competitorBars(state, QStringLiteral("A"), false);
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z[0], bar(QStringLiteral("A"), 2.5));
  EXPECT_EQ(z[1], bar(QStringLiteral("B"), 4));
  // The company's absent F-Score counts as 0; no competitor has one.
  EXPECT_EQ(competitorBars(state, QStringLiteral("A"), true), (std::vector<BarRow>{bar(QStringLiteral("A"), 0)}));
  FinancialMetrics market;
  market.altmanZScore = 3;
  // Of the three averages only the market's is given; the two absent ones get no bar, not a bar of
  // 0.
  const std::vector<BarRow> averages = averageBars(state, QStringLiteral("A"), false, market, std::nullopt, std::nullopt);
  EXPECT_EQ(averages, (std::vector<BarRow>{bar(QStringLiteral("A"), 2.5), bar(QStringLiteral("Market"), 3)}));
  // The fallback to 0 applies to a missing score within loaded metrics. With no metrics at all,
  // even the company's own bar is left out.
  EXPECT_TRUE(competitorBars(CompanyRiskQualityState{}, QStringLiteral("A"), false).empty());
}

using RiskQualityTabTest = CompanyDetailsTest;

Company riskListed(const char *ticker) {
  return Company::create(QString::fromLatin1(ticker), QString::fromLatin1(ticker), QString::fromLatin1(ticker));
}

// Titles come in the order of the widget tree, so comparing the list also checks the order of the
// sections. It is empty while the error line is shown.
QStringList sectionTitlesOf(const QWidget &tab) {
  QStringList titles;
  for (const QWidget *w : tab.findChildren<QWidget *>(QStringLiteral("risk-section"))) titles << w->property("title").toString();
  return titles;
}

TEST_F(RiskQualityTabTest, LoadsAndShowsItsFourSections) {
  CompanyDetailTabRiskQuality tab(riskListed("AAPL"));
  EXPECT_EQ(tab.objectName(), QStringLiteral("risk_quality_tab"));
  // Holds before any event loop turn, so the load has to begin while the tab is being constructed.
  EXPECT_TRUE(tab.cubit().state().isLoading());
  ASSERT_TRUE(spinUntil([&] { return tab.cubit().state().hasLoadedData && !tab.cubit().state().isLoading(); }, 20000));
  const CompanyRiskQualityState &s = tab.cubit().state();
  EXPECT_FALSE(s.firstError().has_value());
  ASSERT_FALSE(s.financialMetrics.empty());
  // Newest first, equal dates allowed. The dates are optional and dereferenced here, so each
  // loaded entry needs one.
  for (std::size_t i = 1; i < s.financialMetrics.size(); ++i)
    EXPECT_FALSE(s.financialMetrics[i].date->isAfter(*s.financialMetrics[i - 1].date));
  EXPECT_EQ(sectionTitlesOf(tab), (QStringList{QStringLiteral("Financial Quality Scores"), QStringLiteral("Risk Metrics"),
                                               QStringLiteral("Volatility Analysis"), QStringLiteral("Quality Score History")}));
  EXPECT_NE(tab.findChild<QWidget *>(QStringLiteral("quality-scores")), nullptr);
  EXPECT_NE(tab.findChild<QWidget *>(QStringLiteral("risk-metrics")), nullptr);
  EXPECT_NE(tab.findChild<QWidget *>(QStringLiteral("quality-history")), nullptr);
  EXPECT_EQ(tab.findChild<QLabel *>(QStringLiteral("section-failure")), nullptr);
}

// The trend charts are as high as their legend, zoom row and plot: nothing
// of a chart (its time axis at the bottom) is cut off or drawn under the
// next section.
TEST_F(RiskQualityTabTest, TheTrendChartsShowTheirWholePlot) {
  CompanyDetailTabRiskQuality tab(riskListed("MSFT"));
  // Tall enough that the page has no need to squeeze the charts. The tab is shown because hidden
  // widgets do not get their final layout.
  tab.resize(1400, 3000);
  tab.show();
  ASSERT_TRUE(spinUntil([&] { return !tab.cubit().state().isLoading() && tab.cubit().state().hasLoadedData; }, 20000));
  // The sections arrive with the loaded state, and their layout needs the pending events handled
  // before geometry can be measured.
  QApplication::processEvents();
  for (const char *name : {"volatility-chart", "drawdown-chart"}) {
    SCOPED_TRACE(name);
    auto *chart = tab.findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_NE(chart, nullptr);
    // geometry() is relative to the parent, so only direct children can be compared with the
    // chart's height.
    for (const QWidget *part : chart->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!part->isVisible()) continue;
      // QRect::bottom() is the last row inside the rectangle: in a chart 300 high the lowest
      // allowed value is 299.
      EXPECT_LE(part->geometry().bottom(), chart->height() - 1) << part->metaObject()->className();
    }
  }
}

TEST_F(RiskQualityTabTest, AFailedPartReplacesTheTabByOneErrorLine) {
  // Two parts fail at once, yet the tab shows one line for both.
  failPath(QStringLiteral("/companies/MSFT/peers"));
  failPath(QStringLiteral("/financial/MSFT/ratios"));
  CompanyDetailTabRiskQuality tab(riskListed("MSFT"));
  ASSERT_TRUE(spinUntil([&] { return !tab.cubit().state().isLoading() && tab.cubit().state().hasLoadedData; }, 20000));
  auto *failure = tab.findChild<QWidget *>(QStringLiteral("risk-quality-error"));
  ASSERT_NE(failure, nullptr);
  auto *line = failure->findChild<QLabel *>(QStringLiteral("section-message"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->text().startsWith(QStringLiteral("Error loading risk & quality data: "))) << line->text().toStdString();
  // The line is meant for the user, so the exception's type name must not leak into it.
  EXPECT_FALSE(line->text().contains(QStringLiteral("ApiException"))) << line->text().toStdString();
  EXPECT_TRUE(sectionTitlesOf(tab).isEmpty());
  // The log names the part that failed, while the screen only has the general text.
  EXPECT_TRUE(logged(QStringLiteral("Error loading financial ratios: ")));

  // The backend answers again: Retry loads the tab and the sections show.
  (*demo)->clearScripts();
  auto *retry = failure->findChild<QPushButton *>(QStringLiteral("section-retry"));
  ASSERT_NE(retry, nullptr);
  retry->click();
  // Waits for the sections, because hasLoadedData is already true from the failed load and would
  // not show that the retry finished. The error view is gone by then, so failure, line and retry
  // must not be used any more.
  ASSERT_TRUE(spinUntil([&] { return !sectionTitlesOf(tab).isEmpty(); }, 20000));
  EXPECT_EQ(tab.findChild<QWidget *>(QStringLiteral("risk-quality-error")), nullptr);
}

TEST_F(RiskQualityTabTest, AnEmptyTickerLoadsNothing) {
  CompanyRiskQualityCubitV2 cubit;
  // Uses the cubit without a tab and runs its load to the end, so the checks below see the final
  // state and not one still waiting to start.
  runTask(cubit.load(riskListed("")));
  EXPECT_FALSE(cubit.state().hasLoadedData);
  EXPECT_TRUE((*demo)->requests().empty());
}

}  // namespace
}  // namespace tarvolo::testing
