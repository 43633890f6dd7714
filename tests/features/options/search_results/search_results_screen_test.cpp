/*
 * Tests the search results screen through its widgets: tabs or columns by width, the companies
 * during a scan, the exit question, failures with their retries, and the keyboard. A fake scanner
 * with scripted trades serves the layout and keyboard tests, and the company scan service, fed
 * with canned chains, serves the failure tests. The screen is opened without waiting for its load,
 * so each test spins the event loop until the state or a widget shows what it needs. The scanners
 * belong to the fixtures and reach the cubit as plain pointers, so they must outlive the searches.
 */
#include "support/backend_fixture.h"
#include "features/options/search_results/blocs/search_results_cubit.h"
#include "features/options/search_results/screens/search_results_screen.h"
#include "features/options/search_results/services/search_results_service.h"
#include "widgets/companies/companies_list_model.h"
#include "widgets/companies/companies_list_widget.h"
#include "features/options/search_results/widgets/scan_failures_view.h"
#include "features/options/strategies_list/widgets/strategies_list_widget.h"
#include "widgets/trading/trades_list/blocs/trades_list_cubit.h"
#include "features/options/search_results/widgets/active_search_widget.h"
#include "widgets/trading/trades_list/trades_list_widget.h"
#include "models/user/user_model.h"
#include "support/options_fixtures.h"
#include "support/scan_fixtures.h"
#include "services/options/options_service.h"
#include "widgets/state/error/error_state_widget.h"
#include "support/async_test.h"
#include "support/recording_navigation.h"
#include "utils/async/async.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/focus/keyboard_navigation.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTabBar>
#include <QToolButton>

#include <optional>
#include <set>

namespace tarvolo::testing {
namespace {

// A scan that finds the scripted trades and holds a ticker while asked to.
class FakeScanner : public CompanyScanner {
 public:
  QCoro::Task<SearchResult> searchTicker(Company company, ScanProgress onProgress, QStringList, std::optional<StrategyFilterOptionsMap>,
                                         std::stop_token stop) override {
    ++running;
    // The guard lives in the coroutine's frame, so the count also goes down when the search ends
    // by an exception or its frame is destroyed.
    const auto done = qScopeGuard([this] { --running; });
    onProgress(QStringLiteral("Checking ") + company.ticker);
    while (held.count(company.ticker) && !stop.stop_requested()) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    // A held search gets here once its ticker is released or a stop is requested, and returns its
    // trades in both cases.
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

// The row of a ticker in the shared companies list; -1 when it is not listed.
int rowOf(const CompaniesListWidget &list, const char *ticker) {
  for (int r = 0; r < list.model()->rowCount(); ++r) {
    const Company *c = list.model()->companyAt(r);
    // A row of the model need not be a company, so null is skipped and the result is a model row,
    // not an index into the companies.
    if (c && c->ticker == QString::fromLatin1(ticker)) return r;
  }
  return -1;
}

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
    // KO has no trades, which gives the totals used below: three trades in two of the three
    // companies.
    scanner.trades = {screenTrade("a1", "AAPL", QStringLiteral("SHORT_PUT")), screenTrade("a2", "AAPL", QStringLiteral("LONG_CALL")),
                      screenTrade("m1", "MSFT", QStringLiteral("SHORT_PUT"))};
  }
  void TearDown() override {
    // A held search still polls the scanner after its screen has gone: let it end first.
    scanner.held.clear();
    EXPECT_TRUE(spinUntil([&] { return scanner.running == 0; }));
    BackendTest::TearDown();
  }
  // Returns at once, with the load and the scan still to come. With one lane the companies are
  // scanned one after another, so a held company keeps the later ones waiting.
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
  // The two widths lie on either side of the switch: 999 still shows tabs and 1000 already shows
  // columns.
  for (int width : {999, 1000}) {
    SCOPED_TRACE(width);
    auto screen = open(width);
    ASSERT_TRUE(spinUntil([&] { return !screen->cubit()->state().isSearching && !screen->cubit()->state().proposedTrades.isEmpty(); }));
    // Gives the widgets time to take over the state that the cubit has already reached.
    spinFor(std::chrono::milliseconds(20));
    const bool wide = width >= 1000;
    EXPECT_EQ(screen->tabBar()->isHidden(), wide);
    EXPECT_EQ(screen->wideLayout()->isHidden(), !wide);
    EXPECT_EQ(screen->summaryLine()->text(), QStringLiteral("2 companies with trades   3 total trades found"));
    EXPECT_FALSE(screen->refreshButton()->isHidden());
    EXPECT_TRUE(screen->stopButton()->isHidden());
    if (wide) {
      // After the scan only companies with trades stay; choosing one opens its columns.
      EXPECT_EQ(screen->companiesList()->inputs().companies.size(), 2);
      screen->companiesList()->activateRow(rowOf(*screen->companiesList(), "AAPL"));
      ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().selectedCompany.has_value(); }));
      EXPECT_EQ(screen->strategiesTitle()->text(), QStringLiteral("Strategies for AAPL"));
      EXPECT_EQ(screen->tradesTitle()->text(), QStringLiteral("All trades for AAPL"));
      screen->cubit()->selectStrategy(StrategyRef(Strategy::fromId(u"SHORT_PUT")));
      ASSERT_TRUE(spinUntil([&] { return screen->tradesTitle()->text() == QStringLiteral("Trades for AAPL - Short Naked Put"); }));
      // With both a company and a strategy chosen, the first two columns shrink to 1 each and the
      // trades take 5.
      EXPECT_EQ(SearchResultsListScreen::columnWeights(screen->cubit()->state()), (std::array<int, 3>{1, 1, 5}));
    } else {
      // The companies tab still lists KO, which has no trades, so it shows three companies where
      // the wide column shows two.
      EXPECT_EQ(screen->tabCompaniesList()->inputs().companies.size(), 3);
      screen->tabBar()->setCurrentIndex(2);
      ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().currentTab == 2; }));
      // The state is a variant, and the lookup gives null unless the trades have been loaded, so
      // it is checked before use.
      const auto *seeded = std::get_if<TradesListLoadedV2>(&screen->tradesCubit()->state());
      ASSERT_NE(seeded, nullptr);
      EXPECT_EQ(seeded->trades.size(), 3);
      EXPECT_EQ(seeded->sortCriteria, TradeSortCriteria::tradeRating);
      EXPECT_EQ(screen->tabTradesList()->shownTrades().size(), 3);
    }
  }
}

