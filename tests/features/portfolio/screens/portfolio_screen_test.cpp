/*
 * Drives the portfolio screen and its performance section as real widgets against a canned server.
 * The screen loads a dashboard, moves through its waiting, loaded and failed phases, and reports
 * events, which the fixture collects in a list. Tests act through the screen's methods and
 * dialogs, spin the event loop until the result shows, and then compare the requests the server
 * counted. Dashboards are also cached outside the screen, so the fixture clears that cache around
 * each test to make the first load a real request.
 */
#include "support/backend_fixture.h"

#include "features/portfolio/screens/portfolio_screen.h"
#include "features/portfolio/widgets/portfolio_csv_import_dialog.h"
#include "features/portfolio/widgets/portfolio_tabs.h"
#include "features/portfolio/widgets/portfolio_transaction_dialog.h"
#include "services/etf/etf_service.h"
#include "widgets/inputs/ticker_autocomplete_field.h"
#include "services/market/market_service.h"
#include "services/portfolio/portfolio_service.h"
#include "support/async_test.h"
#include "style/portfolio_palette.h"
#include "widgets/buttons/portfolio_button.h"
#include "widgets/buttons/toggle_chip.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/sections/page_frame.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Gives the smallest dashboard the screen can load. The total stays at 1000 in both forms, so what
// differs without holdings is the two lists and the holdings count.
Json screenDashboard(bool withHoldings) {
  Json holdings = Json::array();
  Json transactions = Json::array();
  if (withHoldings) {
    holdings.push_back(Json{{"ticker", "SPY"}, {"isEtf", true}, {"assetType", "ETF"}, {"units", 2}, {"marketValue", 1000}});
    transactions.push_back(Json{{"id", "t1"}, {"ticker", "SPY"}, {"side", "BUY"}, {"units", 2}, {"pricePerUnit", 500}});
  }
  return Json{{"hasPortfolio", true},
              {"portfolio", Json{{"name", "Mine"}, {"baseCurrency", "USD"}, {"isDefault", true}}},
              {"overview", Json{{"totalValue", 1000}, {"holdingsCount", withHoldings ? 1 : 0}}},
              {"holdings", holdings},
              {"transactions", transactions},
              {"exposure", Json{{"countries", Json::array({Json{{"label", "United States"}, {"percentage", 100}}})},
                                {"insights", Json::array({"All in the US."})}}}};
}

class PortfolioScreenTest : public BackendTest {
 protected:
  // The cache is cleared before the test opens a screen, as a dashboard left by an earlier test
  // would be shown at once and no request would be made.
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok"));
    PortfolioService::clearDashboardCache();
    Environment::instance().setEventReporter([this](const QString &name, const Json &p) { events.emplace_back(name, p); });
    // Market requests get an empty list by default, so the benchmark lines have no candles unless
    // a test registers its own.
    server.on("GET", api("/market/*"), CannedResponse::envelope(Json::array()));
  }
  void TearDown() override {
    // The screen goes first, while the server and client it uses are still set up.
    screen.reset();
    PortfolioService::clearDashboardCache();
    BackendTest::TearDown();
  }
  // The fixture owns the screen; the returned pointer is valid until the next call or the end of
  // the test. It is given a size and shown because several checks ask for visibility.
  PortfolioScreen *open() {
    screen = std::make_unique<PortfolioScreen>(false, nullptr);
    screen->resize(1100, 800);
    screen->show();
    return screen.get();
  }
  std::vector<std::pair<QString, Json>> events;
  std::unique_ptr<PortfolioScreen> screen;
};

