/*
 * Drives the stock trade dialog the way a user does and checks its fields, its summary, the
 * request it sends and when it closes. The fixture owns a shown page, a shared commission string
 * and a counter that the dialog's callback raises; open() ties a new dialog to all three. A
 * sending test first registers the POST route, then opens, fills and clicks, and spins the event
 * loop until the answer has had its effect. Tests that leave the dialog open end with reject(), or
 * with delete where reject() is refused.
 */
#include "support/trade_screens_fixture.h"

#include "features/trading/stock_trade/widgets/start_stock_trade_dialog.h"
#include "services/trading/trading_service.h"
#include "support/async_test.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/inputs/money_field.h"
#include "widgets/inputs/styled_inputs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class StockTradeDialogTest : public TradeScreensTest {
 protected:
  void SetUp() override {
    TradeScreensTest::SetUp();
    page = std::make_unique<QWidget>();
    page->resize(800, 800);
    page->show();
  }
  void TearDown() override {
    // Undoes SetUp() in reverse, so whatever still hangs on the page is destroyed while the base
    // fixture's set-up stands.
    page.reset();
    TradeScreensTest::TearDown();
  }
  StartStockTradeDialogV2 *open(std::optional<QString> ticker = std::nullopt, double price = 0) {
    // The fixed time 2026-02-03 09:45 is the source of the expected date field and of the sent
    // executedAt; changing it here breaks both checks.
    auto *dialog = new StartStockTradeDialogV2(
        page.get(), {.commission = commission, .onTradeAdded = [this] { ++added; }, .ticker = ticker, .currentPrice = price},
        std::make_unique<TradingCubit>(std::make_shared<TradingService>(ApiClient::instance())),
        std::make_unique<StockTradeDialogCubit>(DateTime::local(2026, 2, 3, 9, 45)));
    // QDialog's own open() shows the dialog and returns at once, so the test can go on typing;
    // exec() would block in its own event loop.
    dialog->QDialog::open();
    return dialog;
  }
  void fill(StartStockTradeDialogV2 *d, const char *ticker, const char *quantity, const char *price, const char *commissionText) {
    d->tickerField()->setText(QString::fromLatin1(ticker));
    d->quantityField()->setText(QString::fromLatin1(quantity));
    d->priceField()->setText(QString::fromLatin1(price));
    d->commissionField()->setText(QString::fromLatin1(commissionText));
  }
  // Gives a null string when the page has no snack bar, so a comparison with an expected text
  // fails instead of crashing.
  QString message() const {
    SnackBar *bar = SnackBar::current(page.get());
    return bar ? bar->message() : QString();
  }
  Json createdAnswer() const {
    TradeLog l;
    l.id = QStringLiteral("log-1");
    l.userId = QStringLiteral("u");
    l.ticker = QStringLiteral("AAPL");
    l.action = QStringLiteral("buy");
    l.quantity = 10;
    l.price = 5;
    l.totalValue = 50;
    return Json{{"data", l.toJson()}};
  }

  std::unique_ptr<QWidget> page;
  std::shared_ptr<QString> commission = std::make_shared<QString>();
  int added = 0;
};

TEST_F(StockTradeDialogTest, OpensWithTheCallersTickerPriceAndCommission) {
  *commission = QString();
  // Three adjustments are checked at once: the padded lower-case ticker is trimmed and
  // capitalised, 412.5 gains its second decimal, and the empty shared commission shows as "0".
  StartStockTradeDialogV2 *d = open(QStringLiteral(" msft "), 412.5);
  EXPECT_EQ(d->tickerField()->text(), QStringLiteral("MSFT"));
  EXPECT_EQ(d->priceField()->text(), QStringLiteral("412.50"));
  EXPECT_EQ(d->commissionField()->text(), QStringLiteral("0"));
  EXPECT_TRUE(d->buyChoice()->isChecked());
  EXPECT_EQ(d->dateField()->text(), QStringLiteral("2026-02-03"));
  EXPECT_NE(d->findChild<TextBox *>(), nullptr);  // the house text box, not a bare frame
  d->reject();
}

TEST_F(StockTradeDialogTest, PriceKeepsTwoDecimalsAndQuantityOnlyDigits) {
  StartStockTradeDialogV2 *d = open();
  d->priceField()->setFocus();
  // Real key strokes are needed here, since fill() sets whole texts with setText(). The third
  // decimal of "5.001" is refused and "5.00" stays; below, the letter in "1a2" is dropped.
  QTest::keyClicks(d->priceField(), QStringLiteral("5.001"));
  EXPECT_EQ(d->priceField()->text(), QStringLiteral("5.00"));
  QTest::keyClicks(d->quantityField(), QStringLiteral("1a2"));
  EXPECT_EQ(d->quantityField()->text(), QStringLiteral("12"));
  d->reject();
}

