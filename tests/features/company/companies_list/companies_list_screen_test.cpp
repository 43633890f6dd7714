/*
 * Checks the companies list from its model up to the whole screen, each fixture building on the
 * one before. The model tests look at sections and rows, the widget tests add row order,
 * enrichment requests, taps and keys, and the screen tests add the cubit, the cache, navigation,
 * errors and the tutorial bubble. Screens load through the fake server, whose fields a test sets
 * before opening a screen or between two loads. Results arrive through the event loop, so they are
 * awaited with spinUntil, while things that must not happen are watched for a fixed time.
 */
#include "companies_list_fixture.h"

#include "widgets/companies/blocs/companies_list_data_cubit.h"
#include "widgets/companies/blocs/companies_list_widget_cubit.h"
#include "features/company/companies_list/screens/companies_list_screen.h"
#include "widgets/companies/companies_empty_state.h"
#include "widgets/companies/companies_list_model.h"
#include "widgets/tutorial/tutorial_tooltips.h"
#include "widgets/companies/companies_list_widget.h"
#include "widgets/companies/company_cell_values.h"
#include "support/recording_navigation.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/state/error/error_state_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTest>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <limits>

namespace tarvolo::testing {
namespace {

CompanyList companiesOf(const QStringList &tickers) {
  CompanyList out;
  // The id equals the ticker and the name is the ticker plus " Inc", so each record follows from
  // its ticker alone.
  for (const QString &t : tickers) out.append(Company::create(t, t, t + QStringLiteral(" Inc")));
  return out;
}

// Runs one table of modes and queries through the model. Outside a search, normal mode lists a
// watched company in both sections and selection mode lists it under the watchlist only; a search
// drops the watchlist section in either case.
TEST(CompaniesListSections, WatchlistAndAllCompaniesByModeAndQuery) {
  struct Case {
    const char *name;
    bool selectionMode;
    // A query of blanks counts as no search, as the " " of the second case shows. The model does
    // not filter by the query: for "a" it still lists MSFT, though neither its ticker nor its name
    // has an a in it.
    const char *query;
    QStringList selected;
    QStringList watchlist;  // under "Watchlist"
    QStringList all;        // under "All Companies"
  };
  const QStringList tickers = {"AAPL", "MSFT", "TSLA"};
  const std::vector<Case> cases = {
      {"normal: a watched company twice", false, "", {"MSFT"}, {"MSFT"}, {"AAPL", "MSFT", "TSLA"}},
      {"picker: only the others", true, " ", {"MSFT"}, {"MSFT"}, {"AAPL", "TSLA"}},
      {"picker, all watched", true, "", {"AAPL", "MSFT", "TSLA"}, {"AAPL", "MSFT", "TSLA"}, {}},
      {"searching: one section", true, "a", {"MSFT"}, {}, {"AAPL", "MSFT", "TSLA"}},
      {"no watchlist", false, "", {}, {}, {"AAPL", "MSFT", "TSLA"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CompaniesListModel model;
    model.setContent(companiesOf(tickers), c.selected, c.selectionMode, QString::fromLatin1(c.query));
    // A section without rows gives an empty list here, which is how the cases with `{}` pass.
    EXPECT_EQ(model.tickersUnder(CompaniesListModel::kWatchlistHeader), c.watchlist);
    EXPECT_EQ(model.tickersUnder(CompaniesListModel::kAllCompaniesHeader), c.all);
    QStringList headers;
    for (int r = 0; r < model.rowCount(); ++r)
      if (model.kindAt(r) == CompaniesListModel::RowKind::header) headers.append(model.headerAt(r));
    // A header is there only when its section has rows, and the watchlist comes first. With every
    // company watched in picker mode, "All Companies" is missing altogether.
    QStringList expected;
    if (!c.watchlist.isEmpty()) expected.append(CompaniesListModel::kWatchlistHeader);
    if (!c.all.isEmpty()) expected.append(CompaniesListModel::kAllCompaniesHeader);
    EXPECT_EQ(headers, expected);
  }
}

// Adds empty answers for the three enrichment endpoints, so that rows can ask for their figures
// and simply get none.
class CompaniesListWidgetTest : public CompaniesListTest {
 protected:
  void SetUp() override {
    CompaniesListTest::SetUp();
    server.onRequest("GET", api("/market/candles/batch"), [](const RecordedRequest &) { return CannedResponse::envelope(Json::array()); });
    server.on("GET", api("/companies/valuation"), CannedResponse::envelope(Json::array()));
    server.on("GET", api("/analysis/congressional-trading/summary"), CannedResponse::envelope(Json::array()));
  }
  QStringList candleBatches() const {
    QStringList out;
    // One entry for each request, with its tickers still joined by commas.
    for (const RecordedRequest &r : server.requestsTo("GET", api("/market/candles/batch"))) out.append(r.queryValue("tickers"));
    return out;
  }
};

TEST_F(CompaniesListWidgetTest, RowsKeepTheirOrderAndTheFirstThirtyAskForEnrichment) {
  QStringList tickers;
  // Padded to two digits, T00 to T44, so that the names sort in the order of the rows.
  for (int i = 0; i < 45; ++i) tickers.append(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')));
  // The three callbacks are, in order, opening a company, toggling it in selection mode, and
  // asking to add one. This test needs none of them.
  CompaniesListWidget list({}, {}, {});
  list.setInputs({.companies = companiesOf(tickers)});
  // One request for each kind of enrichment. The widget is never shown, so they come from
  // setInputs and not from painting.
  ASSERT_TRUE(server.waitForRequests(3));
  ASSERT_TRUE(spinUntil([&] { return candleBatches().size() == 1; }));
  EXPECT_EQ(candleBatches().front().split(','), tickers.mid(0, 30));  // the list itself asks for 30
  EXPECT_FALSE(pollUntil([&] { return candleBatches().size() > 1; }, 200));  // no rows painted: nothing more

  // The same tickers in another order keep the order shown, with the new records.
  CompanyList reordered = companiesOf(tickers);
  std::reverse(reordered.begin(), reordered.end());
  reordered[0].name = QStringLiteral("Renamed");  // T44
  // The set of tickers is unchanged, so the rows stay where they are and only the records behind
  // them are replaced.
  list.setInputs({.companies = reordered});
  // Row 0 is the "All Companies" header, so T00 is at row 1 and T44 at row 45.
  EXPECT_EQ(list.model()->companyAt(1)->ticker, QStringLiteral("T00"));
  EXPECT_EQ(list.model()->companyAt(45)->name, QStringLiteral("Renamed"));
  // A search result (other tickers) takes the new order.
  list.setInputs({.companies = companiesOf({"T07", "T03"}), .searchQuery = "x"});
  EXPECT_EQ(list.model()->tickersUnder(CompaniesListModel::kAllCompaniesHeader), (QStringList{"T07", "T03"}));
}

TEST_F(CompaniesListWidgetTest, EmptyResultShowsTheAddActionAndItsSpinner) {
  QStringList asked;
  CompaniesListWidget list({}, {}, [&](const QString &text) { asked.append(text); });
  // No companies and a query: the case in which the user is offered to add what was typed.
  list.setInputs({.searchQuery = "zzz"});
  EXPECT_FALSE(list.emptyState()->isHidden());
  EXPECT_TRUE(list.listView()->isHidden());
  EXPECT_FALSE(list.emptyState()->addButton()->isHidden());
  list.emptyState()->addButton()->click();
  EXPECT_EQ(asked, QStringList{QStringLiteral("zzz")});
  // The widget turns the spinner on by itself at the click, before any input from the parent says
  // that an add is running.
  EXPECT_TRUE(list.emptyState()->isAdding());  // the spinner while the request runs
  list.setInputs({.isAddingCompany = true, .searchQuery = "zzz"});
  EXPECT_FALSE(list.emptyState()->spinner()->isHidden());
  // The parent still producing rows: no empty state.
  list.setInputs({.isLoading = true});
  EXPECT_TRUE(list.emptyState()->isHidden());
}

TEST_F(CompaniesListWidgetTest, TapsOpenOrToggleByMode) {
  QStringList tapped, toggled;
  CompaniesListWidget list([&](const Company &c) { tapped.append(c.ticker); }, [&](const Company &c) { toggled.append(c.ticker); }, {});
  list.setInputs({.companies = companiesOf({"AAPL", "MSFT"})});
  // A tap on a header must open nothing; the single entry in `tapped` below proves it.
  list.activateRow(0);  // the header
  // Rows are the header, AAPL and MSFT.
  list.activateRow(2);
  EXPECT_EQ(tapped, QStringList{QStringLiteral("MSFT")});
  list.setInputs({.companies = companiesOf({"AAPL", "MSFT"}), .selectedTickers = {"MSFT"}, .isSelectionMode = true});
  // Rows: Watchlist, MSFT, All Companies, AAPL. The tick flips at once.
  list.activateRow(3);
  EXPECT_EQ(toggled, QStringList{QStringLiteral("AAPL")});
  // The model marks the row on its own, without waiting for new inputs from the parent.
  EXPECT_TRUE(list.model()->isSelected(QStringLiteral("AAPL")));
}

// The list driven by the keyboard: Tab lands on the first company (the
// section headers are no stops), Down and Up move a visible ring, Return,
// Enter or Space open the company the ring is on.
class KeyboardReachCompaniesList : public CompaniesListWidgetTest {};

TEST_F(KeyboardReachCompaniesList, DownUpAndReturnOpenTheRingedRow) {
  QStringList tapped;
  CompaniesListWidget list([&](const Company &c) { tapped.append(c.ticker); }, {}, {});
  list.resize(600, 500);
  list.setInputs({.companies = companiesOf({"AAPL", "MSFT", "TSLA"}), .selectedTickers = {"MSFT"}});
  list.show();
  // A widget gets keyboard focus only inside the active window, so the list is made active by
  // hand.
  QApplication::setActiveWindow(&list);
  QListView *view = list.listView();
  // Rows: Watchlist, MSFT, All Companies, AAPL, MSFT, TSLA.
  view->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(view->hasFocus());
  // Row 0 is the watchlist header, so the first stop is row 1.
  EXPECT_EQ(view->currentIndex().row(), 1);
  // The steps build on each other: each one starts on the row where the last one ended, and `taps`
  // holds all companies opened up to then. Up on the first company stays there, and since MSFT is
  // listed twice, Space on row 4 opens it from the lower section.
  const struct {
    Qt::Key key;
    int row;            // the ringed row after the key
    QStringList taps;   // all opened so far
  } steps[] = {
      {Qt::Key_Up, 1, {}},
      {Qt::Key_Down, 3, {}},  // over the "All Companies" header
      {Qt::Key_Return, 3, {"AAPL"}},
      {Qt::Key_Down, 4, {"AAPL"}},
      {Qt::Key_Space, 4, {"AAPL", "MSFT"}},
      {Qt::Key_Down, 5, {"AAPL", "MSFT"}},
      {Qt::Key_Enter, 5, {"AAPL", "MSFT", "TSLA"}},
      {Qt::Key_Up, 4, {"AAPL", "MSFT", "TSLA"}},
      {Qt::Key_Up, 3, {"AAPL", "MSFT", "TSLA"}},
      {Qt::Key_Up, 1, {"AAPL", "MSFT", "TSLA"}},  // over the header back to the watchlist
  };
  for (const auto &step : steps) {
    QTest::keyClick(view, step.key);
    EXPECT_EQ(view->currentIndex().row(), step.row) << step.key;
    EXPECT_EQ(tapped, step.taps) << step.key;
  }
  // The ring: the row paints otherwise while the list has the focus.
  const QRect rowRect = view->visualRect(view->currentIndex());
  // Taken while the list has the focus. The same rectangle is grabbed again without it, so a
  // difference can only come from how the row paints its focus.
  const QImage ringed = view->viewport()->grab(rowRect).toImage();
  view->clearFocus();
  EXPECT_NE(view->viewport()->grab(rowRect).toImage(), ringed);
  // Undone so that the next test does not start with this list as the active window.
  QApplication::setActiveWindow(nullptr);
}

class CompaniesListScreenTest : public CompaniesListWidgetTest {
 protected:
  void SetUp() override {
    CompaniesListWidgetTest::SetUp();
    // The screen navigates through this global, so its pushes land in `navigation.calls`.
    Navigation::install(&navigation);
  }
  void TearDown() override {
    // Uninstalled before the recorder, a member of this fixture, is destroyed; the global would
    // otherwise keep a dangling pointer.
    Navigation::install(nullptr);
    CompaniesListWidgetTest::TearDown();
  }
  // Returns a screen that has its size but is not shown. Tests that check visibility, focus or
  // painting call show() themselves. The cache may be null, and then the list comes from the
  // server; a cache that is passed in has to outlive the screen.
  std::unique_ptr<CompaniesListScreen> open(CompaniesListScreen::Arguments arguments, CompaniesCacheCubit *cache) {
    auto screen = std::make_unique<CompaniesListScreen>(std::move(arguments), cache);
    screen->resize(1000, 800);
    return screen;
  }
  static QVariantMap extraOf(const RecordingNavigation::Call &call) { return call.extra.toMap(); }

  RecordingNavigation navigation;
};

TEST_F(CompaniesListScreenTest, ACachedListShowsAtOnceAndTheWatchlistFollows) {
  // Set before the screen opens, because the profile request that reads it is sent while the
  // screen starts.
  stored = {QStringLiteral("MSFT")};
  CompaniesCacheCubit cache;
  cache.setCompanies(companiesOf({"AAPL", "MSFT"}));
  auto screen = open({}, &cache);
  // Checked without running the event loop: with a filled cache the loaded state is there as soon
  // as the constructor returns.
  ASSERT_NE(loadedStateOf(screen->cubit().state()), nullptr);  // no spinner first
  EXPECT_EQ(server.count("GET", api("/companies/summary")), 0);
  // The profile answer comes later and is merged into the state that is already shown.
  ASSERT_TRUE(spinUntil([&] { return loadedStateOf(screen->cubit().state())->userWatchlistTickers == QStringList{"MSFT"}; }));
  EXPECT_EQ(screen->listWidget()->model()->tickersUnder(CompaniesListModel::kWatchlistHeader), QStringList{"MSFT"});
  EXPECT_EQ(screen->title(), QStringLiteral("Companies List"));
}

// Opens the same list in each mode and taps the same company. The ticker has a slash in it, so the
// normal route must encode it as BRK%2FB to keep it one path segment, while the extra data carries
// the plain BRK/B.
TEST_F(CompaniesListScreenTest, ModesGiveTheirTitleAndTheirRoute) {
  struct Case {
    const char *name;
    QVariantMap extra;
    const char *title;
    // Null where a tap must not navigate.
    const char *location;
    // Whether the extra data holds the whole company besides its ticker; the correlation route
    // gets the ticker only.
    bool withCompany;
  };
  const std::vector<Case> cases = {
      {"normal", {}, "Companies List", "/company/BRK%2FB", true},
      {"correlation", {{"isCorrelationMode", true}}, "Select your company", "/correlation-results", false},
      {"seasonality", {{"isSeasonalityMode", true}}, "Select company for seasonality", "/seasonality", true},
      {"watchlist picker", {{"isSearchSettingsMode", true}}, "Companies List", nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder is shared by all cases, so the calls of the last one are dropped first.
    navigation.calls.clear();
    CompaniesCacheCubit cache;
    cache.setCompanies(companiesOf({"BRK/B", "MSFT"}));
    auto screen = open({.extra = c.extra}, &cache);
    ASSERT_NE(loadedStateOf(screen->cubit().state()), nullptr);
    EXPECT_EQ(screen->title(), QString::fromLatin1(c.title));
    screen->listWidget()->activateRow(1);  // BRK/B under "All Companies"
    if (!c.location) {
      EXPECT_TRUE(navigation.calls.isEmpty());
      continue;
    }
    // The push may come after the tap has returned, so it is awaited.
    ASSERT_TRUE(spinUntil([&] { return !navigation.calls.isEmpty(); }));
    EXPECT_EQ(navigation.calls.front().kind, QStringLiteral("push"));
    EXPECT_EQ(navigation.calls.front().target, QString::fromLatin1(c.location));
    const QVariantMap extra = extraOf(navigation.calls.front());
    EXPECT_EQ(extra.value("ticker").toString(), QStringLiteral("BRK/B"));
    EXPECT_EQ(extra.contains("company"), c.withCompany);
    if (c.withCompany) {
      EXPECT_EQ(extra.value("company").value<Company>().ticker, QStringLiteral("BRK/B"));
    }
  }
}

TEST_F(CompaniesListScreenTest, TheCacheFillingAFailedListKeepsThePickersMode) {
  CompaniesCacheCubit cache([]() -> QCoro::Task<CompanyList> {
    throw std::runtime_error("no list");
    // Never reached, but it makes the lambda a coroutine, so that the exception ends up in the
    // task and not at the call.
    co_return CompanyList{};
  });
  // With this flag the summary answers 400, and the fallback answers 404 anyway, so the cubit has
  // nothing to show.
  failList = true;  // the list's own load fails as well
  auto screen = open({.extra = QVariantMap{{"isSeasonalityMode", true}}}, &cache);
  // Both failures have to be in before the cache is filled. Otherwise the list could recover from
  // a load that was still running, and the test would not show what it is about.
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<CompaniesCacheError>(cache.state()); }));
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<CompaniesListErrorV2>(screen->cubit().state()); }));
  cache.setCompanies(companiesOf({"AAPL"}));
  ASSERT_TRUE(spinUntil([&] { return loadedStateOf(screen->cubit().state()) != nullptr; }));
  // The mode came in with the route's extra data and has to survive the error state in between.
  EXPECT_TRUE(loadedStateOf(screen->cubit().state())->isSeasonalityMode);
  EXPECT_EQ(screen->title(), QStringLiteral("Select company for seasonality"));
  // A second list from the cache does not load the list again.
  cache.setCompanies(companiesOf({"AAPL", "MSFT"}));
  QCoreApplication::processEvents();
  // Still the one company of the first fill, although the cache now holds two.
  EXPECT_EQ(loadedStateOf(screen->cubit().state())->allCompanies.size(), 1);
}

