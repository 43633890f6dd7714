/*
 * Checks the strategies list from the bottom up: sorting and trade counting first, then single
 * cells and painted rows, then the cubit that loads and saves the selection, and last the screen's
 * routes. The widget tests feed a list directly through its config, while the cubit and screen
 * tests run against canned HTTP responses from the backend fixture. Saves are asynchronous, so
 * those tests either run a task to its end or spin until the state settles before they read it.
 * Results are compared by strategy id rather than by pointer.
 */
#include "support/backend_fixture.h"
#include "features/options/strategies_list/blocs/strategies_list_cubit.h"
#include "features/options/strategies_list/screens/strategies_list_screen.h"
#include "features/options/strategies_list/widgets/strategies_list_widget.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/trading/strategy_cell.h"
#include "support/options_fixtures.h"
#include "services/trading/trading_service.h"
#include "services/user/user_service.h"
#include "support/async_test.h"
#include "support/recording_navigation.h"
#include "utils/async/async.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace tarvolo::testing {
namespace {

StrategyPtr strategy(const char *id) { return StrategyPtr(Strategy::fromId(QString::fromLatin1(id))); }

// A strategy without an id becomes "-" instead of being skipped, so the result keeps the length
// and positions of the input.
QStringList strategyIds(const QList<StrategyPtr> &list) {
  QStringList out;
  for (const StrategyPtr &s : list) out << s->id.value_or(QStringLiteral("-"));
  return out;
}

// Selected strategies come first, then those with trades, and names decide within each group. Here
// SHORT_PUT and LONG_CALL are selected, while LONG_PUT and SHORT_STRANGLE have one trade each. The
// selection is passed as SHORT_PUT, LONG_CALL but comes out the other way round, so the order of
// ticking has no effect.
TEST(StrategySorterTest, SelectedThenWithTradesThenByName) {
  const QList<StrategyPtr> all = {strategy("SHORT_PUT"), strategy("LONG_CALL"), strategy("LONG_PUT"), strategy("SHORT_STRANGLE")};
  // LONG_PUT's trade names it only by strategyName: it counts for the sorter.
  Trade byName = screenTrade("n", "A", QStringLiteral("OTHER"));
  byName.strategyName = QStringLiteral("LONG_PUT");
  const QList<Trade> trades = {screenTrade("t", "A", QStringLiteral("SHORT_STRANGLE")), byName};
  const QList<StrategyPtr> sorted = StrategySorter::sort(all, trades, {QStringLiteral("SHORT_PUT"), QStringLiteral("LONG_CALL")});
  // Both selected and without trades: by display name ("Long Call" < "Short Naked Put").
  EXPECT_EQ(strategyIds(sorted), (QStringList{"LONG_CALL", "SHORT_PUT", "LONG_PUT", "SHORT_STRANGLE"}));
  EXPECT_EQ(strategyIds(all).front(), QStringLiteral("SHORT_PUT"));  // input untouched

  // The selectable list's rows count trades by type or display name, never by an id in strategyName.
  EXPECT_TRUE(StrategySelectionManager::tradesForStrategy(*strategy("LONG_PUT"), trades).isEmpty());
  Trade byDisplay = screenTrade("d", "A", QStringLiteral("OTHER"));
  byDisplay.strategyName = strategy("LONG_PUT")->displayName();
  EXPECT_EQ(StrategySelectionManager::tradesForStrategy(*strategy("LONG_PUT"), {byDisplay}).size(), 1);
  // The same trade counts for the cell by its display name but not here, because this lookup goes
  // by type and the trade's type is OTHER.
  EXPECT_TRUE(tradesOfStrategyType({byDisplay}, QStringLiteral("LONG_PUT")).isEmpty());

  StrategySelectionManager manager({}, {});
  manager.toggle(std::make_shared<Strategy>());  // no id: nothing
  EXPECT_TRUE(manager.selectedIds().isEmpty());
}

TEST(StrategyCellTest, BiasLabelsAndTaps) {
  struct Case {
    bool bull, bear, neutral;
    const char *label;
  };
  // Neutral combined with a direction gives a "Neutral to" label, and bullish wins over bearish
  // when all three flags are set. A direction is named alone only when neutral is off, and no flag
  // at all gives N/A.
  const Case cases[] = {{true, true, true, "Neutral to Bullish"}, {false, true, true, "Neutral to Bearish"},
                        {true, false, false, "\U0001F402 Bullish"}, {false, true, false, "\U0001F43B Bearish"},
                        {false, false, true, "\U0001F414 Neutral"}, {false, false, false, "N/A"}};
  for (const Case &c : cases) {
    Strategy s;
    s.isBullish = c.bull;
    s.isBearish = c.bear;
    s.isNeutral = c.neutral;
    // The labels hold emoji, which lie outside Latin-1, so they must be decoded as UTF-8 to
    // compare equal.
    EXPECT_EQ(strategyBiasLabel(s), QString::fromUtf8(c.label));
  }

  int taps = 0;
  QList<bool> changes;
  // Both callbacks write to locals by reference, so the counters are declared before the cell and
  // outlive it.
  StrategyCell cell(true, false, false, [&](bool v) { changes << v; }, [&](const StrategyCellStrategy &) { ++taps; }, true, true,
                    strategy("SHORT_PUT"), {screenTrade("a", "A", "SHORT_PUT")});
  // The cell is never shown, so it gets its size by hand; the click at x 250 below must fall
  // inside it.
  cell.resize(300, 200);
  EXPECT_EQ(cell.tradesLabel()->text(), QStringLiteral("Trades: 1"));
  EXPECT_EQ(cell.biasLabel()->text(), QStringLiteral("N/A"));  // the catalogue's short put has no bias flag
  // Ticking the box reports the new value and updates the cell's cubit, but must not count as a
  // tap on the cell.
  cell.checkbox()->click();
  EXPECT_EQ(changes, QList<bool>{true});
  EXPECT_TRUE(std::get<StrategyCellLoaded>(cell.cubit()->state()).isSelected);
  EXPECT_EQ(taps, 0);
  // This point is far to the right of the 300 pixel wide cell, away from the checkbox, so it taps:
  // taps goes from 0 to 1 and changes stays at one entry.
  QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(250, 20));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(changes.size(), 1);

