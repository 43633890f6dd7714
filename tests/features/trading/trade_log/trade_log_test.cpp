/*
 * Tests the trade log from the inside out: the texts of one entry, the list that paints many, and
 * the screen that loads them and opens the add dialog. entry() builds the sample logs, and the
 * text tests pass in their own `now`, so they do not depend on the clock. The screen tests
 * register their routes first, because the screen starts loading when opened, and then wait for
 * the cubit's loaded state. The commission string belongs to the screen and outlives each dialog.
 */
#include "support/trade_screens_fixture.h"

#include "features/trading/stock_trade/widgets/start_stock_trade_dialog.h"
#include "features/trading/trade_log/screens/trade_log_screen.h"
#include "features/trading/trade_log/widgets/trade_entry_cell.h"
#include "services/trading/trading_service.h"
#include "state/load_failure.h"
#include "support/async_test.h"
#include "widgets/inputs/money_field.h"
#include "widgets/sections/page_frame.h"
#include "widgets/state/error/error_state_widget.h"
#include "widgets/sections/section_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Quantity and price stay at 10 x 5 whatever total is passed, so the total need not match them;
// std::nullopt stands for an entry without a commission.
TradeLog entry(const char *action, double total, std::optional<double> commission, DateTime at = DateTime::local(2026, 2, 1, 10)) {
  TradeLog l;
  l.id = QStringLiteral("log-1");
  l.userId = QStringLiteral("user-1");
  l.ticker = QStringLiteral("AAPL");
  l.action = QString::fromLatin1(action);
  l.quantity = 10;
  l.price = 5;
  l.totalValue = total;
  l.commission = commission;
  l.executedAt = at;
  return l;
}

TEST(TradeEntryTextsTest, LabelColourAndAmounts) {
  // Matching ignores case, and only a plain buy is green: "buy_to_open" is not, though its
  // commission is added as for a buy (50 + 1 = 51). An unknown action such as "short" keeps its
  // own text as label and has the commission taken off (50 - 1 = 49).
  struct Case {
    const char *action;
    const char *label;
    bool green;
    const char *net;  // of 10 x 5.00 = 50.00 with a commission of 1.00
  } cases[] = {
      {"BUY", "Buy", true, "$51.00"},
      {"sell", "Sell", false, "$49.00"},
      {"buy_to_open", "Buy to Open", false, "$51.00"},
      {"Sell_To_Close", "Sell to Close", false, "$49.00"},
      {"short", "short", false, "$49.00"},
  };
  const DateTime now = DateTime::local(2026, 2, 3, 12);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.action);
    const TradeEntryTexts t = TradeEntryTexts::of(entry(c.action, 50, 1.0), now);
    EXPECT_EQ(t.actionLabel, QString::fromLatin1(c.label));
    EXPECT_EQ(t.isBuy, c.green);
    EXPECT_EQ(t.totalText, QStringLiteral("$50.00"));
    EXPECT_EQ(t.commissionText, QStringLiteral("$1.00"));
    EXPECT_EQ(t.netText, QString::fromLatin1(c.net));
  }
  // Without a commission its text is absent rather than "$0.00", and the net equals the total.
  const TradeEntryTexts none = TradeEntryTexts::of(entry("buy", 50, std::nullopt), now);
  EXPECT_FALSE(none.commissionText);
  EXPECT_EQ(none.netText, QStringLiteral("$50.00"));
  EXPECT_EQ(none.priceText, QStringLiteral("$5.00"));
  EXPECT_EQ(none.date, QStringLiteral("2026-02-01"));
}

// "TODAY" is the calendar day, not the last 24 hours.
TEST(TradeEntryTextsTest, TodayByCalendarDate) {
  // At 00:30, an entry of 00:05 is today's, while one of 23:50 the evening before is not, though
  // only 40 minutes old. One of 23:59 the same day counts although it lies ahead of `now`.
  const DateTime now = DateTime::local(2026, 2, 3, 0, 30);
  EXPECT_TRUE(TradeEntryTexts::of(entry("buy", 1, {}, DateTime::local(2026, 2, 3, 0, 5)), now).isToday);
  EXPECT_FALSE(TradeEntryTexts::of(entry("buy", 1, {}, DateTime::local(2026, 2, 2, 23, 50)), now).isToday);
  EXPECT_TRUE(TradeEntryTexts::of(entry("buy", 1, {}, DateTime::local(2026, 2, 3, 23, 59)), now).isToday);
}

