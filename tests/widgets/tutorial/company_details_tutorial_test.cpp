/*
 * Walks the company details and trade details tutorials through their steps in the fixture's
 * window and checks the rectangles they cut out. In the company details tests, callbacks write
 * each tab switch and scroll into a list that is compared in order, so a call too many fails as
 * well as one missing. A scroll callback returns a task, and its length decides whether the test
 * waits for the next step or leaves while the scroll still runs. The fixture's event list shows
 * which slides were reported.
 */
#include "tutorial_test_window.h"

#include "widgets/tutorial/company_details_tutorial.h"
#include "widgets/tutorial/correlation_tutorial.h"
#include "widgets/tutorial/trade_details_tutorial.h"

#include <QCoro/QCoroTimer>

namespace tarvolo::testing {
namespace {

// Plays the part of an animated scroll: it suspends for the time given and leaves the event loop
// running.
QCoro::Task<> pause(int ms) { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); }

TEST(TutorialHighlights, AreCutFromTheElementsBoxes) {
  // The company tab bar grown by a fifth of its height above and below.
  const QRect bar(30, 200, 600, 40);
  // A fifth of 40 is 8: the top moves from 200 to 192 and the height grows to 40 + 2 * 8 = 56,
  // while left and width stay.
  EXPECT_EQ(CompanyDetailsTutorial::paddedTargetPosition(bar), QRect(30, 192, 600, 56));
  EXPECT_EQ(CompanyDetailsTutorial::paddedTargetPosition(bar).center().y(), bar.center().y());
  // The upper 70 % of the pattern-matching chart.
  EXPECT_EQ(CorrelationTutorial::mainChartHighlight(QRect(10, 50, 400, 300)), QRect(10, 50, 400, 210));
}

TEST_F(TutorialWindowTest, CompanyDetailsSwitchesTabsBetweenStepsAndReportsTheLastSlideOnSkip) {
  auto &keys = TutorialKeys::instance();
  // Kept because its geometry is measured below; the insider block is kept because the test
  // deletes it at step 3.
  QWidget *bar = block(&keys.companyDetailsTabBar, 40);
  block(&keys.companyDetailsPE);
  QWidget *insider = block(&keys.companyDetailsInsiderTrading);
  QStringList calls;
  CompanyDetailsTutorial tutorial(
      window.get(), service(), [&] { calls << QStringLiteral("tab 1"); }, [&] { calls << QStringLiteral("tab 8"); },
      [&] {
        calls << QStringLiteral("scroll pe");
        return pause(10);
      },
      [&] {
        calls << QStringLiteral("scroll insider");
        return pause(10);
      });
  tutorial.start();
  CoachMarkOverlay *overlay = shownOverlay(tutorial);
  ASSERT_NE(overlay, nullptr);
  // Step 1: the taller rectangle around the bar, rounded by 20.
  const QRect barBox(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
  // This step carries a rectangle worked out by the tutorial, as the plain box of the bar would be
  // too low.
  ASSERT_TRUE(overlay->targets().front().rect.has_value());
  EXPECT_EQ(*overlay->targets().front().rect, CompanyDetailsTutorial::paddedTargetPosition(barBox));
  EXPECT_EQ(overlay->targets().front().radius, 20);
  // A resize while the step shows: the highlight follows the bar.
  const double padding = CoachMarkSettings{}.padding;
  // Grown twice: first by a fifth of the bar's height above and below, then by the overlay's
  // padding on all four sides.
  const auto expectedHighlight = [&] {
    const QRect box(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
    return QRectF(CompanyDetailsTutorial::paddedTargetPosition(box)).adjusted(-padding, -padding, padding, padding);
  };
  const double widthBefore = overlay->highlightRect().width();
  window->resize(620, 700);
  // The bar has to be narrower than the new window before the rectangles are compared; otherwise
  // the old pair, which still matches, could pass.
  EXPECT_TRUE(spinUntil([&] { return bar->width() < 620 && overlay->highlightRect() == expectedHighlight(); }))
      << "highlight " << overlay->highlightRect().width() << " wide, bar " << bar->width();
  EXPECT_LT(overlay->highlightRect().width(), widthBefore);
  tapHighlight(overlay);
  // Waits for the overlay along with the step number. Each step has an overlay with its own target
  // in front, so the old pointer must not be used after this.
  ASSERT_TRUE(spinUntil([&] { return tutorial.currentStep() == 2 && tutorial.coachMark(); }));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("tab 1"), QStringLiteral("scroll pe")}));
  overlay = shownOverlay(tutorial);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->targets().front().identify, QStringLiteral("company_details_pe"));
  tapDim(overlay);
  ASSERT_TRUE(spinUntil([&] { return tutorial.currentStep() == 3 && tutorial.coachMark(); }));
  // Leaves out the two entries checked after step 1. The tab is switched before the scroll starts,
  // as the element to scroll to is on that tab.
  EXPECT_EQ(calls.mid(2), (QStringList{QStringLiteral("tab 8"), QStringLiteral("scroll insider")}));
  overlay = shownOverlay(tutorial);
  ASSERT_NE(overlay, nullptr);
  delete insider;  // step 3's element goes: the skip path, which still reports slide 3
  ASSERT_TRUE(spinUntil([&] { return completed("company_details"); }));
  // The list is compared whole: one start and three slides, with slide 3 reported once although
  // its step ended by the skip.
  EXPECT_EQ(events, (QStringList{QStringLiteral("tutorial_start_company_details 1"),
                                 QStringLiteral("tutorial_slide_company_details 1"),
                                 QStringLiteral("tutorial_slide_company_details 2"),
                                 QStringLiteral("tutorial_slide_company_details 3")}));
}