// One rule for the net: total + commission for a buy, total - commission for a sell.
TEST_F(StockTradeDialogTest, SummaryShowsTotalCommissionAndNet) {
  StartStockTradeDialogV2 *d = open();
  EXPECT_FALSE(d->summaryBox()->isVisibleTo(d));
  fill(d, "AAPL", "10", "5.00", "1.00");
  EXPECT_TRUE(d->summaryBox()->isVisibleTo(d));
  EXPECT_EQ(d->totalLabel()->text(), QStringLiteral("$50.00"));
  EXPECT_EQ(d->commissionLabel()->text(), QStringLiteral("-$1.00"));
  EXPECT_EQ(d->netLabel()->text(), QStringLiteral("$51.00"));
  // The click alone must recompute the net, with no field edited: 50.00 + 1.00 = 51.00 becomes
  // 50.00 - 1.00 = 49.00.
  d->sellChoice()->click();
  EXPECT_EQ(d->netLabel()->text(), QStringLiteral("$49.00"));
  d->commissionField()->setText(QStringLiteral("0"));
  EXPECT_FALSE(d->commissionLabel()->isVisibleTo(d));
  EXPECT_EQ(d->netLabel()->text(), QStringLiteral("$50.00"));
  d->quantityField()->setText(QStringLiteral("0"));
  EXPECT_FALSE(d->summaryBox()->isVisibleTo(d));
  d->reject();
}

TEST_F(StockTradeDialogTest, MissingFieldsSendNothing) {
  server.on("POST", api("/trading/trade-log"), CannedResponse::envelope(createdAnswer()));
  // A ticker of blanks counts as missing, and so does a quantity of 0; every case has just one bad
  // field, so each check is tested by itself.
  const struct {
    const char *name, *ticker, *quantity, *price;
  } cases[] = {{"no ticker", "  ", "10", "5"}, {"zero quantity", "AAPL", "0", "5"}, {"no price", "AAPL", "10", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StartStockTradeDialogV2 *d = open();
    fill(d, c.ticker, c.quantity, c.price, "0");
    d->addButton()->click();
    EXPECT_EQ(message(), QString::fromLatin1(StartStockTradeDialogV2::kMissingFields));
    d->reject();
    QApplication::processEvents();
  }
  // Proving that nothing was sent takes a wait: a request on its way would otherwise arrive after
  // the count.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.count("POST", api("/trading/trade-log")), 0);
}

TEST_F(StockTradeDialogTest, AnEntryIsSentTrimmedInCapitalsAndClosesTheDialog) {
  server.on("POST", api("/trading/trade-log"), CannedResponse::envelope(createdAnswer()));
  // QPointer turns null when the dialog is destroyed, which lets the test watch the closing
  // without a dangling pointer.
  QPointer<StartStockTradeDialogV2> d = open();
  fill(d, " aapl ", "10", "5.00", "1.00");
  d->notesField()->setPlainText(QStringLiteral(" first "));
  d->addButton()->click();
  ASSERT_TRUE(spinUntil([&] { return added == 1; }));
  const auto sent = server.requestsTo("POST", api("/trading/trade-log"));
  ASSERT_EQ(sent.size(), 1);
  const Json body = Json::parse(sent[0].body.toStdString());
  EXPECT_EQ(body["ticker"], "AAPL");
  EXPECT_EQ(body["action"], "buy");
  EXPECT_EQ(body["quantity"], 10);
  EXPECT_EQ(body["totalValue"], 50.0);
  EXPECT_EQ(body["commission"], 1.0);
  // Only the ticker is trimmed; the notes keep their outer blanks. The total above stays 10 x 5.00
  // = 50.00, with the commission sent beside it and not added in.
  EXPECT_EQ(body["notes"], " first ");
  EXPECT_EQ(body["executedAt"].get<std::string>().substr(0, 16), "2026-02-03T09:45");
  EXPECT_EQ(message(), QString::fromLatin1(StartStockTradeDialogV2::kCreated));
  ASSERT_TRUE(spinUntil([&] { return d.isNull(); }));
}

// While the request runs: no Escape, no click beside the card, no second send.
TEST_F(StockTradeDialogTest, AHeldRequestCannotBeDismissedOrSentTwice) {
  server.on("POST", api("/trading/trade-log"), CannedResponse::stalled());
  QPointer<StartStockTradeDialogV2> d = open();
  fill(d, "AAPL", "10", "5", "0");
  d->addButton()->click();
  // The steps below mean something only while the request is pending, so the test first waits
  // until the server has it.
  ASSERT_TRUE(server.waitForRequests(1));
  QTest::keyClick(d.data(), Qt::Key_Escape);
  QTest::mouseClick(d.data(), Qt::LeftButton, {}, QPoint(3, 3));
  d->reject();
  // Calls the handler directly because the disabled button would swallow a click; the handler
  // itself has to refuse a second send.
  d->handleAddTrade();
  QApplication::processEvents();
  ASSERT_FALSE(d.isNull());
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->addButton()->isEnabled());
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.count("POST", api("/trading/trade-log")), 1);
  // reject() has no effect while the request is held, so the dialog is ended by deleting it.
  delete d.data();
}

TEST_F(StockTradeDialogTest, AFailureKeepsTheFormAndSaysWhy) {
  server.on("POST", api("/trading/trade-log"), CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("bad")));
  QPointer<StartStockTradeDialogV2> d = open();
  fill(d, "AAPL", "10", "5", "0");
  d->addButton()->click();
  // The message shows that the failure has been handled. From then on the dialog must still exist
  // with its input, offer the button for another try, and not have called the callback.
  ASSERT_TRUE(spinUntil([&] { return message().startsWith(QStringLiteral("Error: ")); }));
  ASSERT_FALSE(d.isNull());
  EXPECT_EQ(d->quantityField()->text(), QStringLiteral("10"));
  EXPECT_TRUE(d->addButton()->isEnabled());
  EXPECT_EQ(added, 0);
  d->reject();
}

}  // namespace
}  // namespace tarvolo::testing
