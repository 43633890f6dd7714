/*
 * Checks the heatmap's text helpers, settings rules and settings panel on their own, then drives
 * the whole screen against a demo backend. The screen tests share one fixture, which owns the
 * screen and records reported events. They sign in first, unless the missing token is the point,
 * then open a symbol and wait for the chart to go live. Connecting is asynchronous, so such checks
 * run the event loop until a condition holds or a time limit passes. Checks placed right after a
 * call, with no wait, cover what must change at once.
 */
#include "features/heatmap/painters/tile_manager.h"
#include "features/heatmap/screens/heatmap_screen.h"
#include "features/heatmap/widgets/heatmap_chart.h"
#include "features/heatmap/widgets/heatmap_settings_panel.h"
#include "services/api/api_client.h"
#include "services/session/secure_storage_token_storage.h"
#include "support/async_test.h"
#include "support/realtime_fixture.h"
#include "environment/environment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

namespace tarvolo {
namespace {

using testing::spinUntil;

// The texts of the labels and buttons a user sees now.
QStringList shownTexts(const QWidget *root) {
  QStringList texts;
  // isVisibleTo asks whether the widget would show if root were shown, so widgets on hidden pages
  // are left out even when root itself is not on screen.
  for (const QLabel *label : root->findChildren<QLabel *>())
    if (label->isVisibleTo(root)) texts << label->text();
  for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
    if (button->isVisibleTo(root)) texts << button->text().trimmed();
  return texts;
}

// Matches a case-sensitive part of one widget's text. A sentence split over two labels is not
// found.
bool showsText(const QWidget *root, const QString &text) {
  const QStringList texts = shownTexts(root);
  return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(text); });
}

