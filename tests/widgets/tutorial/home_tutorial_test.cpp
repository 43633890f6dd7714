/*
 * Tests the home tutorial and the options finder tour, which start only when something sets them
 * off and their sections are on the page. The home tutorial reacts to a timer, a scroll or a tap
 * on its prompt; the tour tries when it is asked to and gives up after some attempts. Prompt and
 * bar callbacks write into one list, which shows their order and that a hidden bar comes back.
 * Both keep their two targets in one overlay, so progress is read from its currentIndex. Home
 * tests lay out the page before they call create().
 */
#include "tutorial_test_window.h"

#include "widgets/tutorial/home_tutorial.h"
#include "widgets/tutorial/options_finder_tour.h"

#include <QScrollBar>

namespace tarvolo::testing {
namespace {

class HomeTutorialTest : public TutorialWindowTest {
 protected:
  // The prompt's wait, a tenth of the app's 2 s: the tests wait through it
  // or act before it ends, whatever its length.
  static constexpr int kPromptDelay = HomeTutorial::kPromptDelayMs / 10;

  // Not part of SetUp, so that a test can first fill the page and set preferences. The delay is
  // set before showPromptIfNeeded() can start the wait.
  void create() {
    tutorial = std::make_unique<HomeTutorial>(
        window.get(), service(), scroll, [this] { calls << QStringLiteral("prompt"); },
        [this] { calls << QStringLiteral("no prompt"); }, [this] { calls << QStringLiteral("hide bar"); },
        [this] { calls << QStringLiteral("show bar"); });
    tutorial->setPromptDelay(kPromptDelay);
  }
  void TearDown() override {
    // The tutorial was given the window and the scroll area, so it goes before the base clears up.
    // Its callbacks also write to calls, which is declared after it and would otherwise be
    // destroyed first.
    tutorial.reset();
    TutorialWindowTest::TearDown();
  }
  std::unique_ptr<HomeTutorial> tutorial;
  QStringList calls;
};

TEST_F(HomeTutorialTest, APromptTapWalksBothSectionsAndCompletes) {
  auto &keys = TutorialKeys::instance();
  // A filler without a key: it pushes the first section down, and the one of 900 at the end leaves
  // room to scroll it into view.
  block(nullptr, 500);
  block(&keys.sectorsOverview, 200);
  block(&keys.extremePriceLevels, 200);
  block(nullptr, 900);
  create();
  tutorial->showPromptIfNeeded();
  ASSERT_TRUE(spinUntil([&] { return calls.contains(QStringLiteral("prompt")); }, 3000));
  tutorial->requestStart();
  tutorial->requestStart();  // a second tap while it waits does nothing more
  CoachMarkOverlay *overlay = shownOverlay(*tutorial);
  // The overlay comes some time after the request, so the pointer is fetched again on each pass.
  ASSERT_TRUE(spinUntil([&] { return (overlay = shownOverlay(*tutorial)) != nullptr; }, 3000));
  // One "no prompt" and one "hide bar", although requestStart() was called twice.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("prompt"), QStringLiteral("no prompt"), QStringLiteral("hide bar")}));
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "the first section was scrolled into view";
  tapHighlight(overlay);
  ASSERT_TRUE(spinUntil([&] { return tutorial->coachMark() && tutorial->coachMark()->currentIndex() == 1; }));
  overlay = shownOverlay(*tutorial);
  // In this tutorial a tap on the dim moves on too, and on the last section it finishes.
  tapDim(overlay);
  ASSERT_TRUE(spinUntil([&] { return completed("home"); }));
  EXPECT_EQ(calls.back(), QStringLiteral("show bar"));
  EXPECT_EQ(events, (QStringList{QStringLiteral("tutorial_start_home 1"), QStringLiteral("tutorial_slide_home 1"),
                                 QStringLiteral("tutorial_slide_home 2")}));
}

TEST_F(HomeTutorialTest, AScrollBeforeTwoSecondsStartsItAndThePromptNeverShows) {
  auto &keys = TutorialKeys::instance();
  block(&keys.sectorsOverview, 200);
  block(&keys.extremePriceLevels, 200);
  block(nullptr, 1200);
  create();
  tutorial->showPromptIfNeeded();
  // A quarter of the delay, so the scroll comes while the prompt is still waiting.
  spinFor(std::chrono::milliseconds(kPromptDelay / 4));
  scroll->verticalScrollBar()->setValue(5);
  // True right after the scroll, before there is an overlay.
  EXPECT_TRUE(tutorial->isShowing());
  // Goes past the moment the prompt would have come. With a delay of 200 ms this takes 500 ms, and
  // the wait for the overlay below adds at most 1800, together 2.3 s.
  spinFor(std::chrono::milliseconds(kPromptDelay + 300));
  EXPECT_FALSE(calls.contains(QStringLiteral("prompt")));
  EXPECT_TRUE(logsContain(QStringLiteral("HomeTutorial: tooltip skipped after user scroll")));
  // The overlay is up by 2.3 s after the scroll, as with the app's delay.
  ASSERT_TRUE(spinUntil([&] { return tutorial->coachMark() != nullptr; }, 2000 - kPromptDelay));
  // Leaving with the overlay open: no completion, the bar comes back.
  tutorial->dispose();
  // Only the last two calls matter here: dispose() brings the bar back and then withdraws the
  // prompt.
  EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{QStringLiteral("show bar"), QStringLiteral("no prompt")}));
  spinFor(std::chrono::milliseconds(100));
  EXPECT_FALSE(completed("home"));
}

