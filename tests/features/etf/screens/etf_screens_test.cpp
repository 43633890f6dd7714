/*
 * Runs the ETF explorer, the details screen and their section widgets against a server that gives
 * canned answers, and checks what they show, request and report. Most tests register the answers
 * first, build a screen or cubit, then turn the event loop until its state settles, since loading
 * is asynchronous. Request counts show when a search or chart is fetched again, and the recorded
 * events show what the analytics hear. The fixture owns the server answers and the event list, so
 * both outlive the screens, which are locals of the tests. The section tests need no request: they
 * build their data straight from JSON.
 */
#include "support/company_data_fixture.h"

#include "environment/environment.h"
#include "features/etf/blocs/etf_details_cubit.h"
#include "features/etf/blocs/etf_explorer_cubit.h"
#include "features/etf/screens/etf_details_screen.h"
#include "features/etf/screens/etf_explorer_screen.h"
#include "features/etf/widgets/etf_details_sections.h"
#include "features/etf/widgets/etf_explorer_filters_card.h"
#include "features/etf/widgets/etf_filter_fields.h"
#include "features/etf/widgets/etf_result_grid.h"
#include "features/portfolio/widgets/portfolio_transaction_dialog.h"
#include "router/route_state.h"
#include "routes/route_pages.h"
#include "services/portfolio/portfolio_service.h"
#include "services/etf/etf_service.h"
#include "support/async_test.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/buttons/portfolio_button.h"
#include "widgets/buttons/toggle_chip.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/inputs/ticker_autocomplete_field.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/layout/cross_fade_slot.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/loaders/skeleton_loaders.h"
#include "widgets/sections/page_frame.h"
#include "widgets/state/error/error_state_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

Json summaryJson(const QString &ticker) {
  return Json{{"ticker", ticker.toStdString()}, {"name", (ticker + QStringLiteral(" Fund")).toStdString()}};
}

// The limit stays 12 whatever the number of tickers, so a full page needs 12 of them. Without a
// total the key is left out altogether, not sent as null or zero.
Json page(const QStringList &tickers, int number, bool hasMore, std::optional<int> total = std::nullopt) {
  Json data = Json::array();
  for (const QString &t : tickers) data.push_back(summaryJson(t));
  Json pagination{{"page", number}, {"limit", 12}, {"hasMore", hasMore}};
  if (total) pagination["total"] = *total;
  return Json{{"success", true}, {"data", data}, {"pagination", pagination}};
}

// Numbers start at 0: prefix "new" and count 12 give "new0" to "new11".
QStringList tickers(const QString &prefix, int count) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << prefix + QString::number(i);
  return out;
}

// The tracker's events and the screens' openings (which go to the
// environment's screen event), in the order sent.
struct Events {
  // Hears the environment's screen events from now until the end.
  void listen() {
    // The reporter keeps a pointer to this object inside a process-wide instance, which is why the
    // destructor has to take it out again.
    Environment::instance().setEventReporter([this](const QString &name, const Json &p) {
      // Other events that reach the environment are left out, so the exact lists the tests compare
      // hold the openings and the tracker's own events.
      if (name == QLatin1String("Screen Open")) list.append({name, p});
    });
  }
  // Runs while the list still exists. Without it a later event would write through a dead pointer,
  // in this test or the next.
  ~Events() { Environment::instance().setEventReporter({}); }
  QList<QPair<QString, Json>> list;
  EtfAnalyticsTracker tracker() {
    // The tracker also points back here, so a screen that holds it must be gone before this object
    // is.
    return EtfAnalyticsTracker([this](const QString &name, const Json &p) { list.append({name, p}); });
  }
  QStringList names() const {
    QStringList out;
    for (const auto &e : list) out << e.first;
    return out;
  }
  int count(const QString &name) const { return int(names().count(name)); }
};

// The search and filter caches are static and outlive a test. They are cleared before and after
// each one, as a cached answer would replace a request and upset the counts.
class EtfScreensTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    // Has to come before a screen is built, because the opening is expected as the first event in
    // the list.
    events.listen();
    EtfService::clearSearchCache();
    EtfService::clearFilterOptionsCache();
    // Registered for all tests here, so an explorer screen finds its filter options without each
    // test setting them up.
    server.on("GET", api("/etfs/filters"),
              CannedResponse::envelope(Json{{"issuers", Json::array({"iShares", "Vanguard"})}, {"domiciles", Json::array({"US"})}}));
  }
  void TearDown() override {
    EtfService::clearSearchCache();
    EtfService::clearFilterOptionsCache();
    CompanyDataTest::TearDown();
  }
  int searches() const { return server.count("GET", api("/etfs")); }
  Events events;
};