TEST(TradesLogTest, TenThousandEntriesPaintOnlyTheRowsInView) {
  QList<TradeLog> logs;
  for (int i = 0; i < 10'000; ++i) {
    // Mixes the rows: odd ones are buys, and every third has no commission, so row 0 is a sell
    // without one and row 1 a buy with 1.00.
    TradeLog l = entry(i % 2 ? "buy" : "sell", 50, i % 3 ? std::optional<double>(1.0) : std::nullopt);
    l.id = QStringLiteral("log-%1").arg(i);
    logs.push_back(l);
  }
  std::vector<QString> tapped;
  TradesLog list(TradeEntryCellType::mobileCell, [&](const TradeLog &l) { tapped.push_back(l.id); });
  list.resize(400, 700);
  list.setLogs(logs);
  list.show();
  // grab() renders the widget at once, so the delegate has painted before its counter is read.
  list.grab();
  // The upper limit of 40 holds the list to painting about one view of 700 pixels; painting every
  // entry would count 10,000.
  const long long painted = list.rowDelegate()->paintedRows();
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, 40);
  // The ids follow the row numbers, so a click in the middle of row 1 must report "log-1".
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(1, 0)).center());
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0], QStringLiteral("log-1"));
}

class TradeLogScreenTest : public TradeScreensTest {
 protected:
  Json wrap(const Json &payload) { return Json{{"data", payload}}; }
  // Loading asks for the entries and for their statistics, so both routes are served, the latter
  // with an empty object. Calling this again changes what the next load gets.
  void serveLog(const std::vector<TradeLog> &logs) {
    Json list = Json::array();
    for (const TradeLog &l : logs) list.push_back(l.toJson());
    server.on("GET", api("/trading/trade-log"), CannedResponse::envelope(wrap(list)));
    server.on("GET", api("/trading/trade-log/stats"), CannedResponse::envelope(wrap(Json::object())));
  }
  std::unique_ptr<TradeLogScreen> open() {
    auto screen = std::make_unique<TradeLogScreen>(true, nullptr,
                                                   std::make_unique<TradingCubit>(std::make_shared<TradingService>(ApiClient::instance())));
    screen->resize(400, 700);
    screen->show();
    return screen;
  }
};

TEST_F(TradeLogScreenTest, ShowsTheEntriesAndAFailureWithRetry) {
  serveLog({entry("buy", 50, 1.0), entry("sell", 20, std::nullopt)});
  auto screen = open();
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<TradeLogLoadedV2>(screen->cubit().state()); }));
  EXPECT_EQ(screen->frame()->currentPage(), screen->frame()->contentPage());
  EXPECT_EQ(screen->list()->model()->rowCount(), 2);
  ASSERT_EQ(eventsNamed(QStringLiteral("Screen Open")).size(), 1u);
  EXPECT_EQ(eventsNamed(QStringLiteral("Screen Open"))[0].properties.value("screen", ""), "Trades Log");

  server.clearRoutes();
  server.on("GET", api("/trading/trade-log"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  // The reload is run by hand, so the failure meets a screen that already shows entries; the
  // failure view must take their place.
  runTask(screen->cubit().loadTradeLog());
  EXPECT_EQ(screen->frame()->currentPage(), screen->frame()->failureView());
  QPushButton *retry = screen->frame()->failureView()->retryButton();
  ASSERT_NE(retry, nullptr);
  // The routes have to answer again before the click, because the click starts the load.
  serveLog({});
  retry->click();
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<TradeLogLoadedV2>(screen->cubit().state()); }));
  EXPECT_EQ(screen->list()->model()->rowCount(), 0);  // empty stays empty: no error, no "No trades"
  EXPECT_EQ(screen->frame()->currentPage(), screen->frame()->contentPage());
}

// A commission typed into a cancelled dialog is there at the next opening;
// after a created entry the next opening shows "0" and the log reloads.
TEST_F(TradeLogScreenTest, KeepsTheCommissionAcrossOpeningsAndClearsItAfterAnEntry) {
  serveLog({});
  auto screen = open();
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<TradeLogLoadedV2>(screen->cubit().state()); }));
  StartStockTradeDialogV2 *dialog = screen->openAddDialog();
  EXPECT_EQ(dialog->commissionField()->text(), QStringLiteral("0"));
  dialog->commissionField()->setText(QStringLiteral("2.5"));
  // Cancelling must leave the typed 2.5 in the screen's commission string, from which the next
  // dialog fills its field.
  dialog->cancelButton()->click();
  QApplication::processEvents();
  dialog = screen->openAddDialog();
  EXPECT_EQ(dialog->commissionField()->text(), QStringLiteral("2.5"));

  TradeLog created = entry("buy", 50, 2.5);
  server.on("POST", api("/trading/trade-log"), CannedResponse::envelope(wrap(created.toJson())));
  // The new log is served before the button is clicked, as the screen reloads after a created
  // entry; the single row awaited below can only come from that reload.
  serveLog({created});
  dialog->tickerField()->setText(QStringLiteral("AAPL"));
  dialog->quantityField()->setText(QStringLiteral("10"));
  dialog->priceField()->setText(QStringLiteral("5"));
  dialog->addButton()->click();
  ASSERT_TRUE(spinUntil([&] { return screen->list()->model()->rowCount() == 1; }));
  // The created entry empties the string, and the dialog shows an empty string as "0".
  EXPECT_TRUE(screen->commission()->isEmpty());
  dialog = screen->openAddDialog();
  EXPECT_EQ(dialog->commissionField()->text(), QStringLiteral("0"));
  dialog->reject();
}

}  // namespace
}  // namespace tarvolo::testing