TEST_F(TutorialWindowTest, CompanyDetailsLeftDuringAScrollCallsNothingMoreAndStoresNothing) {
  auto &keys = TutorialKeys::instance();
  block(&keys.companyDetailsTabBar, 40);
  block(&keys.companyDetailsPE);
  block(&keys.companyDetailsInsiderTrading);
  QStringList calls;
  // On the heap, so that the test can destroy the tutorial while its scroll is still waiting.
  auto tutorial = std::make_unique<CompanyDetailsTutorial>(
      window.get(), service(), [&] { calls << QStringLiteral("tab 1"); }, [&] { calls << QStringLiteral("tab 8"); },
      [&] {
        calls << QStringLiteral("scroll pe");
        // Long enough that the tutorial is surely gone before the scroll ends.
        return pause(300);
      },
      [&] {
        calls << QStringLiteral("scroll insider");
        return pause(10);
      });
  tutorial->start();
  CoachMarkOverlay *overlay = shownOverlay(*tutorial);
  ASSERT_NE(overlay, nullptr);
  tapHighlight(overlay);
  // The scroll has begun but not finished here, which is the moment this test is about.
  ASSERT_TRUE(spinUntil([&] { return calls.contains(QStringLiteral("scroll pe")); }));
  tutorial->dispose();
  tutorial.reset();  // the screen goes while its scroll runs
  // Twice the length of the scroll, so what follows its end would run within this wait. A further
  // step would add "tab 8" to the calls.
  spinFor(std::chrono::milliseconds(600));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("tab 1"), QStringLiteral("scroll pe")}));
  EXPECT_FALSE(completed("company_details"));
  EXPECT_EQ(window->findChildren<CoachMarkOverlay *>().size(), 0);
}

TEST_F(TutorialWindowTest, TradeDetailsMovesOnlyOnTheHighlightCapsTheFiguresAndReportsALeftLastStep) {
  auto &keys = TutorialKeys::instance();
  block(&keys.tradeDetailsStructure);
  block(&keys.tradeDetailsStats, 320);
  block(&keys.tradeDetailsDescription);
  // These scrolls record nothing; the tutorial only has to wait for them.
  auto tutorial = std::make_unique<TradeDetailsTutorial>(window.get(), service(), [] { return pause(10); },
                                                         [] { return pause(10); });
  tutorial->start();
  CoachMarkOverlay *overlay = shownOverlay(*tutorial);
  ASSERT_NE(overlay, nullptr);
  tapDim(overlay);
  // Time for a wrong move to show, since steps do not change within the tap itself.
  spinFor(std::chrono::milliseconds(300));
  EXPECT_EQ(tutorial->currentStep(), 1) << "a tap on the dim leaves the step in place";
  tapHighlight(overlay);
  ASSERT_TRUE(spinUntil([&] { return tutorial->currentStep() == 2 && tutorial->coachMark(); }));
  overlay = shownOverlay(*tutorial);
  ASSERT_NE(overlay, nullptr);
  // The block is 320 high, but the height comes from the constant, with a padding of 12 added
  // above and below it.
  EXPECT_EQ(overlay->highlightRect().height(), TradeDetailsTutorial::kStatsHighlightHeight + 2 * 12);
  tapHighlight(overlay);
  ASSERT_TRUE(spinUntil([&] { return tutorial->currentStep() == 3 && tutorial->coachMark(); }));
  ASSERT_NE(shownOverlay(*tutorial), nullptr);
  tutorial->dispose();
  spinFor(std::chrono::milliseconds(200));
  // Leaving during the last step reports its slide but does not store the tutorial as completed.
  EXPECT_EQ(events.back(), QStringLiteral("tutorial_slide_trade_details 3"));
  EXPECT_FALSE(completed("trade_details"));
}

}  // namespace
}  // namespace tarvolo::testing
