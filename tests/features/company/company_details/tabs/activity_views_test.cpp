/*
 * Checks what the trades, dividends and earnings tabs put on screen, from single text helpers up
 * to whole tabs filled by the demo backend. Text is read from the labels in the widget tree, while
 * the painted trade lists are examined through their model, row geometry and the navigation calls
 * they cause. The tab tests first wait until no skeleton is left, because until then the sections
 * hold placeholders. Tests that need focus or clicks on a tab show it and wait for its window
 * first.
 */
#include "support/company_data_fixture.h"
#include "features/company/company_details/tabs/dividends/company_detail_tab_dividends.h"
#include "features/company/company_details/tabs/earnings/company_detail_tab_earnings.h"
#include "features/company/company_details/tabs/earnings/widgets/earnings_schedule_section.h"
#include "features/company/company_details/tabs/trades/blocs/company_trades_cubit.h"
#include "features/company/company_details/tabs/trades/company_detail_tab_trades.h"
#include "features/company/company_details/tabs/trades/widgets/price_dominance_chart.h"
#include "features/company/company_details/tabs/trades/widgets/trades_chart_data.h"
#include "widgets/charts/core/line_plot_widget.h"
#include "widgets/lists/fitted_record_list_view.h"
#include "models/actors/trade_actor_profile_arguments.h"
#include "widgets/trading/trade_rows/congressional_trade_row.h"
#include "widgets/trading/trade_rows/insider_trade_row.h"
#include "widgets/trading/trade_rows/trade_row_format.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"
#include "support/recording_navigation.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/loaders/skeleton_loaders.h"
#include "widgets/navigation/pill_segment_row.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace tarvolo::testing {
namespace {

// findChildren searches the whole tree below root and also returns hidden labels, so a hit means
// that the label exists, not that it can be seen.
QStringList labelTexts(const QWidget *root) {
  QStringList out;
  for (const QLabel *label : root->findChildren<QLabel *>()) out << label->text();
  return out;
}

bool shows(const QWidget *root, const QString &text) {
  for (const QString &t : labelTexts(root)) {
    if (t.contains(text)) return true;
  }
  return false;
}

TEST(TradeRows, BadgesAmountsAndShares) {
  struct Case {
    CongressionalTransactionType type;
    const char *label;
    TradeKind kind;
  };
  // Partial purchases and partial sales carry the plain labels, with no hint that they are
  // partial. An exchange counts as neither side.
  for (const Case &c : {Case{CongressionalTransactionType::purchasePartial, "PURCHASE", TradeKind::buy},
                        Case{CongressionalTransactionType::salePartial, "SALE", TradeKind::sell},
                        Case{CongressionalTransactionType::exchange, "EXCHANGE", TradeKind::neutral}}) {
    EXPECT_EQ(congressionalBadge(c.type), (TradeBadge{QString::fromLatin1(c.label), c.kind}));
  }
  EXPECT_EQ(insiderBadge(TransactionCode::exercise), (TradeBadge{QStringLiteral("EXERCISE"), TradeKind::neutral}));
  EXPECT_EQ(insiderBadge(TransactionCode::grant), (TradeBadge{QStringLiteral("GRANT"), TradeKind::neutral}));
  EXPECT_EQ(insiderBadge(TransactionCode::sale), (TradeBadge{QStringLiteral("SELL"), TradeKind::sell}));
  EXPECT_EQ(insiderBadge(TransactionCode::purchase).label, QStringLiteral("BUY"));

  CongressionalTrading trade;
  // The same trade is filled step by step to show the order of preference: an exact amount beats
  // the range, and the range beats "Unknown". Once amount is 2500, the range still set on the
  // trade is ignored.
  EXPECT_EQ(congressionalAmountText(trade), QStringLiteral("Unknown"));
  trade.amountRange = QStringLiteral("$1,001 - $15,000");
  EXPECT_EQ(congressionalAmountText(trade), QStringLiteral("$1,001 - $15,000"));
  trade.amount = 2500;
  EXPECT_EQ(congressionalAmountText(trade), QStringLiteral("$2,500.00"));
  trade.chamber = CongressionalChamber::senate;
  EXPECT_EQ(congressionalSubtitle(trade), QStringLiteral("Senate"));
  // The party is appended to the chamber. Without a party the subtitle is the chamber alone, with
  // no dangling dash.
  trade.party = PoliticalParty::democrat;
  EXPECT_EQ(congressionalSubtitle(trade), QStringLiteral("Senate - Democrat"));

  // The sign is dropped, so a disposal of 2,000,000 shares reads like an acquisition of the same
  // size. The direction has to come from the badge.
  EXPECT_EQ(formatShares(-2000000), QStringLiteral("2.00M shares"));
  EXPECT_EQ(formatShares(999), QStringLiteral("999 shares"));
  EXPECT_EQ(formatShares(12500), QStringLiteral("12.5K shares"));
  EXPECT_EQ(insiderMoneyText(950), QStringLiteral("$950"));
  // Millions keep two decimals, so 2,345,678 becomes 2.35M. The thousands below show no decimals
  // for a round 25,000.
  EXPECT_EQ(insiderMoneyText(2345678), QStringLiteral("$2.35M"));
  EXPECT_EQ(insiderMoneyText(25000), QStringLiteral("$25K"));
  // A Swiss company's insiders trade in francs, as its summary above says.
  EXPECT_EQ(insiderMoneyText(25000, QStringLiteral("CHF")), QStringLiteral("CHF 25K"));
  EXPECT_EQ(insiderMoneyText(27.44e6, QStringLiteral("CHF")), QStringLiteral("CHF 27.44M"));
}

TEST(TradeRows, TapOnlyWithACallback) {
  InsiderTrading trade;
  trade.insiderName = QStringLiteral("Jane Doe");
  trade.shares = 1500;
  trade.value = 950;
  int taps = 0;
  InsiderTradeRow tappable(trade, [&] { ++taps; });
  tappable.resize(400, 90);
  // The click is delivered straight to the widget, so the row need not be shown. It does get a
  // size, so that the point 20, 20 lies inside it.
  QTest::mouseClick(&tappable, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(taps, 1);
  InsiderTradeRow plain(trade);
  plain.resize(400, 90);
  QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(plain.isTappable());
  EXPECT_TRUE(shows(&plain, QStringLiteral("1.5K shares")));
  EXPECT_TRUE(shows(&plain, QStringLiteral("$950")));
}

TEST(TradesChartData, MonthlyBarsAndHolderFormats) {
  InsiderTrading sale;
  sale.transactionCode = TransactionCode::sale;
  sale.value = 300;
  sale.reportedDate = DateTime::local(2026, 3, 4);
  // A copy of the March sale, so the two share a month and differ in side. The January sale below
  // is passed last on purpose, to show that the bars are ordered by month.
  InsiderTrading buy = sale;
  buy.transactionCode = TransactionCode::purchase;
  buy.value = 100;
  InsiderTrading onlySale = sale;
  onlySale.reportedDate = DateTime::local(2026, 1, 20);
  // Three trades give three bars because a month with both sides gets one for each. Sales are
  // negative, so January is -300, and March lists its buy of 100 before its sale.
  const auto bars = insiderMonthlyBars({sale, buy, onlySale});
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0], (MonthlyTradeBar{QStringLiteral("2026-01"), -300, MonthlyTradeBar::Type::sell}));
  EXPECT_EQ(bars[1], (MonthlyTradeBar{QStringLiteral("2026-03"), 100, MonthlyTradeBar::Type::buy}));
  EXPECT_EQ(bars[2].type, MonthlyTradeBar::Type::sell);
  EXPECT_EQ(holdingPercentText(5.2), QStringLiteral("5.2%"));
  // Percentages are rounded to two decimals at most and lose trailing zeros: 12.3456 becomes
  // 12.35%, while 5.2 stays 5.2%.
  EXPECT_EQ(holdingPercentText(12.3456), QStringLiteral("12.35%"));
  EXPECT_EQ(holdingPercentText(0), QStringLiteral("0%"));
  EXPECT_EQ(buySellRatioText(std::nullopt), QStringLiteral("Buy/Sell Ratio: N/A"));
}