// The texts a person sees on the screen: labels and buttons that are shown.
QStringList shownTexts(const QWidget *root) {
  QStringList out;
  // isVisibleTo(root) leaves out what is hidden somewhere below the root, and works whether or not
  // the root itself is on the screen.
  for (const QLabel *label : root->findChildren<QLabel *>())
    if (label->isVisibleTo(root) && !label->text().isEmpty()) out.append(label->text());
  for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
    if (button->isVisibleTo(root) && !button->text().isEmpty()) out.append(button->text());
  return out;
}

TEST_F(CompaniesListScreenTest, EveryFailedLoadShowsTheErrorWithARetryThatLoads) {
  // Shortened so that the stalled answer runs into its deadline well within the 8 seconds given to
  // each case below.
  ApiClient::instance().setAttemptTimeout(std::chrono::milliseconds(300));
  // 100000 nested arrays with matching brackets: the JSON is well formed, and only its depth makes
  // it unfit.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char *name;
    CannedResponse answer;
  };
  const std::vector<Case> cases = {
      {"server error", CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("boom"))},
      {"signed out", CannedResponse::failure(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("no"))},
      {"truncated body", CannedResponse::text(200, R"({"success":true,"data":[{"ticker":"AA)", "application/json")},
      {"too deep", CannedResponse::text(200, QByteArray::fromStdString(R"({"success":true,"data":)" + deep + "}"), "application/json")},
      {"dropped connection", CannedResponse::dropped()},
      {"past the deadline", CannedResponse::stalled()},
      {"data of the wrong kind", CannedResponse::envelope(Json{{"companies", 3}})},
      {"no data", CannedResponse::envelope(Json())},
      {"not an envelope", CannedResponse::json(200, Json::array({1, 2}))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Given by both list endpoints, so the fallback cannot turn the failure into a loaded list.
    listAnswer = c.answer;
    now += std::chrono::minutes(6);  // the list the last case loaded is stale
    auto screen = open({}, nullptr);
    screen->show();
    ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<CompaniesListErrorV2>(screen->cubit().state()); }, 8000));
    ErrorStateWidget *error = screen->errorView();
    ASSERT_TRUE(error->isVisible());
    const QStringList texts = shownTexts(screen.get());
    // One and the same text for all causes, from a dropped connection to a body of the wrong
    // shape.
    EXPECT_TRUE(texts.contains(QStringLiteral("Failed to load companies. Please try again."))) << texts.join(" | ").toStdString();
    for (const QString &text : texts) {
      // No trace of the exception, the status or the raw body may reach the user; "[" would give
      // away a piece of JSON or of a list.
      EXPECT_FALSE(text.contains(QStringLiteral("ApiException")) || text.contains(QStringLiteral("HTTP")) ||
                   text.contains(QLatin1Char('[')))
          << text.toStdString();
    }
    // The server answers well again, so the retry loads the three companies of `rows`.
    listAnswer.reset();
    error->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return loadedStateOf(screen->cubit().state()) != nullptr; }));
    EXPECT_EQ(tickersOf(loadedOf(screen->cubit()).allCompanies), (QStringList{"AAPL", "MSFT", "TSLA"}));
    EXPECT_TRUE(screen->listWidget()->isVisible());
  }
}

