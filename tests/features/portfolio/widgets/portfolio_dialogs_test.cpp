/*
 * Drives the transaction dialog, the CSV import dialog and the flows that open them, with real
 * widgets on a shown page and canned replies from the fixture's server. A typical test opens a
 * modal, fills its fields, calls submit, preview or import, and then waits on the event loop for
 * what follows: a message, a close callback or a recorded request. The modal pointer and the count
 * of closes live in the fixture and are shared by its helpers. Replies have to be registered
 * before the action that asks for them. Two tests need no dialog: they check the choice of
 * presentation by platform and size, and the texts of CSV rows.
 */
#include "support/backend_fixture.h"

#include "features/portfolio/portfolio_flows.h"
#include "features/portfolio/services/portfolio_csv_picker_service.h"
#include "features/portfolio/widgets/portfolio_csv_import_dialog.h"
#include "features/portfolio/widgets/portfolio_transaction_dialog.h"
#include "platform/file_picker.h"
#include "router/route_state.h"
#include "routes/route_pages.h"
#include "services/company/ticker_search_service.h"
#include "services/etf/etf_service.h"
#include "services/portfolio/portfolio_service.h"
#include "support/async_test.h"
#include "widgets/buttons/portfolio_button.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/inputs/ticker_autocomplete_field.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Gives each test a stored session token, empty search and dashboard caches, and a shown page to
// open modals on. The caches are cleared through class-level functions and outlive a single test,
// so without this an answer from an earlier test could be used in place of the canned one.
class PortfolioDialogsTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok"));
    EtfService::clearSearchCache();
    PortfolioService::clearDashboardCache();
    page = std::make_unique<QWidget>();
    page->resize(1000, 800);
    page->show();
  }
  void TearDown() override {
    // The page and its child widgets go first, before the base fixture takes down what it set up
    // in SetUp().
    page.reset();
    BackendTest::TearDown();
  }
  // A typed ticker is looked up among both companies and ETFs, so both routes need an answer even
  // when one of them finds nothing.
  void serveSearch(const Json &stocks, const Json &etfs) {
    server.on("GET", api("/companies/search"), CannedResponse::envelope(stocks));
    server.on("GET", api("/etfs"), CannedResponse::json(200, Json{{"success", true}, {"data", etfs}}));
  }
  // Empty while no snack bar is up on that widget, so a wait for a text simply goes on until the
  // bar appears.
  QString message(QWidget *where) const {
    SnackBar *bar = SnackBar::current(where);
    return bar ? bar->message() : QString();
  }
  // Stores the modal in the fixture so that the test can reject it or watch it vanish. The closed
  // count isn't reset here, so a test that opens several dialogs sees the sum. The result is null
  // if the modal's content is of another type.
  PortfolioTransactionDialogView *openTransaction(PortfolioTransactionDialogOptions options, PortfolioTransactionSubmit submit) {
    modal = showPortfolioTransactionDialog(page.get(), std::move(submit), std::move(options), [this] { ++closed; });
    return qobject_cast<PortfolioTransactionDialogView *>(modal->content());
  }

  std::unique_ptr<QWidget> page;
  // A closed modal is deleted later from the event loop; the pointer then reads null instead of
  // dangling, and tests wait for that.
  QPointer<PortfolioAdaptiveModal> modal;
  int closed = 0;
};