// The scan's companies in the shared companies list: the one in hand reads
// "Scanning...", a finished one its trade count; a tap still selects it.
// Once the scan is complete the narrow companies tab ends with its summary,
// whose button leads to the trades tab.
TEST_F(SearchResultsScreenTest, TheCompaniesColumnsFollowTheScan) {
  // The texts in brackets stand for a missing row and for a row without a trades line, so a failed
  // comparison tells which of the two it was.
  const auto lineOf = [](const CompaniesListWidget &list, const char *ticker) -> QString {
    const int row = rowOf(list, ticker);
    if (row < 0) return QStringLiteral("(not listed)");
    return list.delegate()->tradesLineOf(*list.model()->companyAt(row)).value_or(QStringLiteral("(no line)"));
  };
  for (int width : {1200, 400}) {
    SCOPED_TRACE(width);
    // Companies are scanned in the order AAPL, KO, MSFT. Holding the middle one gives all three
    // lines at one moment: finished, scanning and waiting. It is set in each round because the
    // round clears it.
    scanner.held = {QStringLiteral("KO")};
    auto screen = open(width);
    CompaniesListWidget *list = width >= 1000 ? screen->companiesList() : screen->tabCompaniesList();
    ASSERT_TRUE(spinUntil([&] { return lineOf(*list, "KO") == QStringLiteral("Scanning..."); }));
    EXPECT_EQ(lineOf(*list, "AAPL"), QStringLiteral("Trades: 2"));
    EXPECT_EQ(lineOf(*list, "MSFT"), QStringLiteral("Waiting..."));
    EXPECT_EQ(screen->activeSearch(), nullptr) << "no summary while the scan runs";
    scanner.held.clear();
    // Both flags have to be down before the lines and the summary are read.
    ASSERT_TRUE(spinUntil([&] { return !screen->cubit()->state().isSearching && !screen->cubit()->state().isSearchActive; }));
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(lineOf(*list, "MSFT"), QStringLiteral("Trades: 1"));
    if (width >= 1000) {
      EXPECT_EQ(lineOf(*list, "KO"), QStringLiteral("(not listed)")) << "companies without trades leave the wide column";
      list->activateRow(rowOf(*list, "MSFT"));
      ASSERT_TRUE(spinUntil([&] {
        const auto &selected = screen->cubit()->state().selectedCompany;
        return selected && selected->ticker == QStringLiteral("MSFT");
      }));
      EXPECT_EQ(list->delegate()->options().highlightedTicker, QStringLiteral("MSFT"));
    } else {
      EXPECT_EQ(lineOf(*list, "KO"), QStringLiteral("No trades found"));
      ActiveSearchWidget *summary = screen->activeSearch();
      ASSERT_NE(summary, nullptr);
      EXPECT_EQ(summary->foundLabel()->text(), QStringLiteral("Found 3 trades"));
      summary->openButton()->click();
      ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().currentTab == 2; }));
      // The button changes the cubit's tab first, and the visible tab bar has to follow it.
      EXPECT_EQ(screen->tabBar()->currentIndex(), 2);
    }
  }
}

