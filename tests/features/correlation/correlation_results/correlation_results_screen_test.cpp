/*
 * Checks the correlation screen in two layers. The chart tests call the data functions directly
 * with small made-up candle and match lists and compare rows, labels and bands with figures worked
 * out by hand. The screen tests hand the screen a cubit whose states the test emits itself, then
 * look up child widgets by object name and read their text, visibility or size. Tests about size
 * show the widget and process events first, since a layout has no final geometry before that.
 */
#include "support/backend_fixture.h"

#include "features/correlation/correlation_results/correlation_fixture.h"
#include "features/correlation/correlation_results/screens/correlation_results_screen.h"
#include "navigation/tutorial_keys.h"
#include "widgets/tutorial/correlation_tutorial.h"

#include <QTest>
#include "features/correlation/correlation_results/widgets/correlation_cell.h"
#include "features/correlation/correlation_results/widgets/correlation_charts.h"
#include "support/async_test.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Milliseconds in a day, the unit of the candle times: 24 * 60 * 60 * 1000.
constexpr qint64 kChartTestDay = 86'400'000;

// Candle i lies on day i and closes at 50 + i, so a time or a price in an assertion gives away the
// index it came from.
ChartCandles closes(int count) {
  ChartCandles out;
  for (int i = 0; i < count; ++i) out.push_back(testCandle(qint64(i) * kChartTestDay, 50.0 + i));
  return out;
}

TEST(CorrelationCharts, PatternBandCoversTheLast70Candles) {
  const qint64 now = 1'000 * kChartTestDay;
  // With 71 candles the last 70 begin at index 1, so the band starts on day 1. With exactly 70 it
  // starts at index 0, and without candles it falls back to the 40 days before now.
  EXPECT_EQ(patternBand(closes(71), now), (std::pair<qint64, qint64>{1 * kChartTestDay, now}));
  EXPECT_EQ(patternBand(closes(70), now).first, 0);
  EXPECT_EQ(patternBand({}, now).first, now - 40 * kChartTestDay);
  // The main chart keeps the last 170 candles: of 200 the first 30 are dropped, so day 30 leads.
  EXPECT_EQ(mainChartCandles(closes(200)).size(), 170);
  EXPECT_EQ(mainChartCandles(closes(200)).front().time, 30 * kChartTestDay);
}

TEST(CorrelationCharts, PredictionRows) {
  // Moves are grouped to the nearest multiple of 5, halves going away from zero: 2.5 gives 5, -2.5
  // gives -5 and 2.4 still belongs to 0.
  EXPECT_EQ(scenarioGroup(2.5), 5);
  EXPECT_EQ(scenarioGroup(-2.5), -5);
  EXPECT_EQ(scenarioGroup(2.4), 0);
  // 2.4 and 0 fall into group 0 with a mean of (2.4 + 0) / 2 = 1.2; 7 is nearer to 5 than to 10
  // and forms group 5 alone.
  const QList<Correlation> matches = {correlationMatch(QStringLiteral("SPY"), 2.4, 0.9), correlationMatch(QStringLiteral("QQQ"), 0, 0.5),
                                      correlationMatch(QStringLiteral("DIA"), 7, 0.1)};
  const std::vector<PredictionRow> rows = predictionRows(QStringLiteral("AAPL"), closes(91), matches);
  // The price history takes the last 90 of the 91 candles, and each of the two scenarios adds 31
  // rows: the current day and 30 days ahead.
  ASSERT_EQ(rows.size(), 90u + 2 * 31);
  EXPECT_EQ(rows.front().dayOffset, -89);
  // Prices are rebased so that the first row shown is 100; the candle behind it closed at 51.
  EXPECT_DOUBLE_EQ(rows.front().price, 100);
  EXPECT_EQ(rows[89].dayOffset, 0);
  EXPECT_EQ(rows.front().label, QStringLiteral("AAPL Price"));
  // Group 0 (two matches, mean 1.2) before group 5 (one match).
  EXPECT_EQ(rows[90].label, QStringLiteral("Scenario: 1.20% (2 cases)"));
  EXPECT_EQ(rows[90].type, PredictionType::bullish);
  // A scenario starts at the last historical price, so its line joins the price line without a
  // jump.
  EXPECT_DOUBLE_EQ(rows[90].price, rows[89].price);
  EXPECT_EQ(rows.back().label, QStringLiteral("Scenario: 7.00% (1 cases)"));
  // The scenario ends at the last price moved by the group's mean: 7% gives a factor of 1.07.
  EXPECT_NEAR(rows.back().price, rows[89].price * 1.07, 1e-9);
  const std::vector<PredictionRow> flat = predictionRows(QStringLiteral("AAPL"), closes(5), {correlationMatch(QStringLiteral("SPY"), 0, 1)});
  EXPECT_EQ(flat.back().type, PredictionType::bearish);  // a mean of exactly 0 is drawn red
  EXPECT_TRUE(predictionRows(QStringLiteral("AAPL"), {}, matches).empty());
}