// An estimate without an actual figure describes a report still to come. Leaving out the time
// leaves the session unset.
Earnings scheduleReport(DateTime date, std::optional<double> actual, std::optional<double> estimate, std::optional<QString> time = {}) {
  Earnings e;
  e.date = date;
  e.actualEPS = actual;
  e.estimatedEPS = estimate;
  e.reportTime = std::move(time);
  return e;
}

// The time axis of the shaded chart runs on one step past the last day, so
// the last day's band is inside the plot; the plain price chart ends on it.
TEST(PriceDominanceChartView, TimeAxisEndsOneStepAfterTheLastDay) {
  std::vector<DominancePoint> points;
  for (int d = 1; d <= 4; ++d) {
    DominancePoint p;
    p.date = DateTime::local(2026, 6, d);
    p.price = 100 + d;
    p.direction = DominanceDirection::buy;
    p.dominance = QStringLiteral("More buys");
    points.push_back(p);
  }
  // Returns the pixel of the last day and the distance from the plot's right edge to 5 June, one
  // day after it. A distance of 0 means that the axis ends exactly on that extra day.
  const auto lastX = [&](bool shaded) {
    PriceDominanceChart chart(points, QStringLiteral("USD"), shaded);
    chart.resize(600, 320);
    chart.show();
    // Lets the show and resize events run, because the pixel mapping below depends on the final
    // plot rectangle.
    QCoreApplication::processEvents();
    charts::LinePlotWidget *plot = chart.plot();
    const double last = static_cast<double>(points.back().date.millisecondsSinceEpoch());
    const double end = static_cast<double>(DateTime::local(2026, 6, 5).millisecondsSinceEpoch());
    return std::pair{plot->mapToPixel(last, 0).x(), plot->mapToPixel(end, 0).x() - plot->plotRect().right()};
  };
  const auto [shadedLast, shadedEndGap] = lastX(true);
  EXPECT_NEAR(shadedEndGap, 0, 1e-6);
  const auto [plainLast, plainEndGap] = lastX(false);
  // With a plot width W, the fourth day sits at 3/4 W when shaded and at W when plain, so the two
  // differ by a quarter of the width.
  EXPECT_GT(plainLast, shadedLast + 50);  // three of four day widths against three of three
  // On the plain chart 5 June falls a third of the width beyond the right edge, well past 50
  // pixels.
  EXPECT_GT(plainEndGap, 50);
}

