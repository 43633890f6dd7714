#include "support/backend_fixture.h"
#include "features/trading/trades_list/blocs/trades_list_cubit.h"
#include "features/trading/trades_list/screens/trades_list_screen.h"
#include "features/trading/trades_list/widgets/trade_cell_texts.h"
#include "features/trading/trades_list/widgets/trades_list_widget.h"
#include "support/options_fixtures.h"
#include "support/async_test.h"
#include "support/open_cubit.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QListView>

namespace tarvolo::testing {
namespace {

class TradesListTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok"));
  }
  static TradesListLoadedV2 seeded(QList<Trade> trades, std::optional<Company> company = std::nullopt) {
    TradesListLoadedV2 s;
    s.trades = std::move(trades);
    s.company = std::move(company);
    s.sortCriteria = TradeSortCriteria::date;
    return s;
  }
  static const TradesListLoadedV2 &loaded(const TradesListCubit &c) { return std::get<TradesListLoadedV2>(c.state()); }
};

TEST_F(TradesListTest, SortingByEachKey) {
  Trade loser = screenTrade("loser", "MSFT", "SHORT_PUT", -20, DateTime::utc(2025, 1, 3));
  Trade none = screenTrade("none", "AAPL", "SHORT_PUT", std::nullopt, DateTime::utc(2025, 1, 1));
  Trade winner = screenTrade("winner", "KO", "SHORT_PUT", std::nullopt, DateTime::utc(2025, 1, 2));
  winner.unrealizedPnl = 50;
  winner.tradeRating = 7;
  struct Case {
    TradeSortCriteria criteria;
    bool ascending;
    QStringList order;
  };
  const Case cases[] = {
      {TradeSortCriteria::profit, true, {"loser", "none", "winner"}},  // no P&L counts 0
      {TradeSortCriteria::date, false, {"loser", "winner", "none"}},
      {TradeSortCriteria::ticker, true, {"none", "winner", "loser"}},
      {TradeSortCriteria::tradeRating, false, {"winner", "loser", "none"}},
  };
  for (const Case &c : cases) {
    TradesListCubit cubit;
    cubit.seed(seeded({loser, none, winner}));
    EXPECT_EQ(idsOf(loaded(cubit).trades), (QStringList{"loser", "none", "winner"}));  // seeded order kept
    cubit.sortTrades(c.criteria, c.ascending);
    EXPECT_EQ(idsOf(loaded(cubit).trades), c.order);
    EXPECT_EQ(loaded(cubit).sortCriteria, c.criteria);
  }
}

