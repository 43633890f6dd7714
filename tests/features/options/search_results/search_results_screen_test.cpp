#include "support/backend_fixture.h"
#include "features/options/search_results/blocs/search_results_cubit.h"
#include "features/options/search_results/screens/search_results_screen.h"
#include "features/options/search_results/widgets/scan_companies_list.h"
#include "features/options/strategies_list/widgets/strategies_list_widget.h"
#include "features/trading/trades_list/blocs/trades_list_cubit.h"
#include "features/trading/trades_list/widgets/trades_list_widget.h"
#include "models/user/user_model.h"
#include "support/options_fixtures.h"
#include "support/async_test.h"
#include "support/recording_navigation.h"
#include "utils/async/async.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>

#include <set>

namespace tarvolo::testing {
namespace {

// A scan that finds the scripted trades and holds a ticker while asked to.
class FakeScanner : public CompanyScanner {
 public:
  QCoro::Task<SearchResult> searchTicker(Company company, ScanProgress onProgress, QStringList, std::optional<StrategyFilterOptionsMap>,
                                         std::stop_token stop) override {
    ++running;
    const auto done = qScopeGuard([this] { --running; });
    onProgress(QStringLiteral("Checking ") + company.ticker);
    while (held.count(company.ticker) && !stop.stop_requested()) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    SearchResult result;
    for (const Trade &t : trades)
      if (t.ticker == company.ticker) result.trades.push_back(t);
    co_return result;
  }
  QCoro::Task<std::optional<StrategyFilterOptionsMap>> getUserFilterOptions() override { co_return std::nullopt; }
  std::vector<Trade> trades;
  std::set<QString> held;
  int running = 0;  // searches not yet ended; the fixture outlives them
};

class SearchResultsScreenTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok"));
    User user;
    user.id = QStringLiteral("u-1");
    user.watchlist = {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("KO")};
    server.on("GET", api("/users/profile"), CannedResponse::envelope(user.toJson()));
    server.on("GET", api("/trading/strategy-filters"),
              CannedResponse::envelope(Json::array({Json{{"id", "f1"}, {"userId", "u-1"}, {"strategyType", "SHORT_PUT"}, {"enabled", true}},
                                                    Json{{"id", "f2"}, {"userId", "u-1"}, {"strategyType", "LONG_CALL"}, {"enabled", true}}})));
    scanner.trades = {screenTrade("a1", "AAPL", QStringLiteral("SHORT_PUT")), screenTrade("a2", "AAPL", QStringLiteral("LONG_CALL")),
                      screenTrade("m1", "MSFT", QStringLiteral("SHORT_PUT"))};
  }
  void TearDown() override {
    // A held search still polls the scanner after its screen has gone: let it end first.
    scanner.held.clear();
    EXPECT_TRUE(spinUntil([&] { return scanner.running == 0; }));
    BackendTest::TearDown();
  }
  std::unique_ptr<SearchResultsListScreen> open(int width) {
    SearchResultsCubit::Dependencies d;
    d.scanner = &scanner;
    d.maxConcurrentCompanies = 1;
    auto *cubit = new SearchResultsCubit(d);
    auto screen = std::make_unique<SearchResultsListScreen>(nullptr, cubit);
    screen->resize(width, 800);
    screen->show();
    fireAndForget(cubit->initialize());
    return screen;
  }
  FakeScanner scanner;
};