TEST_F(HomeTutorialTest, SectionsNotLaidOutAfterTwentySixChecksGoBackToWaitingForAScroll) {
  block(nullptr, 1200);  // neither home section on the page
  create();
  tutorial->showPromptIfNeeded();
  tutorial->requestStart();
  // A request counts as triggered at once and ends the listening for scrolls, even though the
  // sections are not there yet.
  EXPECT_TRUE(tutorial->isTriggered());
  EXPECT_FALSE(tutorial->isListening());
  // The first check and 25 retries make 26; giving up clears the trigger, so a later scroll can
  // try again.
  ASSERT_TRUE(spinUntil([&] { return !tutorial->isTriggered(); }, 4000));
  EXPECT_TRUE(logsContain(QStringLiteral("HomeTutorial: targets not ready after 25 retries; waiting for next scroll.")));
  EXPECT_TRUE(tutorial->isListening());
  EXPECT_FALSE(tutorial->isShowing());
  // No start is reported for a tutorial that never got its overlay.
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(HomeTutorialTest, CompletedHomeShowsNoPromptAndIgnoresScrolls) {
  // Set before create(), so the tutorial finds it from the beginning.
  prefs->setBool(QStringLiteral("tutorial_completed_home"), true);
  auto &keys = TutorialKeys::instance();
  block(&keys.sectorsOverview, 200);
  block(&keys.extremePriceLevels, 200);
  block(nullptr, 1200);
  create();
  tutorial->showPromptIfNeeded();  // the sidebar is not completed: it listens, but starts nothing
  scroll->verticalScrollBar()->setValue(40);
  tutorial->requestStartUnlessCompleted();
  // By now the prompt's wait, a scroll and a direct request have each had their chance to start
  // it.
  spinFor(std::chrono::milliseconds(kPromptDelay + 300));
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_FALSE(tutorial->isShowing());
}

TEST_F(TutorialWindowTest, OptionsFinderTourShowsBothRowsOnceOrWaitsForTheNextBuild) {
  auto &keys = TutorialKeys::instance();
  QStringList calls;
  OptionsFinderTour tour(window.get(), service(), [&] { calls << QStringLiteral("hide bar"); },
                         [&] { calls << QStringLiteral("show bar"); });
  // Only one of the two rows the tour needs.
  block(&keys.optionsWatchlist, 50);
  // The second row is not built: 11 attempts, then nothing until the next call.
  tour.maybeShowTutorial();
  EXPECT_TRUE(tour.isStarting());
  ASSERT_TRUE(spinUntil([&] { return !tour.isStarting(); }, 3000));
  EXPECT_FALSE(tour.isShown());
  EXPECT_EQ(tour.coachMark(), nullptr);
  block(&keys.optionsPlaybook, 50);
  tour.maybeShowTutorial();
  CoachMarkOverlay *overlay = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (overlay = shownOverlay(tour)) != nullptr; }, 3000));
  EXPECT_EQ(overlay->targets().size(), 2);
  // A single "hide bar": the attempt that gave up did not touch the bar.
  EXPECT_EQ(calls, QStringList{QStringLiteral("hide bar")});
  tapHighlight(overlay);
  ASSERT_TRUE(spinUntil([&] { return tour.coachMark() && tour.coachMark()->currentIndex() == 1; }));
  overlay = shownOverlay(tour);
  tapHighlight(overlay);
  ASSERT_TRUE(spinUntil([&] { return completed("options_finder"); }));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("hide bar"), QStringLiteral("show bar")}));
  EXPECT_EQ(events, (QStringList{QStringLiteral("tutorial_start_options_finder 1"),
                                 QStringLiteral("tutorial_slide_options_finder 1"),
                                 QStringLiteral("tutorial_slide_options_finder 2")}));
  // Completion is stored locally first and sent to the server as well, so the request may arrive
  // later and is waited for.
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(server.count("PUT", api(QStringLiteral("/users/me/tutorials/options_finder"))), 1);
  tour.maybeShowTutorial();  // once per view
  spinFor(std::chrono::milliseconds(200));
  EXPECT_EQ(tour.coachMark(), nullptr);
}

// Leaving the options finder while its tour shows counts as having seen it.
TEST_F(TutorialWindowTest, OptionsFinderTourClosedWhileShownIsCompletedAndTheBarComesBack) {
  auto &keys = TutorialKeys::instance();
  QStringList calls;
  auto tour = std::make_unique<OptionsFinderTour>(window.get(), service(), [&] { calls << QStringLiteral("hide bar"); },
                                                  [&] { calls << QStringLiteral("show bar"); });
  block(&keys.optionsWatchlist, 50);
  block(&keys.optionsPlaybook, 50);
  tour->maybeShowTutorial();
  CoachMarkOverlay *overlay = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (overlay = shownOverlay(*tour)) != nullptr; }, 3000));
  // The tour is destroyed below and its overlay with it; this pointer turns null then, where the
  // plain one would dangle.
  const QPointer<CoachMarkOverlay> open(overlay);
  tour->dispose();
  tour.reset();
  // Checked without running the event loop, so the completion has to be stored within dispose().
  EXPECT_TRUE(completed("options_finder"));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("hide bar"), QStringLiteral("show bar")}));
  EXPECT_TRUE(spinUntil([&] { return open.isNull(); })) << "the overlay goes with the screen";
  // The request must still reach the server although the tour that caused it is already gone.
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(server.count("PUT", api(QStringLiteral("/users/me/tutorials/options_finder"))), 1);
}

}  // namespace
}  // namespace tarvolo::testing