  StrategyCell compact(false, false, false, {}, {}, true, true, strategy("SHORT_PUT"), {}, true);
  EXPECT_EQ(compact.biasLabel(), nullptr);  // no bias in the compact layout
}

TEST(StrategiesListWidgetTest, ShowAllRowAndEmptyHeader) {
  StrategiesListWidget::Config config;
  config.allowShowAll = true;
  config.strategies = {strategy("SHORT_PUT")};
  StrategiesListWidget list(config);
  ASSERT_NE(list.showAllButton(), nullptr);
  EXPECT_EQ(list.showAllButton()->tradesText(), QStringLiteral("Trades: 0"));
  // The second list still allows the show-all row but has no strategies, and its header must be
  // there all the same.
  config.strategies.clear();
  StrategiesListWidget none(config);
  EXPECT_TRUE(none.showsHeader());
}

// The painted rows of both kinds: their texts, the checkbox's hit area
// ticking (by the mouse and by Space) without tapping, a click elsewhere
// tapping, and the highlighted row of the results list.
TEST(StrategiesListWidgetTest, PaintedRowsTickTapAndHighlight) {
  // For trades and bias, nullopt means the row has no such line, which differs from a line with
  // empty text.
  struct Case {
    const char *name;
    StrategiesListWidget::Kind kind;
    bool searchSettings;
    bool compact;
    std::optional<QString> trades;  // the SHORT_PUT row's count line
    std::optional<QString> bias;
    bool checkbox;
  };
  const Case cases[] = {
      {"selectable, search settings", StrategiesListWidget::Kind::selectable, true, false, std::nullopt, QStringLiteral("N/A"), true},
      {"selectable", StrategiesListWidget::Kind::selectable, false, false, QStringLiteral("Trades: 2"), std::nullopt, false},
      {"results, compact", StrategiesListWidget::Kind::results, false, true, QStringLiteral("Trades: 2"), std::nullopt, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QList<StrategyPtr> taps, toggles;
    StrategiesListWidget::Config config;
    config.kind = c.kind;
    config.strategies = {strategy("SHORT_PUT"), strategy("LONG_CALL"), strategy("SHORT_CALL")};
    // Both trades belong to SHORT_PUT, which gives its "Trades: 2" and also lifts it above the two
    // strategies without trades. Their symbols differ, so the count spans symbols.
    config.trades = {screenTrade("a", "A", "SHORT_PUT"), screenTrade("b", "B", "SHORT_PUT")};
    config.isSearchSettingsMode = c.searchSettings;
    config.isCompact = c.compact;
    config.selectedStrategy = c.kind == StrategiesListWidget::Kind::results ? strategy("LONG_CALL") : nullptr;
    config.onStrategyTap = [&](const StrategyPtr &s) { taps << s; };
    config.onSelectionChanged = [&](const StrategyPtr &s) { toggles << s; };
    StrategiesListWidget list(config);
    list.resize(420, 900);
    list.show();
    // Row rectangles and mouse positions mean something only once the window is laid out and
    // exposed, so the test stops here if that fails.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    RecordListView *rows = list.rows();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->model()->rowCount(), 3);
    // Nothing is built per strategy: the rows are one view.
    EXPECT_TRUE(list.findChildren<QCheckBox *>().isEmpty());
    EXPECT_TRUE(list.findChildren<StrategyCell *>().isEmpty());

    const int shortPut = list.rowOf(QStringLiteral("SHORT_PUT"));
    ASSERT_EQ(shortPut, 0);  // the one with trades sorts first
    // This look is put together by hand to match the config above. Search settings mode swaps the
    // trade count for the bias, so exactly one of the two is on in each case.
    const StrategyRowLook look{.showCheckbox = c.checkbox, .showBias = c.searchSettings,
                               .showTradesCount = !c.searchSettings, .isCompact = c.compact};
    const StrategyRowTexts texts = strategyRowTexts(*list.rowAt(shortPut), look);
    EXPECT_EQ(texts.name, strategy("SHORT_PUT")->displayName());
    EXPECT_EQ(texts.trades, c.trades);
    EXPECT_EQ(texts.bias, c.bias);
    EXPECT_EQ(texts.initials.isEmpty(), c.compact);  // a compact row has no picture
    const int longCall = list.rowOf(QStringLiteral("LONG_CALL"));
    EXPECT_EQ(list.rowAt(longCall)->isHighlighted, c.kind == StrategiesListWidget::Kind::results);

    const QModelIndex index = rows->model()->index(shortPut, 0);
    // The rectangle is in viewport coordinates, which is why the clicks below are sent to the
    // viewport and not to the view itself.
    const QRect rect = rows->visualRect(index);
    EXPECT_GT(rect.height(), c.compact ? 40 : 100);  // the picture's 100 and more for a full row
    const auto areas = rows->rowDelegate()->painter().hitAreas(index, QRectF(rect));
    ASSERT_EQ(areas.size(), c.checkbox ? 1u : 0u);
    if (c.checkbox) {
      QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, areas.front().rect.center().toPoint());
      ASSERT_EQ(toggles.size(), 1);
      EXPECT_EQ(toggles.front()->id, QStringLiteral("SHORT_PUT"));
      EXPECT_TRUE(list.selectionManager()->isSelected(QStringLiteral("SHORT_PUT")));
      // Space acts on the current row, so that is set first. The mouse click ticked SHORT_PUT and
      // this key unticks it again: two toggles, and the strategy ends unselected.
      rows->setCurrentIndex(index);
      QTest::keyClick(rows, Qt::Key_Space);
      EXPECT_EQ(toggles.size(), 2);
      EXPECT_FALSE(list.selectionManager()->isSelected(QStringLiteral("SHORT_PUT")));
      EXPECT_TRUE(taps.isEmpty());
    }
    // Twenty pixels in from the right edge is clear of the checkbox area. In the checkbox case
    // this is also the first tap, since ticking left the list of taps empty.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 20, rect.center().y()));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps.front()->id, QStringLiteral("SHORT_PUT"));
    // The list is as tall as its rows: the page around it scrolls.
    EXPECT_EQ(rows->height(), rows->visualRect(rows->model()->index(2, 0)).bottom() + 1);
  }
}