// --- explorer ----------------------------------------------------------------

TEST_F(EtfScreensTest, TypingSearchesOnceAfterThePause) {
  // The answer depends on the query: no text gives SPY, some text gives XLK. The total of 1 feeds
  // the summary and badge checks at the end.
  server.onRequest("GET", api("/etfs"), [](const RecordedRequest &r) {
    return CannedResponse::json(200, page({r.queryValue(QStringLiteral("query")).isEmpty() ? QStringLiteral("SPY") : QStringLiteral("XLK")}, 1, false, 1));
  });
  EtfExplorerScreen screen(false, nullptr, {}, events.tracker());
  screen.resize(1100, 800);
  // The search the screen starts by itself has to finish first, or it would blur the count of
  // typed searches.
  ASSERT_TRUE(spinUntil([&] { return !screen.cubit()->state().isLoading; }));
  EXPECT_EQ(searches(), 1);
  QLineEdit *query = screen.filtersCard()->queryEdit();
  // Three edits 60 ms apart, each well inside the pause, so the wait begins anew with each and
  // just the last text is searched.
  for (const char *text : {"t", "te", "tec"}) {
    query->setText(QString::fromLatin1(text));
    spinFor(std::chrono::milliseconds(60));
  }
  EXPECT_EQ(searches(), 1);  // still inside the pause
  ASSERT_TRUE(spinUntil([&] { return searches() == 2 && !screen.cubit()->state().isLoading; }));
  // Long enough for a stray search for "t" or "te" to show up before the count is checked again.
  spinFor(std::chrono::milliseconds(400));
  EXPECT_EQ(searches(), 2);
  EXPECT_EQ(server.requestsTo("GET", api("/etfs")).last().queryValue(QStringLiteral("query")), QStringLiteral("tec"));
  EXPECT_EQ(events.count(QStringLiteral("ETF Explorer Search Submitted")), 1);
  EXPECT_EQ(events.list.first().first, QStringLiteral("Screen Open"));
  // A cursor move changes no criterion: nothing is sent or told.
  query->setCursorPosition(0);
  spinFor(std::chrono::milliseconds(400));
  EXPECT_EQ(searches(), 2);
  EXPECT_EQ(events.count(QStringLiteral("ETF Explorer Search Submitted")), 1);
  // One filter and a total of 1: the sentence and both badges.
  EXPECT_EQ(screen.matchSummary()->text(), QStringLiteral("1 ETF matches your current screen."));
  EXPECT_EQ(screen.matchCountBadge()->label(), QStringLiteral("1 match"));
  EXPECT_EQ(screen.activeFiltersBadge()->label(), QStringLiteral("1 filter active"));
}

TEST_F(EtfScreensTest, LowFeeFollowsTheTypedRatio) {
  server.on("GET", api("/etfs"), CannedResponse::json(200, page({QStringLiteral("SPY")}, 1, false)));
  EtfExplorerScreen screen(false, nullptr, {}, events.tracker());
  ASSERT_TRUE(spinUntil([&] { return !screen.cubit()->state().isLoading; }));
  EtfExplorerFiltersCard *card = screen.filtersCard();
  EXPECT_FALSE(card->isExpanded());
  // The screen is never shown here, so isVisible() would be false for every child. isVisibleTo()
  // asks whether the badge would appear if the card were shown.
  EXPECT_FALSE(card->appliedBadge()->isVisibleTo(card));
  card->maxTerEdit()->setText(QStringLiteral("0.25"));
  // The first preset follows the field's value: 0.25 switches it on as if it had been clicked, and
  // 0.2 below switches it off again, although that is a stricter limit.
  EXPECT_TRUE(card->presetChip(0)->isOn());
  EXPECT_TRUE(card->appliedBadge()->isVisibleTo(card));
  EXPECT_TRUE(card->clearButton()->isVisibleTo(card));
  EXPECT_FALSE(card->isExpanded());  // filters never fold or unfold the section
  card->maxTerEdit()->setText(QStringLiteral("0.2"));
  EXPECT_FALSE(card->presetChip(0)->isOn());
  // The chip off empties the field and the criterion.
  card->maxTerEdit()->setText(QStringLiteral("0.25"));
  card->presetChip(0)->click();
  EXPECT_EQ(card->maxTerEdit()->text(), QString());
  EXPECT_FALSE(screen.currentFilters().maxExpenseRatio);
}

