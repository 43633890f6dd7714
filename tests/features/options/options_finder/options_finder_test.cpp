/*
 * Checks the entry screen of the options search: its company and strategy counts, and whether the
 * search may start. The profile answer supplies the counts, and the market answer enables or dims
 * the start button. The screen begins loading when it is built, so canned answers are registered
 * first and the tests wait for the cubit's loaded or error state before they read labels. Clicks
 * are judged by the recorded navigation.
 */
#include "support/backend_fixture.h"
#include "features/options/options_finder/blocs/options_cubit.h"
#include "features/options/options_finder/screens/options_screen.h"
#include "models/user/user_model.h"
#include "support/async_test.h"
#include "support/recording_navigation.h"
#include "widgets/buttons/main_button.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace tarvolo::testing {
namespace {

class OptionsFinderTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok"));
  }
  // May be called again within a test: the newer answer then takes the place of the older one,
  // which is how the count drops from 3 to 1 after a reload. Going through toJson() keeps the
  // answer in the shape the model itself writes.
  void serveUser(const QStringList &watchlist, const Json &filters) {
    User user;
    user.id = QStringLiteral("u-1");
    user.watchlist = watchlist;
    user.strategyFilters = filters;
    server.on("GET", api("/users/profile"), CannedResponse::envelope(user.toJson()));
  }
  // Works only for a widget that has an opacity effect set: graphicsEffect() returns null without
  // one, and the static cast checks nothing.
  static double opacityOf(QWidget *w) { return static_cast<QGraphicsOpacityEffect *>(w->graphicsEffect())->opacity(); }
};

TEST_F(OptionsFinderTest, CountsAndTheOpenMarketStart) {
  // A filter counts as a strategy only while enabled, so these three entries give "2".
  serveUser({"AAPL", "MSFT", "KO"}, Json{{"SHORT_PUT", {{"enabled", true}}}, {"LONG_CALL", {{"enabled", true}}}, {"LONG_PUT", {{"enabled", false}}}});
  server.on("GET", api("/market"), CannedResponse::envelope(Json{{"is_open", true}}));
  RecordingNavigation nav;
  OptionsScreen screen(false);
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<OptionsLoadedV2>(screen.cubit()->state()); }));
  EXPECT_EQ(screen.companiesCount()->text(), QStringLiteral("3"));
  EXPECT_EQ(screen.strategiesCount()->text(), QStringLiteral("2"));
  EXPECT_TRUE(screen.startEnabled());
  EXPECT_DOUBLE_EQ(opacityOf(screen.startButton()), 1.0);
  EXPECT_TRUE(screen.closedText()->isHidden());
  screen.startButton()->click();
  EXPECT_EQ(nav.targets(QStringLiteral("push")), QStringList{"/search-results"});

  // Returning from the edit row reloads the counts.
  serveUser({"AAPL"}, Json::object());
  screen.companiesRow()->click();
  ASSERT_TRUE(spinUntil([&] { return screen.companiesCount()->text() == QStringLiteral("1"); }));
  EXPECT_EQ(nav.calls.back().extra.toMap().value(QStringLiteral("isSearchSettingsMode")), QVariant(true));
}

TEST_F(OptionsFinderTest, ClosedOrUnreadableMarketDisablesStart) {
  serveUser({}, Json::object());
  // A market request that fails is treated like a closed market: the screen still reaches the
  // loaded state with start disabled. Only the profile is essential.
  for (const CannedResponse &market : {CannedResponse::envelope(Json{{"is_open", false}}),
                                       CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down"))}) {
    server.on("GET", api("/market"), market);
    // A new recorder for each market answer, so the empty check below covers this round alone.
    RecordingNavigation nav;
    OptionsScreen screen(false);
    ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<OptionsLoadedV2>(screen.cubit()->state()); }));
    EXPECT_EQ(screen.companiesCount()->text(), QStringLiteral("0"));
    EXPECT_EQ(screen.strategiesCount()->text(), QStringLiteral("0"));
    EXPECT_FALSE(screen.startEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(screen.startButton()), 0.5);
    EXPECT_FALSE(screen.closedText()->isHidden());
    EXPECT_EQ(screen.closedText()->text(),
              QStringLiteral("Market is closed. Nothing to search for.\nBrowse the strategies and companies in the meanwhile."));
    // The dimmed button is clicked on purpose; it must not navigate.
    screen.startButton()->click();
    EXPECT_TRUE(nav.calls.isEmpty());
  }
}

TEST_F(OptionsFinderTest, AlwaysOpenAccountsSkipTheMarketAndFailuresShowTheError) {
  serveUser({"AAPL"}, Json::object());
  OptionsCubit::Dependencies d;
  // The id matches the one in serveUser(), so this account counts as always open.
  d.marketAlwaysOpenAccountIds = {QStringLiteral("u-1")};
  OptionsCubit cubit(d);
  runTask(cubit.load());
  EXPECT_TRUE(std::get<OptionsLoadedV2>(cubit.state()).isMarketOpen);
  // No market answer is registered in this test, and the zero count shows that the open state did
  // not come from a request.
  EXPECT_EQ(server.count("GET", api("/market")), 0);

  // Without the profile there is nothing to count, so this failure leads to the error state,
  // unlike a failed market request.
  server.on("GET", api("/users/profile"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  OptionsScreen screen(false);
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<OptionsErrorV2>(screen.cubit()->state()); }));
  EXPECT_TRUE(screen.messageLabel()->text().startsWith(QStringLiteral("Error: ")));
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading user data: ")));
}

}  // namespace
}  // namespace tarvolo::testing