// A user service whose strategy saves the test controls.
class StrategiesListCubitTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok"));
    server.on("GET", api("/trades"), CannedResponse::envelope(Json{{"data", Json::array()}}));
    // The middle id matches no strategy, so that loading has something to drop.
    server.on("GET", api("/users/profile/strategies"),
              CannedResponse::envelope(Json{{"strategies", Json::array({"SHORT_PUT", "NOT_A_STRATEGY", "LONG_CALL"})}}));
  }
  // The error display is cut to 20 ms because the failed-save test waits until the list is back
  // after the error.
  std::unique_ptr<StrategiesListCubit> make() {
    auto cubit = std::make_unique<StrategiesListCubit>();
    cubit->setErrorDisplay(std::chrono::milliseconds(20));
    return cubit;
  }
  // Throws std::bad_variant_access in any other state, so each use also checks that the list is
  // loaded. The reference points into the cubit's state: call this again after a change instead of
  // keeping it.
  static const StrategiesListLoadedV2 &loaded(const StrategiesListCubit &c) { return std::get<StrategiesListLoadedV2>(c.state()); }
};

TEST_F(StrategiesListCubitTest, LoadsTheKnownSavedIdsAndSearches) {
  auto cubit = make();
  runTask(cubit->initialize({}));
  const auto &s = loaded(*cubit);
  EXPECT_EQ(s.userStrategyIds, (QStringList{"SHORT_PUT", "LONG_CALL"}));  // unknown id dropped
  EXPECT_EQ(s.filteredStrategiesV1.size(), s.strategies.size());
  EXPECT_TRUE(s.statsLoaded);

  // Blanks alone match nothing, whereas the empty query further down brings back the full list.
  cubit->search(QStringLiteral("   "));
  EXPECT_TRUE(loaded(*cubit).filteredStrategiesV1.isEmpty());
  cubit->search(QStringLiteral("CONDOR"));
  // The query is in capitals and the names are not, so the match ignores case. This loop would
  // pass on an empty result, which is why the next check is needed.
  for (const StrategyPtr &p : loaded(*cubit).filteredStrategiesV1) EXPECT_TRUE(p->displayName().contains(QStringLiteral("Condor")));
  EXPECT_FALSE(loaded(*cubit).filteredStrategiesV1.isEmpty());

  // Provided strategies: a search looks through all, clearing it shows all.
  auto provided = make();
  StrategiesListCubit::InitializeArguments a;
  a.providedStrategies = QList<StrategyPtr>{strategy("SHORT_PUT")};
  a.trades = QList<Trade>{};
  a.userStrategies = QStringList{};
  runTask(provided->initialize(a));
  // The list starts with just the provided strategy. Finding several for "long" proves the search
  // is not confined to it, and clearing the query then shows all strategies, not the one provided.
  EXPECT_EQ(loaded(*provided).filteredStrategiesV1.size(), 1);
  provided->search(QStringLiteral("long"));
  EXPECT_GT(loaded(*provided).filteredStrategiesV1.size(), 1);
  provided->search(QString());
  EXPECT_EQ(loaded(*provided).filteredStrategiesV1.size(), loaded(*provided).strategies.size());
}

