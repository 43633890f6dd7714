#include "features/auth/splash/screens/splash_screen.h"
#include "support/startup_fixture.h"
#include "environment/environment.h"

#include <QImage>
#include <QPalette>
#include <QPointer>
#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace tarvolo;
using namespace tarvolo::testing;
using namespace std::chrono_literals;

namespace {

QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

TEST(SplashDisplayOrderTest, WakingUpFirstThenAPermutationOfTheNineteenTexts) {
  const QStringList &stored = SplashScreen::loadingMessages();
  ASSERT_EQ(stored.size(), 19);
  EXPECT_EQ(stored.first(), QStringLiteral("Talking to servers..."));
  EXPECT_EQ(stored.last(), QStringLiteral("Almost there..."));
  EXPECT_FALSE(stored.contains(QStringLiteral("Waking up...")));

  for (unsigned seed : {1u, 2u, 3u, 99u}) {
    std::mt19937 rng(seed);
    const QStringList order = SplashScreen::buildDisplayOrder(rng);
    ASSERT_EQ(order.size(), 20);
    EXPECT_EQ(order.first(), QStringLiteral("Waking up..."));
    EXPECT_EQ(order.count(QStringLiteral("Waking up...")), 1);
    EXPECT_EQ(sorted(order.mid(1)), sorted(stored));
  }
}

TEST(SplashDisplayOrderTest, TheShuffleIsUniform) {
  // Over many shuffles every text lands in every position about equally often:
  // a biased swap (picking from the whole list instead of [0, n)) fails this.
  std::mt19937 rng(12345);
  const int runs = 19000;
  std::vector<std::vector<int>> hits(19, std::vector<int>(19, 0));
  const QStringList &stored = SplashScreen::loadingMessages();
  for (int r = 0; r < runs; ++r) {
    const QStringList order = SplashScreen::buildDisplayOrder(rng);
    for (int pos = 0; pos < 19; ++pos) ++hits[stored.indexOf(order[pos + 1])][pos];
  }
  const double expected = runs / 19.0;  // 1000
  for (const auto &row : hits)
    for (int count : row) EXPECT_NEAR(count, expected, expected * 0.2);
}

class SplashScreenTest : public StartupTest {};

TEST_F(SplashScreenTest, TwoScreensGetIndependentOrders) {
  // Without a seed of ours, several screens must not all share one order.
  std::set<QStringList> orders;
  for (int i = 0; i < 5; ++i) orders.insert(SplashScreen().displayOrder());
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(SplashScreenTest, BuildsBeforeTheEnvironmentAndShowsItsFixedParts) {
  ASSERT_FALSE(Environment::instance().isInitialized());
  SplashScreen splash;
  splash.resize(1200, 700);
  splash.show();
  EXPECT_EQ(splash.currentMessage(), QStringLiteral("Waking up..."));

  auto *title = splash.findChild<SplashText *>(QStringLiteral("splash-title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Tarvolo"));
  auto *status = splash.findChild<SplashText *>(QStringLiteral("splash-status"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->height(), 40);
  EXPECT_EQ(splash.findChild<QWidget *>(QStringLiteral("splash-spinner"))->size(), QSize(24, 24));
  auto *icon = splash.findChild<QWidget *>(QStringLiteral("splash-icon"));
  EXPECT_EQ(icon->width(), 100);

  // Its texts are white, so under a light theme (the start-up app sets none)
  // as under a dark one the dark image covers the top-right corner.
  auto cornerLightness = [&splash](const QColor &window) {
    QPalette palette = splash.palette();
    palette.setColor(QPalette::Window, window);
    splash.setPalette(palette);
    const QImage shot = splash.grab().toImage();
    return shot.pixelColor(shot.width() - 2, 2).lightness();
  };
  EXPECT_LT(cornerLightness(Qt::white), 100);
  EXPECT_LT(cornerLightness(QColor(0x12, 0x12, 0x12)), 100);
}

SplashScreenTiming fastTiming() {
  // The message timer never fires on its own; the tests tick by hand.
  return SplashScreenTiming{std::chrono::hours(1), 120ms};
}

TEST_F(SplashScreenTest, EachCompletedReverseAdvancesAndTheCycleWraps) {
  SplashScreen splash(SplashScreenStyle{}, SplashScreenTiming{std::chrono::hours(1), 4ms});
  QStringList seen{splash.currentMessage()};
  for (int tick = 0; tick < 20; ++tick) {
    const int before = splash.currentMessageIndex();
    splash.onMessageTick();
    ASSERT_TRUE(spinUntil([&] { return splash.currentMessageIndex() != before; })) << "tick " << tick;
    seen << splash.currentMessage();
  }
  EXPECT_EQ(seen.mid(0, 20), splash.displayOrder());
  EXPECT_EQ(splash.currentMessageIndex(), 0);
  EXPECT_EQ(seen.last(), QStringLiteral("Waking up..."));
}

TEST_F(SplashScreenTest, ATickDuringARunningReverseAdvancesOnlyOnce) {
  SplashScreen splash(SplashScreenStyle{}, fastTiming());
  QList<int> advances;
  QObject::connect(&splash, &SplashScreen::messageIndexChanged, &splash, [&](int i) { advances << i; });

  ASSERT_TRUE(spinUntil([&] { return splash.textOffset() == 0.0; }));  // entrance done
  splash.onMessageTick();
  spinFor(40);
  ASSERT_TRUE(splash.isReversing());
  ASSERT_TRUE(advances.isEmpty());
  splash.onMessageTick();  // restarts the reverse from where it is
  ASSERT_TRUE(spinUntil([&] { return !advances.isEmpty(); }));
  spinFor(250);  // long enough for a stale reverse to have completed too
  EXPECT_EQ(advances, QList<int>{1});
  EXPECT_EQ(splash.currentMessageIndex(), 1);
}

TEST_F(SplashScreenTest, TheTextRisesAndFadesInAsItEnters) {
  SplashScreen splash(SplashScreenStyle{}, SplashScreenTiming{std::chrono::hours(1), 400ms});
  EXPECT_DOUBLE_EQ(splash.textOffset(), 0.3);
  EXPECT_DOUBLE_EQ(splash.textOpacity(), 0.0);
  ASSERT_TRUE(spinUntil([&] { return splash.textOpacity() >= 1.0; }));
  // Fully faded in at half-time, still sliding for the second half.
  EXPECT_GT(splash.textOffset(), 0.0);
  ASSERT_TRUE(spinUntil([&] { return splash.textOffset() == 0.0; }));
}

TEST_F(SplashScreenTest, LeavingWhileAReverseRunsTouchesNothingAfterwards) {
  auto *splash = new SplashScreen(SplashScreenStyle{}, fastTiming());
  splash->show();
  int advances = 0;
  QObject probe;
  QObject::connect(splash, &SplashScreen::messageIndexChanged, &probe, [&] { ++advances; });
  ASSERT_TRUE(spinUntil([&] { return splash->textOffset() == 0.0; }));
  splash->onMessageTick();
  spinFor(30);
  ASSERT_TRUE(splash->isReversing());
  delete splash;
  spinFor(250);  // past the moment the reverse would have completed
  EXPECT_EQ(advances, 0);
}

TEST_F(SplashScreenTest, TheRealTimerCyclesTheTexts) {
  SplashScreen splash(SplashScreenStyle{}, SplashScreenTiming{30ms, 20ms});
  EXPECT_TRUE(spinUntil([&] { return splash.currentMessageIndex() >= 2; }, 3000));
}

}  // namespace