TEST(EarningsScheduleView, ShowsRowsOrItsMessages) {
  // The dates are relative to the current time, so the second report stays in the future whenever
  // the test runs.
  const DateTime now = DateTime::now();
  EarningsScheduleSection section({scheduleReport(now.addDays(-30), 1.25, 1.25, QStringLiteral("bmo")), scheduleReport(now.addDays(60), std::nullopt, 1.4)},
                                  false, std::nullopt);
  EXPECT_TRUE(shows(&section, QStringLiteral("Upcoming")));
  EXPECT_TRUE(shows(&section, QStringLiteral("Before market open")));
  EXPECT_TRUE(shows(&section, QStringLiteral("EPS: 1.25 (Est. 1.25)")));
  EXPECT_TRUE(shows(&section, QStringLiteral("Est. EPS: 1.40")));
  QStringList pills;
  for (const PillBadge *pill : section.findChildren<PillBadge *>()) pills << pill->label();
  // "Expected" comes first although its report was passed second, so the upcoming row precedes the
  // reported one. Equal actual and estimated figures of 1.25 give "Meet".
  EXPECT_EQ(pills, (QStringList{QStringLiteral("Expected"), QStringLiteral("Meet")}));

  // Rows are passed along with the error, and the error message takes over. The raw text "boom"
  // must not reach a label.
  EarningsScheduleSection failed({scheduleReport(now, 1, 1)}, false, QStringLiteral("boom"));
  EXPECT_TRUE(shows(&failed, QStringLiteral("Error loading earnings schedule")));
  EXPECT_FALSE(shows(&failed, QStringLiteral("boom")));
  EarningsScheduleSection empty({}, false, std::nullopt);
  EXPECT_TRUE(shows(&empty, QStringLiteral("No earnings schedule data available")));
  // Loading is combined with rows and an error here, and the skeleton still has to appear.
  EarningsScheduleSection loading({scheduleReport(now, 1, 1)}, true, QStringLiteral("boom"));
  EXPECT_EQ(loading.findChildren<SkeletonTable *>().size(), 1);
}

// The tabs against the demo backend, signed in, as the screen builds them.
class ActivityTabsTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    demo = std::make_unique<DemoBackendFixture>();
    demo->useForApp();
    storeSessionToken((*demo)->issueToken(QStringLiteral("user-1")));
    // The tabs take the company in their constructors, so its ticker and currency are set before a
    // test body builds one.
    company.ticker = QStringLiteral("AAPL");
    company.currency = QStringLiteral("USD");
  }
  void TearDown() override {
    demo.reset();
    CompanyDataTest::TearDown();
  }
  // Skeletons stand for sections still waiting, so their absence is the tests' sign that a tab has
  // settled, whether with data or with a message.
  static bool anySkeleton(const QWidget *root) { return !root->findChildren<SkeletonView *>().isEmpty(); }
  std::unique_ptr<DemoBackendFixture> demo;
  Company company;
};