// A tap on a series chip hides the series: the same chips stay and blend to
// their new look, and SPY and VT keep their colours by name.
TEST_F(PortfolioScreenTest, HidingInvestedCapitalKeepsTheChipsAndTheBenchmarkColours) {
  Json candles = Json::array();
  // The day is appended to "2026-01-0", which gives a valid date for one digit only, so the loop
  // must stay within 1 to 9. The closes run from 101 to 109.
  for (int d = 1; d <= 9; ++d) candles.push_back(Json{{"id", "c" + std::to_string(d)}, {"ticker", "SPY"}, {"date", "2026-01-0" + std::to_string(d) + "T00:00:00Z"}, {"open", 100 + d}, {"high", 101 + d},
                           {"low", 99 + d}, {"close", 100 + d}, {"volume", 1000}});
  // Replaces the empty market answer. The wildcard gives the same candles to both benchmarks, so
  // SPY and VT each get a line.
  server.on("GET", api("/market/*"), CannedResponse::envelope(candles));
  Json dashboard = screenDashboard(true);
  dashboard["performance"] = Json{{"points", Json::array({Json{{"date", "2026-01-02T00:00:00Z"}, {"value", 1000}, {"investedCapital", 1000}},
                                                          Json{{"date", "2026-01-08T00:00:00Z"}, {"value", 1200}, {"investedCapital", 1000}}})}};
  PortfolioPerformanceSection section(PortfolioDashboard::fromJson(dashboard), std::make_shared<MarketService>());
  section.resize(900, 700);
  section.show();
  ToggleChip *invested = nullptr;
  // The first chips (before the benchmarks) are gone and the new ones show once laid out.
  ASSERT_TRUE(spinUntil([&] {
    // The chip is looked up again on each pass, because the chips made before the benchmarks
    // arrive are replaced and a pointer to one of them would dangle. Waiting for exactly four
    // chips makes sure the old ones are gone.
    invested = section.findChild<ToggleChip *>(QStringLiteral("portfolio-series-Invested Capital"));
    return section.benchmarksLoaded() && section.seriesNames().size() == 4 && section.findChildren<ToggleChip *>().size() == 4 &&
           invested && invested->isVisible();
  }));
  EXPECT_TRUE(invested->isOn());
  invested->click();
  EXPECT_TRUE(section.hiddenSeries().contains(QStringLiteral("Invested Capital")));
  // The same pointer proves that the chip was not rebuilt. A new chip would start in its final
  // look, with no blend to watch.
  EXPECT_EQ(section.findChild<ToggleChip *>(QStringLiteral("portfolio-series-Invested Capital")), invested);
  EXPECT_FALSE(invested->isOn());
  EXPECT_TRUE(invested->isAnimating());
  ASSERT_TRUE(spinUntil([&] { return !invested->isAnimating(); }));
  EXPECT_EQ(invested->onness(), 0.0);
  // The shown series' colours go in the order of their names: Portfolio Value, SPY, VT.
  const std::vector<QColor> &colors = section.chart()->options().colors;
  ASSERT_EQ(colors.size(), 3u);
  // With Invested Capital hidden, SPY moves from third place to second. A colour picked by
  // position would change here.
  EXPECT_EQ(colors[1], style::palette::kPortfolioEtf.toQColor());
  EXPECT_EQ(colors[2], style::palette::kPortfolioOtherAsset.toQColor());
}

TEST_F(PortfolioScreenTest, AWarmDashboardShowsAtOnceWithoutARequest) {
  // The first read goes through the service with no screen open and fills the shared cache.
  // Clearing the request list afterwards lets the count of 0 below speak for the screen alone.
  server.on("GET", api("/portfolio"), CannedResponse::envelope(screenDashboard(true)));
  (void)runTask(PortfolioService(ApiClient::instance()).getDashboard());
  server.clearRequests();
  PortfolioScreen *s = open();
  // The phase is checked with no spinning in between, so the cached dashboard has to be in place
  // as soon as the screen opens.
  EXPECT_EQ(s->phase(), PortfolioScreen::Phase::loaded);
  EXPECT_NE(s->findChild<PortfolioSummaryCard *>(), nullptr);
  EXPECT_EQ(server.count("GET", api("/portfolio")), 0);
  EXPECT_EVENTUALLY(!events.empty() && events.back().first == QLatin1String("Portfolio Tab Viewed"));
  EXPECT_EQ(events.front().first, QStringLiteral("Screen Open"));
  // Comparing the dumped text fixes the order of the keys too: screen comes before platform, which
  // alphabetical sorting would reverse.
  EXPECT_EQ(events.front().second.dump(), R"({"screen":"Portfolio","platform":"osx"})");
}

TEST_F(PortfolioScreenTest, AnEmptyPortfolioOffersTheFirstHolding) {
  server.on("GET", api("/portfolio"), CannedResponse::envelope(screenDashboard(false)));
  PortfolioScreen *s = open();
  // With the cache cleared, the screen has to wait for the server first.
  EXPECT_EQ(s->phase(), PortfolioScreen::Phase::waiting);
  ASSERT_EVENTUALLY(s->phase() == PortfolioScreen::Phase::loaded);
  auto *card = s->findChild<PortfolioNoHoldingsState *>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("portfolio-no-holdings-title"))->text(),
            QLatin1String(PortfolioNoHoldingsState::kTitle));
  EXPECT_NE(card->findChild<QAbstractButton *>(QStringLiteral("portfolio-add-first")), nullptr);
  // The dashboard has a total value of 1000, yet no summary card appears, so having no holdings
  // decides the layout.
  EXPECT_EQ(s->findChild<PortfolioSummaryCard *>(), nullptr);
}