TEST_F(TradesListTest, StatusFiltersNarrowAndAllReloadsTheCompany) {
  Trade open = screenTrade("open", "AAPL", "SHORT_PUT");
  Trade closed = screenTrade("closed", "AAPL", "SHORT_PUT", 10);
  closed.exitDate = DateTime::utc(2025, 2, 1);
  TradesListCubit cubit;
  cubit.seed(seeded({open, closed}, Company::create("AAPL", "AAPL", "Apple")));
  cubit.filterByStatus(TradeStatusFilter::active);
  EXPECT_EQ(idsOf(loaded(cubit).trades), QStringList{"open"});
  cubit.filterByStatus(TradeStatusFilter::closed);
  EXPECT_TRUE(loaded(cubit).trades.isEmpty());
  EXPECT_EQ(loaded(cubit).statusFilter, TradeStatusFilter::closed);

  Json list = Json::array({screenTrade("from-backend", "AAPL", "LONG_CALL").toJson()});
  server.on("GET", api("/trades"), CannedResponse::envelope(Json{{"data", list}}));
  cubit.filterByStatus(TradeStatusFilter::all);
  EXPECT_TRUE(std::holds_alternative<TradesListLoadingV2>(cubit.state()));
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<TradesListLoadedV2>(cubit.state()); }));
  EXPECT_EQ(idsOf(loaded(cubit).trades), QStringList{"from-backend"});
  EXPECT_EQ(server.requests().back().query, QStringLiteral("ticker=AAPL"));
  EXPECT_TRUE(loaded(cubit).sortAscending);
  EXPECT_FALSE(loaded(cubit).sortCriteria.has_value());

  server.on("GET", api("/trades"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  runTask(cubit.loadTrades());
  ASSERT_TRUE(std::holds_alternative<TradesListErrorV2>(cubit.state()));
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to load trades: ")));
}

TEST_F(TradesListTest, CellTextsFromTheTrade) {
  const DateTime now = DateTime::utc(2025, 1, 15);
  Trade bare = screenTrade("b", "AAPL", std::nullopt);
  bare.isOK.reset();
  trade_cells::CellTexts p = trade_cells::cellTextsOf(bare, now);
  EXPECT_TRUE(p.picturePath.isEmpty());
  EXPECT_EQ(p.strategyName, QString());
  EXPECT_EQ(p.underlying, QStringLiteral("AAPL, "));
  EXPECT_EQ(p.premium, QStringLiteral("$1.25"));
  EXPECT_EQ(p.premiumWord, QStringLiteral("debit"));
  EXPECT_FALSE(p.isShort);
  EXPECT_EQ(p.pointsValue, QStringLiteral("0.00"));
  EXPECT_TRUE(p.isBad);  // isOK absent counts as not OK

  p = trade_cells::cellTextsOf(screenTrade("u", "AAPL", QStringLiteral("NO_SUCH")), now);
  EXPECT_EQ(p.strategyName, QStringLiteral("Strategy"));

  Trade shortPut = screenTrade("s", "MSFT", QStringLiteral("SHORT_PUT"));
  shortPut.underlyingPriceAtEntry = 1234.5;
  shortPut.expectedReturn = 3.456;
  p = trade_cells::cellTextsOf(shortPut, now);
  EXPECT_EQ(p.strategyName, QStringLiteral("Short Naked Put"));
  EXPECT_EQ(p.underlying, QStringLiteral("MSFT, $1234.50"));
  EXPECT_EQ(p.premiumWord, QStringLiteral("credit"));
  EXPECT_EQ(p.pointsValue, QStringLiteral("3.46"));
  EXPECT_EQ(p.picturePath, QStringLiteral("assets/strategies/SHORT_PUT.png"));
}

TEST_F(TradesListTest, ListShowsTheHoldersTradesOrItsOwn) {
  TradeCellDelegate mobile(TradeCellType::mobileCell);
  EXPECT_EQ(mobile.cellHeight(withLegs(screenTrade("a", "A", "SHORT_PUT"), 4)), 120);
  EXPECT_EQ(mobile.cellHeight(withLegs(screenTrade("a", "A", "SHORT_PUT"), 2)), 100);

  for (TradeCellType type : {TradeCellType::mobileCell, TradeCellType::desktopRow, TradeCellType::desktopCard}) {
    TradesListWidget empty({}, type, nullptr, {});
    EXPECT_TRUE(empty.showsEmptyMessage());
    EXPECT_TRUE(empty.header()->isHidden());
  }

  OpenCubit<TradesListCubit> cubit;
  QList<Trade> tapped;
  const QList<Trade> given = {screenTrade("g1", "A", "SHORT_PUT"), screenTrade("g2", "B", "SHORT_PUT")};
  TradesListWidget list(given, TradeCellType::desktopRow, &cubit, [&](const Trade &t) { tapped << t; });
  EXPECT_EQ(idsOf(list.shownTrades()), (QStringList{"g1", "g2"}));
  cubit.emit(TradesListLoadingV2{});
  EXPECT_EQ(idsOf(list.shownTrades()), (QStringList{"g1", "g2"}));  // not emptied while it reloads
  cubit.seed(seeded({screenTrade("h1", "C", "LONG_CALL")}));
  EXPECT_EQ(idsOf(list.shownTrades()), QStringList{"h1"});
  EXPECT_FALSE(list.header()->isHidden());
  list.activate(0);
  ASSERT_EQ(tapped.size(), 1);
  EXPECT_EQ(tapped.front().id, QStringLiteral("h1"));
}

TEST_F(TradesListTest, ScreenTitleAndFilterDialog) {
  auto named = std::shared_ptr<const Strategy>(Strategy::fromId(u"SHORT_PUT"));
  auto shortPut = std::make_shared<Strategy>(*named);
  shortPut->name = QStringLiteral("Short Put");
  const Company apple = Company::create("AAPL", "AAPL", "Apple");
  auto bare = std::make_shared<Strategy>();
  EXPECT_EQ(TradesListScreen::titleFor(apple, shortPut), QStringLiteral("AAPL - Short Put Trades"));
  EXPECT_EQ(TradesListScreen::titleFor(apple, bare), QStringLiteral("AAPL Trades"));
  EXPECT_EQ(TradesListScreen::titleFor(std::nullopt, nullptr), QStringLiteral("All Trades"));

  Trade open = screenTrade("open", "AAPL", "SHORT_PUT");
  Trade closed = screenTrade("closed", "AAPL", "SHORT_PUT", 10);
  closed.exitDate = DateTime::utc(2025, 2, 1);
  TradesListScreen screen(QVariantMap{{QStringLiteral("trades"), QVariant::fromValue(QList<Trade>{open, closed})},
                                      {QStringLiteral("company"), QVariant::fromValue(apple)}},
                          true);
  EXPECT_EQ(screen.title(), QStringLiteral("AAPL Trades"));
  TradesFilterDialog *dialog = screen.openFilterDialog();
  // A freshly opened list: "Date Created", not ascending, "All".
  EXPECT_EQ(dialog->criteria(), TradeSortCriteria::date);
  EXPECT_FALSE(dialog->ascending());
  EXPECT_EQ(dialog->filter(), TradeStatusFilter::all);
  dialog->statusGroup()->button(int(TradeStatusFilter::active))->click();
  dialog->sortGroup()->button(int(TradeSortCriteria::ticker))->click();
  dialog->apply();
  const auto &s = loaded(*screen.cubit());
  EXPECT_EQ(idsOf(s.trades), QStringList{"open"});
  EXPECT_EQ(s.sortCriteria, TradeSortCriteria::ticker);

  TradesListScreen none(QVariant(), false);
  EXPECT_EQ(none.title(), QStringLiteral("All Trades"));
  EXPECT_TRUE(none.list()->showsEmptyMessage());
}

}  // namespace
}  // namespace tarvolo::testing
