/*
 * Tests the trades list from its cubit up to its screen: sorting and filtering, loading, cell
 * texts, painted cells, the filter dialog, and the screen's title, label, events and tooltip. The
 * cubit holds the shown trades beside the original list; sorts and filters derive the first from
 * the second, and the widget and screen follow its state. Tests seed a cubit or hand trades to a
 * screen, act, and compare ids in order. Where trades are handed over, a canned route is often
 * ready as well, to prove that it is never asked.
 */
#include "support/backend_fixture.h"
#include "widgets/trading/trades_list/blocs/trades_list_cubit.h"
#include "features/trading/trades_list/screens/trades_list_screen.h"
#include "widgets/trading/trades_list/trade_cell_texts.h"
#include "widgets/trading/trades_list/trades_list_widget.h"
#include "models/options/trade_rows.h"
#include "strategies/strategy.h"
#include "support/options_fixtures.h"
#include "widgets/trading/trade_strikes_ladder.h"
#include "support/async_test.h"
#include "support/open_cubit.h"
#include "environment/environment.h"
#include "style/palette.h"
#include "widgets/tutorial/tutorial_tooltips.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <functional>
#include <memory>

namespace tarvolo::testing {
namespace {

class TradesListTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok"));
  }
  // Fills only the shown trades and not allTrades; the cubit takes care of that one on seeding.
  // The date criterion is a claim only, since seeding does not sort.
  static TradesListLoadedV2 seeded(QList<Trade> trades, std::optional<Company> company = std::nullopt) {
    TradesListLoadedV2 s;
    s.trades = std::move(trades);
    s.company = std::move(company);
    s.sortCriteria = TradeSortCriteria::date;
    return s;
  }
  // std::get throws when the cubit is in another state, so tests that load check the state first.
  // The reference points into the cubit's state, so fetch it again after every change.
  static const TradesListLoadedV2 &loaded(const TradesListCubit &c) { return std::get<TradesListLoadedV2>(c.state()); }
};

TEST_F(TradesListTest, SortingByEachKey) {
  // "loser" has a result of -20, "winner" an unrealised 50 and a rating of 7, and "none" has
  // neither. The dates are 3, 1 and 2 January, so each key gives a different order.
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
  // Traced: by profit -20, 0, 50; by date 3, 2, 1 January; by ticker AAPL, KO, MSFT. By rating the
  // 7 leads, and the other two stay in their seeded order.
  const Case cases[] = {
      {TradeSortCriteria::profit, true, {"loser", "none", "winner"}},  // no P&L counts 0
      {TradeSortCriteria::date, false, {"loser", "winner", "none"}},
      {TradeSortCriteria::ticker, true, {"none", "winner", "loser"}},
      {TradeSortCriteria::tradeRating, false, {"winner", "loser", "none"}},
  };
  for (const Case &c : cases) {
    // A fresh cubit for each case, so an earlier sort cannot decide the order of equal trades.
    TradesListCubit cubit;
    cubit.seed(seeded({loser, none, winner}));
    EXPECT_EQ(idsOf(loaded(cubit).trades), (QStringList{"loser", "none", "winner"}));  // seeded order kept
    cubit.sortTrades(c.criteria, c.ascending);
    EXPECT_EQ(idsOf(loaded(cubit).trades), c.order);
    EXPECT_EQ(loaded(cubit).sortCriteria, c.criteria);
  }
}