TEST_F(EtfScreensTest, PagesAppendAndAnOlderSearchsPageIsDropped) {
  // Each query picks a behaviour: page 2 of "old" never answers, page 2 of "bad" fails with a 500,
  // and the rest return 12 funds named after the query. A missing page parameter counts as page 1,
  // and hasMore is always true so that a further page may be asked for.
  server.onRequest("GET", api("/etfs"), [](const RecordedRequest &r) {
    const QString q = r.queryValue(QStringLiteral("query"));
    const int n = r.queryValue(QStringLiteral("page")).isEmpty() ? 1 : r.queryValue(QStringLiteral("page")).toInt();
    if (q == QLatin1String("old") && n == 2) return CannedResponse::stalled();
    if (q == QLatin1String("bad") && n == 2) return CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("boom"));
    return CannedResponse::json(200, page(tickers(q.isEmpty() ? QStringLiteral("D") : q, 12), n, true));
  });
  EtfExplorerCubit cubit;
  EtfSearchFilters old = EtfSearchFilters::defaults();
  old.query = QStringLiteral("old");
  runTask(cubit.loadFirstPage(old));
  ASSERT_EQ(cubit.state().results.size(), 12);
  // The task is kept instead of run to its end, so that a newer search can start while this page
  // is still open.
  auto more = cubit.loadMore(old);  // page 2 never answers by itself
  // Page 2 must have reached the server before the new search begins. Otherwise there would be no
  // late page to drop and the test would prove nothing.
  ASSERT_TRUE(spinUntil([&] { return server.count("GET", api("/etfs")) == 2; }));
  EtfSearchFilters fresh = EtfSearchFilters::defaults();
  fresh.query = QStringLiteral("new");
  runTask(cubit.loadFirstPage(fresh));
  // The old task has to finish as well, and finishing it must not touch the results of the newer
  // search.
  runTask(std::move(more));
  // 12 and not 24: the old search added nothing to the new list, and the loading flag below is not
  // left on by the dropped page.
  EXPECT_EQ(cubit.state().results.size(), 12);
  EXPECT_EQ(cubit.state().results.first().ticker, QStringLiteral("new0"));
  EXPECT_FALSE(cubit.state().isLoadingMore);
  // Paging still works after the drop: 12 results plus 12 more make 24, and the current page moves
  // to 2.
  runTask(cubit.loadMore(fresh));
  EXPECT_EQ(cubit.state().results.size(), 24);
  EXPECT_EQ(cubit.state().currentPage, 2);

  // A failed further page keeps the results and offers the retry.
  EtfSearchFilters bad = EtfSearchFilters::defaults();
  bad.query = QStringLiteral("bad");
  runTask(cubit.loadFirstPage(bad));
  runTask(cubit.loadMore(bad));
  EXPECT_EQ(cubit.state().results.size(), 12);
  // The text is the app's own wording for a server error, not the "boom" of the response.
  EXPECT_EQ(cubit.state().loadMoreError, QStringLiteral("Server error. Please try again later"));
}

TEST_F(EtfScreensTest, ScrollingNearTheEndLoadsTheNextPageOnce) {
  server.onRequest("GET", api("/etfs"), [](const RecordedRequest &r) {
    const int n = r.queryValue(QStringLiteral("page")).isEmpty() ? 1 : r.queryValue(QStringLiteral("page")).toInt();
    // The page number is part of each ticker, so page 2 holds P2x0 to P2x11 and repeats nothing
    // from page 1. Pages 1 and 2 say there is more, page 3 does not.
    return CannedResponse::json(200, page(tickers(QStringLiteral("P%1x").arg(n), 12), n, n < 3));
  });
  EtfExplorerScreen screen(false, nullptr, {}, events.tracker());
  screen.resize(1100, 700);
  // The screen has to be shown at a real size, as the scroll range depends on the laid-out height.
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return !screen.cubit()->state().isLoading; }));
  // Leaves time for a second page to be requested too early, before the count is read.
  spinFor(std::chrono::milliseconds(100));
  EXPECT_EQ(searches(), 1);  // the first page reaches far below the window
  // The number of model resets so far. It must stay the same later, because a reset would rebuild
  // the whole grid instead of adding rows.
  const int shown = screen.grid()->gridModel()->resets();
  QScrollBar *bar = screen.frame()->scrollArea()->verticalScrollBar();
  // 100 pixels short of the end: near enough to load more without touching the bottom.
  bar->setValue(bar->maximum() - 100);
  ASSERT_TRUE(spinUntil([&] { return screen.cubit()->state().results.size() == 24; }));
  // Moving the bar once costs one request, although page 2 also says that more pages follow.
  EXPECT_EQ(searches(), 2);
  EXPECT_EQ(screen.grid()->gridModel()->resets(), shown);  // page 2 was appended, not rebuilt
  EXPECT_EQ(screen.grid()->gridModel()->rowCount(), 24);
}