// Twelve bullish matches: the ten of largest abs_beta, left to right by target date; the state's list is not reordered.
TEST(CorrelationCharts, MovesDataKeepsTheStateOrder) {
  QList<Correlation> matches;
  // Ticker Ti has move 1 + i, beta 0.1 * (i + 1) and year 2000 + i. The ten largest betas are
  // therefore those of T2 (0.3) to T11 (1.2), and T0 and T1 drop out.
  for (int i = 0; i < 12; ++i) matches.push_back(correlationMatch(QStringLiteral("T%1").arg(i), 1 + i, 0.1 * (i + 1), 2000 + i));
  std::reverse(matches.begin(), matches.end());  // neither beta nor date order
  // Its beta of 5 is the largest of all, so it would take one of the ten places if the selection
  // by direction came after the cut.
  matches.push_back(correlationMatch(QStringLiteral("BEAR"), -2, 5));
  const QList<Correlation> before = matches;
  const std::vector<MoveRow> rows = futureMovesData(matches, MovesSelection::bullish);
  EXPECT_EQ(matches, before);
  ASSERT_EQ(rows.size(), 10u);
  QStringList codes;
  for (const MoveRow &r : rows) codes << r.code;
  // T2..T11 kept (largest abs_beta), by target date (their years rise with i).
  EXPECT_EQ(codes.front(), QStringLiteral("T2_2002"));
  EXPECT_EQ(codes.back(), QStringLiteral("T11_2011"));
  EXPECT_EQ(rows.front().ticker, QStringLiteral("T2 (2002)"));
  EXPECT_EQ(rows.front().index, 0);
  EXPECT_EQ(futureMovesData(matches, MovesSelection::bearish).size(), 1u);
  // Thirteen matches go in; the limit of ten holds for the mixed selection too.
  EXPECT_EQ(futureMovesData(matches, MovesSelection::all).size(), 10u);
}

TEST(CorrelationCharts, HistogramBarLabels) {
  EXPECT_EQ(histogramBarLabel({0, 1, 1, 100, 0.5, QStringLiteral("0% to 1%")}), QStringLiteral("0% to 1%\n1 move"));
  EXPECT_EQ(histogramBarLabel({0, 1, 3, 100, 0.5, QStringLiteral("0% to 1%")}), QStringLiteral("0% to 1%\n3 moves"));
  // A share of an empty total is "0" and not the result of a division by zero; other shares are
  // percentages with two decimals.
  EXPECT_EQ(correlationShareText(0, 0), QStringLiteral("0"));
  EXPECT_EQ(correlationShareText(1, 3), QStringLiteral("33.33"));
}

// On a narrow screen the ten bar labels would overlap; the chart keeps a slot
// per bar as wide as its label and scrolls sideways instead.
TEST(CorrelationCharts, NarrowHistogramScrollsInsteadOfOverlapping) {
  QList<HistogramBin> bins;
  // All ten bins carry the same long label, so the width needed is set by the labels and not by
  // the counts.
  for (int i = 0; i < 10; ++i) bins.push_back({-25.0 + 5 * i, -20.0 + 5 * i, 3, 10, -22.5 + 5 * i, QStringLiteral("-15% to -10%")});
  QWidget page;
  auto *layout = new QVBoxLayout(&page);
  // Without margins the chart box may use the full 360 pixels, so the width checks below compare
  // the chart with the page itself.
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget *chartBox = buildMovesDistributionChart(bins, &page);
  layout->addWidget(chartBox);
  page.resize(360, 600);
  page.show();
  // Showing the page only queues part of the layout work; the widths read below are settled once
  // these events have run.
  QCoreApplication::processEvents();
  auto *chart = page.findChild<QWidget *>(QStringLiteral("correlation-moves-distribution"));
  ASSERT_NE(chart, nullptr);
  EXPECT_GT(chart->width(), chartBox->width());
  // Ten slots of at least 50 pixels need 500, more than the page offers, so the chart can fit only
  // by scrolling.
  EXPECT_GE(chart->width(), 10 * 50);
  EXPECT_LE(chartBox->width(), 360);
  auto *scroll = qobject_cast<QAbstractScrollArea *>(chartBox);
  ASSERT_NE(scroll, nullptr);
  EXPECT_GE(scroll->viewport()->height(), chart->height());  // the bar sits below the axis labels, not over them
}