TEST_F(StrategiesListCubitTest, FailedSaveShowsTheErrorThenTheSavedSelection) {
  auto cubit = make();
  StrategiesListCubit::InitializeArguments a;
  a.userStrategies = QStringList{QStringLiteral("SHORT_PUT")};
  a.trades = QList<Trade>{};
  runTask(cubit->initialize(a));
  server.on("PUT", api("/users/profile/strategies"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  std::vector<StrategiesListState> states;
  // The error state is gone again by the time the toggle has finished, so every state is recorded
  // as it is emitted and searched afterwards.
  QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&] { states.push_back(cubit->state()); });
  runTask(cubit->toggleStrategy(strategy("LONG_CALL"), nullptr));
  const auto error = std::find_if(states.begin(), states.end(), [](const StrategiesListState &s) {
    return std::holds_alternative<StrategiesListErrorV2>(s);
  });
  ASSERT_NE(error, states.end());
  EXPECT_TRUE(std::get<StrategiesListErrorV2>(*error).message.startsWith(QStringLiteral("Failed to save strategies")));
  // Back to the list, with the selection the backend still holds.
  ASSERT_TRUE(std::holds_alternative<StrategiesListLoadedV2>(cubit->state()));
  EXPECT_EQ(loaded(*cubit).currentSelectedStrategies, QStringList{"SHORT_PUT"});
  EXPECT_FALSE(loaded(*cubit).isSaving);
}

