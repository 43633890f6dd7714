/*
 * Checks the strategy details feature at three levels: the figures and ranking computed from a
 * list of trades, the screen and its cubit against canned server answers, and the HTML built for
 * one text section. The fixture tests register their answers before the screen is built, because
 * the screen starts loading by itself, and then spin until the cubit holds the loaded state. The
 * statistics and section tests call plain functions, so they need no server or session.
 */
#include "support/backend_fixture.h"
#include "features/options/strategy_details/blocs/strategy_details_cubit.h"
#include "features/options/strategy_details/screens/strategy_details_screen.h"
#include "support/options_fixtures.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace tarvolo::testing {
namespace {

TEST(StrategyDetailsStatisticsTest, ClosedTradesGiveTheFigures) {
  Trade win = screenTrade("w", "AAPL", "SHORT_PUT", 100);
  Trade loss = screenTrade("l", "AAPL", "SHORT_PUT", -50);
  // No profit is passed for this trade. It still counts in totalTrades and lands in lossCount,
  // which is why one win and one real loss give 2 losses below.
  Trade none = screenTrade("n", "AAPL", "SHORT_PUT");
  // Closed 36 hours after it was opened: one day.
  win.exitDate = win.createdAt.addSeconds(36 * 3600);
  const StrategyDetailsStatistics s = StrategyDetailsService::statisticsOf({win, loss, none});
  EXPECT_EQ(s.totalTrades, 3);
  EXPECT_EQ(s.successCount, 1);
  EXPECT_EQ(s.lossCount, 2);
  // The rate and the average divide by all three trades, the one without a profit included: 1 win
  // of 3 is 33.3%, and 50 / 3 is about 16.67.
  EXPECT_NEAR(s.winRate, 100.0 / 3, 1e-9);
  EXPECT_DOUBLE_EQ(s.totalProfit, 50.0);
  EXPECT_NEAR(s.averageProfit, 50.0 / 3, 1e-9);
  EXPECT_DOUBLE_EQ(s.bestProfit, 100.0);
  EXPECT_DOUBLE_EQ(s.worstLoss, -50.0);
  EXPECT_EQ(s.averageHoldTime, 1);
  EXPECT_EQ(StrategyDetailsService::statisticsOf({}), StrategyDetailsStatistics{});

  QList<Trade> seven;
  const char *tickers[] = {"A", "B", "C", "D", "E", "F", "G"};
  const double pnl[] = {5, 70, 10, 60, -5, 30, 40};
  for (int i = 0; i < 7; ++i) seven << screenTrade(QString::number(i), QString::fromLatin1(tickers[i]), "SHORT_PUT", pnl[i]);
  seven << screenTrade("x", "A", "SHORT_PUT", 100);  // A sums to 105
  QStringList top;
  // Profits are summed per ticker, ranked downwards and cut to five: A 105, B 70, D 60, G 40, F
  // 30. C with 10 and E with -5 drop out.
  for (const Company &c : StrategyDetailsService::topPerformersOf(seven, DateTime::utc(2025, 1, 1))) top << c.ticker;
  EXPECT_EQ(top, (QStringList{"A", "B", "D", "G", "F"}));
}

class StrategyDetailsTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok"));
  }
};

TEST_F(StrategyDetailsTest, ShortPutFromTheIdWithEverySection) {
  server.on("GET", api("/trades"), CannedResponse::envelope(Json{{"data", Json::array()}}));
  server.on("GET", api("/trading/strategy-filters"),
            CannedResponse::envelope(Json::array({Json{{"id", "f"}, {"userId", "u"}, {"strategyType", "SHORT_PUT"}, {"enabled", false}}})));
  StrategyDetailsScreen screen(QStringLiteral("SHORT_PUT"), QVariant(), true);
  EXPECT_EQ(screen.nameLabel()->text(), QStringLiteral("Short Naked Put"));
  EXPECT_EQ(screen.biasLabel()->text(), QStringLiteral("N/A"));
  EXPECT_EQ(screen.sectionLabels(), (QStringList{"TL;DR: ", "How to setup: ", "You win if: ", "Your max win: ", "You lose if: ",
                                                 "Your max loss: ", "How to protect: "}));
  // The name, bias and section texts above come from the id alone and are checked before any wait;
  // the enabled flag needs the server's answer.
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<StrategyDetailsLoadedV2>(screen.cubit()->state()); }));
  const auto &loaded = std::get<StrategyDetailsLoadedV2>(screen.cubit()->state());
  EXPECT_FALSE(loaded.isEnabled);
  EXPECT_EQ(loaded.definition.id, QStringLiteral("SHORT_PUT"));

  StrategyDetailsScreen none(QString(), QVariant(), false);
  EXPECT_EQ(none.cubit(), nullptr);
  EXPECT_NE(none.findChild<QLabel *>(QStringLiteral("strategy-details-none")), nullptr);

  // A bare strategy: the header only.
  StrategyDetailsScreen bare(QString(), QVariant::fromValue(std::shared_ptr<const Strategy>(std::make_shared<Strategy>())), false);
  EXPECT_TRUE(bare.sectionLabels().isEmpty());
}

TEST_F(StrategyDetailsTest, UnknownIdEndsInNotFound) {
  StrategyDetailsCubit cubit;
  runTask(cubit.loadStrategyDetails(QStringLiteral("NOPE")));
  const auto &error = std::get<StrategyDetailsErrorV2>(cubit.state());
  EXPECT_EQ(error.message, QStringLiteral("Strategy not found: NOPE"));
  EXPECT_EQ(error.code, QStringLiteral("STRATEGY_NOT_FOUND"));
}

TEST(StrategySectionTest, BulletsAndEmptyText) {
  EXPECT_TRUE(strategySectionHtml(QStringLiteral("TL;DR: "), QString()).isEmpty());
  // Three markers give two bullets, because the empty piece between the second and the third is
  // dropped. The angle brackets show that the text is escaped before it becomes HTML.
  const QString html = strategySectionHtml(QStringLiteral("You win if: "), QStringLiteral("(custom_bullet)up <a>(custom_bullet)(custom_bullet)flat"));
  EXPECT_EQ(html.count(QStringLiteral("\u2022")), 2);
  EXPECT_TRUE(html.contains(QStringLiteral("up &lt;a&gt;")));
}

}  // namespace
}  // namespace tarvolo::testing