TEST_F(TradesListTest, LoadTradesReloadsTheCompanyFromTheBackend) {
  TradesListCubit cubit;
  // The seeded trade has another id than the served one, so the check below shows that a load
  // replaces the list and does not add to it.
  cubit.seed(seeded({screenTrade("open", "AAPL", "SHORT_PUT")}, Company::create("AAPL", "AAPL", "Apple")));
  Json list = Json::array({screenTrade("from-backend", "AAPL", "LONG_CALL").toJson()});
  server.on("GET", api("/trades"), CannedResponse::envelope(Json{{"data", list}}));
  runTask(cubit.loadTrades(Company::create("AAPL", "AAPL", "Apple")));
  ASSERT_TRUE(std::holds_alternative<TradesListLoadedV2>(cubit.state()));
  EXPECT_EQ(idsOf(loaded(cubit).trades), QStringList{"from-backend"});
  EXPECT_EQ(idsOf(loaded(cubit).allTrades), QStringList{"from-backend"});
  EXPECT_EQ(server.requests().back().query, QStringLiteral("ticker=AAPL"));
  // A load also drops the sort: the seeded date criterion is gone and the direction is back to
  // ascending.
  EXPECT_TRUE(loaded(cubit).sortAscending);
  EXPECT_FALSE(loaded(cubit).sortCriteria.has_value());

  server.on("GET", api("/trades"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  // A failed load replaces the loaded state with the error state, so loaded() would throw from
  // here on.
  runTask(cubit.loadTrades());
  ASSERT_TRUE(std::holds_alternative<TradesListErrorV2>(cubit.state()));
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to load trades: ")));
}

TEST_F(TradesListTest, CellTextsFromTheTrade) {
  const DateTime now = DateTime::utc(2025, 1, 15);
  // A trade with no strategy id and no entry price of the underlying. The strategy name stays
  // empty, and the separator after the ticker remains, giving "AAPL, ".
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
  EXPECT_FALSE(p.isBad);  // isOK absent: never checked, so no tag
  bare.isOK = false;
  EXPECT_TRUE(trade_cells::cellTextsOf(bare, now).isBad);

  // An id the catalogue does not know gives the general word "Strategy", unlike a missing id,
  // which gives an empty name.
  p = trade_cells::cellTextsOf(screenTrade("u", "AAPL", QStringLiteral("NO_SUCH")), now);
  EXPECT_EQ(p.strategyName, QStringLiteral("Strategy"));

  Trade shortPut = screenTrade("s", "MSFT", QStringLiteral("SHORT_PUT"));
  shortPut.underlyingPriceAtEntry = 1234.5;
  // A decoy: if the cell showed the expected return, the points would read 3.46 and not 15.00.
  shortPut.expectedReturn = 3.456;
  p = trade_cells::cellTextsOf(shortPut, now);
  EXPECT_EQ(p.strategyName, QStringLiteral("Short Naked Put"));
  EXPECT_EQ(p.underlying, QStringLiteral("MSFT, $1234.50"));
  EXPECT_EQ(p.premiumWord, QStringLiteral("credit"));
  EXPECT_TRUE(p.isShort);
  EXPECT_EQ(p.pointsValue, QStringLiteral("15.00"));  // the rating points (an OK trade), not expectedReturn
  EXPECT_EQ(p.picturePath, QStringLiteral("assets/strategies/SHORT_PUT.png"));
}

TEST_F(TradesListTest, ListShowsTheHoldersTradesOrItsOwn) {
  TradeCellDelegate mobile(TradeCellType::mobileCell);
  // The cell's height depends on the legs: four need 120, two fit in 100. The row size must
  // therefore be asked per trade.
  EXPECT_EQ(mobile.cellHeight(withLegs(screenTrade("a", "A", "SHORT_PUT"), 4)), 120);
  EXPECT_EQ(mobile.cellHeight(withLegs(screenTrade("a", "A", "SHORT_PUT"), 2)), 100);

  for (TradeCellType type : {TradeCellType::mobileCell, TradeCellType::desktopRow, TradeCellType::desktopCard}) {
    // With no trades and no holder each cell type shows the empty message, and the column header
    // is hidden as well, desktop rows included.
    TradesListWidget empty({}, type, nullptr, {});
    EXPECT_TRUE(empty.showsEmptyMessage());
    EXPECT_TRUE(empty.header()->isHidden());
  }

  OpenCubit<TradesListCubit> cubit;
  QList<Trade> tapped;
  const QList<Trade> given = {screenTrade("g1", "A", "SHORT_PUT"), screenTrade("g2", "B", "SHORT_PUT")};
  TradesListWidget list(given, TradeCellType::desktopRow, &cubit, [&](const Trade &t) { tapped << t; });
  // As long as the holder has not loaded anything, the list shows the trades it was constructed
  // with.
  EXPECT_EQ(idsOf(list.shownTrades()), (QStringList{"g1", "g2"}));
  cubit.emit(TradesListLoadingV2{});
  EXPECT_EQ(idsOf(list.shownTrades()), (QStringList{"g1", "g2"}));  // not emptied while it reloads
  // Once the holder has a loaded state, its trades replace the given ones for good, and
  // activate(0) below must report the holder's first trade.
  cubit.seed(seeded({screenTrade("h1", "C", "LONG_CALL")}));
  EXPECT_EQ(idsOf(list.shownTrades()), QStringList{"h1"});
  EXPECT_FALSE(list.header()->isHidden());
  list.activate(0);
  ASSERT_EQ(tapped.size(), 1);
  EXPECT_EQ(tapped.front().id, QStringLiteral("h1"));
}

TEST_F(TradesListTest, ScreenTitleAndFilterDialog) {
  auto named = std::shared_ptr<const Strategy>(Strategy::fromId(u"SHORT_PUT"));
  // Works on a copy, so the name can be set without touching the strategy taken from the
  // catalogue.
  auto shortPut = std::make_shared<Strategy>(*named);
  shortPut->name = QStringLiteral("Short Put");
  const Company apple = Company::create("AAPL", "AAPL", "Apple");
  // A strategy with neither id nor name adds nothing to the title, just like no strategy at all.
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
  // The button ids in both groups are the enum values, so a choice is found by casting. Clicking
  // only marks it; the list changes when apply() runs.
  dialog->statusGroup()->button(int(TradeStatusFilter::active))->click();
  dialog->sortGroup()->button(int(TradeSortCriteria::ticker))->click();
  dialog->apply();
  const auto &s = loaded(*screen.cubit());
  EXPECT_EQ(idsOf(s.trades), QStringList{"open"});
  EXPECT_EQ(s.sortCriteria, TradeSortCriteria::ticker);

  // An invalid QVariant opens the screen as well, with an empty list and the general title.
  TradesListScreen none(QVariant(), false);
  EXPECT_EQ(none.title(), QStringLiteral("All Trades"));
  EXPECT_TRUE(none.list()->showsEmptyMessage());
}

// --- the figures the trades list shows -------------------------------------

class ScreenFiguresTradesList : public TradesListTest {};

// The scan hands over its trades; the dialog's sorts and filters work on
// them and never swap them for the user's saved trades.
TEST_F(ScreenFiguresTradesList, FilterAndSortActOnTheHandedOverTrades) {
  // Premiums are 0.80, 3.30 and 1.70 and probabilities 70, 55 and 60 for "cheap", "dear" and
  // "closed". The two sorts therefore order the trades differently, and a mixed-up key is noticed.
  Trade cheap = screenTrade("cheap", "AAPL", "SHORT_PUT");
  cheap.entryPrice = 0.80;
  cheap.probabilityOfProfit = 70;
  Trade dear = screenTrade("dear", "MSFT", "SHORT_PUT");
  dear.entryPrice = 3.30;
  dear.probabilityOfProfit = 55;
  dear.isOK = false;  // fewer rating points
  Trade closed = screenTrade("closed", "KO", "LONG_CALL", 10);
  closed.entryPrice = 1.70;
  closed.probabilityOfProfit = 60;
  closed.exitDate = DateTime::utc(2025, 2, 1);
  // Serves a trade that was not handed over, so a reload would show up both as the id "saved" and
  // in the request count at the end.
  server.on("GET", api("/trades"), CannedResponse::envelope(Json{{"data", Json::array({screenTrade("saved", "AAPL", "LONG_PUT").toJson()})}}));

  TradesListScreen screen(QVariantMap{{QStringLiteral("trades"), QVariant::fromValue(QList<Trade>{cheap, dear, closed})}}, true);
  EXPECT_TRUE(screen.activeFilterLabel()->isHidden());  // as handed over: no sort claimed
  {
    // "P&L" reads as written, not as "PL" with a shortcut on the L.
    std::unique_ptr<TradesFilterDialog> dialog(screen.openFilterDialog());
    const QString pnl = dialog->sortGroup()->button(int(TradeSortCriteria::profit))->text();
    // Qt reads a single "&" in a button's text as the shortcut mark and "&&" as a plain ampersand,
    // so the escaped text must have no mnemonic.
    EXPECT_TRUE(QKeySequence::mnemonic(pnl).isEmpty()) << pnl.toStdString();
    EXPECT_EQ(QString(pnl).replace(QStringLiteral("&&"), QStringLiteral("&")), QStringLiteral("P&L"));
  }
  struct Step {
    TradeSortCriteria sort;
    bool ascending;
    TradeStatusFilter status;
    QStringList shown;
    QString active;
  };
  // The steps run one after another on the same screen, so each must start from the handed-over
  // list: after "closed" has left one trade, "all" has to bring back three. The first step traced:
  // "closed" drops out, then 3.30 comes before 0.80, and the label counts 2 of 3.
  const Step steps[] = {
      {TradeSortCriteria::premium, false, TradeStatusFilter::active, {"dear", "cheap"},
       QStringLiteral("Sorted by Premium, highest first \u00b7 Showing open trades: 2 of 3")},
      {TradeSortCriteria::premium, false, TradeStatusFilter::closed, {"closed"},
       QStringLiteral("Sorted by Premium, highest first \u00b7 Showing closed trades: 1 of 3")},
      // "All" shows every handed-over trade again, in the chosen order.
      {TradeSortCriteria::premium, true, TradeStatusFilter::all, {"cheap", "closed", "dear"},
       QStringLiteral("Sorted by Premium, lowest first")},
      {TradeSortCriteria::probability, false, TradeStatusFilter::all, {"cheap", "closed", "dear"},
       QStringLiteral("Sorted by Probability of Profit, highest first")},
      {TradeSortCriteria::points, true, TradeStatusFilter::all, {"dear", "closed", "cheap"},
       QStringLiteral("Sorted by Trade Points, lowest first")},
      {TradeSortCriteria::ticker, true, TradeStatusFilter::active, {"cheap", "dear"},
       QStringLiteral("Sorted by Ticker, A to Z \u00b7 Showing open trades: 2 of 3")},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.active.toStdString());
    TradesFilterDialog *dialog = screen.openFilterDialog();
    dialog->sortGroup()->button(int(step.sort))->click();
    dialog->ascendingSwitch()->setChecked(step.ascending);
    dialog->statusGroup()->button(int(step.status))->click();
    dialog->apply();
    ASSERT_TRUE(std::holds_alternative<TradesListLoadedV2>(screen.cubit()->state()));
    EXPECT_EQ(idsOf(loaded(*screen.cubit()).trades), step.shown);
    EXPECT_EQ(idsOf(screen.list()->shownTrades()), step.shown);
    // The label names the sort in words that suit its key, such as "A to Z" for tickers, and
    // mentions the status only when it hides trades.
    EXPECT_EQ(screen.activeFilterLabel()->text(), step.active);
    EXPECT_FALSE(screen.activeFilterLabel()->isHidden());
    // The dialog opens again on the choices in force.
    TradesFilterDialog *again = screen.openFilterDialog();
    EXPECT_EQ(again->criteria(), step.sort);
    EXPECT_EQ(again->filter(), step.status);
    // This dialog was opened only to be read and is never applied, so the test removes it before
    // the next step opens another.
    delete again;
  }
  // Gives a late request time to reach the server before the count is taken as final.
  spinFor(std::chrono::milliseconds(30));
  EXPECT_EQ(server.count("GET", api("/trades")), 0) << "the scan's trades are never replaced by a reload";
}

// The screen's title names the strategy of the trades, also a catalogue
// strategy without a name of its own.
TEST_F(ScreenFiguresTradesList, TitleKeepsTheStrategy) {
  const Company apple = Company::create("AAPL", "AAPL", "Apple");
  // This strategy and the one below come from the same id but are separate objects, so naming one
  // and clearing the other's name do not interfere.
  std::shared_ptr<Strategy> named(Strategy::fromId(u"SHORT_PUT"));
  named->name = QStringLiteral("Short Put");
  // As the scan's results hand it over: the id, no name.
  std::shared_ptr<Strategy> unnamed(Strategy::fromId(u"SHORT_PUT"));
  unnamed->name.reset();
  auto bare = std::make_shared<Strategy>();
  struct Case {
    std::optional<Company> company;
    std::shared_ptr<const Strategy> strategy;
    QString title;
  };
  // The strategy's own name goes first, then the catalogue's name for its id. Without a company
  // the title starts at the strategy, with no dash in front.
  const Case cases[] = {
      {apple, named, QStringLiteral("AAPL - Short Put Trades")},
      {apple, unnamed, QStringLiteral("AAPL - Short Naked Put Trades")},
      {std::nullopt, unnamed, QStringLiteral("Short Naked Put Trades")},
      {apple, bare, QStringLiteral("AAPL Trades")},
      {std::nullopt, nullptr, QStringLiteral("All Trades")},
  };
  for (const Case &c : cases) EXPECT_EQ(TradesListScreen::titleFor(c.company, c.strategy), c.title);
}

// A cell's points are the rating points the trade's details total, and a
// strike keeps its cents.
TEST_F(ScreenFiguresTradesList, CellPointsAndStrikesAsTheDetailsShowThem) {
  const DateTime now = DateTime::utc(2025, 1, 15);
  struct Case {
    const char *name;
    std::function<void(Trade &)> setUp;
    QString points;
  };
  // A passed check alone is worth 15.00 and a failed one 0.00. With a probability of 71.2, a
  // margin ratio of 21.3 and one short leg the total rises to 30.64.
  const Case cases[] = {
      {"nothing to rate", [](Trade &t) { t.isOK = false; }, QStringLiteral("0.00")},
      {"an OK trade", [](Trade &) {}, QStringLiteral("15.00")},
      {"probability and margin", [](Trade &t) {
         t.probabilityOfProfit = 71.2;
         t.marginToPremiumRatio = 21.3;
         t.legs = withLegs(t, 1).legs;  // a short leg
       }, QStringLiteral("30.64")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Trade t = screenTrade("t", "AAPL", QStringLiteral("SHORT_PUT"));
    c.setUp(t);
    // The first detail row holds the total. The cell's text is compared with it and not only with
    // the expected number, so the two places cannot drift apart.
    const std::vector<TradeRow> details = Strategy::fromTrade(t)->tradePointsDescription(t);
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.front().title, QStringLiteral("Total points"));
    EXPECT_EQ(trade_cells::cellTextsOf(t, now).pointsValue, details.front().value);
    EXPECT_EQ(details.front().value, c.points);
  }

  struct Strike {
    double strike;
    LegAction action;
    const char *type;
    QString tag;
  };
  // The sign comes from the action, minus for a sale and plus for a purchase, and the last letter
  // from the option type. Strikes drop trailing zeros but keep their cents: 100.0 reads "$100",
  // 177.5 reads "$177.5".
  const Strike strikes[] = {
      {177.5, LegAction::SELL, "PUT", QStringLiteral("-1x $177.5P")},
      {145, LegAction::SELL, "PUT", QStringLiteral("-1x $145P")},
      {42.25, LegAction::BUY, "CALL", QStringLiteral("+1x $42.25C")},
      {100.0, LegAction::BUY, "CALL", QStringLiteral("+1x $100C")},
      {0.5, LegAction::BUY, "CALL", QStringLiteral("+1x $0.5C")},
  };
  for (const Strike &s : strikes) {
    Trade t = screenTrade("s", "AAPL", QStringLiteral("SHORT_PUT"));
    TradeLegV2 leg;
    leg.action = s.action;
    leg.quantity = 1;
    leg.optionType = QString::fromLatin1(s.type);
    leg.strike = s.strike;
    // A single leg replaces whatever the helper put there, so exactly one tag is expected.
    t.legs = {leg};
    const std::vector<trade_strikes::Line> tags = trade_strikes::tagLines(t);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags.front().text, s.tag);
  }
}