TEST_F(SearchResultsScreenTest, CancelInTheExitDialogKeepsTheScanRunning) {
  RecordingNavigation nav;
  // The held company keeps the scan active for as long as the dialog is open, so the last check
  // can tell whether Cancel left it running.
  scanner.held = {QStringLiteral("KO")};
  auto screen = open(1200);
  ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().isSearchActive; }));
  EXPECT_FALSE(screen->stopButton()->isHidden());
  screen->requestExit();
  QDialog *dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    // The dialog may hang below the screen or below its window, so both are searched. It must also
    // be visible, because a dialog can exist before it is shown.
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
  // The recorder lists the navigation calls; no "pop" means the screen was not left.
  EXPECT_TRUE(nav.targets(QStringLiteral("pop")).isEmpty());
  EXPECT_TRUE(screen->cubit()->state().isSearchActive);

  screen->stopButton()->click();
  // There is no spinning between the click and this check, so the buttons have to change within
  // the click itself.
  EXPECT_FALSE(screen->refreshButton()->isHidden());  // at once
}

// The texts a person sees on the screen: labels and buttons that are shown.
QStringList shownTexts(const QWidget *root) {
  QStringList out;
  for (const QLabel *label : root->findChildren<QLabel *>())
    if (label->isVisibleTo(root) && !label->text().isEmpty()) out.append(label->text());
  for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
    if (button->isVisibleTo(root) && !button->text().isEmpty()) out.append(button->text());
  return out;
}

// Looks for three marks of a technical message in the shown texts: the exception's type name, the
// protocol's name and the bracket that opens an error code, as in "[SERVER_ERROR] boom".
void expectNoFailureDetails(const QWidget *root) {
  for (const QString &text : shownTexts(root)) {
    EXPECT_FALSE(text.contains(QStringLiteral("ApiException")) || text.contains(QStringLiteral("HTTP")) ||
                 text.contains(QLatin1Char('[')))
        << text.toStdString();
  }
}

// The company scan itself over the loopback backend (the chains come from the
// server), with thresholds loose enough that a good chain gives trades.
class LoopbackScanner : public SearchResultsService {
 public:
  LoopbackScanner(CompanyScanSources sources, std::shared_ptr<StrategyFilterOptionsCache> strategies)
      : SearchResultsService(std::move(sources), std::move(strategies)) {}
  // Replaces the saved thresholds, so the trades found do not depend on what the backend answers
  // for filter options. Only the two strategies the profile has enabled get an entry.
  QCoro::Task<std::optional<StrategyFilterOptionsMap>> getUserFilterOptions() override {
    StrategyFilterOptionsMap map;
    for (const char *id : {"SHORT_PUT", "LONG_CALL"}) map.emplace(QString::fromLatin1(id), wideFilter(QString::fromLatin1(id)));
    co_return map;
  }
};