TEST_F(StrategiesListCubitTest, TogglesDuringASaveAreSavedOnceMoreWithTheLatestSelection) {
  auto cubit = make();
  StrategiesListCubit::InitializeArguments a;
  a.userStrategies = QStringList{QStringLiteral("SHORT_PUT")};
  a.trades = QList<Trade>{};
  runTask(cubit->initialize(a));
  QList<Json> bodies;
  server.onRequest("PUT", api("/users/profile/strategies"), [&](const RecordedRequest &r) {
    bodies << r.json();
    // The reply echoes the ids it was sent, as a backend that accepted the save would.
    return CannedResponse::envelope(Json{{"strategies", r.json()["strategies"]}});
  });
  // These calls do not wait for the save. The first sends SHORT_PUT and LONG_CALL; the next two
  // only change the selection, to LONG_CALL and then to LONG_CALL, LONG_PUT. Both changes go out
  // together in one second save, not one each.
  fireAndForget(cubit->toggleStrategy(strategy("LONG_CALL"), nullptr));
  fireAndForget(cubit->toggleStrategy(strategy("SHORT_PUT"), nullptr));  // during the first save
  fireAndForget(cubit->toggleStrategy(strategy("LONG_PUT"), nullptr));
  ASSERT_TRUE(spinUntil([&] { return !loaded(*cubit).isSaving && bodies.size() >= 2; }));
  // Leaves time for a surplus third save to arrive, so that the count of exactly two means
  // something.
  spinFor(std::chrono::milliseconds(50));
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(bodies[0]["strategies"], Json::array({"SHORT_PUT", "LONG_CALL"}));
  EXPECT_EQ(bodies[1]["strategies"], Json::array({"LONG_CALL", "LONG_PUT"}));

  // Unticking everything saves an empty list.
  fireAndForget(cubit->toggleStrategy(strategy("LONG_CALL"), nullptr));
  // Each untick waits for its own save. Without the wait the two could merge into one request and
  // the fourth body would never come.
  ASSERT_TRUE(spinUntil([&] { return bodies.size() == 3 && !loaded(*cubit).isSaving; }));
  fireAndForget(cubit->toggleStrategy(strategy("LONG_PUT"), nullptr));
  ASSERT_TRUE(spinUntil([&] { return bodies.size() == 4 && !loaded(*cubit).isSaving; }));
  EXPECT_EQ(bodies[3]["strategies"], Json::array());
}

TEST_F(StrategiesListCubitTest, ScreenModesOpenTheirRoutes) {
  RecordingNavigation nav;
  // One trade for each of two strategies, so the last check can tell a filtered list from the full
  // one.
  const QList<Trade> trades = {screenTrade("p1", "AAPL", QStringLiteral("SHORT_PUT")), screenTrade("c1", "AAPL", QStringLiteral("LONG_CALL"))};
  struct Case {
    const char *flag;
    QString route;
  };
  const Case cases[] = {{"isSearchSettingsMode", QStringLiteral("/strategy/SHORT_PUT")},
                        {"isFilterOptions", QStringLiteral("/strategy-filter-options")},
                        {nullptr, QStringLiteral("/trades")}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.route.toStdString());
    // The recorder is shared by all cases, so calls from the previous one must go before the
    // pushes are compared.
    nav.calls.clear();
    QVariantMap extra{{QStringLiteral("trades"), QVariant::fromValue(trades)}, {QStringLiteral("allowShowAll"), true}};
    if (c.flag) extra.insert(QLatin1String(c.flag), true);
    StrategiesListScreenV2 screen(extra, nullptr, true);
    screen.resize(800, 800);
    // The list is tested first because loaded() throws while the cubit is in another state.
    ASSERT_TRUE(spinUntil([&] { return screen.list() != nullptr && loaded(*screen.cubit()).statsLoaded; }));
    const int shortPut = screen.list()->rowOf(QStringLiteral("SHORT_PUT"));
    ASSERT_GE(shortPut, 0);
    RecordListView *rows = screen.list()->rows();
    const QModelIndex index = rows->model()->index(shortPut, 0);
    const bool hasCheckbox = !rows->rowDelegate()->painter().hitAreas(index, QRectF(rows->visualRect(index))).empty();
    // Only search settings mode offers a checkbox. The flag is null in the plain case and is
    // checked before its text is compared.
    EXPECT_EQ(hasCheckbox, c.flag && QByteArray(c.flag) == "isSearchSettingsMode");
    rows->setCurrentIndex(index);
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_EQ(nav.targets(QStringLiteral("push")), QStringList{c.route});
    // Without a flag the pushed route carries only the opened strategy's trades: p1 goes along,
    // the LONG_CALL trade c1 does not.
    if (!c.flag) {
      const QVariantMap sent = nav.calls.back().extra.toMap();
      EXPECT_EQ(testing::idsOf(sent.value(QStringLiteral("trades")).value<QList<Trade>>()), QStringList{"p1"});
    }
  }
}

}  // namespace
}  // namespace tarvolo::testing
