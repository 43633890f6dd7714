/*
 * Drives the home screen against canned server answers and checks what its sections show. The
 * fixture registers the indicator and mover answers first, then gives each screen a cubit that
 * does not really wait. Tests call loadData and spin the event loop until the expected rows or
 * failure view appear, because the answers arrive asynchronously. Reading a section before such a
 * wait would see it unfilled.
 */
#include "features/home/screens/home_screen.h"
#include "features/home/widgets/market_extremes_card.h"
#include "support/async_test.h"
#include "support/company_data_fixture.h"
#include "widgets/buttons/show_more_button.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class HomeScreenTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    Json oversold = Json::array();
    // Twelve rows are more than the first step of five and fewer than the second of fifteen, so
    // the row count goes from 5 to 12 and both the cut and the end of the list are covered.
    for (int i = 0; i < 12; ++i) oversold.push_back({{"ticker", "T" + std::to_string(i)}, {"price", 10 + i}, {"rsi", 12 + i}});
    // The row below the average names it "ma200" while the rows above use "sma200"; the first test
    // expects UP and LOW to be read alike.
    Json indicators{{"oversold", oversold},
                    {"overbought", Json::array()},
                    // 110 over 100 is kept 10 % above; 90 is on the wrong side and dropped.
                    {"nearSMA200Above", Json::array({{{"ticker", "UP"}, {"price", 110}, {"sma200", 100}},
                                                     {{"ticker", "DOWN"}, {"price", 90}, {"sma200", 100}}})},
                    {"nearSMA200Below", Json::array({{{"ticker", "LOW"}, {"price", 80}, {"ma200", 100}}})}};
    server.on("GET", api("/market/indicators"), CannedResponse::envelope(indicators));
    server.on("GET", api("/market/movers"),
              CannedResponse::envelope(Json{{"gainers", Json::array({{{"ticker", "G1"}, {"changePercent", 4.5}}})},
                                            {"losers", Json::array()},
                                            {"mostActive", Json::array()}}));
  }

  std::unique_ptr<HomeCubit> cubit() {
    // The delay coroutine finishes at once, so a pause the cubit asks for costs the test no time.
    return std::make_unique<HomeCubit>(HomeCubit::Services{}, HomeCubit::Clock{},
                                       [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  }
};

TEST_F(HomeScreenTest, SectionsShowFiveRowsThenFifteenAndTheMovingAverageSwitchIsTracked) {
  // Declared before the screen, whose callback holds a reference to it, so the list outlives the
  // screen.
  QList<std::pair<QString, Json>> events;
  HomeScreen screen(nullptr, cubit(), [&](const QString &name, const Json &p) { events.append({name, p}); }, false);
  screen.cubit()->loadData();
  // Indicators and movers are separate requests; waiting for a row count from each makes sure that
  // both have arrived.
  ASSERT_TRUE(spinUntil([&] { return screen.section(0)->rowsShown() == 5 && screen.section(1)->rowsShown() == 1; }));
  EXPECT_EQ(screen.section(0)->content().title, QStringLiteral("Extreme Price Levels"));

  screen.section(0)->showMore()->click();
  ASSERT_TRUE(spinUntil([&] { return screen.section(0)->rowsShown() == 12; }));
  EXPECT_EQ(screen.section(1)->rowsShown(), 1);  // the other sections keep their count

  screen.selectDays(200);
  ASSERT_TRUE(spinUntil([&] { return screen.section(4)->content().title == QStringLiteral("Moving Averages 200d SMA"); }));
  // The section opens on "Below" (selectedMAHigherLower starts "Lower").
  EXPECT_EQ(screen.section(4)->content().selectedTab, 1);
  EXPECT_EQ(screen.section(4)->rowsShown(), 1);
  ASSERT_EQ(screen.section(4)->content().firstItems.size(), 1);
  EXPECT_EQ(screen.section(4)->content().firstItems.first().ticker, "UP");
  EXPECT_EQ(screen.section(4)->content().secondItems.first().ticker, "LOW");
  // Guards the calls to last() below, which need a non-empty list.
  ASSERT_FALSE(events.isEmpty());
  EXPECT_EQ(events.last().first, QStringLiteral("Home Tab Changed"));
  EXPECT_EQ(events.last().second.value("Section", std::string()), "Moving Averages");
  EXPECT_EQ(events.last().second.value("Tab", std::string()), "200d");
}

TEST_F(HomeScreenTest, AFailedSectionShowsItsTextWithRetryAndRetryFillsIt) {
  int calls = 0;
  // Takes over the movers path from the fixture: the first call gets a 400, later ones a single
  // gainer. The good answer leaves out the losers and mostActive keys, and the gainers section
  // must still fill.
  server.onRequest("GET", api("/market/movers"), [&](const RecordedRequest &) {
    if (++calls == 1) return CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no"));
    return CannedResponse::envelope(Json{{"gainers", Json::array({{{"ticker", "G1"}, {"changePercent", 4.5}}})}});
  });
  HomeScreen screen(nullptr, cubit(), [](const QString &, const Json &) {}, false);
  screen.cubit()->loadData();
  // This pointer is used before and after the retry, so the screen has to update the card in place
  // rather than replace it.
  MarketExtremesCard *gainers = screen.section(1);
  ASSERT_TRUE(spinUntil([&] { return gainers->failureView() != nullptr; }));
  EXPECT_EQ(gainers->failureView()->findChild<QLabel *>(QStringLiteral("section-message"))->text(),
            QStringLiteral("Could not load the market movers. Please try again."));
  EXPECT_EQ(gainers->rowsShown(), 0);
  EXPECT_EQ(screen.section(0)->failureView(), nullptr);  // the indicators came
  gainers->failureView()->findChild<QPushButton *>(QStringLiteral("section-retry"))->click();
  ASSERT_TRUE(spinUntil([&] { return gainers->rowsShown() == 1; }));
  EXPECT_EQ(gainers->failureView(), nullptr);
  // One call from loadData and one from the retry button: a 400 is not repeated automatically.
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tarvolo::testing