// Desktop rows need their columns' width: a narrower list shows mobile cells
// and no column header, so nothing is cut off. Rows and cells take the
// viewport's width, also once a long list shows its vertical scroll bar, so
// the list never scrolls sideways.
TEST_F(ScreenFiguresTradesList, NarrowListsFallBackToCells) {
  QList<Trade> many;
  // Twelve trades are needed to overflow the height of 600; with fewer the vertical scroll bar
  // would not appear and the width check would prove nothing.
  for (int i = 0; i < 12; ++i) many.append(screenTrade(QStringLiteral("t%1").arg(i), "AAPL", "SHORT_PUT"));
  for (const TradeCellType given : {TradeCellType::desktopRow, TradeCellType::mobileCell}) {
    // Filled once shown, as a scan fills it: the vertical scroll bar comes after the first layout.
    TradesListWidget list({}, given, nullptr, {});
    list.resize(400, 600);
    list.show();
    QApplication::processEvents();
    list.setTrades(many);
    // The last width is one pixel short of what the desktop columns need and pins the limit. A
    // list given as mobile cells stays so at 1200 too, because `type` is then `given`.
    for (const auto &[width, type] : {std::pair{400, TradeCellType::mobileCell}, std::pair{1200, given},
                                      std::pair{TradesListWidget::desktopRowWidth() - 1, TradeCellType::mobileCell}}) {
      SCOPED_TRACE(width);
      list.resize(width, 600);
      // The switch of cell type and the scroll ranges settle with the layout, so events run before
      // they are read.
      QApplication::processEvents();
      EXPECT_EQ(list.shownCellType(), type);
      EXPECT_EQ(list.header()->isHidden(), type == TradeCellType::mobileCell);
      auto *view = list.findChild<QListView *>();
      ASSERT_TRUE(view);
      EXPECT_TRUE(view->verticalScrollBar()->isVisible()) << "the list is long enough to scroll";
      EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to sideways";
    }
    // cellType() keeps what was asked for, while shownCellType() is what the width allows; that is
    // how a widened list gets its desktop rows back.
    EXPECT_EQ(list.cellType(), given);
  }
}

