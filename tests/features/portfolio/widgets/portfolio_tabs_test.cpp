/*
 * Builds dashboards out of JSON with chosen numbers of holdings and exposure items, then checks
 * what the portfolio widgets show for them. tabsDashboard goes through
 * PortfolioDashboard::fromJson, so the tests exercise the field names the parser expects along
 * with the widgets. Counts are picked to exceed a cap, stay under it or be zero, and
 * width-dependent layouts are tried one pixel below the threshold and exactly on it.
 */
#include "features/portfolio/widgets/portfolio_holdings_tab.h"
#include "features/portfolio/widgets/portfolio_tabs.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

PortfolioDashboard tabsDashboard(int holdings, int exposureItems, bool isDefault, std::optional<int> portfolioCount) {
  Json list = Json::array();
  // Values fall as the index rises, so T0 with 1000 is the largest and the order is already
  // descending. With no holdings the loop body never runs, so the division by holdings is not
  // reached.
  for (int i = 0; i < holdings; ++i)
    list.push_back(Json{{"ticker", "T" + std::to_string(i)}, {"marketValue", 1000 - i}, {"allocationPct", 100.0 / holdings}});
  Json items = Json::array();
  for (int i = 0; i < exposureItems; ++i)
    items.push_back(Json{{"key", "K" + std::to_string(i)}, {"label", "Sector " + std::to_string(i)}, {"percentage", 20 - i * 0.5}});
  Json json{{"hasPortfolio", true},
            {"portfolio", Json{{"name", "Mine"}, {"baseCurrency", "USD"}, {"isDefault", isDefault}}},
            {"overview", Json{{"totalValue", 10000}, {"holdingsCount", holdings}}},
            {"holdings", list},
            {"exposure", Json{{"sectors", items}}}};
  // Without a count the key is left out of the JSON, which lets a test tell an unknown count from
  // a count of one.
  if (portfolioCount) json["portfolioCount"] = *portfolioCount;
  return PortfolioDashboard::fromJson(json);
}

TEST(PortfolioSummaryCardView, TheDefaultChipOnlyAmongSeveralAndTheWideLayoutFrom900) {
  struct Case {
    const char *name;
    bool isDefault;
    std::optional<int> count;
    bool chip;
  };
  for (const Case &c : std::vector<Case>{{"default of two", true, 2, true},
                                         {"default of one", true, 1, false},
                                         {"default, no count", true, std::nullopt, false},
                                         {"not default of two", false, 2, false}}) {
    SCOPED_TRACE(c.name);
    PortfolioSummaryCard card(tabsDashboard(1, 0, c.isDefault, c.count), {}, {});
    EXPECT_EQ(card.chips().contains(QStringLiteral("Default portfolio")), c.chip);
    // The position chip is expected at index 1 with or without the default chip, so the default
    // chip must come after it.
    EXPECT_EQ(card.chips().at(1), QStringLiteral("1 position"));
  }
  PortfolioSummaryCard card(tabsDashboard(3, 0, false, 1), {}, {});
  card.layOutFor(899);
  EXPECT_FALSE(card.isWide());
  card.layOutFor(900);
  EXPECT_TRUE(card.isWide());
}

TEST(PortfolioOverviewTabView, TwelveHoldingsGiveEightSlicesAndFiveLargestSideBySideFrom920) {
  PortfolioOverviewTab tab(tabsDashboard(12, 0, false, 1), nullptr);
  EXPECT_EQ(tab.sliceCount(), 8);
  ASSERT_NE(tab.largest(), nullptr);
  EXPECT_EQ(tab.largest()->model()->rowCount(), 5);
  tab.resize(919, 900);
  // The tab must be shown and its events processed before geometry is read, because a hidden
  // widget's layout may not have been applied yet.
  tab.show();
  QApplication::processEvents();
  const QRect stacked = tab.performance()->geometry();
  tab.resize(920, 900);
  QApplication::processEvents();
  const QRect beside = tab.performance()->geometry();
  EXPECT_GT(stacked.width(), beside.width());  // full width, then shared with the allocation
}

TEST(PortfolioExposureTabViewTest, TwentyItemsGiveTenBarsAndFifteenRows) {
  struct Case {
    int items;
    int bars;
    int rows;
  };
  // Twenty items pass both caps, three pass neither, and zero checks that an empty exposure adds
  // no placeholder bar or row.
  for (const Case &c : std::vector<Case>{{20, 10, 15}, {3, 3, 3}, {0, 0, 0}}) {
    SCOPED_TRACE(c.items);
    PortfolioExposureTabView view(tabsDashboard(1, c.items, false, 1), PortfolioExposureDimension::sectors, {});
    EXPECT_EQ(view.barCount(), c.bars);
    EXPECT_EQ(view.rowCount(), c.rows);
  }
}

}  // namespace
}  // namespace tarvolo