// Both an empty array and one without a single usable row (a number, a string and a null) count as
// a loaded list with no companies. Only an answer that is not a list is an error.
TEST_F(CompaniesListScreenTest, AnEmptyListIsTheEmptyStateAndNoError) {
  for (const Json &rows : {Json::array(), Json::array({1, "x", nullptr})}) {
    SCOPED_TRACE(rows.dump());
    listAnswer = CannedResponse::envelope(rows);
    // Moves the clock past the lifetime of a list loaded earlier, so that each pass asks the
    // server.
    now += std::chrono::minutes(6);
    CompaniesCacheCubit cache;
    auto screen = open({}, &cache);
    screen->show();
    ASSERT_TRUE(spinUntil([&] { return loadedStateOf(screen->cubit().state()) != nullptr; }));
    EXPECT_FALSE(screen->errorView()->isVisible());
    ASSERT_TRUE(screen->listWidget()->emptyState()->isVisible());
    EXPECT_TRUE(shownTexts(screen.get()).contains(QStringLiteral("No companies with given ticker in database")));
  }
}

// A list whose figures no market has (a max integer, a price below zero, a
// number beyond any price): the rows read "N/A" where the figure would be.
TEST_F(CompaniesListScreenTest, FiguresOutOfAllMeasureReadNotAvailable) {
  // The largest 64-bit integer, 9223372036854775807: a valid number in the JSON, but no believable
  // price or market cap.
  const Json maxInt = std::numeric_limits<std::int64_t>::max();
  // AAPL has figures that are too large as integers, MSFT has negative ones, and TSLA has 1e308,
  // which is still a finite double. TSLA also gives its price as "currentPrice" and not as
  // "price".
  rows = Json::array({
      companyRow(QStringLiteral("AAPL"), {{"currency", "EUR"}, {"price", maxInt}, {"marketCap", maxInt}}),
      companyRow(QStringLiteral("MSFT"), {{"currency", "EUR"}, {"price", -840.14}, {"marketCap", -5000000000LL}}),
      companyRow(QStringLiteral("TSLA"), {{"currency", "USD"}, {"currentPrice", 1e308}, {"marketCap", 1e308}}),
  });
  auto screen = open({}, nullptr);
  screen->show();
  ASSERT_TRUE(spinUntil([&] { return loadedStateOf(screen->cubit().state()) != nullptr; }));
  const CompanyList &shown = loadedOf(screen->cubit()).allCompanies;
  ASSERT_EQ(shown.size(), 3);
  for (const Company &company : shown) {
    SCOPED_TRACE(company.ticker.toStdString());
    // Nothing but the company record is passed in, so the text depends on that record alone.
    const QString price = companyValuationLine(company, nullptr, nullptr).priceText;
    EXPECT_EQ(price, QStringLiteral("N/A"));
    const std::optional<QString> cap = companyMarketCapText(company);
    // The cap line may be missing altogether, but when it is there it must read as not available.
    if (cap) {
      EXPECT_EQ(*cap, QStringLiteral("Mkt cap N/A"));
    }
  }
  // The rows paint with those figures.
  EXPECT_FALSE(screen->listWidget()->listView()->viewport()->grab().isNull());
}