TEST_F(PortfolioScreenTest, ATimeoutSaysSoWithRetry) {
  // The stalled answer never completes, so the short attempt limit is what ends the load and keeps
  // the test quick.
  ApiClient::instance().setAttemptTimeout(std::chrono::milliseconds(40));
  server.on("GET", api("/portfolio"), CannedResponse::stalled());
  PortfolioScreen *s = open();
  ASSERT_EVENTUALLY(s->phase() == PortfolioScreen::Phase::failed);
  EXPECT_EQ(s->failureText(), QStringLiteral("Request timed out. Please try again"));
  // The working answer is registered before the reload, which then leads from the failed phase
  // back to loaded.
  server.on("GET", api("/portfolio"), CannedResponse::envelope(screenDashboard(true)));
  s->reload();
  EXPECT_EVENTUALLY(s->phase() == PortfolioScreen::Phase::loaded);
}

TEST_F(PortfolioScreenTest, TheExposureTabReportsTheTabThenTheDimension) {
  server.on("GET", api("/portfolio"), CannedResponse::envelope(screenDashboard(true)));
  PortfolioScreen *s = open();
  ASSERT_EVENTUALLY(s->phase() == PortfolioScreen::Phase::loaded);
  // Events from the load are dropped, so the indexes below count from the change of tab.
  events.clear();
  s->selectTab(PortfolioTab::exposure);
  // Both events have to be there when selectTab returns, since nothing spins in between. The
  // second one names companies, the dimension shown at first.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].first, QStringLiteral("Portfolio Tab Viewed"));
  EXPECT_EQ(events[0].second["tab"], "exposure");
  EXPECT_EQ(events[0].second.begin().key(), "tab");
  EXPECT_EQ(events[1].first, QStringLiteral("Portfolio Exposure Viewed"));
  EXPECT_EQ(events[1].second["dimension"], "companies");
  events.clear();
  s->selectDimension(PortfolioExposureDimension::countries);
  // Changing the dimension may report later, so this one is waited for. The counts of 1 match the
  // single country and the single insight in the canned dashboard.
  ASSERT_EVENTUALLY(events.size() >= 2u);
  const Json &viewed = events[1].second;
  EXPECT_EQ(viewed["dimension"], "countries");
  EXPECT_EQ(viewed["itemsCount"], 1);
  EXPECT_EQ(viewed["insightsCount"], 1);
}

TEST_F(PortfolioScreenTest, ADeleteAsksFirstAndAFailureSaysWhy) {
  server.on("GET", api("/portfolio"), CannedResponse::envelope(screenDashboard(true)));
  // The connection is dropped without a reply, which the user gets to read as "No internet
  // connection".
  server.on("DELETE", api("/portfolio/transactions/*"), CannedResponse::dropped());
  PortfolioScreen *s = open();
  ASSERT_EVENTUALLY(s->phase() == PortfolioScreen::Phase::loaded);
  const PortfolioTransactionItem item = s->dashboard()->transactions.front();
  EXPECT_EQ(PortfolioScreen::deleteQuestion(item), QStringLiteral("This will remove the BUY SPY activity from your portfolio history."));
  // The question is looked up by its object name on each call, since every delete opens a new
  // dialog.
  const auto confirm = [&] { return s->window()->findChild<QDialog *>(QStringLiteral("portfolio-delete-confirm")); };
  s->deleteTransaction(item);
  ASSERT_EVENTUALLY(confirm() != nullptr);
  confirm()->reject();  // "Cancel"
  // Gives a request sent by mistake the time to arrive before the count is taken.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.count("DELETE", api("/portfolio/transactions/*")), 0);
  s->deleteTransaction(item);
  // Visibility is asked for as well, so a rejected dialog that still exists is not taken for the
  // new one.
  ASSERT_EVENTUALLY(confirm() != nullptr && confirm()->isVisible());
  confirm()->accept();
  EXPECT_EVENTUALLY(SnackBar::current(s->window()) && SnackBar::current(s->window())->message() == QLatin1String("No internet connection"));
  // One request in all: the refused question sent none, and the dropped one was not tried again.
  EXPECT_EQ(server.count("DELETE", api("/portfolio/transactions/*")), 1);
}