TEST_F(ActivityTabsTest, TradesTabFillsEverySectionAndSwitchesRanges) {
  RecordingNavigation navigation;
  auto *cubit = new CompanyTradesCubitV2();
  CompanyDetailTabTrades tab(company, cubit, &navigation, nullptr);
  // The tab becomes the Qt parent and deletes the cubit with its other children. A manual delete
  // or a cubit on the stack would clash with that ownership.
  cubit->setParent(&tab);
  tab.resize(900, 3000);
  EXPECT_EQ(tab.objectName(), QStringLiteral("trades_tab"));
  EXPECT_TRUE(anySkeleton(&tab));  // the first frame shows the placeholders
  ASSERT_TRUE(spinUntil([&] { return !anySkeleton(&tab); }, 15000));
  EXPECT_TRUE(shows(&tab, QStringLiteral("Total Buying")));
  EXPECT_TRUE(shows(&tab, QStringLiteral("Net Position")));
  // Either title is accepted because the price chart has a shaded and a plain form.
  EXPECT_TRUE(shows(&tab, QStringLiteral("Price with Buy/Sell Dominance")) || shows(&tab, QStringLiteral("Price (left axis)")));

  // Both trade sides use the same object name, so the lookup finds two rows of pills. The insider
  // side is the first of them.
  auto ranges = tab.findChildren<PillSegmentRow<TradingSummaryRange> *>(QStringLiteral("trade-range-control"));
  ASSERT_EQ(ranges.size(), 2);
  ranges.front()->setSelected(TradingSummaryRange::oneMonth);
  // The cubit is switched by a direct call next to setSelected. How the pills pass a choice on is
  // covered by the keyboard test at the end.
  cubit->setInsiderSummaryRange(TradingSummaryRange::oneMonth);
  EXPECT_EQ(cubit->state().insiderSummaryRange, TradingSummaryRange::oneMonth);
  // The state settles first and the widgets follow. The second wait covers the rebuild that comes
  // after the data has arrived.
  ASSERT_TRUE(spinUntil([&] { return !cubit->state().isLoadingInsiderSummary && !cubit->state().isLoadingInsiderRatioSeries; }, 10000));
  ASSERT_TRUE(spinUntil([&] { return !anySkeleton(&tab); }, 5000));

  // The recent trades of a side are one painted list as tall as its rows (at
  // most five), and a click or Enter on a row opens that row's actor.
  tab.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
  const auto checkRecent = [&](const char *name, const QStringList &actors) {
    SCOPED_TRACE(name);
    auto *list = tab.findChild<FittedRecordListView *>(QString::fromLatin1(name));
    // The list must exist exactly when the side has trades. A failed assertion inside this lambda
    // leaves the lambda alone, so the other side is still checked.
    ASSERT_EQ(list != nullptr, !actors.isEmpty());
    if (!list) return;
    const int rows = list->model()->rowCount();
    // Twelve trades would give 5 rows and three trades would give 3. The index rows - 1 used below
    // is valid because an empty side has already returned.
    ASSERT_EQ(rows, std::min<int>(actors.size(), 5));
    EXPECT_LT(list->findChildren<QWidget *>().size(), 6);  // the viewport and scroll bars, no row widgets
    const QRect lastRow = list->visualRect(list->model()->index(rows - 1, 0));
    // QRect::bottom() is the last pixel row inside the rectangle, so a row from 0 with height 50
    // ends at 49. Adding 1 makes it comparable with the viewport height.
    EXPECT_EQ(lastRow.bottom() + 1, list->viewport()->height());  // not cut and no gap below
    // Waits for a push, reads the actor from its arguments and clears the record, so the next call
    // sees just its own navigation. On a timeout it returns an empty string, which makes the
    // caller's comparison fail instead of reading an empty list.
    const auto openedActor = [&]() -> QString {
      if (!spinUntil([&] { return !navigation.targets(QStringLiteral("push")).isEmpty(); })) return {};
      EXPECT_EQ(navigation.calls.back().target, QStringLiteral("/trade-actor-profile"));
      const QString actor = navigation.calls.back().extra.value<TradeActorProfileArguments>().actorName;
      navigation.calls.clear();
      return actor;
    };
    navigation.calls.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lastRow.center());
    EXPECT_EQ(openedActor(), actors[rows - 1]);
    list->setFocus(Qt::TabFocusReason);
    // The click above left the last row current. Moving to row 0 makes Enter open a different row
    // from the click whenever there is more than one.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(openedActor(), actors[0]);
  };
  QStringList insiders, members;
  for (const InsiderTrading &t : cubit->state().insiderTrading) insiders << t.insiderName;
  // The names come from recentCongressionalTrades() because the list shows that order, whereas the
  // insider names follow the state's list directly.
  for (const CongressionalTrading &t : cubit->state().recentCongressionalTrades()) members << t.fullName();
  checkRecent("insider-recent-trades", insiders);
  checkRecent("congressional-recent-trades", members);
}