// A wheel event on the list: a mouse notch has no phase, a touchpad gesture does.
void wheel(QWidget *target, QPoint angle, Qt::ScrollPhase phase, QPoint pixels = {}) {
  // The pointer is centred and 10 pixels below the top edge of the target.
  const QPointF at(target->width() / 2.0, 10);
  QWheelEvent event(at, target->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack and
  // has been handled on return.
  QCoreApplication::sendEvent(target, &event);
}

// Three ways to scroll or refresh are told apart: mouse notches at the top of the list do nothing,
// the refresh control and F5 share one running reload, and a touchpad pull reloads only if it is
// long enough and has ended.
TEST_F(CompaniesListScreenTest, WheelNotchesNeverReloadAndAReloadRunsOneAtATime) {
  CompaniesCacheCubit cache;
  cache.setCompanies(companiesOf({"AAPL", "MSFT"}));
  auto screen = open({}, &cache);
  screen->show();
  ASSERT_NE(loadedStateOf(screen->cubit().state()), nullptr);
  // Requests from the start must be done before the record is cleared, or they would be counted as
  // caused by the wheel.
  QTest::qWait(300);  // the watchlist and the rows' enrichment settle
  server.clearRequests();
  QWidget *viewport = screen->listWidget()->listView()->viewport();
  for (int notch = 0; notch < 20; ++notch) {
    // A positive angle scrolls up, and 120 is one notch. The list is at its top already, so twenty
    // of these would be a long pull if notches counted as one.
    wheel(viewport, {0, 120}, Qt::NoScrollPhase);
    QCoreApplication::processEvents();
  }
  QTest::qWait(100);
  EXPECT_TRUE(server.requests().isEmpty()) << server.requests().size() << " requests";

  // The refresh control, pressed again (and F5) while its reload runs: one request.
  const auto summaries = [&] { return server.count("GET", api("/companies/summary")); };
  screen->refreshButton()->click();
  // The flag is set before click() returns, so the second click and the F5 below meet a running
  // reload and are ignored.
  EXPECT_TRUE(screen->cubit().isReloading());
  screen->refreshButton()->click();
  QTest::keyClick(screen->searchField(), Qt::Key_F5);
  ASSERT_TRUE(spinUntil([&] { return !screen->cubit().isReloading(); }));
  EXPECT_EQ(summaries(), 1);
  // The cache had two companies, so three show that the reload replaced them with the server's
  // rows.
  EXPECT_EQ(loadedOf(screen->cubit()).allCompanies.size(), 3);  // the server's list

  // A touchpad pull past the top reloads once the fingers leave the pad.
  wheel(viewport, {}, Qt::ScrollBegin);
  // Four steps of 50 pixels make a pull of 200.
  for (int step = 0; step < 4; ++step) wheel(viewport, {0, 400}, Qt::ScrollUpdate, {0, 50});
  // The pull is long enough, yet nothing is sent while the gesture goes on.
  EXPECT_EQ(summaries(), 1);
  wheel(viewport, {}, Qt::ScrollEnd);
  // The clock has not moved since the last reload, so a pull asks the server even when the list is
  // fresh.
  ASSERT_TRUE(spinUntil([&] { return summaries() == 2 && !screen->cubit().isReloading(); }));
  // A short pull does nothing.
  wheel(viewport, {}, Qt::ScrollBegin);
  // One step of 10 pixels, too short to count as a pull.
  wheel(viewport, {0, 80}, Qt::ScrollUpdate, {0, 10});
  wheel(viewport, {}, Qt::ScrollEnd);
  QTest::qWait(100);
  EXPECT_EQ(summaries(), 2);
}

TEST_F(CompaniesListScreenTest, AFailedRefreshKeepsTheRowsAndOffersItAgain) {
  CompaniesCacheCubit cache;
  cache.setCompanies(companiesOf({"AAPL", "MSFT"}));
  auto screen = open({}, &cache);
  screen->show();
  // Both list endpoints drop the connection, so the reload has no fallback left.
  listAnswer = CannedResponse::dropped();
  screen->reload();
  ASSERT_TRUE(spinUntil([&] { return SnackBar::current(screen.get()) != nullptr; }, 8000));
  SnackBar *bar = SnackBar::current(screen.get());
  EXPECT_EQ(bar->message(), QStringLiteral("Failed to load companies. Please try again."));
  // The two rows from the cache stay. A failed first load shows the error view, but a failed
  // refresh only shows a snack bar over the list.
  EXPECT_EQ(tickersOf(loadedOf(screen->cubit()).allCompanies), (QStringList{"AAPL", "MSFT"}));
  EXPECT_TRUE(screen->listWidget()->isVisible());
  listAnswer.reset();
  ASSERT_NE(bar->actionButton(), nullptr);
  EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("Retry"));
  bar->actionButton()->click();
  // Three companies: the retry went to the server and did not just show the cached pair again.
  ASSERT_TRUE(spinUntil([&] { return loadedOf(screen->cubit()).allCompanies.size() == 3; }));
}