// A reload supersedes the load before it: the older request is stopped and
// neither its answer nor its failure reaches the screen.
TEST_F(PortfolioScreenTest, AReloadSupersedesTheLoadBeforeIt) {
  // Short enough for the stalled request's deadline to fall inside the 400 ms spin below, where a
  // late failure would show itself.
  ApiClient::instance().setAttemptTimeout(std::chrono::milliseconds(150));
  server.onSequence("GET", api("/portfolio"), {CannedResponse::stalled(), CannedResponse::envelope(screenDashboard(true))});
  PortfolioScreen *s = open();
  // The first request must have taken the stalled answer before the reload starts. Otherwise the
  // reload could be the one to receive it.
  ASSERT_TRUE(server.waitForRequests(1));
  s->reload();
  ASSERT_EVENTUALLY(s->phase() == PortfolioScreen::Phase::loaded);
  spinFor(std::chrono::milliseconds(400));  // past the first request's deadline
  EXPECT_EQ(s->phase(), PortfolioScreen::Phase::loaded);
  EXPECT_TRUE(s->failureText().isEmpty());
  EXPECT_NE(s->findChild<PortfolioSummaryCard *>(), nullptr);
}

// Record, edit, delete and import: each success says so and loads the
// dashboard again; an import dialog left with nothing imported reloads nothing.
TEST_F(PortfolioScreenTest, EachChangeSaysSoAndReloads) {
  // Search results are kept outside the screen too; clearing them makes the ticker lookup below
  // use this test's answers.
  EtfService::clearSearchCache();
  server.on("GET", api("/portfolio"), CannedResponse::envelope(screenDashboard(true)));
  server.on("GET", api("/companies/search"), CannedResponse::envelope(Json::array()));
  // SPY is found among the ETFs and not among the companies, and the recorded transaction is
  // expected to carry the asset type ETF.
  server.on("GET", api("/etfs"),
            CannedResponse::json(200, Json{{"success", true}, {"data", Json::array({Json{{"ticker", "SPY"}, {"name", "S&P 500"}}})}}));
  server.on("POST", api("/portfolio/transactions"), CannedResponse::envelope(Json{{"id", "t2"}}));
  server.on("PUT", api("/portfolio/transactions/*"), CannedResponse::envelope(Json::object()));
  server.on("DELETE", api("/portfolio/transactions/*"), CannedResponse::json(200, Json{{"success", true}}));
  // The answers are used in order: preview and import for the first dialog, then preview and
  // import for the second. The last one accepts a row but imports 0, which has to count as a
  // failed import.
  server.onSequence("POST", api("/portfolio/import/csv"),
                    {CannedResponse::envelope(Json{{"acceptedRows", 5}, {"rows", Json::array()}}),
                     CannedResponse::envelope(Json{{"acceptedRows", 5}, {"importedRows", 5}, {"rows", Json::array()}}),
                     CannedResponse::envelope(Json{{"acceptedRows", 1}, {"rows", Json::array()}}),
                     CannedResponse::envelope(Json{{"acceptedRows", 1}, {"rejectedRows", 1}, {"importedRows", 0}, {"rows", Json::array()}})});
  PortfolioScreen *s = open();
  ASSERT_EVENTUALLY(s->phase() == PortfolioScreen::Phase::loaded);
  const auto shown = [&] {
    SnackBar *bar = SnackBar::current(s->window());
    return bar ? bar->message() : QString();
  };
  // Counts dashboard requests since the test began. Opening makes 1, and record, edit, delete and
  // the first import raise it to 5 one by one.
  const auto loads = [&] { return server.count("GET", api("/portfolio")); };
  // A closed dialog can remain among the window's children for a while, so the visible one is
  // picked.
  const auto transactionDialog = [&] {
    PortfolioTransactionDialogView *open = nullptr;
    for (auto *view : s->window()->findChildren<PortfolioTransactionDialogView *>())
      if (view->isVisible()) open = view;
    return open;
  };
  const auto named = [&](const char *event) {
    return std::any_of(events.begin(), events.end(), [&](const auto &e) { return e.first == QLatin1String(event); });
  };

  s->recordActivity();
  ASSERT_EVENTUALLY(transactionDialog() != nullptr);
  PortfolioTransactionDialogView *record = transactionDialog();
  // Typed in lower case; the request below must carry SPY.
  record->tickerField()->lineEdit()->setText(QStringLiteral("spy"));
  record->unitsField()->setText(QStringLiteral("2"));
  record->priceField()->setText(QStringLiteral("500"));
  record->submit();
  // The loaded phase is part of the condition because the dashboard is read next, and the request
  // count rises before its answer has been shown.
  EXPECT_EVENTUALLY(shown() == QLatin1String("Portfolio updated.") && loads() == 2 && s->phase() == PortfolioScreen::Phase::loaded);
  EXPECT_TRUE(named("Portfolio Activity Recorded"));
  const Json created = Json::parse(server.requestsTo("POST", api("/portfolio/transactions")).first().body.toStdString());
  EXPECT_EQ(created["ticker"], "SPY");
  EXPECT_EQ(created["assetType"], "ETF");

  // Taken as a copy, because the reloads that follow replace the dashboard it comes from. Its id
  // is t1 from the canned dashboard, not the t2 of the new record.
  const PortfolioTransactionItem item = s->dashboard()->transactions.front();
  // The record dialog has to be gone first, or the next lookup could return it instead of the edit
  // dialog.
  ASSERT_EVENTUALLY(transactionDialog() == nullptr);
  s->editTransaction(item);
  ASSERT_EVENTUALLY(transactionDialog() != nullptr);
  transactionDialog()->unitsField()->setText(QStringLiteral("3"));
  transactionDialog()->submit();
  EXPECT_EVENTUALLY(shown() == QLatin1String("Transaction updated.") && loads() == 3);
  const RecordedRequest put = server.requestsTo("PUT", api("/portfolio/transactions/*")).first();
  EXPECT_EQ(put.encodedPath, api(QStringLiteral("/portfolio/transactions/t1")));
  EXPECT_EQ(put.json()["units"], 3.0);
  // The transaction came without fees and the field was left alone, so they must not turn into a
  // number such as 0.
  EXPECT_TRUE(put.json()["fees"].is_null());

  s->deleteTransaction(item);
  QDialog *confirm = nullptr;
  // The pointer is assigned inside the condition, so it ends up on the dialog that was found
  // visible.
  ASSERT_TRUE(spinUntil([&] { return (confirm = s->window()->findChild<QDialog *>(QStringLiteral("portfolio-delete-confirm"))) && confirm->isVisible(); }));
  confirm->accept();
  EXPECT_EVENTUALLY(shown() == QLatin1String("Transaction deleted.") && loads() == 4);

  const auto csvDialog = [&] { return s->window()->findChild<PortfolioCsvImportDialogView *>(); };
  s->importCsv();
  ASSERT_EVENTUALLY(csvDialog() != nullptr);
  PortfolioCsvImportDialogView *csv = csvDialog();
  csv->csvBox()->setPlainText(QStringLiteral("SPY,BUY,2,500,2024-01-01"));
  csv->previewImport();
  // The import button becomes usable once the preview has answered with accepted rows, so
  // confirming has to wait for it.
  ASSERT_EVENTUALLY(!csv->isBusy() && csv->importButton()->isEnabled());
  csv->confirmImport();
  EXPECT_EVENTUALLY(shown() == QLatin1String("Imported 5 portfolio rows.") && loads() == 5);
  EXPECT_TRUE(named("Portfolio CSV Imported"));

  ASSERT_EVENTUALLY(csvDialog() == nullptr);
  s->importCsv();
  ASSERT_EVENTUALLY(csvDialog() != nullptr);
  // The second import opens a new view, and the pointer to the first one is no longer valid.
  csv = csvDialog();
  csv->csvBox()->setPlainText(QStringLiteral("SPY,BUY,2,500,2024-01-01"));
  csv->previewImport();
  ASSERT_EVENTUALLY(!csv->isBusy() && csv->importButton()->isEnabled());
  csv->confirmImport();
  // With 0 rows imported the dialog stays open and shows an error, where the first import closed
  // it and showed a message on the screen.
  ASSERT_EVENTUALLY(!csv->isBusy() && csv->errorLabel()->isVisibleTo(csv));
  // The view is only the content of the modal that holds it, so the parents are climbed until that
  // modal is found; rejecting it is what closes the dialog.
  QWidget *modal = csv;
  while (modal && !qobject_cast<PortfolioAdaptiveModal *>(modal)) modal = modal->parentWidget();
  ASSERT_NE(modal, nullptr);
  qobject_cast<PortfolioAdaptiveModal *>(modal)->reject();  // "Cancel"
  spinFor(std::chrono::milliseconds(50));
  // Still the 5 loads from before: neither the failed import nor leaving the dialog asked for the
  // dashboard again.
  EXPECT_EQ(loads(), 5);
}

}  // namespace
}  // namespace tarvolo::testing