class CorrelationScreenTest : public BackendTest {
 protected:
  // A loaded state with `n` matches, fed to a screen that never searches.
  CorrelationResultsLoadedV2 loadedWith(int n) {
    CorrelationResultsLoadedV2 s;
    s.ticker = QStringLiteral("AAPL");
    s.company = Company::create(s.ticker, s.ticker, QStringLiteral("Apple"));
    s.candles = closes(120);
    // The default list has ten tickers and AAPL is put in front, which makes the 11 that the
    // progress text counts against.
    s.tickers = CorrelationResultsService::getDefaultTickers();
    s.tickers.insert(0, s.ticker);
    // Moves alternate between -1 and 2, and beta falls by 0.01 per match, so the list is already
    // in order of falling beta and both directions appear from two matches on.
    for (int i = 0; i < n; ++i) s.correlations.push_back(correlationMatch(QStringLiteral("SPY"), i % 2 ? 2 : -1, 1.0 - i * 0.01, 2000 + i));
    s.allCorrelationsCount = n;
    s.colors = CorrelationResultsService::generateColors(n);
    return s;
  }
};

// Makes the inherited emit callable from a test, so any state can be shown without a search behind
// it.
class FedCubit : public CorrelationResultsCubit {
 public:
  using CorrelationResultsCubit::CorrelationResultsCubit;
  void feed(CorrelationResultsState s) { emit(std::move(s)); }
};

TEST_F(CorrelationScreenTest, CellsFooterProgressAndTexts) {
  auto owned = std::make_unique<FedCubit>(std::make_shared<FakeCorrelationResultsService>());
  // The screen takes ownership of the cubit, so this plain pointer is valid just as long as the
  // screen lives.
  FedCubit *cubit = owned.get();
  CorrelationResultsScreen screen(QVariant(), false, nullptr, std::move(owned));
  screen.resize(1400, 900);
  screen.show();
  // An empty route argument carries no ticker, and the screen says so before any state is fed.
  // isVisibleTo asks about the label itself and does not depend on the window being on display.
  EXPECT_TRUE(screen.findChild<QLabel *>(QStringLiteral("correlation-no-ticker"))->isVisibleTo(&screen));

  struct Case {
    int matches;
    int cells;
    bool footer;
  };
  // 21 and 20 lie on either side of the limit of 20 cells: the footer appears only when matches
  // are left out, not when the grid is exactly full.
  for (const Case &c : {Case{21, 20, true}, Case{20, 20, false}, Case{1, 1, false}}) {
    SCOPED_TRACE(c.matches);
    cubit->feed(loadedWith(c.matches));
    EXPECT_EQ(screen.cells()->rowCount(), c.cells);
    auto *footer = screen.findChild<QLabel *>(QStringLiteral("correlation-footer"));
    EXPECT_EQ(footer->isVisibleTo(&screen), c.footer);
    if (c.footer) {
      EXPECT_EQ(footer->text(), QStringLiteral("Showing top 20 correlations out of 21 total"));
    }
  }

  CorrelationResultsLoadedV2 running = loadedWith(0);
  running.isLoading = true;
  running.currentLoadingTicker = QStringLiteral("TLT");
  // Zero-based, so the screen shows it as position 2 of 11.
  running.currentLoadingIndex = 1;
  cubit->feed(running);
  EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("correlation-checking"))->text(), QStringLiteral("Checking TLT (2/11)"));
  EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("correlation-progress"))->text(), QStringLiteral("Finding similar patterns for AAPL..."));
  // While a search is running an empty result is not final, so the "none" text has to wait; the
  // same state with isLoading false brings it up.
  EXPECT_FALSE(screen.findChild<QLabel *>(QStringLiteral("correlation-none"))->isVisibleTo(&screen));
  running.isLoading = false;
  cubit->feed(running);
  EXPECT_TRUE(screen.findChild<QLabel *>(QStringLiteral("correlation-none"))->isVisibleTo(&screen));
  EXPECT_TRUE(screen.findChild<QLabel *>(QStringLiteral("correlation-explanation"))->text().endsWith(QStringLiteral("Based on the last 70 trading days.")));

  cubit->feed(CorrelationResultsErrorV2{QStringLiteral("Analysis failed: x"), std::nullopt, nullptr});
  EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("correlation-error"))->text(), QStringLiteral("Error: Analysis failed: x"));
}