// Runs one search through a refused add and then an accepted one. After the refusal the query
// stays, so the user can try again; after the success it is cleared once the dialog has been
// accepted.
TEST_F(CompaniesListScreenTest, AddFlowThanksOnSuccessAndSaysSoOnFailure) {
  CompaniesCacheCubit cache;
  cache.setCompanies(companiesOf({"AAPL"}));
  auto screen = open({}, &cache);
  screen->show();
  screen->searchField()->setText(QStringLiteral("zzz"));
  // The text reaches the cubit's state some time after it was typed, and the empty state follows
  // from it.
  ASSERT_TRUE(spinUntil([&] { return loadedStateOf(screen->cubit().state())->searchQuery == QLatin1String("zzz"); }));
  ASSERT_FALSE(screen->listWidget()->emptyState()->isHidden());

  // `acceptAdd` is still false here, so the server answers 400.
  screen->addCompany(QStringLiteral("zzz"));  // refused
  ASSERT_TRUE(spinUntil([&] { return SnackBar::current(screen.get()) != nullptr; }));
  EXPECT_EQ(SnackBar::current(screen.get())->message(), QStringLiteral("Failed to add zzz"));
  EXPECT_EQ(loadedStateOf(screen->cubit().state())->searchQuery, QStringLiteral("zzz"));

  acceptAdd = true;
  QWidget *dialog = nullptr;
  // Connected before the click, or the signal that hands over the dialog could be missed.
  QObject::connect(screen.get(), &CompaniesListScreen::thankYouShown, screen.get(), [&](QWidget *d) { dialog = d; });
  screen->listWidget()->emptyState()->addButton()->click();
  ASSERT_TRUE(spinUntil([&] { return dialog != nullptr; }));
  QStringList texts;
  for (const QLabel *label : dialog->findChildren<QLabel *>()) texts.append(label->text());
  EXPECT_TRUE(texts.contains(CompaniesListScreen::kThankYouTitle)) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains(CompaniesListScreen::kThankYouText));
  // The signal passes a plain QWidget, so the cast relies on the thank-you window being a QDialog.
  // Accepting it lets the flow go on to clear the search.
  static_cast<QDialog *>(dialog)->accept();
  ASSERT_TRUE(spinUntil([&] { return loadedStateOf(screen->cubit().state())->searchQuery.isEmpty(); }));
  EXPECT_TRUE(screen->searchField()->text().isEmpty());
}