// --- the holder keeps what it was handed -----------------------------------

// Five trades handed over in the scan's order: sorts and status filters work
// on that original list, "All" brings it back in the current order, and
// nothing is ever fetched in its place.
TEST_F(TradesListTest, FiveSeededTradesThroughSortsAndFilters) {
  // Closed trades carry a realised result (-20 and 10), open ones an unrealised one (-5 and 50) or
  // none. Sorting by profit has to compare the two kinds with each other.
  Trade closedLoser = screenTrade("closed-loser", "MSFT", "SHORT_PUT", -20, DateTime::utc(2025, 1, 3));
  closedLoser.exitDate = DateTime::utc(2025, 1, 20);
  Trade openNoPnl = screenTrade("open-none", "AAPL", "SHORT_PUT", std::nullopt, DateTime::utc(2025, 1, 1));
  Trade openWinner = screenTrade("open-winner", "KO", "LONG_CALL", std::nullopt, DateTime::utc(2025, 1, 5));
  openWinner.unrealizedPnl = 50;
  Trade closedWinner = screenTrade("closed-winner", "PEP", "LONG_CALL", 10, DateTime::utc(2025, 1, 2));
  closedWinner.exitDate = DateTime::utc(2025, 1, 21);
  Trade openLoser = screenTrade("open-loser", "T", "SHORT_PUT", std::nullopt, DateTime::utc(2025, 1, 4));
  openLoser.unrealizedPnl = -5;
  // The route answers with an empty list, so a reload would blank the trades as well as raise the
  // count.
  server.on("GET", api("/trades"), CannedResponse::envelope(Json{{"data", Json::array()}}));

  TradesListCubit cubit;
  TradesListLoadedV2 handed;
  handed.trades = {closedLoser, openNoPnl, openWinner, closedWinner, openLoser};
  // The list claims the rating order, but the trades are given in an arbitrary one; the cubit must
  // trust that order and leave it alone.
  handed.sortCriteria = TradeSortCriteria::tradeRating;
  cubit.seed(handed);
  const QStringList seededOrder = {"closed-loser", "open-none", "open-winner", "closed-winner", "open-loser"};
  EXPECT_EQ(idsOf(loaded(cubit).trades), seededOrder) << "seeding does not sort";

  using Op = std::function<void(TradesListCubit &)>;
  // All steps act on one cubit, so their order matters. By profit ascending: -20, -5, 0, 10, 50.
  // By date descending: 5, 4, 3, 2, 1 January. "Closed" straight after "Open" would come out empty
  // if a filter worked on the shown trades instead of the original list.
  const struct {
    const char *what;
    Op op;
    QStringList shown;
  } steps[] = {
      {"P&L ascending: no P&L counts 0, after the losers", [](TradesListCubit &c) { c.sortTrades(TradeSortCriteria::profit, true); },
       {"closed-loser", "open-loser", "open-none", "closed-winner", "open-winner"}},
      {"All keeps the sort and every trade", [](TradesListCubit &c) { c.filterByStatus(TradeStatusFilter::all); },
       {"closed-loser", "open-loser", "open-none", "closed-winner", "open-winner"}},
      {"Date Created descending: newest first", [](TradesListCubit &c) { c.sortTrades(TradeSortCriteria::date, false); },
       {"open-winner", "open-loser", "closed-loser", "closed-winner", "open-none"}},
      {"Open", [](TradesListCubit &c) { c.filterByStatus(TradeStatusFilter::active); }, {"open-winner", "open-loser", "open-none"}},
      {"then Closed shows the closed trades", [](TradesListCubit &c) { c.filterByStatus(TradeStatusFilter::closed); },
       {"closed-loser", "closed-winner"}},
      {"then All the original, in the current order", [](TradesListCubit &c) { c.filterByStatus(TradeStatusFilter::all); },
       {"open-winner", "open-loser", "closed-loser", "closed-winner", "open-none"}},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.what);
    step.op(cubit);
    ASSERT_TRUE(std::holds_alternative<TradesListLoadedV2>(cubit.state()));
    EXPECT_EQ(idsOf(loaded(cubit).trades), step.shown);
    EXPECT_EQ(idsOf(loaded(cubit).allTrades), seededOrder) << "the original list is kept as handed over";
  }
  spinFor(std::chrono::milliseconds(20));
  EXPECT_EQ(server.count("GET", api("/trades")), 0) << "a handed-over list is never reloaded";

  // A list with no sort of its own: "All" gives back the handed-over order.
  TradesListCubit unsorted;
  TradesListLoadedV2 plain;
  plain.trades = handed.trades;
  unsorted.seed(plain);
  // With no criterion set, neither filter may sort, so going to closed and back ends in the seeded
  // order.
  unsorted.filterByStatus(TradeStatusFilter::closed);
  unsorted.filterByStatus(TradeStatusFilter::all);
  EXPECT_EQ(idsOf(loaded(unsorted).trades), seededOrder);
}