TEST(HeatmapScreenTexts, DurationTickAndFailureTexts) {
  // From one hour up the seconds are dropped: 3725000 ms is 1 h 2 m 5 s and reads "1h 2m". Below
  // that a zero part stays, so 60000 ms reads "1m 0s".
  const struct {
    std::int64_t ms;
    const char *text;
  } durations[] = {{3725000, "1h 2m"}, {125000, "2m 5s"}, {42000, "42s"}, {0, "0s"}, {60000, "1m 0s"}};
  for (const auto &c : durations) EXPECT_EQ(formatHeatmapDuration(c.ms), QString::fromLatin1(c.text)) << c.ms;
  // Whole ticks keep one decimal, and small ones stay in plain notation at 0.00001 but not at
  // 1e-7, whose exponent has no padding zero.
  EXPECT_EQ(formatTickSize(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(formatTickSize(1.0), QStringLiteral("1.0"));
  EXPECT_EQ(formatTickSize(1e-7), QStringLiteral("1e-7"));
  EXPECT_EQ(formatTickSize(0.00001), QStringLiteral("0.00001"));
  EXPECT_EQ(heatmapFailureText(QStringLiteral("Realtime auth token missing")),
            QStringLiteral("Exception: Realtime auth token missing"));
  // The token stands both in the query and after "Bearer", so the second check holds only if both
  // are removed. The remaining wording is left open.
  const QString scrubbed = heatmapFailureText(QStringLiteral("cannot open ws://127.0.0.1:1234/ws/heatmap?token=abc (Bearer abc)"));
  EXPECT_FALSE(scrubbed.contains(QStringLiteral("127.0.0.1")));
  EXPECT_FALSE(scrubbed.contains(QStringLiteral("abc")));
  const struct {
    ExchangeConnectionState state;
    const char *text;
  } pills[] = {{ExchangeConnectionState::disconnected, "Offline"}, {ExchangeConnectionState::connecting, "Connecting"},
               {ExchangeConnectionState::connected, "Live"}, {ExchangeConnectionState::reconnecting, "Reconnecting"},
               {ExchangeConnectionState::error, "Error"}};
  for (const auto &c : pills) EXPECT_EQ(heatmapStatusText(c.state), QString::fromLatin1(c.text));
}

TEST(HeatmapSettingsRules, ReplayAndStressMoveTogether) {
  // Stress mode never stands without replay mode. As (replay, stress) the steps give (on, on),
  // (on, off), (on, on) and (off, off): stress on pulls replay on, and replay off takes stress
  // down with it.
  HeatmapDisplaySettings s;
  s = s.withRequest(HeatmapSetting::stressMode, true);
  EXPECT_TRUE(s.replayMode && s.stressMode);
  s = s.withRequest(HeatmapSetting::stressMode, false);
  EXPECT_TRUE(s.replayMode);
  EXPECT_FALSE(s.stressMode);
  s = s.withRequest(HeatmapSetting::stressMode, true).withRequest(HeatmapSetting::replayMode, false);
  EXPECT_FALSE(s.replayMode || s.stressMode);
  EXPECT_EQ(s.withRequest(HeatmapSetting::usePerp, false).usePerp, true);  // the screen decides that one
}

TEST(HeatmapSettingsPanelView, RowsAskForTheOppositeAndOneChipIsMarked) {
  HeatmapSettingsPanel panel;
  std::vector<std::pair<HeatmapSetting, bool>> asked;
  QObject::connect(&panel, &HeatmapSettingsPanel::settingRequested, &panel,
                   [&](HeatmapSetting s, bool v) { asked.emplace_back(s, v); });
  // Schemes are compared by address, so the panel must hand back the shared scheme object and not
  // an equal copy.
  EXPECT_EQ(panel.markedScheme(), &HeatmapColorMapper::classic());
  int marked = 0;
  for (const HeatmapColorMapper *scheme : HeatmapColorMapper::schemes())
    marked += panel.chipOf(scheme)->property("marked").toBool() ? 1 : 0;
  EXPECT_EQ(marked, 1);
  EXPECT_TRUE(panel.chipOf(&HeatmapColorMapper::classic())->property("marked").toBool());
  panel.toggle(HeatmapSetting::showMidPrice);
  // Clicks the box itself, while the line above goes through the panel's own toggle. Both ways
  // must end in the same signal.
  panel.rowOf(HeatmapSetting::splitBubbles)->findChild<QCheckBox *>()->click();
  panel.toggle(HeatmapSetting::equitiesProvider);  // always off, asks nothing
  ASSERT_EQ(asked.size(), 2u);
  // Each request carries the opposite of the current value: the mid price starts on and asks for
  // false, split bubbles start off and ask for true.
  EXPECT_EQ(asked[0], std::make_pair(HeatmapSetting::showMidPrice, false));
  EXPECT_EQ(asked[1], std::make_pair(HeatmapSetting::splitBubbles, true));
  // The box shows the value it was given, not the click.
  EXPECT_FALSE(panel.rowOf(HeatmapSetting::splitBubbles)->findChild<QCheckBox *>()->isChecked());
  HeatmapDisplaySettings equity;
  equity.isCrypto = false;
  panel.setSettings(equity);
  // isHidden reads the row's own flag. The panel is never shown here, so isVisible would be false
  // for both rows and tell nothing.
  EXPECT_TRUE(panel.rowOf(HeatmapSetting::usePerp)->isHidden());
  EXPECT_FALSE(panel.rowOf(HeatmapSetting::equitiesProvider)->isHidden());
}

// The screen against the in-process demo backend.
class HeatmapScreenTest : public testing::RealtimeBackendTest {
 protected:
  void SetUp() override {
    RealtimeBackendTest::SetUp();
    Environment::instance().setEventReporter(
        [this](const QString &name, const Json &properties) { events.emplace_back(name, properties); });
  }
  void TearDown() override {
    // The member would otherwise outlive TearDown, so the screen is destroyed here, before the
    // base class takes down what the screen runs against.
    screen.reset();
    RealtimeBackendTest::TearDown();
  }
  void signIn() { RealtimeBackendTest::signIn(QStringLiteral("heatmap-screen")); }
  void open(const QString &symbol, const QString &market) {
    screen = std::make_unique<HeatmapScreen>(symbol, market, false);
    screen->resize(1200, 700);
    screen->show();
  }
  // Both conditions must hold in the same pass, as the page and the pill are separate states. It
  // returns false on a timeout, so callers have to assert the result.
  bool waitLive(int ms = 8000) {
    return spinUntil([this] { return screen->contentName() == QLatin1String("chart") && screen->statusPillText() == QLatin1String("Live"); }, ms);
  }

  std::unique_ptr<HeatmapScreen> screen;
  std::vector<std::pair<QString, Json>> events;
};

TEST_F(HeatmapScreenTest, ALowerCaseRouteSymbolStreamsLiveWithTilesAndAnEvent) {
  signIn();
  open(QStringLiteral("ethusdt"), QStringLiteral("crypto"));
  EXPECT_EQ(screen->symbol(), QStringLiteral("ETHUSDT"));
  EXPECT_EQ(screen->connectingText(), QStringLiteral("Connecting to Backend Perp"));
  ASSERT_TRUE(waitLive());
  EXPECT_EQ(screen->connector()->symbol(), QStringLiteral("ETHUSDT"));
  // Going live does not yet mean that a tile was drawn, so this is a wait of its own.
  ASSERT_TRUE(spinUntil([this] { return screen->chart()->tileManager()->stats().rendered > 0; }, 5000));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().first, QStringLiteral("Screen Open"));
  EXPECT_EQ(events.front().second.value("market", ""), "perp");
  EXPECT_FALSE(events.front().second.contains("venue"));
  // Comparing the dumped text fixes the order of the keys as well as their values.
  EXPECT_EQ(events.front().second.dump(),
            R"({"screen":"Heatmap","symbol":"ETHUSDT","market_type":"crypto","market":"perp","matomoName":"Heatmap","matomoAction":"ETHUSDT","platform":"osx"})");
}

// A backend that fails the symbol's info or answers it with something that
// is no info: the card says so in words, and retry recovers once it answers.
TEST_F(HeatmapScreenTest, AFailedInfoShowsItsSentenceAndNeverTheFailure) {
  signIn();
  // The first case fails by its status, the second succeeds but carries an array where an object
  // is expected. The backend's own "boom" must not reach the card.
  const struct {
    const char *name;
    int status;
    QByteArray body;
    const char *text;
  } cases[] = {
      {"server error", 500, R"({"success": false, "error": {"code": "SERVER_ERROR", "message": "boom"}})",
       "Server error. Please try again later"},
      {"not an object", 200, R"({"success": true, "data": [1, 2]})", "Something went wrong. Please try again."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    demo::ScriptedAnswer answer;
    answer.path = QStringLiteral("/api/heatmap/info");
    answer.status = c.status;
    answer.body = c.body;
    // The script has to be in place before open, because connecting asks for the info.
    demo->script(answer);
    open(QStringLiteral("BTCUSDT"), QStringLiteral("crypto"));
    ASSERT_TRUE(spinUntil([this] { return screen->contentName() == QLatin1String("error"); }, 8000));
    EXPECT_EQ(*screen->error(), QString::fromLatin1(c.text));
    demo->clearScripts();
    screen->retry();
    ASSERT_TRUE(waitLive());
    // The old screen goes before the next case sets its script, so only the new screen meets that
    // answer.
    screen.reset();
  }
}

TEST_F(HeatmapScreenTest, AMissingTokenShowsTheErrorCardAndRetryRecovers) {
  open(QStringLiteral("BTCUSDT"), QStringLiteral("crypto"));
  ASSERT_TRUE(spinUntil([this] { return screen->contentName() == QLatin1String("error"); }, 5000));
  EXPECT_EQ(*screen->error(), QStringLiteral("Exception: Realtime auth token missing"));
  // The attempt fails before the data manager is started.
  EXPECT_EQ(screen->dataManager()->isStarted(), false);
  EXPECT_TRUE(showsText(screen.get(), QStringLiteral("Connection Error")));
  EXPECT_TRUE(showsText(screen.get(), QStringLiteral("Retry Connection")));
  EXPECT_TRUE(spinUntil([this] { return screen->statusPillText() == QLatin1String("Error"); }, 2000));
  signIn();
  screen->retry();
  ASSERT_TRUE(spinUntil([this] { return !screen->error(); }, 2000));  // cleared when the attempt starts
  ASSERT_TRUE(waitLive());
}

TEST_F(HeatmapScreenTest, ASymbolPickedMidAttemptLeavesTheNewPipelineLive) {
  signIn();
  open(QStringLiteral("BTCUSDT"), QStringLiteral("crypto"));
  // Waits until the first attempt is under way, so that the next choice really interrupts it.
  ASSERT_TRUE(spinUntil([this] { return screen->isConnecting(); }, 2000));
  screen->chooseSymbol(QStringLiteral("SOLUSDT"));
  ASSERT_TRUE(waitLive());
  // The abandoned BTCUSDT attempt must neither put its symbol back nor leave an error behind.
  EXPECT_EQ(screen->connector()->symbol(), QStringLiteral("SOLUSDT"));
  EXPECT_FALSE(screen->error());
  // The perpetual switch is refused during an attempt and taken afterwards.
  screen->chooseSymbol(QStringLiteral("ETHUSDT"));
  // No event loop runs between the choice and this request, so the new attempt is still open and
  // the setting keeps its value.
  screen->requestSetting(HeatmapSetting::usePerp, false);
  EXPECT_TRUE(screen->settings().usePerp);
  ASSERT_TRUE(waitLive());
  screen->requestSetting(HeatmapSetting::usePerp, false);
  EXPECT_FALSE(screen->settings().usePerp);
  // Once accepted, the switch replaces the market at once, before the new connection is live. The
  // chosen symbol is kept.
  EXPECT_EQ(screen->connector()->market(), QStringLiteral("spot"));
  EXPECT_EQ(screen->connectingText(), QStringLiteral("Connecting to Backend Spot"));
  ASSERT_TRUE(waitLive());
  EXPECT_EQ(screen->connector()->symbol(), QStringLiteral("ETHUSDT"));
}

// The screen's end stops its connect: the symbol's info, held by the
// backend, ends aborted by the client instead of answered into a screen
// that is gone.
TEST_F(HeatmapScreenTest, LeavingWhileConnectingAbortsTheConnectsRequest) {
  signIn();
  demo::ScriptedAnswer held;
  held.path = QStringLiteral("/api/heatmap/info");
  held.hold = true;
  // Longer than the two seconds allowed for the abort below, so the test does not pass by waiting
  // for the normal answer.
  held.delayMs = 4000;
  demo->script(held);
  // Returns a copy of the latest matching request. The ending changes later, so it has to be
  // looked up again on each pass.
  const auto info = [this] {
    std::optional<demo::RecordedRequest> found;
    for (const demo::RecordedRequest &r : demo->requests())
      if (r.path == QLatin1String("/api/heatmap/info")) found = r;
    return found;
  };
  open(QStringLiteral("BTCUSDT"), QStringLiteral("crypto"));
  ASSERT_TRUE(spinUntil([&] { return info().has_value(); }, 5000));
  // Without this the connect might already be over, and destroying the screen would have nothing
  // to abort.
  ASSERT_TRUE(screen->isConnecting());
  screen.reset();
  EXPECT_TRUE(spinUntil([&] { return info()->ending == demo::AnswerEnding::aborted; }, 2000))
      << info()->toJson()["ending"].get<std::string>();
  demo->clearScripts();
}

TEST_F(HeatmapScreenTest, EquitiesShowTheComingSoonPlaceholderFromTheStatusFrame) {
  signIn();
  open(QStringLiteral("AAPL"), QStringLiteral("equity"));
  EXPECT_EQ(screen->connectingText(), QStringLiteral("Connecting to Backend Equity"));
  // The placeholder is a card over the chart page, not a page of its own, so both are checked.
  ASSERT_TRUE(spinUntil([this] { return screen->contentName() == QLatin1String("chart") && screen->showsComingSoon(); }, 8000));
  EXPECT_TRUE(showsText(screen.get(), QStringLiteral("Stocks heatmap is coming soon")));
  EXPECT_TRUE(showsText(screen.get(), QStringLiteral("We will plug in an equities L2 provider next.")));
  // No book is served for equities: nothing is drawn behind the card.
  testing::spinFor(std::chrono::milliseconds(1500));
  // The range is taken from the book even before a bucket closes, so an empty one shows that no
  // book arrived.
  EXPECT_FALSE(screen->dataManager()->priceRange());
  // The backend's list of symbols comes with its own answer, which may come
  // after the status frame.
  const QStringList served{QStringLiteral("AAPL"), QStringLiteral("MSFT")};
  EXPECT_TRUE(spinUntil([&] { return screen->equitySymbols() == served; }, 8000))
      << screen->equitySymbols().join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(screen->selectorSymbols(), screen->equitySymbols());
  // Equity events name a venue where crypto events name a market, never both.
  EXPECT_TRUE(events.front().second.contains("venue"));
  EXPECT_FALSE(events.front().second.contains("market"));
}

TEST_F(HeatmapScreenTest, SettingsReachTheChartAndASchemeChangeClearsTheCache) {
  signIn();
  open(QStringLiteral("BTCUSDT"), QStringLiteral("crypto"));
  ASSERT_TRUE(waitLive());
  EXPECT_EQ(screen->settingsPanel()->markedScheme(), &HeatmapColorMapper::classic());
  // The cache must hold something first, or finding it empty later would prove nothing.
  ASSERT_TRUE(spinUntil([this] { return screen->chart()->tileManager()->cache().size() > 0; }, 5000));
  // Choosing the scheme already marked must keep the tiles.
  screen->chooseScheme(&HeatmapColorMapper::classic());
  EXPECT_GT(screen->chart()->tileManager()->cache().size(), 0);
  screen->chooseScheme(&HeatmapColorMapper::greenRed());
  // Read before the event loop runs again, as new tiles would soon refill the cache.
  EXPECT_EQ(screen->chart()->tileManager()->cache().size(), 0);
  EXPECT_EQ(screen->settingsPanel()->markedScheme(), &HeatmapColorMapper::greenRed());
  // Waits for a closed bucket so that replay has data to play.
  ASSERT_TRUE(spinUntil([this] { return screen->dataManager()->bucketCount() > 0; }, 5000));
  screen->requestSetting(HeatmapSetting::stressMode, true);
  EXPECT_TRUE(screen->chart()->options().replayMode);
  EXPECT_TRUE(screen->chart()->isReplaying());
  // Only replay is switched off here. Stress must follow it all the way into the chart's options.
  screen->requestSetting(HeatmapSetting::replayMode, false);
  EXPECT_FALSE(screen->chart()->options().stressMode);
  screen->toggleSettings();
  EXPECT_TRUE(screen->showsSettings());
  // The panel counts as shown at once, but its width may reach the full value later.
  ASSERT_TRUE(spinUntil([this] { return screen->settingsPanel()->width() == HeatmapSettingsPanel::kPanelWidth; }, 2000));
}

}  // namespace
}  // namespace tarvolo