TEST_F(CorrelationScreenTest, TheTutorialWaitsForTwoMatchesStartsOnceAndHighlightsTheChartsUpperPart) {
  auto owned = std::make_unique<FedCubit>(std::make_shared<FakeCorrelationResultsService>());
  FedCubit *cubit = owned.get();
  auto screen = std::make_unique<CorrelationResultsScreen>(QVariant(), false, nullptr, std::move(owned));
  screen->resize(1400, 900);
  screen->show();
  // The highlight is computed from positions inside the window, so the window has to be exposed
  // before the tutorial may start.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
  cubit->feed(loadedWith(1));
  // An absence can only be checked after a wait long enough for a start that should not happen.
  spinFor(std::chrono::milliseconds(300));
  EXPECT_EQ(screen->tutorial(), nullptr) << "a single match starts nothing";
  cubit->feed(loadedWith(3));
  ASSERT_TRUE(spinUntil([&] { return screen->tutorial() && screen->tutorial()->coachMark(); }));
  // A QPointer turns null when its object is deleted, so it can tell later whether leaving the
  // screen removed the tutorial; a plain pointer would dangle.
  const QPointer<CorrelationTutorial> first = screen->tutorial();
  cubit->feed(loadedWith(4));  // more results on the same screen: no second tutorial
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(screen->tutorial(), first.data());
  const CoachMarkTarget target = first->coachMark()->targets().front();
  QWidget *chart = TutorialKeys::instance().correlationMainChart.widget();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(target.rect.has_value());
  // The highlight is in window coordinates, so the chart's corner is mapped to its window before
  // the expected rectangle is built.
  EXPECT_EQ(*target.rect, CorrelationTutorial::mainChartHighlight(QRect(chart->mapTo(chart->window(), QPoint(0, 0)), chart->size())));
  EXPECT_EQ(target.content.description, QStringLiteral("Last 70 days highlighted — we’ll find where this happened before."));
  screen.reset();  // leaving with step 1 open
  spinFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(first.isNull());
  // Leaving in the middle does not count as completing, so the preference stays unset or false and
  // the tutorial is not marked as done.
  EXPECT_FALSE(prefs->getBool(QStringLiteral("tutorial_completed_correlations")).value_or(false));
}

// On a phone-wide screen the wrapped captions above the histogram are taller
// than at their preferred width; the chart and its scroll bar must still fit.
TEST_F(CorrelationScreenTest, NarrowScreenShowsTheWholeHistogram) {
  auto owned = std::make_unique<FedCubit>(std::make_shared<FakeCorrelationResultsService>());
  FedCubit *cubit = owned.get();
  CorrelationResultsScreen screen(QVariant(), false, nullptr, std::move(owned));
  screen.resize(400, 700);
  screen.show();
  CorrelationResultsLoadedV2 s = loadedWith(12);
  for (int i = 0; i < 10; ++i) s.histogramData.push_back({-25.0 + 5 * i, -20.0 + 5 * i, 3, 10, -22.5 + 5 * i, QStringLiteral("-15% to -10%")});
  cubit->feed(s);
  // Wrapped labels get their height only once their width is known, and that may call for another
  // layout pass, so the events are processed several times.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto *chart = screen.findChild<QWidget *>(QStringLiteral("correlation-moves-distribution"));
  auto *scroll = screen.findChild<QAbstractScrollArea *>(QStringLiteral("correlation-moves-distribution-scroll"));
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(chart->width(), scroll->viewport()->width());
  // The viewport must be at least as tall as the chart; otherwise the lower part with the axis
  // labels would be cut off.
  EXPECT_GE(scroll->viewport()->height(), chart->height());
}

TEST_F(CorrelationScreenTest, RouteTicker) {
  // The ticker is taken only from a map whose "ticker" entry is a string. A number is not
  // converted to text, and a bare string or an empty argument gives no ticker at all.
  EXPECT_EQ(CorrelationResultsScreen::tickerOf(QVariantMap{{QStringLiteral("ticker"), QStringLiteral("AAPL")}}), QStringLiteral("AAPL"));
  EXPECT_FALSE(CorrelationResultsScreen::tickerOf(QVariantMap{{QStringLiteral("ticker"), 5}}));
  EXPECT_FALSE(CorrelationResultsScreen::tickerOf(QVariant(QStringLiteral("AAPL"))));
  EXPECT_FALSE(CorrelationResultsScreen::tickerOf(QVariant()));
}

}  // namespace
}  // namespace tarvolo::testing