class SearchResultsFailuresTest : public SearchResultsScreenTest {
 protected:
  void SetUp() override {
    SearchResultsScreenTest::SetUp();
    // Company, candles and volatility are answered here without a request, which leaves the chain
    // as the part of the scan that a canned answer can break.
    CompanyScanSources sources = CompanyScanSources::defaults();
    sources.company = [](QString ticker) -> QCoro::Task<std::optional<Company>> {
      std::optional<Company> company = scanCompany(ticker, 100, false);
      co_return company;
    };
    sources.candles = [](QString ticker) -> QCoro::Task<std::vector<Candle>> { co_return *scanCompany(ticker, 100).candles; };
    sources.volatility = [](QString ticker) -> QCoro::Task<std::optional<CompanyVolatilityData>> {
      std::optional<CompanyVolatilityData> data = scanVolatility(ticker);
      co_return data;
    };
    service = std::make_unique<LoopbackScanner>(std::move(sources), std::make_shared<StrategyFilterOptionsCache>(ApiClient::instance(), *prefs));
    // Sets the moment the search takes as now, so its result does not shift with the day the test
    // runs on.
    service->setSearchNowForTesting(scanNow());
  }
  void TearDown() override {
    SearchResultsScreenTest::TearDown();
  }
  // The same steps as open(), but with the company scan service in place of the fake scanner, and
  // always in the wide layout.
  std::unique_ptr<SearchResultsListScreen> openScan() {
    SearchResultsCubit::Dependencies d;
    d.scanner = service.get();
    d.maxConcurrentCompanies = 1;
    auto *cubit = new SearchResultsCubit(d);
    auto screen = std::make_unique<SearchResultsListScreen>(nullptr, cubit);
    screen->resize(1200, 800);
    screen->show();
    fireAndForget(cubit->initialize());
    return screen;
  }
  // Without an answer the ticker gets a chain that loads, built for the same price of 100 as the
  // company and its candles. Calling it again for a ticker replaces the earlier answer, which is
  // how the tests mend a failure.
  void serveChain(const QString &ticker, std::optional<CannedResponse> answer = std::nullopt) {
    server.on("GET", api(QStringLiteral("/options/chains/") + ticker),
              answer ? *answer : CannedResponse::envelope(scanChainDocument(ticker, 100, 0.8)));
  }
  std::unique_ptr<LoopbackScanner> service;
};

// A 500, an unreadable answer and a dropped connection, one company each:
// each is named with its retry, no failure's details are shown, and the
// retries scan them again once their chains load.
TEST_F(SearchResultsFailuresTest, ChainsThatFailAreNamedPerCompanyWithARetry) {
  serveChain(QStringLiteral("AAPL"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("boom")));
  // The body stops in the middle of a string: the status is 200, but the JSON cannot be parsed.
  serveChain(QStringLiteral("KO"), CannedResponse::text(200, R"({"success":true,"data":{"expirations":[{"da)", "application/json"));
  serveChain(QStringLiteral("MSFT"), CannedResponse::dropped());
  auto screen = openScan();
  ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().searchProgressMessage == u"Search complete"; }, 10000));
  ScanFailuresView *failures = screen->failuresView();
  ASSERT_TRUE(failures->isVisible());
  const QStringList texts = shownTexts(screen.get());
  for (const char *ticker : {"AAPL", "KO", "MSFT"}) {
    EXPECT_TRUE(texts.contains(QStringLiteral("Could not load the option chain for ") + QString::fromLatin1(ticker)))
        << texts.join(" | ").toStdString();
    // A missing button has to end the test here, since the buttons are clicked further down.
    ASSERT_NE(failures->retryButton(QString::fromLatin1(ticker)), nullptr);
  }
  expectNoFailureDetails(screen.get());

  serveChain(QStringLiteral("KO"));
  failures->retryButton(QStringLiteral("KO"))->click();
  // KO leaves the failed list when its retry starts, so two failed tickers alone would not prove
  // that its scan is over; the active flag does.
  ASSERT_TRUE(spinUntil([&] { return !screen->cubit()->state().isSearchActive && screen->cubit()->state().failedTickers.size() == 2; }, 10000));
  // The company is built from its ticker alone, which is enough to find its trades in the state.
  EXPECT_FALSE(screen->cubit()->state().tradesForCompany(Company::create("KO", "KO", "KO")).isEmpty());
  EXPECT_EQ(failures->tickers(), (QStringList{"AAPL", "MSFT"}));

  serveChain(QStringLiteral("AAPL"));
  serveChain(QStringLiteral("MSFT"));
  ASSERT_TRUE(failures->retryAllButton()->isVisible());
  failures->retryAllButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !screen->cubit()->state().isSearchActive && screen->cubit()->state().failedTickers.isEmpty(); }, 10000));
  EXPECT_FALSE(failures->isVisible());
  EXPECT_EQ(screen->cubit()->state().companiesWithTrades.size(), 3);
}