TEST_F(ActivityTabsTest, DividendsAndEarningsTabsLeaveNoEndlessSkeleton) {
  // These tabs get just the company and no cubit from the test, so they have to start their own
  // loading. They load side by side under one shared wait.
  CompanyDetailTabDividends dividends(company);
  CompanyDetailTabEarnings earnings(company);
  EXPECT_EQ(dividends.objectName(), QStringLiteral("dividends_tab"));
  EXPECT_EQ(earnings.objectName(), QStringLiteral("earnings_tab"));
  ASSERT_TRUE(spinUntil([&] { return !anySkeleton(&dividends) && !anySkeleton(&earnings); }, 15000));
  EXPECT_TRUE(shows(&dividends, QStringLiteral("Dividend Sustainability Score: ")));
  EXPECT_TRUE(shows(&earnings, QStringLiteral("Summary: ")));
  EXPECT_TRUE(shows(&earnings, QStringLiteral("SG&A % of Revenue")));
}

}  // namespace
}  // namespace tarvolo::testing

namespace tarvolo::testing {
namespace {

// Adds nothing to the fixture. The separate class gives the keyboard tests a suite name of their
// own to filter by.
class KeyboardReachCompanyTrades : public ActivityTabsTest {};

// The ALL / 1Y / 1M pills of a trades side are one focus stop: the arrows,
// Home and End switch the side's range, and the focus stays on the side's
// pills while the section is built again for the new range.
TEST_F(KeyboardReachCompanyTrades, TheRangePillsTakeTheFocusAndTheArrowsSwitchTheRange) {
  RecordingNavigation navigation;
  auto *cubit = new CompanyTradesCubitV2();
  CompanyDetailTabTrades tab(company, cubit, &navigation, nullptr);
  cubit->setParent(&tab);
  tab.resize(900, 3000);
  tab.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
  ASSERT_TRUE(spinUntil([&] { return !anySkeleton(&tab); }, 15000));
  // Looks the pills up afresh on each call, because a range change builds the section again. A
  // pointer kept from before the change could refer to a deleted widget.
  const auto firstRow = [&]() -> PillSegmentRow<TradingSummaryRange> * {
    auto ranges = tab.findChildren<PillSegmentRow<TradingSummaryRange> *>(QStringLiteral("trade-range-control"));
    return ranges.isEmpty() ? nullptr : ranges.front();
  };
  ASSERT_NE(firstRow(), nullptr);
  EXPECT_TRUE(firstRow()->focusPolicy() & Qt::TabFocus);
  firstRow()->setFocus();
  struct Case {
    Qt::Key key;
    TradingSummaryRange range;
  };
  // The cases form a chain, each starting where the last one ended: from ALL, Right goes to 1Y and
  // then 1M, Left returns to 1Y, Home jumps to ALL and End to 1M. Return then leaves 1M selected.
  // Reordering them changes the expected ranges.
  const Case cases[] = {{Qt::Key_Right, TradingSummaryRange::oneYear}, {Qt::Key_Right, TradingSummaryRange::oneMonth},
                        {Qt::Key_Left, TradingSummaryRange::oneYear},  {Qt::Key_Home, TradingSummaryRange::all},
                        {Qt::Key_End, TradingSummaryRange::oneMonth},  {Qt::Key_Return, TradingSummaryRange::oneMonth}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.key));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // From the second case on, this proves that the focus moved to the rebuilt pills. The key is
    // sent to the focused widget, so a lost focus would send it elsewhere.
    ASSERT_EQ(focused, firstRow()) << "the focus left the range pills";
    QTest::keyClick(focused, c.key);
    EXPECT_EQ(cubit->state().insiderSummaryRange, c.range);
    ASSERT_TRUE(spinUntil([&] { return !cubit->state().isLoadingInsiderSummary && !cubit->state().isLoadingInsiderRatioSeries; },
                          10000));
    // A fixed short wait, since the predicate never holds. It lets the section finish rebuilding
    // after the state has settled, before the pills are looked up again.
    pollUntil([] { return false; }, 30);
    ASSERT_NE(firstRow(), nullptr);
    EXPECT_EQ(firstRow()->selected(), c.range);
  }
}

}  // namespace
}  // namespace tarvolo::testing