TEST_F(TradesListTest, AFailingReloadShowsTheErrorOnTheScreen) {
  server.on("GET", api("/trades"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  TradesListScreen screen(QVariantMap{{QStringLiteral("trades"), QVariant::fromValue(QList<Trade>{screenTrade("a", "AAPL", "SHORT_PUT")})}},
                          true);
  // The screen starts with a handed-over trade, so the reload is asked for explicitly; its failure
  // must reach the label through the cubit's state.
  runTask(screen.cubit()->loadTrades());
  const auto *error = std::get_if<TradesListErrorV2>(&screen.cubit()->state());
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->message.isEmpty());
  EXPECT_EQ(screen.errorLabel()->text(), QStringLiteral("Error: ") + error->message);
  EXPECT_FALSE(screen.errorLabel()->isHidden());
}

// --- the bad-trade tag and band -------------------------------------------

QImage paintedCell(TradeCellType type, const Trade &trade) {
  // Paints one trade with the real delegate straight into an image, without showing a window, so
  // that cells can be compared pixel by pixel. Two calls with the same type and the same legs give
  // images of equal size.
  TradesListModel model;
  model.setTrades({trade});
  QListView view;
  view.setModel(&model);
  TradeCellDelegate delegate(type);
  QStyleOptionViewItem option;
  // A card gets a fixed size. The other types are as high as the delegate asks for this trade plus
  // 8, so the tag and the strikes have room.
  option.rect = type == TradeCellType::desktopCard ? QRect(0, 0, 320, 180) : QRect(0, 0, 600, delegate.cellHeight(trade) + 8);
  option.widget = &view;
  QImage image(option.rect.size(), QImage::Format_ARGB32);
  // A new QImage holds undefined pixels; without the fill, spots the delegate leaves unpainted
  // would differ at random between two images.
  image.fill(Qt::black);
  QPainter p(&image);
  delegate.paint(&p, option, model.index(0));
  // The painter has to be finished before the image is handed back, since it must not stay active
  // on it.
  p.end();
  return image;
}

// Pixels where `b` differs from `a` by a warm (brown) colour, as the tag's
// ground is; the white texts that differ with the rating points do not count.
int warmDifferences(const QImage &a, const QImage &b) {
  // Both images must have the same size, as the loops follow `a` and read `b` at the same spot.
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor ca = a.pixelColor(x, y), cb = b.pixelColor(x, y);
      // White and grey have equal red and blue, so their difference is 0 and they drop out; a
      // brown such as 120, 90, 60 gives 60 and counts.
      if (ca != cb && cb.red() - cb.blue() > 8) ++n;
    }
  return n;
}