// The selection itself failing: the error view with the screen's own words
// and a retry that loads and scans.
TEST_F(SearchResultsFailuresTest, AFailedLoadShowsTheErrorWithARetry) {
  // All chains load in this test, so the filters are the only thing that fails and the retry can
  // find trades.
  serveChain(QStringLiteral("AAPL"));
  serveChain(QStringLiteral("KO"));
  serveChain(QStringLiteral("MSFT"));
  const std::vector<std::pair<const char *, CannedResponse>> cases = {
      {"server error", CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("boom"))},
      {"unreadable", CannedResponse::text(200, R"({"success":true,"data":{"id":)", "application/json")},
      {"dropped connection", CannedResponse::dropped()},
  };
  for (const auto &[name, answer] : cases) {
    SCOPED_TRACE(name);
    server.on("GET", api("/trading/strategy-filters"), answer);
    auto screen = openScan();
    ASSERT_TRUE(spinUntil([&] { return screen->errorView()->isVisible(); }, 10000));
    // All three causes lead to the same text, so the user sees no difference between them.
    EXPECT_EQ(screen->errorText()->text(), QString::fromLatin1(SearchResultsCubit::kLoadErrorMessage));
    expectNoFailureDetails(screen.get());
    // The answer is mended before the click, because the retry asks for the filters again. One
    // enabled strategy is enough for the scan to find trades.
    server.on("GET", api("/trading/strategy-filters"),
              CannedResponse::envelope(Json::array({Json{{"id", "f1"}, {"userId", "u-1"}, {"strategyType", "SHORT_PUT"}, {"enabled", true}}})));
    screen->errorView()->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().searchProgressMessage == u"Search complete"; }, 10000));
    EXPECT_FALSE(screen->errorView()->isVisible());
    EXPECT_FALSE(screen->cubit()->state().proposedTrades.isEmpty());
  }
}

// The results driven by the keyboard alone.
class KeyboardReachSearchResults : public SearchResultsScreenTest {
 protected:
  void SetUp() override {
    SearchResultsScreenTest::SetUp();
    KeyboardNavigation::install();
  }
  // Sends the key to whichever widget has the focus, as a real key press would go. When nothing
  // has the focus, the assertion ends only this helper and the test goes on, with the failure
  // recorded.
  static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, mods);
    // Lets the events that the key has queued run before the caller looks at the result.
    QTest::qWait(0);
  }
  // A dialog that exists but is hidden counts as none, so the same call serves for waiting until
  // it opens and until it has closed.
  static QDialog *exitDialog(QWidget *screen) {
    auto *dialog = screen->window()->findChild<QDialog *>(QStringLiteral("search-results-exit-dialog"));
    return dialog && dialog->isVisible() ? dialog : nullptr;
  }
};