TEST_F(EtfScreensTest, FilterFieldsShowMatchesAndReportPicks) {
  QStringList options;
  // With "iShares Core" added there are 21 options, more than the open list shows at once, so the
  // first check meets the limit and not the end of the options.
  for (int i = 0; i < 20; ++i) options << QStringLiteral("Issuer %1").arg(i);
  options << QStringLiteral("iShares Core");
  int submits = 0;
  EtfFilterAutocompleteField field(QStringLiteral("etf-filter-issuer-input"), QStringLiteral("Issuer"), QString(), options,
                                   [&] { ++submits; });
  field.show();
  field.lineEdit()->setFocus();
  QTest::mouseClick(field.lineEdit(), Qt::LeftButton);
  EXPECT_EQ(field.shownRows().size(), EtfFilterAutocompleteField::kShown);
  // Spaces around the text and its case are ignored. "ish" is found in "iShares Core" but not in
  // "Issuer 3", so one row is left.
  field.lineEdit()->setText(QStringLiteral("  ISH "));
  EXPECT_EQ(field.shownRows(), QStringList{QStringLiteral("iShares Core")});
  field.pick(QStringLiteral("iShares Core"));
  EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("iShares Core"));
  EXPECT_FALSE(field.isOpen());
  // Picking submits once. The text typed before it did not submit, or the count would be higher.
  EXPECT_EQ(submits, 1);
  field.lineEdit()->setText(QStringLiteral("zzz"));
  EXPECT_TRUE(field.shownRows().isEmpty());

  QStringList reported;
  // Starts with Energy chosen. The callback receives the whole new selection, not just the entry
  // that changed.
  EtfFilterMultiSelectField multi(QStringLiteral("etf-filter-sector-exposures-field"), QStringLiteral("Sector exposure"), QString(),
                                  {QStringLiteral("Energy"), QStringLiteral("Technology")}, {QStringLiteral("Energy")},
                                  [&](const QStringList &v) { reported = v; });
  multi.show();
  multi.toggle(QStringLiteral("Technology"));
  EXPECT_EQ(reported, (QStringList{QStringLiteral("Energy"), QStringLiteral("Technology")}));
  // Unlike the single field, the list stays open after a pick so that several can be made in a
  // row.
  EXPECT_TRUE(multi.isOpen());
  multi.lineEdit()->setText(QStringLiteral("nothing"));
  // Here a search without matches shows one row saying so, while the single field above shows no
  // rows at all.
  EXPECT_EQ(multi.shownRows(), QStringList{EtfFilterMultiSelectField::kNoMatches});
  multi.removeChip(QStringLiteral("Energy"));
  // The test never hands the reported list back to the field. The empty result fits a field that
  // works from the selection it was given: Energy taken out of {Energy} leaves nothing, though
  // Technology was reported before.
  EXPECT_TRUE(reported.isEmpty());
}

// --- details -----------------------------------------------------------------

Json detailsJson(int holdings, double weight = 1) {
  // Holdings are named H0, H1 and so on and all carry the same weight. A weight of 0 stands for a
  // fund whose weights are not known.
  Json list = Json::array();
  for (int i = 0; i < holdings; ++i)
    list.push_back(Json{{"ticker", ("H" + std::to_string(i))}, {"name", "Holding " + std::to_string(i)}, {"weightPercentage", weight}});
  // The price of 100 and the change of 2 % are the inputs of the hero text checked in the range
  // test.
  return Json{{"company", {{"id", "1"}, {"ticker", "QQQ"}, {"name", "Kestrel 100"}, {"price", 100.0}, {"changePercent", 2.0}}},
              {"holdings", list}};
}