// Counts pixels whose channels each lie within 5 of the wanted colour, so a channel of 200 accepts
// 195 to 205. The leeway allows for slight rounding or blending in painting.
int pixelsNear(const QImage &image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 6 && std::abs(c.green() - colour.green()) < 6 && std::abs(c.blue() - colour.blue()) < 6) ++n;
    }
  return n;
}

// Only a trade the scan found wanting (isOK false) carries the tag in a
// mobile cell and the beige band on a card; an unchecked one looks like an
// OK one.
TEST_F(TradesListTest, OnlyAFailedCheckIsTagged) {
  // The other two trades are copies that differ only in isOK, so a difference between the pictures
  // can only come from the check's result.
  Trade ok = withLegs(screenTrade("ok", "AAPL", "SHORT_PUT"), 2);
  Trade unchecked = ok;
  unchecked.isOK.reset();
  Trade failed = ok;
  failed.isOK = false;
  const QColor band = style::palette::kSand.toQColor();
  for (TradeCellType type : {TradeCellType::mobileCell, TradeCellType::desktopCard}) {
    SCOPED_TRACE(int(type));
    const QImage a = paintedCell(type, ok), b = paintedCell(type, unchecked), c = paintedCell(type, failed);
    EXPECT_EQ(pixelsNear(b, band), pixelsNear(a, band));
    if (type == TradeCellType::desktopCard) {
      EXPECT_EQ(pixelsNear(b, band), 0) << "no band on an unchecked trade";
      // The limits here and below are loose on purpose: they ask for a clear area of the colour
      // and not an exact count, which would change with fonts and smoothing.
      EXPECT_GT(pixelsNear(c, band), 200) << "the band crosses the failed trade's corner";
    } else {
      EXPECT_EQ(warmDifferences(a, b), 0) << "no tag on an unchecked trade";
      EXPECT_GT(warmDifferences(b, c), 50) << "the failed trade's cell carries the tag";
    }
  }
  // The labels are compared in order, as their order is the order of the columns.
  EXPECT_EQ(TradesListHeader::labels(), (QStringList{"Trade Points", "Premium", "Strategy", "Underlying, $", "Strikes", "Expiration"}));
}

