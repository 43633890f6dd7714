/*
 * Drives a seasonality tutorial in a real window and checks what it leaves behind: the events, the
 * completion flag, the PUT requests and the overlays shown. The parameterised test attaches
 * anchors for the steps a case lists before it starts the tutorial, then loops: wait for an
 * overlay, note its target, tap it, wait for it to give way. The second test advances by tapping
 * the dim and then deletes the widget that step 2 points at.
 */
#include "tutorial_test_window.h"

#include "widgets/tutorial/seasonality_tutorial.h"

namespace tarvolo::testing {
namespace {

// The shared three-step flow, run through the seasonality tutorial (which
// adds nothing to it but its anchors and texts).
struct FlowCase {
  // Becomes the suffix of the gtest name, so it must be unique and made of letters, digits and
  // underscores.
  const char *name;
  bool completedBefore;
  std::array<bool, 3> anchors;  // which steps' elements are on screen
  bool disposeDuringWait;       // leave the screen while moving past step 1
  QStringList events;           // after tapping through what shows
  bool completed;
  // Counts overlays the loop tapped, which can be fewer than the slide events.
  int overlaysShown;
};

class ThreeStepFlowTest : public TutorialWindowTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(ThreeStepFlowTest, FollowsTheStepsOnScreen) {
  const FlowCase &c = GetParam();
  auto &keys = TutorialKeys::instance();
  // Set before the tutorial starts, under the same key that completed() reads, so this case still
  // expects completed to be true.
  if (c.completedBefore) prefs->setBool(QStringLiteral("tutorial_completed_seasonality"), true);
  if (c.anchors[0]) block(&keys.seasonalityPeriodSelector);
  if (c.anchors[1]) block(&keys.seasonalityMainChart);
  if (c.anchors[2]) block(&keys.seasonalityPeerChart);
  int hostCalls = 0;
  const auto host = [&hostCalls]() -> QCoro::Task<> {
    ++hostCalls;
    co_return;
  };
  SeasonalityTutorial tutorial(window.get(), service(), host, host);
  tutorial.start();
  int shown = 0;
  QStringList identities;
  // Four rounds for three steps: a flow that keeps showing overlays ends with shown == 4 and fails
  // the count below instead of looping forever.
  for (int guard = 0; guard < 4; ++guard) {
    CoachMarkOverlay *overlay = shownOverlay(tutorial);
    if (!overlay) break;
    ++shown;
    // Read before the tap, since the overlay may be gone afterwards.
    identities << overlay->targets().front().identify;
    tapHighlight(overlay);
    if (c.disposeDuringWait) {
      spinFor(std::chrono::milliseconds(40));  // inside the 120 ms pause
      EXPECT_TRUE(tutorial.isTransitioning());
      tutorial.dispose();
      // Longer than what is left of the pause, so a continuation that survived dispose() would
      // show up as an extra event or a host call.
      spinFor(std::chrono::milliseconds(400));
      break;
    }
    // A null overlay also ends this wait, so it proves that the tapped overlay is gone, not that
    // the next one is up. The shownOverlay() call of the next round waits for that.
    ASSERT_TRUE(spinUntil([&] { return !tutorial.coachMark() || tutorial.coachMark()->targets().front().identify != identities.back(); }));
  }
  spinFor(std::chrono::milliseconds(300));
  EXPECT_EQ(tutorial.coachMark(), nullptr);
  EXPECT_EQ(shown, c.overlaysShown);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(completed("seasonality"), c.completed);
  if (c.completedBefore) {
    EXPECT_EQ(server.count("PUT", api(QStringLiteral("/users/me/tutorials/seasonality"))), 0);
  }
  if (c.completed && !c.completedBefore) {
    // The PUT travels over the loopback server, so it has to arrive before it can be counted.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.count("PUT", api(QStringLiteral("/users/me/tutorials/seasonality"))), 1);
  }
  if (c.disposeDuringWait) {
    EXPECT_EQ(hostCalls, 0) << "a left screen is never called";
  }
}

const QString kStart = QStringLiteral("tutorial_start_seasonality 1");
QString slide(int n) { return QStringLiteral("tutorial_slide_seasonality %1").arg(n); }

// A missing first step sends the start event alone and leaves the tutorial incomplete. A missing
// second step still sends slide 2 but shows no overlay, hence four events and two overlays. With
// steps 2 and 3 both missing, the flow completes after slide 2 and sends no slide 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeStepFlowTest,
    ::testing::Values(
        FlowCase{"all_three", false, {true, true, true}, false, {kStart, slide(1), slide(2), slide(3)}, true, 3},
        FlowCase{"completed_before", true, {true, true, true}, false, {}, true, 0},
        FlowCase{"step1_missing", false, {false, true, true}, false, {kStart}, false, 0},
        FlowCase{"step2_missing", false, {true, false, true}, false, {kStart, slide(1), slide(2), slide(3)}, true, 2},
        FlowCase{"steps2_and_3_missing", false, {true, false, false}, false, {kStart, slide(1), slide(2)}, true, 1},
        FlowCase{"disposed_in_the_wait", false, {true, true, true}, true, {kStart, slide(1)}, false, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TutorialWindowTest, ASecondFinishWhileMovingIsIgnoredAndSkippingCompletesWithoutASlide) {
  auto &keys = TutorialKeys::instance();
  block(&keys.seasonalityPeriodSelector);
  QWidget *chart = block(&keys.seasonalityMainChart);
  block(&keys.seasonalityPeerChart);
  SeasonalityTutorial tutorial(window.get(), service(), {}, {});
  tutorial.start();
  CoachMarkOverlay *overlay = shownOverlay(tutorial);
  ASSERT_NE(overlay, nullptr);
  // The content block sits below the highlight and takes no taps.
  EXPECT_GT(overlay->contentBlock()->geometry().top(), overlay->highlightRect().bottom());
  tapDim(overlay);  // the dim advances too
  // Steps count from 1. The overlay is required as well, because the step number alone does not
  // show that there is something to tap.
  ASSERT_TRUE(spinUntil([&] { return tutorial.currentStep() == 2 && tutorial.coachMark(); }));
  overlay = shownOverlay(tutorial);
  ASSERT_NE(overlay, nullptr);
  // The element of step 2 goes away while shown: the skip path completes.
  delete chart;
  ASSERT_TRUE(spinUntil([&] { return completed("seasonality"); }));
  // Slide 1 comes from the tap on the dim. Losing the target of step 2 adds no slide 2, unlike the
  // case above where that element was missing from the start.
  EXPECT_EQ(events, (QStringList{QStringLiteral("tutorial_start_seasonality 1"), QStringLiteral("tutorial_slide_seasonality 1")}));
  EXPECT_FALSE(tutorial.isTransitioning());
}

}  // namespace
}  // namespace tarvolo::testing