TEST_F(EtfScreensTest, DetailsTellOpeningAndLoadEachRangeOnce) {
  server.on("GET", api("/etfs/QQQ"), CannedResponse::envelope(detailsJson(3)));
  // An empty candle list is still an answer: the range counts as loaded and is not asked for
  // again.
  server.onRequest("GET", api("/market/QQQ/candles"), [](const RecordedRequest &) { return CannedResponse::envelope(Json::array()); });
  // The ticker is given in lower case, but the requests and the events carry "QQQ".
  EtfDetailsScreen screen(QStringLiteral("qqq"), std::nullopt, false, nullptr, {}, events.tracker());
  screen.resize(1000, 800);
  ASSERT_TRUE(spinUntil([&] { return screen.cubit()->state().details != nullptr; }));
  // The order matters as well as the content: the opening, then the loaded details, then the tab
  // that is first in view.
  EXPECT_EQ(events.names(), (QStringList{QStringLiteral("Screen Open"), QStringLiteral("ETF Details Opened"), QStringLiteral("ETF Tab Viewed")}));
  EXPECT_EQ(events.list.last().second.value("tab", std::string()), "overview");
  EXPECT_EQ(events.list.first().second.value("ticker", std::string()), "QQQ");
  // Slot 1 fills without a choice being made, so it belongs to the range the screen starts with.
  // One month fills slot 0.
  ASSERT_TRUE(spinUntil([&] { return screen.cubit()->state().candles[1].has_value(); }));
  screen.selectRange(EtfChartRange::oneMonth);
  ASSERT_TRUE(spinUntil([&] { return screen.cubit()->state().candles[0].has_value(); }));
  auto *bento = screen.findChild<EtfTopBento *>();
  ASSERT_NE(bento, nullptr);
  screen.selectRange(EtfChartRange::oneYear);
  // Time for an unwanted third request. Going back to one year must reuse slot 1, so the count
  // stays at two.
  spinFor(std::chrono::milliseconds(100));
  EXPECT_EQ(server.count("GET", api("/market/QQQ/candles")), 2);
  // The same cards: the chips moved to 1Y, the chart was replaced in place.
  EXPECT_EQ(screen.findChild<EtfTopBento *>(), bento);
  EXPECT_EQ(bento->rangeChips()->selected(), EtfChartRange::oneYear);
  // The change in money is worked out from price and percentage: 100 / 1.02 is about 98.04 for the
  // earlier price, and 100 - 98.04 gives 1.96.
  const QString hero = screen.findChild<QLabel *>(QStringLiteral("etf-hero-change"))->text();
  EXPECT_TRUE(hero.endsWith(QStringLiteral("+$1.96 (2.00%)"))) << hero.toStdString();
  screen.selectTab(EtfDetailsScreen::Tab::exposure);
  // The exposure tab's event also names the dimension in view, which is companies until another is
  // chosen.
  EXPECT_EQ(events.list.last().second.value("exposureDimension", std::string()), "companies");
}

// A width that changes the layout builds the page anew: the selected tab's
// body stays under the tab row (it landed above the header).
TEST_F(EtfScreensTest, ANarrowerWindowKeepsTheTabUnderItsRow) {
  server.on("GET", api("/etfs/QQQ"), CannedResponse::envelope(detailsJson(3)));
  server.on("GET", api("/market/QQQ/candles"), CannedResponse::envelope(Json::array()));
  EtfDetailsScreen screen(QStringLiteral("QQQ"), std::nullopt, false, nullptr, {}, events.tracker());
  screen.resize(1000, 800);
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return screen.cubit()->state().details != nullptr && screen.tabBody() != nullptr; }));
  screen.selectTab(EtfDetailsScreen::Tab::overlap);
  // From 1000 to 400 wide crosses a layout limit, and the short spin lets the page be rebuilt
  // before the order is read.
  screen.resize(400, 700);
  spinFor(std::chrono::milliseconds(100));
  QVBoxLayout *column = screen.frame()->column();
  QWidget *row = screen.findChild<QWidget *>(QStringLiteral("etf-details-tabs"));
  ASSERT_NE(row, nullptr);
  // Something, the header, has to stand above the row. indexOf() gives -1 for a widget outside the
  // layout, so this also catches a missing row, for which the next check would accept a body at
  // index 0.
  EXPECT_GT(column->indexOf(row), 0);
  EXPECT_EQ(column->indexOf(screen.tabBody()), column->indexOf(row) + 1);
}