// --- the filter dialog ------------------------------------------------------

// The dialog opens on the list's sort when it offers it; a scan's rating
// order, which it does not offer, stays until a sort is picked, so "Apply"
// with only a status keeps it.
TEST_F(TradesListTest, TheDialogKeepsTheListsOwnSort) {
  // Ratings are 9, 5 and 1 and dates 1, 3 and 2 January, so the rating order and the date order
  // differ. Only "low" is closed and drops out under "active".
  Trade high = screenTrade("high", "AAPL", "SHORT_PUT", std::nullopt, DateTime::utc(2025, 1, 1));
  high.tradeRating = 9;
  Trade mid = screenTrade("mid", "MSFT", "SHORT_PUT", std::nullopt, DateTime::utc(2025, 1, 3));
  mid.tradeRating = 5;
  Trade low = screenTrade("low", "KO", "SHORT_PUT", std::nullopt, DateTime::utc(2025, 1, 2));
  low.tradeRating = 1;
  low.exitDate = DateTime::utc(2025, 1, 9);

  OpenCubit<TradesListCubit> scan;
  TradesListLoadedV2 rated;
  rated.trades = {high, mid, low};
  rated.sortCriteria = TradeSortCriteria::tradeRating;
  scan.seed(rated);
  {
    TradesFilterDialog dialog(&scan, nullptr);
    // The rating has no button in the dialog, so none is checked. apply() must take that as "leave
    // the sort alone" and not fall back to a default.
    EXPECT_EQ(dialog.sortGroup()->checkedButton(), nullptr) << "no choice stands for the rating order";
    dialog.statusGroup()->button(int(TradeStatusFilter::active))->click();
    dialog.apply();
    EXPECT_EQ(idsOf(loaded(scan).trades), (QStringList{"high", "mid"}));
    EXPECT_EQ(loaded(scan).sortCriteria, TradeSortCriteria::tradeRating);
  }
  {
    TradesFilterDialog dialog(&scan, nullptr);
    // Showing all again has to put "low" back in last place, where its rating of 1 belongs.
    dialog.statusGroup()->button(int(TradeStatusFilter::all))->click();
    dialog.apply();
    EXPECT_EQ(idsOf(loaded(scan).trades), (QStringList{"high", "mid", "low"})) << "still by rating";
  }
  {
    // Picking a sort sorts.
    TradesFilterDialog dialog(&scan, nullptr);
    // The direction is left untouched and is descending, so the newest comes first: 3, 2, 1
    // January.
    dialog.sortGroup()->button(int(TradeSortCriteria::date))->click();
    dialog.apply();
    EXPECT_EQ(idsOf(loaded(scan).trades), (QStringList{"mid", "low", "high"}));
  }
  TradesFilterDialog reopened(&scan, nullptr);
  EXPECT_EQ(reopened.criteria(), TradeSortCriteria::date) << "a date-sorted list opens on Date Created";
  EXPECT_TRUE(reopened.sortGroup()->button(int(TradeSortCriteria::date))->isChecked());
}