// Down, Up and Return, Enter or Space on the companies open the focused one.
TEST_F(KeyboardReachSearchResults, TheCompanyTheKeyboardIsOnOpens) {
  auto screen = open(1200);
  ASSERT_TRUE(spinUntil([&] { return !screen->cubit()->state().isSearching && !screen->cubit()->state().proposedTrades.isEmpty(); }));
  // A widget has the keyboard focus only in the active window, so the window is activated before
  // the focus is set.
  QApplication::setActiveWindow(screen.get());
  QListView *list = screen->companiesList()->listView();
  ASSERT_EQ(screen->companiesList()->inputs().companies.size(), 2);
  // The focus reason tells the list that it was reached with Tab, and it must then have a current
  // row without any arrow key.
  list->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(list->hasFocus());
  ASSERT_TRUE(list->currentIndex().isValid()) << "Tab lands on a company";
  const Company *first = screen->companiesList()->model()->companyAt(list->currentIndex().row());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ticker, QStringLiteral("AAPL")) << "the first one";
  // Each step may move first and then opens the row with a different key. Its company always
  // differs from the one selected before, so a key that did nothing makes the wait fail.
  const struct {
    std::optional<Qt::Key> move;
    Qt::Key open;
    const char *ticker;
  } steps[] = {
      {std::nullopt, Qt::Key_Return, "AAPL"},
      {Qt::Key_Down, Qt::Key_Space, "MSFT"},
      {Qt::Key_Up, Qt::Key_Enter, "AAPL"},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.ticker);
    if (step.move) press(*step.move);
    press(step.open);
    ASSERT_TRUE(spinUntil([&] {
      const auto &selected = screen->cubit()->state().selectedCompany;
      return selected && selected->ticker == QString::fromLatin1(step.ticker);
    }));
  }
}

// Alt+Left asks what the back arrow asks; Return answers with the safe
// button, which keeps the results; only "Yes, exit" leaves.
TEST_F(KeyboardReachSearchResults, AltLeftAsksTheBackArrowsQuestion) {
  RecordingNavigation nav;
  scanner.held = {QStringLiteral("KO")};
  auto screen = open(400);
  ASSERT_TRUE(spinUntil([&] { return screen->cubit()->state().isSearchActive; }));
  QApplication::setActiveWindow(screen.get());
  // A tab bar uses a plain Left to change tabs, so this focus shows that with Alt the key asks to
  // leave instead.
  screen->tabBar()->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Left, Qt::AltModifier);
  QDialog *dialog = nullptr;
  // The wait also stores the dialog it finds, and the checks below use that pointer.
  ASSERT_TRUE(spinUntil([&] { return (dialog = exitDialog(screen.get())) != nullptr; }));
  QStringList texts;
  for (QLabel *l : dialog->findChildren<QLabel *>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Are you sure?")));
  auto *cancel = dialog->findChild<QAbstractButton *>(QStringLiteral("dialog-cancel"));
  auto *confirm = dialog->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"));
  ASSERT_TRUE(cancel && confirm);
  EXPECT_EQ(confirm->text(), QStringLiteral("Yes, exit"));
  // The focus is checked before Return is pressed, since the key goes to the focused widget.
  EXPECT_EQ(QApplication::focusWidget(), cancel) << "the safe button has the focus";
  auto *layer = qobject_cast<DialogLayer *>(dialog);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->defaultButton(), cancel);
  press(Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return exitDialog(screen.get()) == nullptr; }));
  spinFor(std::chrono::milliseconds(20));
  // Cancel has to leave two things alone: no navigation took place and the held scan is still
  // active.
  EXPECT_TRUE(nav.targets(QStringLiteral("pop")).isEmpty());
  EXPECT_TRUE(screen->cubit()->state().isSearchActive);

  // The question again, and this time the way out.
  QApplication::setActiveWindow(screen.get());
  // With the dialog gone the focus may be nowhere, and the next key press needs a focused widget.
  if (!QApplication::focusWidget()) screen->tabBar()->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(spinUntil([&] { return (dialog = exitDialog(screen.get())) != nullptr; }));
  dialog->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  // Exactly one "pop" is expected: a second one would leave the page below the results as well.
  ASSERT_TRUE(spinUntil([&] { return nav.targets(QStringLiteral("pop")).size() == 1; }));
}

// The weights are a plain function of the state, so no screen is needed. Without a selection the
// columns are equal at 3 each; a chosen company narrows the first to 1 and widens the trades to 5.
TEST(SearchResultsColumnsTest, WeightsFollowTheSelection) {
  SearchResultsState s;
  EXPECT_EQ(SearchResultsListScreen::columnWeights(s), (std::array<int, 3>{3, 3, 3}));
  s.selectedCompany = Company::create("AAPL", "AAPL", "Apple");
  EXPECT_EQ(SearchResultsListScreen::columnWeights(s), (std::array<int, 3>{1, 3, 5}));
}

}  // namespace
}  // namespace tarvolo::testing