TEST_F(EtfScreensTest, DetailsFailuresAndTheMissingTicker) {
  // The two failures are shown differently: a 404 means there is no data for this fund and gives a
  // plain message naming it, a 500 goes to the page's failure view.
  server.on("GET", api("/etfs/QQQ"), CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("no")));
  server.on("GET", api("/etfs/SPY"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("boom")));
  {
    EtfDetailsScreen screen(QStringLiteral("QQQ"), std::nullopt, false, nullptr, {}, events.tracker());
    ASSERT_TRUE(spinUntil([&] { return screen.cubit()->state().error.has_value(); }));
    EXPECT_EQ(screen.message()->text(), QStringLiteral("No ETF data available for QQQ yet."));
  }
  {
    EtfDetailsScreen screen(QStringLiteral("SPY"), std::nullopt, false, nullptr, {}, events.tracker());
    ASSERT_TRUE(spinUntil([&] { return screen.cubit()->state().error.has_value(); }));
    EXPECT_EQ(screen.frame()->failureView()->message(), QStringLiteral("Server error. Please try again later"));
  }
  // Drops the events of the two screens above, so that an empty list at the end speaks for the
  // blank screen alone.
  events.list.clear();
  const int before = int(server.requests().size());
  // Three spaces count as no ticker. The screen then shows its message and sends nothing, not even
  // the opening event.
  EtfDetailsScreen blank(QStringLiteral("   "), std::nullopt, false, nullptr, {}, events.tracker());
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(blank.message()->text(), QStringLiteral("ETF ticker missing"));
  EXPECT_TRUE(events.list.isEmpty());
  EXPECT_EQ(int(server.requests().size()), before);
}

// The route's "Add to Portfolio" opens the portfolio's transaction dialog
// with the fund as an ETF and records it in the route's portfolio (trimmed).
TEST_F(EtfScreensTest, AddToPortfolioRecordsTheFundInTheRoutesPortfolio) {
  // The events are heard at the backend: through the default sink.
  Environment::instance().setEventReporter({});
  storeSessionToken(QStringLiteral("tok"));
  // This cache is static too, and the fixture does not clear it.
  PortfolioService::clearDashboardCache();
  server.on("GET", api("/etfs/QQQ"), CannedResponse::envelope(detailsJson(3)));
  server.on("GET", api("/market/QQQ/candles"), CannedResponse::envelope(Json::array()));
  server.on("POST", api("/portfolio/transactions"), CannedResponse::envelope(Json{{"id", "t1"}}));
  server.on("POST", api("/activity/events"), CannedResponse::envelope(Json::object()));
  RouteState route;
  route.name = QStringLiteral("etfDetails");
  // Lower case here and spaces around the portfolio id below are deliberate: the requests must
  // carry "QQQ" and "p1".
  route.pathParameters.insert(QStringLiteral("ticker"), QStringLiteral("qqq"));
  route.queryParameters.insert(QStringLiteral("portfolioId"), QStringLiteral(" p1 "));
  // Built without a parent, so the unique_ptr is the sole owner and deletes the page at the end of
  // the test.
  std::unique_ptr<QWidget> screen(route_pages::etfDetails(route, nullptr));
  screen->resize(1000, 800);
  screen->show();
  auto *details = qobject_cast<EtfDetailsScreen *>(screen.get());
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(spinUntil([&] { return details->cubit()->state().details != nullptr; }));
  // The portfolio id went with the details request, trimmed.
  EXPECT_EQ(server.requestsTo("GET", api("/etfs/QQQ")).first().queryValue(QStringLiteral("portfolioId")), QStringLiteral("p1"));
  QAbstractButton *add = nullptr;
  // The assignment inside the condition is intended: it keeps the button as soon as the lookup
  // finds one, and the wait ends when the pointer is no longer null.
  ASSERT_TRUE(spinUntil([&] { return (add = screen->findChild<QAbstractButton *>(QStringLiteral("etf-add-to-portfolio"))) != nullptr; }));
  add->click();
  PortfolioTransactionDialogView *view = nullptr;
  // Looked up from the window and not from the screen, so it is found wherever in the window the
  // dialog is placed.
  ASSERT_TRUE(spinUntil([&] { return (view = screen->window()->findChild<PortfolioTransactionDialogView *>()) != nullptr; }));
  EXPECT_EQ(view->tickerField()->text(), QStringLiteral("QQQ"));
  view->unitsField()->setText(QStringLiteral("4"));
  view->priceField()->setText(QStringLiteral("100"));
  view->submit();
  // The condition is evaluated repeatedly, and the snack bar may not exist yet, so the pointer is
  // tested before its message is read.
  EXPECT_EVENTUALLY(SnackBar::current(screen.get()) && SnackBar::current(screen.get())->message() == QLatin1String("Added to portfolio."));
  const QList<RecordedRequest> posts = server.requestsTo("POST", api("/portfolio/transactions"));
  // Asserted before first() is used, and it also shows that one submit records one transaction.
  ASSERT_EQ(posts.size(), 1);
  const Json body = Json::parse(posts.first().body.toStdString());
  EXPECT_EQ(body["ticker"], "QQQ");
  EXPECT_EQ(body["assetType"], "ETF");
  EXPECT_EQ(body["portfolioId"], "p1");
  // The tap reached the activity log with the details as its source.
  EXPECT_EVENTUALLY(!server.requestsTo("POST", api("/activity/events")).isEmpty());
  // The events may arrive in one post or in several, so all bodies are joined before searching.
  // The search for "source" relies on compact JSON, with no space after the colon.
  QString logged;
  for (const RecordedRequest &r : server.requestsTo("POST", api("/activity/events"))) logged += QString::fromUtf8(r.body);
  EXPECT_TRUE(logged.contains(QStringLiteral("\"Add To Portfolio Tapped\""))) << logged.toStdString();
  EXPECT_TRUE(logged.contains(QStringLiteral("\"source\":\"etf_details\""))) << logged.toStdString();
}