TEST_F(PortfolioDialogsTest, TheFormAsksForWhatItNeedsBeforeAnySearch) {
  int submitted = 0;
  PortfolioTransactionDialogView *view = openTransaction({.initialTicker = QStringLiteral("SPY")},
                                                         [&](PortfolioTransactionDraft) -> QCoro::Task<> {
                                                           ++submitted;
                                                           co_return;
                                                         });
  struct Case {
    const char *name;
    const char *units;
    const char *price;
  };
  // Each row leaves one rule unmet while the prefilled ticker is fine: units of 0 fail although
  // the field is filled, and an empty price or empty units fail for being absent. All three give
  // the same message.
  for (const Case &c : std::vector<Case>{{"units 0", "0", "500"}, {"no price", "2", ""}, {"no units", "", "1"}}) {
    SCOPED_TRACE(c.name);
    view->unitsField()->setText(QString::fromLatin1(c.units));
    view->priceField()->setText(QString::fromLatin1(c.price));
    view->submit();
    EXPECT_EVENTUALLY(message(modal) == QLatin1String(PortfolioTransactionDialogView::kMissingFields));
    // Without this the bar of one row would still be up and would satisfy the next row's wait at
    // once.
    SnackBar::current(modal)->dismiss();
  }
  EXPECT_EQ(submitted, 0);
  // Neither a lookup nor a transaction has gone out, since the checks on the form's own fields run
  // first.
  EXPECT_TRUE(server.requests().isEmpty());
  // The form lies on the dialog's surface: no filled panel of the window colour.
  auto *scaffold = modal->findChild<PortfolioAdaptiveModalScaffold *>();
  ASSERT_NE(scaffold, nullptr);
  // QScrollArea::setWidget() turns autoFillBackground on for the widget it is given, so it has to
  // be switched off after that call to stay off.
  EXPECT_FALSE(scaffold->bodyScroll()->widget()->autoFillBackground());
  modal->reject();
}

TEST_F(PortfolioDialogsTest, APrefilledTickerSubmitsWithoutSearchAndClosesOnSuccess) {
  std::optional<PortfolioTransactionDraft> draft;
  // Asset type and ticker come in with outer spaces and in lower case; the draft has to hold them
  // as ETF and SPY. A ticker given this way counts as resolved, which is why no search route is
  // registered.
  PortfolioTransactionDialogView *view =
      openTransaction({.initialAssetType = QStringLiteral(" etf "), .initialTicker = QStringLiteral(" spy "), .initialUnits = 2,
                       .initialExecutedAt = DateTime::local(2025, 3, 5, 10, 30)},
                      [&](PortfolioTransactionDraft d) -> QCoro::Task<> {
                        draft = d;
                        co_return;
                      });
  // Units of 2 are written with a decimal as 2.0, while fees that weren't given leave the field
  // empty instead of showing 0.
  EXPECT_EQ(view->unitsField()->text(), QStringLiteral("2.0"));
  EXPECT_TRUE(view->feesField()->text().isEmpty());
  EXPECT_EQ(view->dateField()->text(), QStringLiteral("03/05/2025"));
  view->priceField()->setText(QStringLiteral("0"));  // a price of 0 passes
  view->sideSwitch()->setSide(QStringLiteral("SELL"));
  // Sent by hand along with setSide(), so a listener on the signal learns of SELL whether or not
  // the setter announces it.
  Q_EMIT view->sideSwitch()->sideChanged(QStringLiteral("SELL"));
  view->submit();
  // Closing follows the end of the submit coroutine, so once the count is 1 the draft has been
  // stored.
  EXPECT_EVENTUALLY(closed == 1);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->ticker, QStringLiteral("SPY"));
  EXPECT_EQ(draft->assetType, QStringLiteral("ETF"));
  EXPECT_EQ(draft->side, QStringLiteral("SELL"));
  EXPECT_EQ(draft->units, 2);
  EXPECT_EQ(draft->pricePerUnit, 0);
  // An empty fees field becomes no value, which stays distinct from fees of 0.
  EXPECT_FALSE(draft->fees);
  EXPECT_TRUE(server.requestsTo("GET", api("/companies/search")).isEmpty());
}