TEST_F(SearchResultsScreenTest, TabsBelowAThousandColumnsFromIt) {
  RecordingNavigation nav;
  for (int width : {999, 1000}) {
    SCOPED_TRACE(width);
    auto screen = open(width);
    ASSERT_TRUE(spinUntil([&] { return !screen->cubit()->state().isSearching && !screen->cubit()->state().proposedTrades.isEmpty(); }));
    spinFor(std::chrono::milliseconds(20));
    const bool wide = width >= 1000;
    EXPECT_EQ(screen->tabBar()->isHidden(), wide);
    EXPECT_EQ(screen->wideLayout()->isHidden(), !wide);
    EXPECT_EQ(screen->summaryLine()->text(), QStringLiteral("2 companies with trades   3 total trades found"));
    EXPECT_FALSE(screen->refreshButton()->isHidden());
    EXPECT_TRUE(screen->stopButton()->isHidden());
    if (wide) {
      // After the scan only companies with trades stay; choosing one opens its columns.
      EXPECT_EQ(screen->companiesList()->data().companies.size(), 2);
      screen->companiesList()->item(0)->setSelected(true);
      Q_EMIT screen->companiesList()->itemClicked(screen->companiesList()->item(0));
      ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().selectedCompany.has_value(); }));
      EXPECT_EQ(screen->strategiesTitle()->text(), QStringLiteral("Strategies for AAPL"));
      EXPECT_EQ(screen->tradesTitle()->text(), QStringLiteral("All trades for AAPL"));
      screen->cubit()->selectStrategy(StrategyRef(Strategy::fromId(u"SHORT_PUT")));
      ASSERT_TRUE(spinUntil([&] { return screen->tradesTitle()->text() == QStringLiteral("Trades for AAPL - Short Naked Put"); }));
      EXPECT_EQ(SearchResultsListScreen::columnWeights(screen->cubit()->state()), (std::array<int, 3>{1, 1, 5}));
    } else {
      EXPECT_EQ(screen->tabCompaniesList()->data().companies.size(), 3);
      screen->tabBar()->setCurrentIndex(2);
      ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().currentTab == 2; }));
      const auto *seeded = std::get_if<TradesListLoadedV2>(&screen->tradesCubit()->state());
      ASSERT_NE(seeded, nullptr);
      EXPECT_EQ(seeded->trades.size(), 3);
      EXPECT_EQ(seeded->sortCriteria, TradeSortCriteria::tradeRating);
      EXPECT_EQ(screen->tabTradesList()->shownTrades().size(), 3);
    }
  }
}

TEST_F(SearchResultsScreenTest, CancelInTheExitDialogKeepsTheScanRunning) {
  RecordingNavigation nav;
  scanner.held = {QStringLiteral("KO")};
  auto screen = open(1200);
  ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().isSearchActive; }));
  EXPECT_FALSE(screen->stopButton()->isHidden());
  screen->requestExit();
  QDialog *dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    dialog = screen->findChild<QDialog *>(QStringLiteral("search-results-exit-dialog"));
    if (!dialog) dialog = screen->window()->findChild<QDialog *>(QStringLiteral("search-results-exit-dialog"));
    return dialog != nullptr && dialog->isVisible();
  }));
  EXPECT_NE(dialog->findChild<QLabel *>(), nullptr);
  QStringList texts;
  for (QLabel *l : dialog->findChildren<QLabel *>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Are you sure?")));
  EXPECT_TRUE(texts.contains(QStringLiteral("All the strategies and trades found will be lost")));
  dialog->findChild<QAbstractButton *>(QStringLiteral("dialog-cancel"))->click();
  spinFor(std::chrono::milliseconds(20));
  EXPECT_TRUE(nav.targets(QStringLiteral("pop")).isEmpty());
  EXPECT_TRUE(screen->cubit()->state().isSearchActive);

  screen->stopButton()->click();
  EXPECT_FALSE(screen->refreshButton()->isHidden());  // at once
}

TEST(SearchResultsColumnsTest, WeightsFollowTheSelection) {
  SearchResultsState s;
  EXPECT_EQ(SearchResultsListScreen::columnWeights(s), (std::array<int, 3>{3, 3, 3}));
  s.selectedCompany = Company::create("AAPL", "AAPL", "Apple");
  EXPECT_EQ(SearchResultsListScreen::columnWeights(s), (std::array<int, 3>{1, 3, 5}));
}

}  // namespace
}  // namespace tarvolo::testing