TEST_F(EtfScreensTest, HoldingsShowTwentyUntilAskedForAll) {
  struct Case {
    int holdings;
    double weight;
    int rows;
    bool button;
    bool unavailable;
  };
  // 25 holdings are cut to 20 and get a button. Exactly 20 is the edge: all fit, so no button.
  // Three holdings of weight 0 are still listed, but the section says that the weights are
  // unavailable.
  const Case cases[] = {{25, 1, 20, true, false}, {20, 1, 20, false, false}, {3, 0, 3, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.holdings);
    auto details = std::make_shared<const EtfDetails>(EtfDetails::fromJson(detailsJson(c.holdings, c.weight)));
    EtfHoldingsSection section(details);
    EXPECT_EQ(section.rowsShown(), c.rows);
    // The section is never shown, so the visibility is asked relative to it.
    EXPECT_EQ(section.toggleButton()->isVisibleTo(&section), c.button);
    EXPECT_EQ(section.unavailable() != nullptr, c.unavailable);
    if (c.button) {
      EXPECT_EQ(section.toggleButton()->text(), QStringLiteral("Show all holdings"));
      // Opens the full list: 25 rows instead of 20 in the first case, with the button now offering
      // the way back.
      section.toggleButton()->click();
      EXPECT_EQ(section.rowsShown(), c.holdings);
      EXPECT_EQ(section.toggleButton()->text(), QStringLiteral("Show fewer holdings"));
    }
  }
}

// Another dimension shows the bar skeleton until 180 ms after the last
// change, then its chart; a dimension without items goes straight to its text.
TEST_F(EtfScreensTest, ExposureSwitchShowsTheSkeletonUntilTheLastChangeSettles) {
  // 14 companies, 5 sectors, 1 country and no industries: one list longer than the 12 rows shown
  // at first, two short ones and one missing.
  Json details = detailsJson(14);
  Json sectors = Json::array();
  for (int i = 0; i < 5; ++i) sectors.push_back(Json{{"label", "Sector " + std::to_string(i)}, {"percentage", 20 - i}});
  details["exposure"] = Json{{"sectors", sectors}, {"countries", Json::array({Json{{"label", "United States"}, {"percentage", 97}}})}};
  auto loaded = std::make_shared<const EtfDetails>(EtfDetails::fromJson(details));
  EtfExposureSection section(loaded, etf::ExposureDimension::companies, {});
  section.resize(900, 1200);
  section.show();
  // Shown for the first time: the chart at once, and 12 of 14 rows.
  EXPECT_FALSE(section.isSwitching());
  EXPECT_NE(qobject_cast<CustomBarGraphWidget *>(section.chartSlot()->content()), nullptr);
  section.toggleButton()->click();
  // Waits for the rows because the list need not grow within the click itself.
  ASSERT_TRUE(spinUntil([&] { return section.rowsShown() == 14; }));
  section.setDimension(etf::ExposureDimension::sectors);
  EXPECT_TRUE(section.isSwitching());
  EXPECT_NE(qobject_cast<SkeletonBarGraph *>(section.chartSlot()->content()), nullptr);
  // The rows change at once, while the chart above them still waits behind its skeleton.
  EXPECT_EQ(section.rowsShown(), 5);  // "show all" stays on for the new list
  spinFor(std::chrono::milliseconds(100));
  section.setDimension(etf::ExposureDimension::countries);
  // Past the first change's 180 ms, 90 ms before the last one's end (room
  // for a slow turn on a loaded machine).
  spinFor(std::chrono::milliseconds(90));
  EXPECT_TRUE(section.isSwitching());  // the first change's delay ended nothing
  ASSERT_TRUE(spinUntil([&] { return !section.isSwitching(); }));
  EXPECT_NE(qobject_cast<CustomBarGraphWidget *>(section.chartSlot()->content()), nullptr);
  // Checked right after the switch ends, while the chart is still fading in over the skeleton.
  EXPECT_TRUE(section.chartSlot()->isFading());
  section.setDimension(etf::ExposureDimension::industries);
  EXPECT_FALSE(section.isSwitching());
  // No industries were given, so the text replaces the chart within the call, with no delay and no
  // skeleton between.
  EXPECT_EQ(section.chartSlot()->content()->objectName(), QStringLiteral("etf-exposure-unavailable"));
}