TEST_F(CompaniesListScreenTest, TheTutorialBubbleIsReportedOncePerDisplayAndATapDismissesIt) {
  CompaniesCacheCubit cache;
  cache.setCompanies(companiesOf({"AAPL", "MSFT"}));
  auto screen = open({}, &cache);
  screen->show();
  // The bubble does not come up at once, hence the longer wait.
  ASSERT_TRUE(spinUntil([&] { return screen->isTooltipVisible(); }, 3000));
  EXPECT_EQ(screen->tooltip()->title(), QStringLiteral("Tap Any Stock"));
  // Renders after the bubble is up (the watchlist arriving, searches) send nothing more.
  screen->searchField()->setText(QStringLiteral("a"));
  ASSERT_TRUE(spinUntil([&] { return loadedStateOf(screen->cubit().state())->searchQuery == QLatin1String("a"); }));
  // Exactly one start and one slide event, although the search rendered the screen again while the
  // bubble was up.
  EXPECT_EQ(eventsNamed(QStringLiteral("tutorial_start_companies_list")).size(), 1u);
  EXPECT_EQ(eventsNamed(QStringLiteral("tutorial_slide_companies_list")).size(), 1u);

  // Row 1 is a company. The tap both closes the bubble, at once, and opens the company, which is
  // awaited below.
  screen->listWidget()->activateRow(1);
  EXPECT_FALSE(screen->isTooltipVisible());
  ASSERT_TRUE(spinUntil([&] { return !navigation.calls.isEmpty(); }));
  // The flag is stored in the preferences, and that is how the next screen knows that the tutorial
  // is done.
  EXPECT_TRUE(prefs->getBool(QStringLiteral("tutorial_completed_companies_list")).value_or(false));
  // Completed: another screen shows no bubble.
  auto again = open({}, &cache);
  again->show();
  // Polls for 1.2 seconds and expects to run out of time, as the bubble could otherwise still come
  // up late.
  EXPECT_FALSE(pollUntil([&] { return again->isTooltipVisible(); }, 1200));
}

}  // namespace
}  // namespace tarvolo::testing