// --- the screen's events and tooltip ---------------------------------------

TEST_F(TradesListTest, ScreenOpenEventsAndTheTooltip) {
  struct Event {
    QString name;
    Json properties;
  };
  std::vector<Event> events;
  // The reporter is global and captures the local `events` by reference, so it is set before the
  // screen is built and taken away again at the end of the test.
  Environment::instance().setEventReporter([&](const QString &name, const Json &properties) { events.push_back({name, properties}); });
  // Tapping the tooltip stores it as seen through this route.
  server.on("PUT", api("/users/me/tutorials/search_results_trades"), CannedResponse::envelope(Json::object()));
  const Company apple = Company::create("AAPL", "AAPL", "Apple");
  {
    TradesListScreen screen(QVariantMap{{QStringLiteral("trades"), QVariant::fromValue(QList<Trade>{screenTrade("a", "AAPL", "SHORT_PUT")})},
                                        {QStringLiteral("company"), QVariant::fromValue(apple)}},
                            true);
    std::vector<Event> opens;
    for (const Event &e : events)
      if (e.name == QStringLiteral("Screen Open")) opens.push_back(e);
    // Opening reports the same event name twice: first the plain one with matomoName, then one
    // with the list's count and company. The order and the separation of their properties are both
    // checked.
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].properties["screen"], "Trades List");
    EXPECT_EQ(opens[0].properties["matomoName"], "Trades List");
    EXPECT_FALSE(opens[0].properties.contains("trades_count"));
    EXPECT_EQ(opens[1].properties["screen"], "Trades List");
    EXPECT_EQ(opens[1].properties["trades_count"], 1);
    EXPECT_EQ(opens[1].properties["company"], "AAPL");
    EXPECT_TRUE(opens[1].properties["strategy"].is_null());
    EXPECT_FALSE(opens[1].properties.contains("matomoName"));

    ASSERT_FALSE(screen.tooltip()->isHidden()) << "shown over a list with trades";
    EXPECT_EQ(screen.tooltip()->title(), QStringLiteral("Opportunities"));
    EXPECT_EQ(screen.tooltip()->subtitle(), QStringLiteral("Every opportunity we found \u2014 tap any for full details"));
    screen.tooltip()->click();
    EXPECT_TRUE(screen.tooltip()->isHidden());
    // The tooltip hides at once, but the request is sent through the event loop, so its arrival
    // has to be awaited.
    ASSERT_TRUE(spinUntil([&] { return server.count("PUT", api("/users/me/tutorials/search_results_trades")) == 1; }));
  }
  {
    // The first screen is already destroyed, so the memory of the tap must lie outside the screen
    // for this one to start with the tooltip hidden.
    TradesListScreen again(QVariantMap{{QStringLiteral("trades"), QVariant::fromValue(QList<Trade>{screenTrade("a", "AAPL", "SHORT_PUT")})}},
                           true);
    EXPECT_TRUE(again.tooltip()->isHidden()) << "once tapped, never again";
  }
  // Must come before `events` goes out of scope, or the next reported event would write into a
  // destroyed vector.
  Environment::instance().setEventReporter({});
}

TEST_F(TradesListTest, NoTooltipOverAnEmptyList) {
  // The tooltip speaks about the listed trades, so with nothing handed over only the empty message
  // may show.
  TradesListScreen screen(QVariant(), true);
  EXPECT_TRUE(screen.tooltip()->isHidden());
  EXPECT_TRUE(screen.list()->showsEmptyMessage());
}

}  // namespace
}  // namespace tarvolo::testing