TEST_F(PortfolioDialogsTest, AnUnknownTickerAndAFailedSearchSayDifferentThings) {
  struct Case {
    const char *name;
    bool searchFails;
    const char *text;
  };
  // Both rows end without a submit but tell the user different things: empty answers from both
  // searches mean that the ticker isn't known, while a 500 means that it couldn't be looked up.
  for (const Case &c : std::vector<Case>{{"not found", false, PortfolioTransactionDialogView::kUnknownTicker},
                                         {"search down", true, PortfolioTransactionDialogView::kSearchFailed}}) {
    SCOPED_TRACE(c.name);
    // Routes and cached ETF answers outlive a row of the table, so both are cleared to keep the
    // second row from being answered by the first.
    server.clearRoutes();
    EtfService::clearSearchCache();
    if (c.searchFails) {
      server.on("GET", api("/companies/search"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
      // The ETF search still succeeds with an empty list: one failed lookup is enough to give the
      // failure text.
      server.on("GET", api("/etfs"), CannedResponse::json(200, Json{{"success", true}, {"data", Json::array()}}));
    } else {
      serveSearch(Json::array(), Json::array());
    }
    int submitted = 0;
    PortfolioTransactionDialogView *view = openTransaction({}, [&](PortfolioTransactionDraft) -> QCoro::Task<> {
      ++submitted;
      co_return;
    });
    view->tickerField()->lineEdit()->setText(QStringLiteral("zzzz"));
    view->unitsField()->setText(QStringLiteral("1"));
    view->priceField()->setText(QStringLiteral("10"));
    view->submit();
    EXPECT_EVENTUALLY(message(modal) == QLatin1String(c.text));
    EXPECT_EQ(submitted, 0);
    EXPECT_EQ(view->unitsField()->text(), QStringLiteral("1"));  // input stays
    modal->reject();
    // Waits for the deletion, so the next row opens its dialog on a page without the old one.
    EXPECT_EVENTUALLY(!modal);
  }
}

// The security the box stands for is named under it: none for a prefilled
// ticker (no name known), the search's name once a typed ticker resolved.
TEST_F(PortfolioDialogsTest, AResolvedTickerIsNamedUnderTheBox) {
  serveSearch(Json::array(), Json::array({Json{{"ticker", "VT"}, {"name", " Total World "}}}));
  PortfolioTransactionDialogView *prefilled =
      openTransaction({.initialTicker = QStringLiteral("SPY")}, [](PortfolioTransactionDraft) -> QCoro::Task<> { co_return; });
  const auto nameUnderTheBox = [](PortfolioTransactionDialogView *v) {
    return v->tickerField()->findChild<QLabel *>(QStringLiteral("ticker-autocomplete-selection-name"));
  };
  ASSERT_NE(nameUnderTheBox(prefilled), nullptr);
  // isVisibleTo() tells whether the label would show if the view did, so the answer doesn't depend
  // on the state of the window.
  EXPECT_FALSE(nameUnderTheBox(prefilled)->isVisibleTo(prefilled));
  modal->reject();
  ASSERT_EVENTUALLY(!modal);
  // A refused submit keeps the dialog open after the ticker was resolved, so the name label can
  // still be read; a success would close it.
  PortfolioTransactionDialogView *view = openTransaction({}, [](PortfolioTransactionDraft) -> QCoro::Task<> {
    throw ApiException(QStringLiteral("API_ERROR"), QStringLiteral("Refused"), 400);
    // Never reached, but a lambda is a coroutine only if its body holds a co_ keyword. Without
    // this line the exception would leave the call itself instead of arriving through the awaited
    // task.
    co_return;
  });
  view->tickerField()->lineEdit()->setText(QStringLiteral("vt"));
  view->unitsField()->setText(QStringLiteral("1"));
  view->priceField()->setText(QStringLiteral("100"));
  view->submit();
  // The status is put after the exception's own text, so "Refused" with 400 gives the whole string
  // here.
  EXPECT_EVENTUALLY(message(modal) == QLatin1String("Refused (HTTP 400)"));
  // The lower-case vt matched VT, and the name lost the outer spaces it had in the reply.
  EXPECT_EQ(nameUnderTheBox(view)->text(), QStringLiteral("Total World"));
  EXPECT_TRUE(nameUnderTheBox(view)->isVisibleTo(view));
  modal->reject();
}

TEST_F(PortfolioDialogsTest, ASubmitFailureStaysOpenAndNothingClosesWhileItRuns) {
  bool fail = true;
  int calls = 0;
  PortfolioTransactionDialogView *view =
      openTransaction({.initialTicker = QStringLiteral("SPY"), .initialUnits = 1, .initialPricePerUnit = 500},
                      [&](PortfolioTransactionDraft) -> QCoro::Task<> {
                        // A coroutine lambda reaches its captures through the lambda object, so
                        // the dialog has to keep the submit function alive until the coroutine has
                        // finished, not just until it returns its task.
                        ++calls;
                        // Holds the submit open long enough for the second press, the reject and
                        // the Escape key to fall within it.
                        co_await QCoro::sleepFor(std::chrono::milliseconds(150));
                        // Read after the pause and by reference, so clearing the flag later lets
                        // the next submit succeed in the same dialog.
                        if (fail) throw ApiException(QStringLiteral("API_ERROR"), QStringLiteral("Request failed"), 400);
                      });
  view->submit();
  ASSERT_EVENTUALLY(view->isSubmitting());
  view->submit();  // a second press is ignored
  modal->reject();  // the scrim, Escape and Cancel all come here
  QTest::keyClick(modal, Qt::Key_Escape);
  // The pointer would turn null if one of the attempts above had closed and deleted the modal.
  EXPECT_TRUE(modal);
  EXPECT_FALSE(view->submitButton()->isEnabled());
  EXPECT_FALSE(view->closeButton()->isEnabled());
  EXPECT_EVENTUALLY(!view->isSubmitting());
  EXPECT_EQ(message(modal), QStringLiteral("Request failed (HTTP 400)"));
  // Still one call: the second press neither started a submit of its own nor was kept for later.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(closed, 0);
  fail = false;
  // A failure leaves the fields as they were and unlocks the form, so the same input can be sent
  // again without reopening.
  view->submit();
  EXPECT_EVENTUALLY(closed == 1);
}

TEST_F(PortfolioDialogsTest, TheFormTurnsToTwoColumnsAt760AndFiltersNumbers) {
  PortfolioTransactionDialogView *view = openTransaction({}, [](PortfolioTransactionDraft) -> QCoro::Task<> { co_return; });
  // The width is passed in directly, which puts the check at the exact edge: 759 stays at one
  // column and 760 already gives two.
  view->form()->layOutFor(759);
  EXPECT_FALSE(view->form()->isTwoColumns());
  view->form()->layOutFor(760);
  EXPECT_TRUE(view->form()->isTwoColumns());
  // Typed key by key, as a user would: six decimals are accepted, so the 7 and the x are dropped.
  QTest::keyClicks(view->unitsField(), QStringLiteral("12.1234567x"));
  EXPECT_EQ(view->unitsField()->text(), QStringLiteral("12.123456"));
  // Set in one go instead of typed, and filtered all the same: the text is kept up to the second
  // dot.
  view->feesField()->setText(QStringLiteral("1.2.3"));
  EXPECT_EQ(view->feesField()->text(), QStringLiteral("1.2"));
  view->setExecutionDay(QDate(2024, 6, 1));
  // The day replaces the whole value, time of day included: the result equals a local DateTime
  // made from the date alone.
  EXPECT_EQ(view->executedAt(), DateTime::local(2024, 6, 1));
  modal->reject();
}

// The details screens' "Add to Portfolio": the ticker and asset type come in,
// the transaction goes to the portfolio named (trimmed) and the page says so.
TEST_F(PortfolioDialogsTest, AddToPortfolioRecordsTheShownTickerAndSaysSo) {
  server.on("POST", api("/portfolio/transactions"), CannedResponse::envelope(Json{{"id", "t1"}}));
  modal = showAddToPortfolioFlow(QStringLiteral("STOCK"), page.get(), QStringLiteral("company_details"), QStringLiteral("AAPL"),
                                 QStringLiteral(" p1 "));
  auto *view = qobject_cast<PortfolioTransactionDialogView *>(modal->content());
  ASSERT_NE(view, nullptr);
  view->unitsField()->setText(QStringLiteral("3"));
  view->priceField()->setText(QStringLiteral("150"));
  view->submit();
  // The message is looked for on the page and not on the modal, which is going away at this point.
  EXPECT_EVENTUALLY(message(page.get()) == QLatin1String("Added to portfolio."));
  // The modal may be closed but not yet deleted, so a null pointer and a hidden widget both pass.
  EXPECT_TRUE(!modal || !modal->isVisible());
  const QList<RecordedRequest> posts = server.requestsTo("POST", api("/portfolio/transactions"));
  ASSERT_EQ(posts.size(), 1);
  const Json body = Json::parse(posts.first().body.toStdString());
  EXPECT_EQ(body["ticker"], "AAPL");
  EXPECT_EQ(body["assetType"], "STOCK");
  EXPECT_EQ(body["portfolioId"], "p1");
  // The ticker handed in by the flow is taken as resolved, just like a prefilled one.
  EXPECT_TRUE(server.requestsTo("GET", api("/companies/search")).isEmpty());
}

// The company page's "Add to Portfolio" (as the route builds the page) opens
// the dialog with the company's ticker as a stock and reports the tap.
TEST_F(PortfolioDialogsTest, TheCompanyPagesButtonOpensTheDialogAndReportsTheTap) {
  server.on("POST", api("/activity/events"), CannedResponse::envelope(Json::object()));
  RouteState route;
  route.name = QStringLiteral("companyDetails");
  route.pathParameters.insert(QStringLiteral("ticker"), QStringLiteral("AAPL"));
  // The page is made by the same factory that the route uses, so its ticker can come only from the
  // path parameter set above.
  std::unique_ptr<QWidget> screen(route_pages::companyDetails(route, nullptr));
  screen->resize(1100, 800);
  screen->show();
  QAbstractButton *add = nullptr;
  // Looked up anew on each turn, because the button may not exist when the page is first shown; it
  // must also be visible before it is clicked.
  ASSERT_TRUE(spinUntil([&] {
    add = screen->findChild<QAbstractButton *>(QStringLiteral("add-to-portfolio"));
    return add && add->isVisible();
  }));
  add->click();
  PortfolioTransactionDialogView *view = nullptr;
  // The search starts at the window, so the dialog is found wherever it hangs below it, even
  // outside the page.
  ASSERT_TRUE(spinUntil([&] { return (view = screen->window()->findChild<PortfolioTransactionDialogView *>()) != nullptr; }));
  EXPECT_EQ(view->tickerField()->text(), QStringLiteral("AAPL"));
  // Other events (the screen's own) can go out in an earlier batch.
  const auto logged = [&] {
    QString all;
    for (const RecordedRequest &r : server.requestsTo("POST", api("/activity/events"))) all += QString::fromUtf8(r.body);
    return all;
  };
  EXPECT_EVENTUALLY(logged().contains(QStringLiteral("\"Add To Portfolio Tapped\"")));
  // Checked as one string, which also requires source to follow assetType directly.
  EXPECT_TRUE(logged().contains(QStringLiteral("\"assetType\":\"STOCK\",\"source\":\"company_details\""))) << logged().toStdString();
}

TEST(PortfolioModalPresentation, DesktopIsAlwaysTheDialog) {
  using P = PortfolioAdaptiveModalPresentation;
  struct Case {
    PortfolioModalPlatform platform;
    QSize screen;
    P expected;
  };
  // The mobile rows show that both bounds count and are inclusive: 719 wide or 599 high gives the
  // full screen, 720 by 600 the dialog. The desktop rows lie below at least one of these bounds
  // and still get the dialog.
  for (const Case &c : std::vector<Case>{{PortfolioModalPlatform::macos, {500, 500}, P::dialog},
                                         {PortfolioModalPlatform::linuxDesktop, {400, 700}, P::dialog},
                                         {PortfolioModalPlatform::android, {719, 1000}, P::fullScreen},
                                         {PortfolioModalPlatform::android, {720, 599}, P::fullScreen},
                                         {PortfolioModalPlatform::ios, {720, 600}, P::dialog}}) {
    EXPECT_EQ(resolvePortfolioModalPresentation(c.platform, c.screen), c.expected);
  }
}

// --- CSV import -----------------------------------------------------------------

Json csvRow(int line, const char *status, std::optional<const char *> message = std::nullopt) {
  Json row{{"lineNumber", line}, {"ticker", "SPY"}, {"side", "BUY"}, {"units", 2}, {"pricePerUnit", 500}, {"status", status}};
  if (message) row["message"] = *message;
  return row;
}

TEST(PortfolioCsvPreviewRows, EntryTexts) {
  EXPECT_EQ(portfolioCsvRowText(PortfolioCsvImportRow::fromJson(csvRow(2, "ready"))), QStringLiteral("Line 2: SPY BUY 2 at 500.00"));
  // With no ticker there is no trade to describe, so only the line number is kept.
  EXPECT_EQ(portfolioCsvRowText(PortfolioCsvImportRow::fromJson(Json{{"lineNumber", 3}})), QStringLiteral("Line 3: Invalid row"));
  // For an error the message takes the place of the trade, although ticker, side and units are all
  // there.
  EXPECT_EQ(portfolioCsvRowText(PortfolioCsvImportRow::fromJson(csvRow(4, "error", "Units must be greater than 0"))),
            QStringLiteral("Line 4: Units must be greater than 0"));
  // A missing side is left out without a gap, a missing price reads as two dashes, and the units
  // get a thousands separator.
  EXPECT_EQ(portfolioCsvRowText(PortfolioCsvImportRow::fromJson(Json{{"lineNumber", 5}, {"ticker", "VT"}, {"status", "imported"},
                                                                     {"units", 1234.5}})),
            QStringLiteral("Line 5: VT 1,234.5 at --"));
  Json twelve = Json::array();
  for (int i = 0; i < 12; ++i) twelve.push_back(csvRow(i + 2, "ready"));
  // Twelve rows go in but only eight are listed. The summary isn't counted from the list: it takes
  // acceptedRows from the reply and reads the absent rejectedRows as 0.
  PortfolioCsvImportPreview preview(PortfolioCsvImportResult::fromJson(Json{{"acceptedRows", 12}, {"rows", twelve}}));
  EXPECT_EQ(preview.shownRows().size(), 8);
  EXPECT_EQ(preview.summaryText(), QStringLiteral("12 rows ready, 0 rows need fixes"));
}

// Adds the opener for the CSV dialog to the page and session of the base fixture. The closed count
// is the base's own, and result keeps what the latest close callback was handed.
class PortfolioCsvDialogTest : public PortfolioDialogsTest {
 protected:
  PortfolioCsvImportDialogView *openCsv(std::shared_ptr<PortfolioCsvPickerService> picker = {}) {
    modal = showPortfolioCsvImportDialog(page.get(), std::move(picker), std::make_shared<PortfolioService>(ApiClient::instance()),
                                         [this](const std::optional<PortfolioCsvImportResult> &r) {
                                           ++closed;
                                           result = r;
                                         });
    return qobject_cast<PortfolioCsvImportDialogView *>(modal->content());
  }
  std::optional<PortfolioCsvImportResult> result;
};

TEST_F(PortfolioCsvDialogTest, OnlyACleanPreviewOfTheShownTextImports) {
  PortfolioCsvImportDialogView *view = openCsv();
  // White space alone doesn't count as input, so there is nothing to preview.
  view->csvBox()->setPlainText(QStringLiteral("  \n  "));
  EXPECT_FALSE(view->previewButton()->isEnabled());
  struct Case {
    const char *name;
    int accepted;
    int rejected;
    bool importable;
  };
  // Import opens only with at least one accepted row and no rejected one: 3 and 0 pass, 3 and 1
  // fail on the rejected row, and 0 and 0 fail for having nothing to bring in.
  for (const Case &c : std::vector<Case>{{"clean", 3, 0, true}, {"one rejected", 3, 1, false}, {"nothing", 0, 0, false}}) {
    SCOPED_TRACE(c.name);
    server.on("POST", api("/portfolio/import/csv"),
              CannedResponse::envelope(Json{{"acceptedRows", c.accepted}, {"rejectedRows", c.rejected}, {"rows", Json::array()}}));
    // The name makes the text differ from that of the row before. The edit drops the former
    // result, so the wait below can be met only by the new answer.
    view->csvBox()->setPlainText(QStringLiteral("SPY,BUY,2,500,2024-01-01 ") + QString::fromLatin1(c.name));
    ASSERT_TRUE(view->previewButton()->isEnabled());
    view->previewImport();
    ASSERT_EVENTUALLY(view->result().has_value() && !view->isBusy());
    EXPECT_EQ(view->importButton()->isEnabled(), c.importable);
  }
  // An edit drops the preview; typing it back does not restore it.
  server.on("POST", api("/portfolio/import/csv"), CannedResponse::envelope(Json{{"acceptedRows", 1}, {"rows", Json::array()}}));
  view->previewImport();
  ASSERT_EVENTUALLY(view->importButton()->isEnabled());
  const QString shown = view->csvBox()->toPlainText();
  view->csvBox()->setPlainText(shown + QLatin1Char('x'));
  EXPECT_FALSE(view->result());
  view->csvBox()->setPlainText(shown);
  EXPECT_FALSE(view->importButton()->isEnabled());
  modal->reject();
}

TEST_F(PortfolioCsvDialogTest, ANothingImportedAnswerStaysOpenWithItsRowsAFullOneCloses) {
  PortfolioCsvImportDialogView *view = openCsv();
  // Four answers, taken in order: a clean preview, an import that brings in nothing, a clean
  // preview again, and an import of 5 rows. Preview and import post to the same path, so the order
  // of the calls below decides which answer each one gets.
  server.onSequence("POST", api("/portfolio/import/csv"),
                    {CannedResponse::envelope(Json{{"acceptedRows", 2}, {"rows", Json::array({csvRow(2, "ready"), csvRow(3, "ready")})}}),
                     CannedResponse::envelope(Json{{"acceptedRows", 1}, {"rejectedRows", 1}, {"importedRows", 0},
                                                   {"rows", Json::array({csvRow(2, "ready"), csvRow(3, "error")})}}),
                     CannedResponse::envelope(Json{{"acceptedRows", 2}, {"rows", Json::array()}}),
                     CannedResponse::envelope(Json{{"acceptedRows", 2}, {"importedRows", 5}, {"rows", Json::array()}})});
  view->csvBox()->setPlainText(QStringLiteral("SPY,BUY,2,500,2024-01-01\nVT,BUY,1,100,2024-01-02"));
  view->previewImport();
  ASSERT_EVENTUALLY(view->importButton()->isEnabled());
  view->confirmImport();
  ASSERT_EVENTUALLY(!view->isBusy() && view->errorLabel()->isVisibleTo(view));
  // An import answer with importedRows at 0 isn't a success: the dialog shows this text, takes
  // over the rows of that answer as its preview and locks the import button.
  EXPECT_EQ(view->errorLabel()->text(), QLatin1String(PortfolioCsvImportDialogView::kFixRows));
  ASSERT_TRUE(view->preview());
  // The row has a ticker, but its error came without a message, so the general text stands in.
  EXPECT_EQ(view->preview()->shownRows().last(), QStringLiteral("Line 3: Invalid row"));
  EXPECT_FALSE(view->importButton()->isEnabled());
  EXPECT_EQ(closed, 0);
  // The text is unchanged, yet a fresh clean preview is needed before the import can be tried
  // again.
  view->previewImport();
  ASSERT_EVENTUALLY(view->importButton()->isEnabled());
  view->confirmImport();
  ASSERT_EVENTUALLY(closed == 1);
  ASSERT_TRUE(result);
  // The count is the one reported by the last answer, not the 2 rows accepted there.
  EXPECT_EQ(result->importedRows, 5);
  EXPECT_EQ(server.count("POST", api("/portfolio/import/csv")), 4);  // one request per tap
}

// A narrow window (400 wide) stacks the buttons: none is cut off.
TEST_F(PortfolioCsvDialogTest, TheButtonsStackWhenTheyDoNotFitInARow) {
  PortfolioCsvImportDialogView *view = openCsv();
  auto *actions = view->findChild<QWidget *>(QStringLiteral("portfolio-csv-actions"));
  ASSERT_NE(actions, nullptr);
  // In a window of 400 by 700 the buttons show inside the card.
  page->resize(400, 700);
  ASSERT_EVENTUALLY(view->importButton()->isVisible() && view->importButton()->width() > 0);
  spinFor(std::chrono::milliseconds(50));  // the layout settles
  const QRect card = modal->card()->rect();
  for (QWidget *button : {static_cast<QWidget *>(view->importButton()), static_cast<QWidget *>(view->previewButton())}) {
    // A button's position is relative to its parent, so its corner is mapped into the card, whose
    // own rect starts at 0,0, before the two are compared.
    const QRect at(button->mapTo(modal->card(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(card.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " in " << card.width() << "x" << card.height();
  }
  for (const int width : {800, 300}) {
    SCOPED_TRACE(width);
    // Sizes the button area directly, with the height it wants for that width. activate() then
    // applies the layout at once instead of on a later event, so the geometry read below is
    // current.
    actions->resize(width, actions->heightForWidth(width));
    actions->layout()->activate();
    const QRect import = view->importButton()->geometry();
    const QRect preview = view->previewButton()->geometry();
    EXPECT_GE(import.left(), 0);
    // QRect::right() is left plus width minus 1, so a button flush with the edge of a 300 wide
    // area ends at 299.
    EXPECT_LE(import.right(), width - 1);
    // Compares two truths, so one line asks for a shared row at 800 and for stacking at 300.
    EXPECT_EQ(import.top() > preview.bottom(), width == 300);  // below the other two only when narrow
  }
  modal->reject();
}

TEST_F(PortfolioCsvDialogTest, AFailedRequestShowsItsTextAndAPickedFileFillsTheBox) {
  // Returns the same single file whatever is asked, so the picker service runs for real on known
  // bytes.
  class OneFile : public platform::FilePicker {
   public:
    QCoro::Task<std::optional<QList<platform::PickedFile>>> pickFiles(const platform::FilePickRequest &) override {
      co_return QList<platform::PickedFile>{{QStringLiteral("mine.csv"), {}, 4, QByteArray("VT,BUY,1,90,2024-02-02\n")}};
    }
  };
  PortfolioCsvImportDialogView *view = openCsv(std::make_shared<PortfolioCsvPickerService>(std::make_shared<OneFile>()));
  view->pickCsvFile();
  // Waits for the text as well as for the idle state, since the dialog may not be busy yet right
  // after the call.
  ASSERT_EVENTUALLY(!view->isBusy() && !view->csvBox()->toPlainText().isEmpty());
  EXPECT_EQ(view->csvBox()->toPlainText(), QStringLiteral("VT,BUY,1,90,2024-02-02\n"));
  EXPECT_EQ(view->fileNameLabel()->text(), QStringLiteral("mine.csv"));
  server.on("POST", api("/portfolio/import/csv"), CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("csvData must be text")));
  // The picked text is enough to preview with; no edit by hand is needed first.
  view->previewImport();
  ASSERT_EVENTUALLY(!view->isBusy() && view->errorLabel()->isVisibleTo(view));
  // A failed request is reported inside the dialog, with the server's own text and the status
  // after it, and the dialog stays open.
  EXPECT_EQ(view->errorLabel()->text(), QStringLiteral("csvData must be text (HTTP 400)"));
  modal->reject();
}

}  // namespace
}  // namespace tarvolo::testing
