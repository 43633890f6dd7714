/*
 * Checks the bounce curve of the tutorial tooltips as a pure function of time, then the tooltips
 * themselves in a parent widget: taps, placement, the start and stop of the bounce, and the
 * cutting of long subtitles. The widget tests need a running Qt application, and the one that taps
 * also needs an exposed window.
 */
#include "support/async_test.h"

#include "widgets/tutorial/tutorial_tooltips.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

struct BounceCase {
  double distance;
  qint64 ms;
  double offset;
};

TEST(TutorialBounce, RisesByItsDistanceOverOneSweepAndComesBack) {
  // One sweep lasts 1200 ms, so a full cycle takes 2400 ms: distance 6 gives 3 at 600 ms, 6 at
  // 1200 ms and 0 again at 2400 ms. The 3600 ms row is the peak of the second cycle.
  const BounceCase cases[] = {
      {6, 0, 0},    {6, 600, 3},    {6, 1200, 6},  {6, 1800, 3},  {6, 2400, 0},
      {12, 0, 0},   {12, 1200, 12}, {12, 3600, 12}, {12, 4800, 0},
  };
  for (const BounceCase &c : cases)
    EXPECT_NEAR(TutorialBounce::offsetAt(c.distance, c.ms), c.offset, 1e-9) << c.distance << " at " << c.ms;
  // Eased: slow at the ends, fast in the middle of a sweep.
  EXPECT_LT(TutorialBounce::offsetAt(6, 120), 6 * 0.1);
}

TEST(TutorialTooltips, ATapCallsOnceTheBubbleStaysAndBouncesWhileShown) {
  QWidget parent;
  parent.resize(400, 600);
  int taps = 0;
  auto *bubble = new CompaniesListTooltip(QStringLiteral("Companies"), QStringLiteral("Tap a row"), [&] { ++taps; }, &parent);
  // Adds 10 where the bubble adds 1, so the total of 11 below shows that each callback ran exactly
  // once.
  auto *prompt = new TutorialPromptTooltip(QStringLiteral("Trade opportunities below"), [&] { taps += 10; }, &parent);
  EXPECT_EQ(bubble->bounceDistance(), 6);
  EXPECT_EQ(prompt->bounceDistance(), 12);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  bubble->placeIn(parent.rect(), 150);
  prompt->placeIn(parent.rect(), 160);
  EXPECT_TRUE(bubble->isBouncing());
  QTest::mouseClick(bubble, Qt::LeftButton, {}, bubble->rect().center());
  QTest::mouseClick(prompt, Qt::LeftButton, {}, prompt->rect().center());
  EXPECT_EQ(taps, 11);
  EXPECT_TRUE(bubble->isVisible());
  // The prompt's pill stands 160 px above the bottom, centred.
  EXPECT_NEAR(prompt->geometry().center().x(), parent.rect().center().x(), 1);
  // The parent is 600 px high, so the line is at y = 440. The widget has to straddle it, which
  // leaves room for the bounce.
  EXPECT_GE(prompt->geometry().bottom(), parent.height() - 160);
  EXPECT_LT(prompt->geometry().top(), parent.height() - 160);
  spinFor(std::chrono::milliseconds(300));
  // 300 ms is a quarter of the upward sweep, so the offset has left zero and is not back yet.
  EXPECT_GT(prompt->bounceOffset(), 0);
  bubble->hide();
  EXPECT_FALSE(bubble->isBouncing());
  delete prompt;  // removed mid-sweep
  // Gives an animation that outlived its widget the time to fire.
  spinFor(std::chrono::milliseconds(50));
}

TEST(TutorialTooltips, ALongSubtitleIsCutAfterTheThirdLine) {
  // Declared before the bubbles on the stack, so they are destroyed first and the parent does not
  // delete them as children.
  QWidget parent;
  parent.resize(400, 600);
  QString longText;
  for (int i = 0; i < 40; ++i) longText += QStringLiteral("word%1 ").arg(i);
  CompaniesListTooltip bubble(QStringLiteral("A title that stays whole"), longText, &parent);
  const QStringList lines = bubble.subtitleLines(200);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
  CompaniesListTooltip shortBubble(QStringLiteral("Title"), QStringLiteral("Short"), &parent);
  EXPECT_EQ(shortBubble.subtitleLines(200), QStringList{QStringLiteral("Short")});
  // The height follows the number of subtitle lines, one against three.
  EXPECT_LT(shortBubble.sizeFor(400).height(), bubble.sizeFor(400).height());
}

}  // namespace
}  // namespace tarvolo::testing