// Without a portfolio to compare with, the tab says so (it showed nothing).
TEST_F(EtfScreensTest, OverlapWithoutAPortfolioSaysWhy) {
  const EtfPortfolioOverlap overlap = EtfPortfolioOverlap::fromJson(Json{{"available", false}, {"scorePercentage", 0}});
  EtfOverlapTab tab(overlap);
  // The tab gets exactly the height it asks for, so a size hint that forgets the message would
  // leave it outside the tab and fail the last check.
  tab.resize(900, tab.sizeHint().height());
  tab.show();
  auto *empty = tab.findChild<QLabel *>(QStringLiteral("etf-overlap-empty"));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_GT(tab.sizeHint().height(), 40);
  EXPECT_TRUE(tab.rect().contains(empty->mapTo(&tab, QPoint(0, 0))));
}

TEST_F(EtfScreensTest, OverlapClampsTheScoreAndShortensLongLists) {
  Json companies = Json::array();
  for (int i = 0; i < 9; ++i) companies.push_back(Json{{"label", "C" + std::to_string(i)}, {"etfPercentage", 9 - i}});
  // A score of 130 is beyond the scale and has to be shown as 100: with one decimal in the
  // sentence, without decimals in the centre. Sectors are left out on purpose for the last step.
  const EtfPortfolioOverlap overlap = EtfPortfolioOverlap::fromJson(
      Json{{"available", true}, {"portfolioName", "Main"}, {"scorePercentage", 130}, {"companies", companies}});
  EtfOverlapTab tab(overlap);
  EXPECT_TRUE(tab.findChild<QLabel *>(QStringLiteral("etf-overlap-sentence"))->text().startsWith(QStringLiteral("100.0% of this ETF overlaps with")));
  EXPECT_TRUE(tab.findChild<QLabel *>(QStringLiteral("etf-overlap-centre"))->text().endsWith(QStringLiteral("100%")));
  // Nine companies are one more than the limit of eight, the smallest list that needs the button.
  EXPECT_EQ(tab.cardsShown(), 8);
  ASSERT_NE(tab.toggleButton(), nullptr);
  EXPECT_EQ(tab.toggleButton()->text(), QStringLiteral("Show all rows"));
  tab.toggleButton()->click();
  ASSERT_TRUE(spinUntil([&] { return tab.cardsShown() == 9; }));
  EXPECT_EQ(tab.toggleButton()->text(), QStringLiteral("Show fewer rows"));
  tab.selectDimension(etf::ExposureDimension::sectors);
  // The label appears only once the new dimension is in place, so its existence is what the wait
  // looks for. Its text names both the dimension and the portfolio, here "Main".
  ASSERT_TRUE(spinUntil([&] { return tab.findChild<QLabel *>(QStringLiteral("etf-overlap-dimension-empty")) != nullptr; }));
  EXPECT_EQ(tab.findChild<QLabel *>(QStringLiteral("etf-overlap-dimension-empty"))->text(),
            QStringLiteral("No meaningful sector overlap found between this ETF and Main yet."));
}

}  // namespace
}  // namespace tarvolo::testing
