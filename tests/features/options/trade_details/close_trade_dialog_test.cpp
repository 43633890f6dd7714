/*
 * Exercises the dialogs that close and open an options trade, together with the arithmetic behind
 * them. The estimate, the money field rules and the order built for the trade log are tested as
 * plain functions; the dialogs run on a visible page that provides a TradingCubit, whose service
 * talks to the canned server. A test may change the fixture's trade, but has to do so before
 * opening a dialog on it. From there input goes through the fields or straight to the dialog's
 * cubit, and the checks read the request body, the state left behind and the snack bar on the
 * page. The page must be destroyed before the trading cubit it refers to.
 */
#include "support/trade_screens_fixture.h"

#include "features/options/trade_details/trade_details_style.h"
#include "features/options/trade_details/widgets/close_trade/close_options_trade_cubit.h"
#include "features/options/trade_details/widgets/close_trade/close_options_trade_dialog.h"
#include "features/options/trade_details/widgets/open_trade/open_options_trade_cubit.h"
#include "features/options/trade_details/widgets/open_trade/open_options_trade_dialog.h"
#include "app_services/trading/trading_cubit.h"
#include "services/trading/trading_service.h"
#include "state/holder_provider.h"
#include "widgets/feedback/snack_bar.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The estimate from the legs: a debit position is sold at the exit price,
// a credit position bought back; both commissions come off.
TEST(CloseTradeEstimateTest, GrossNetAndPercent) {
  // An option contract stands for 100 shares, and a credit makes entryCost negative. For the short
  // put, 1.5 gives -150; buying back at 0.5 costs 50, so gross is 100, net is 100 - 0.65 = 99.35,
  // and the percentage is taken of 150, the size of the cost without its sign. Without premiums
  // the cost is 0, and the percentage is 0 instead of a division by zero.
  struct Case {
    const char *name;
    Trade trade;
    double exitPrice;
    double commission;
    double entryCost, gross, net, percent;
  } cases[] = {
      {"long call sold lower", tradeWithLegs(QStringLiteral("A"), {{LegAction::BUY, "CALL", 100, 2.0}}), 1.9, 0, 200, -10, -10, -5},
      {"short put bought back cheaper", tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 90, 1.5}}), 0.5, 0.65, -150, 100,
       99.35, 99.35 / 150 * 100},
      {"two contracts", tradeWithLegs(QStringLiteral("A"), {{LegAction::BUY, "PUT", 90, 1.0, 2}}), 1.5, 0, 200, 100, 100, 50},
      {"credit spread", tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 95, 2.0}, {LegAction::BUY, "PUT", 90, 0.8}}), 0.4,
       0, -120, 80, 80, 80.0 / 120 * 100},
      {"no premiums", tradeWithLegs(QStringLiteral("A"), {{LegAction::BUY, "CALL", 100, std::nullopt}}), 1, 0, 0, 100, 100, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const CloseTradeEstimate e = estimateClose(c.trade, c.exitPrice, c.commission);
    EXPECT_NEAR(e.entryCost, c.entryCost, 1e-9);
    EXPECT_NEAR(e.grossPnl, c.gross, 1e-9);
    EXPECT_NEAR(e.netPnl, c.net, 1e-9);
    EXPECT_NEAR(e.netPnlPercent, c.percent, 1e-9);
  }
  // The minus stands after the dollar sign. A zero amount has no sign, while a zero percentage
  // gets a plus; only a real gain has a plus on both.
  EXPECT_EQ(CloseOptionsTradeDialog::netPnlText(-10, -5), QStringLiteral("$-10.00 (-5.00%)"));
  EXPECT_EQ(CloseOptionsTradeDialog::netPnlText(0, 0), QStringLiteral("$0.00 (+0.00%)"));
  EXPECT_EQ(CloseOptionsTradeDialog::netPnlText(12.5, 6.25), QStringLiteral("+$12.50 (+6.25%)"));
}

TEST(MoneyFieldTest, EntryRuleAndParsing) {
  // The rule judges text while it is being typed, so unfinished entries such as "12." and the
  // empty field must pass, or the user could never get to "12.3".
  for (const char *ok : {"", "12", "12.", "12.3", "12.34", ".5"}) EXPECT_TRUE(isMoneyText(QString::fromLatin1(ok))) << ok;
  for (const char *bad : {"12.345", "1.2.3", "abc", "-1", "1e5"}) EXPECT_FALSE(isMoneyText(QString::fromLatin1(bad))) << bad;
  EXPECT_EQ(parseMoneyText(QStringLiteral("12.5")), 12.5);
  // A lone point has no digits to parse and counts as 0, so callers get a number and not a
  // failure.
  EXPECT_EQ(parseMoneyText(QStringLiteral(".")), 0.0);
}

class CloseTradeTest : public TradeScreensTest {
 protected:
  void SetUp() override {
    TradeScreensTest::SetUp();
    trading = std::make_unique<TradingCubit>(std::make_shared<TradingService>(ApiClient::instance()));
    page = std::make_unique<QWidget>();
    page->resize(800, 700);
    // The page gets a raw pointer and does not own the cubit, which is why TearDown destroys the
    // page first.
    provideHolder<TradingCubit>(page.get(), trading.get());
    trade = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::BUY, "CALL", 150, 1.25}});
    // Ten days back from the current day, so the range of days that can be picked is known
    // relative to today and the test does not depend on a fixed date.
    trade.entryDate = DateTime::fromQDateTime(QDateTime(QDate::currentDate().addDays(-10), QTime(10, 0)));
  }
  void TearDown() override {
    // The order matters: the page and the dialogs opened on it go first, while the trading cubit
    // they refer to is still there. The cubit is then closed before the base fixture is taken
    // down.
    page.reset();
    trading->closeNow();
    TradeScreensTest::TearDown();
  }

  // The page is shown first, because Qt reports a child as visible only when its ancestors are
  // visible too, and several tests check isVisible on the dialog.
  CloseOptionsTradeDialog *openDialog() {
    page->show();
    CloseOptionsTradeDialog *dialog = CloseOptionsTradeDialog::open(trade, page.get());
    return dialog;
  }

  // The id in the path is written out, so the trade under test must keep the id trade-1 or the
  // canned answers will not match its requests.
  QString closePath() const { return api(QStringLiteral("/trades/trade-1/close")); }

  // Declared before page, so that the members' reverse order of destruction also removes the page
  // first.
  std::unique_ptr<TradingCubit> trading;
  std::unique_ptr<QWidget> page;
  Trade trade;
};

TEST_F(CloseTradeTest, OpensWithTheFirstPremiumAndDefaultCommission) {
  CloseOptionsTradeDialog *dialog = openDialog();
  EXPECT_EQ(dialog->exitPriceField()->text(), QStringLiteral("1.25"));
  EXPECT_EQ(dialog->commissionField()->text(), QStringLiteral("0.65"));
  EXPECT_EQ(dialog->reasonBox()->count(), 7);
  EXPECT_EQ(dialog->reasonBox()->currentText(), QStringLiteral("Manual Close"));
  EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("close-trade-title"))->text(), QStringLiteral("Close AAPL Trade"));
  EXPECT_EQ(dialog->firstPickableDay(), QDate::currentDate().addDays(-10));
  EXPECT_EQ(dialog->lastPickableDay(), QDate::currentDate());
}

TEST_F(CloseTradeTest, ExitPriceFieldKeepsTwoDecimalsAndNoLetters) {
  CloseOptionsTradeDialog *dialog = openDialog();
  QLineEdit *price = dialog->exitPriceField();
  price->clear();
  price->setFocus();
  // The keys arrive one at a time, so each is judged by itself: "12.34" builds up and the 5 is
  // refused, leaving the earlier text in place. Setting the whole text at once would not show
  // this.
  QTest::keyClicks(price, QStringLiteral("12.345"));
  EXPECT_EQ(price->text(), QStringLiteral("12.34"));
  QTest::keyClicks(price, QStringLiteral("ab"));
  EXPECT_EQ(price->text(), QStringLiteral("12.34"));
  // The cubit must follow the accepted text, and a refused key must not reach it.
  const auto *form = std::get_if<CloseOptionsTradeV2Updated>(&dialog->cubit().state());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->exitPrice, 12.34);
}

TEST_F(CloseTradeTest, NetLossShowsRedWithItsPercent) {
  trade = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::BUY, "CALL", 150, 2.0}});
  // The estimate takes off the entry commission as well as the one in the field. With both at 0,
  // 200 paid and 190 received give exactly -10, or -5% of 200.
  trade.entryCommission = 0;
  CloseOptionsTradeDialog *dialog = openDialog();
  dialog->commissionField()->clear();
  QTest::keyClicks(dialog->commissionField(), QStringLiteral("0"));
  dialog->exitPriceField()->clear();
  QTest::keyClicks(dialog->exitPriceField(), QStringLiteral("1.9"));
  EXPECT_TRUE(dialog->pnlBox()->isVisibleTo(dialog));
  EXPECT_EQ(dialog->netPnlLabel()->text(), QStringLiteral("$-10.00 (-5.00%)"));
  // The colour is read for the active group explicitly, so the result does not depend on whether
  // the window has the focus during the run.
  EXPECT_EQ(dialog->netPnlLabel()->palette().color(QPalette::Active, QPalette::WindowText), style::kTradeTones.bad.toQColor());
}

// No legs: the price field is empty and "Close Trade" at once is refused;
// the form stays, so a valid price can be entered.
TEST_F(CloseTradeTest, ZeroExitPriceIsRefusedAndNothingIsSent) {
  // Without legs there is no first premium to fill in, so the exit price field starts out empty.
  trade.legs.clear();
  CloseOptionsTradeDialog *dialog = openDialog();
  EXPECT_TRUE(dialog->exitPriceField()->text().isEmpty());
  dialog->closeButton()->click();
  ASSERT_TRUE(spinUntil([&] { return SnackBar::current(page.get()) != nullptr; }));
  EXPECT_EQ(SnackBar::current(page.get())->message(), QStringLiteral("Error: Please enter a valid exit price"));
  // The refusal is a passing error: by the time the message shows, the cubit is back on the
  // editable form, and the price typed below reaches it.
  EXPECT_TRUE(std::holds_alternative<CloseOptionsTradeV2Updated>(dialog->cubit().state()));
  EXPECT_EQ(server.count("POST", closePath()), 0);
  QTest::keyClicks(dialog->exitPriceField(), QStringLiteral("1"));
  EXPECT_EQ(std::get<CloseOptionsTradeV2Updated>(dialog->cubit().state()).exitPrice, 1.0);
}

// The close carries the chosen date; the dialog closes once the trading
// holder reports this trade closed.
TEST_F(CloseTradeTest, SuccessfulCloseSendsTheDateAndCloses) {
  // The answer is the same trade with its status changed, so its id matches the one the dialog
  // waits for. It is built when the request arrives, from the fixture's trade at that time.
  server.onRequest("POST", closePath(), [this](const RecordedRequest &) {
    Trade closed = trade;
    closed.status = TradeStatus::CLOSED;
    return CannedResponse::envelope(Json{{"data", closed.toJson()}});
  });
  // A QPointer turns null when the dialog is deleted, so the wait below can tell a deleted dialog
  // from a hidden one. The null test has to come first in that condition.
  QPointer<CloseOptionsTradeDialog> dialog = openDialog();
  const DateTime day = DateTime::fromQDateTime(QDate::currentDate().addDays(-2).startOfDay());
  // The date differs from today, so a close that ignored the choice and sent the current day would
  // fail the check on exitDate.
  dialog->cubit().updateExitDate(day);
  dialog->cubit().updateNotes(QStringLiteral("took profit"));
  runTask(dialog->cubit().closeTrade());
  const Json body = server.requestsTo("POST", closePath()).front().json();
  EXPECT_EQ(body["exitPrice"], 1.25);
  EXPECT_EQ(body["exitCommission"], 0.65);
  EXPECT_EQ(body["exitNotes"], "took profit");
  EXPECT_EQ(body["closeReason"], "MANUAL");
  EXPECT_EQ(body["exitDate"], day.toIso8601());
  EXPECT_TRUE(std::holds_alternative<TradeClosedV2>(trading->state()));
  ASSERT_TRUE(spinUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
  ASSERT_TRUE(SnackBar::current(page.get()));
  EXPECT_EQ(SnackBar::current(page.get())->message(), QStringLiteral("Trade closed successfully"));
}

// A refused close leaves the dialog open on the form with the values kept.
TEST_F(CloseTradeTest, FailedCloseReturnsToTheForm) {
  server.on("POST", closePath(), CannedResponse::failure(409, QStringLiteral("TRADE_CLOSED"), QStringLiteral("Trade already closed")));
  CloseOptionsTradeDialog *dialog = openDialog();
  // Neither figure is a default, which would be 1.25 and 0.65, so finding them again proves that
  // the form was kept and not filled in anew.
  dialog->cubit().updateValues(3.5, 1.0);
  runTask(dialog->cubit().closeTrade());
  // The two cubits end differently: the shared trading cubit keeps the error, while the dialog's
  // own cubit goes back to the form.
  EXPECT_TRUE(std::holds_alternative<TradingErrorV2>(trading->state()));
  const auto *form = std::get_if<CloseOptionsTradeV2Updated>(&dialog->cubit().state());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->exitPrice, 3.5);
  EXPECT_EQ(form->commission, 1.0);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->closeButton()->isEnabled());
  ASSERT_TRUE(SnackBar::current(page.get()));
  EXPECT_TRUE(SnackBar::current(page.get())->message().startsWith(QStringLiteral("Error: ")));
  // Notes that were not entered are left out of the body altogether, not sent as an empty string.
  EXPECT_FALSE(server.requestsTo("POST", closePath()).front().json().contains("exitNotes"));
}

TEST_F(CloseTradeTest, OpenDialogIsTitledForTheTradeAndLogsTheOpening) {
  // Plays the backend by echoing the sent log with the id, user and timestamps added, so the reply
  // agrees with whatever the dialog sent.
  server.onRequest("POST", api(QStringLiteral("/trading/trade-log")), [](const RecordedRequest &r) {
    Json log = r.json();
    log["id"] = "log-1";
    log["userId"] = "user-1";
    log["createdAt"] = "2026-01-05T10:00:00Z";
    log["updatedAt"] = "2026-01-05T10:00:00Z";
    return CannedResponse::envelope(Json{{"data", log}});
  });
  page->show();
  QPointer<OpenOptionsTradeDialog> dialog = OpenOptionsTradeDialog::open(trade, page.get());
  EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Open AAPL Trade"));
  runTask(dialog->cubit().openTrade());
  const auto logs = server.requestsTo("POST", api(QStringLiteral("/trading/trade-log")));
  ASSERT_EQ(logs.size(), 1);
  EXPECT_EQ(logs[0].json()["ticker"], "AAPL");
  EXPECT_EQ(logs[0].json()["action"], "BUY");
  // The leg's premium of 1.25 for one contract of 100 shares comes to 125.
  EXPECT_EQ(logs[0].json()["totalValue"], 125.0);
  ASSERT_TRUE(spinUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
}

// An amount longer than the fields hold is refused where it is typed or
// pasted, the field keeps what it had and the dialog says why; a found
// price out of all measure is not put in the field.
TEST_F(CloseTradeTest, OpenDialogSaysWhenItRefusesAnOverLongNumber) {
  page->show();
  QPointer<OpenOptionsTradeDialog> dialog = OpenOptionsTradeDialog::open(trade, page.get());
  QLabel *refused = dialog->refusedInputLabel();
  EXPECT_FALSE(refused->isVisible());
  QLineEdit *price = dialog->entryPriceField();
  price->selectAll();
  // The selected text is replaced by the first key. Seven digits fit; the 8 and the 9 are refused
  // one by one, so the field ends at 1234567.
  QTest::keyClicks(price, QStringLiteral("123456789"));
  EXPECT_EQ(price->text(), QStringLiteral("1234567"));
  EXPECT_TRUE(refused->isVisible());
  EXPECT_EQ(refused->text(), OpenOptionsTradeDialog::refusedInputText());
  const auto *form = std::get_if<OpenOptionsTradeEditing>(&dialog->cubit().state());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->entryPrice, 1234567.0);

  QTest::keyClick(price, Qt::Key_Backspace);  // an accepted edit clears the line
  EXPECT_FALSE(refused->isVisible());
  QLineEdit *commission = dialog->commissionField();
  const QString before = commission->text();
  // A paste arrives as one edit and is refused as a whole: the field keeps its old text and is not
  // cut down to the digits that would fit.
  QGuiApplication::clipboard()->setText(QString(400, QLatin1Char('9')));
  commission->selectAll();
  commission->paste();
  EXPECT_EQ(commission->text(), before);
  EXPECT_TRUE(refused->isVisible());
  dialog->reject();

  Trade huge = trade;
  // 1e300 is a finite number, so a check for infinity would let it through; it is the size that
  // keeps it out of the field.
  huge.entryPrice = 1e300;
  QPointer<OpenOptionsTradeDialog> second = OpenOptionsTradeDialog::open(huge, page.get());
  EXPECT_TRUE(second->entryPriceField()->text().isEmpty());
  EXPECT_TRUE(second->refusedInputLabel()->isVisible());
  second->reject();
}

// What opening a trade writes to the trade log.
class ScreenFiguresOpenTrade : public CloseTradeTest {};

// The net premium is 1.10 - 0.40 + 1.05 - 0.35 = 1.40, a credit, so the position as a whole is a
// SELL although two of its legs are bought.
Trade ironCondor() {
  return tradeWithLegs(QStringLiteral("SPY"), {{LegAction::SELL, "PUT", 177.5, 1.10},
                                               {LegAction::BUY, "PUT", 172.5, 0.40},
                                               {LegAction::SELL, "CALL", 192.5, 1.05},
                                               {LegAction::BUY, "CALL", 197.5, 0.35}});
}

// Money goes out in whole cents; the position's action follows its net
// premium, and every leg keeps its own action, its quantity times the contracts.
TEST_F(ScreenFiguresOpenTrade, OrderFromTheTradeAndTheForm) {
  const auto form = [](double price, std::int64_t quantity, double commission) {
    OpenOptionsTradeEditing f;
    f.entryPrice = price;
    f.quantity = quantity;
    f.commission = commission;
    return f;
  };
  // The price is rounded before it is multiplied: 3.30245 becomes 3.30, and three contracts give
  // 990, where the unrounded price would give 990.735. The commission of 0.666 becomes 0.67. In
  // the debit spread the sold leg comes first, yet 2.0 paid against 0.8 received makes the action
  // BUY, so the first leg does not decide it.
  const struct {
    const char *name;
    Trade trade;
    OpenOptionsTradeEditing form;
    const char *action;
    double price, total, commission;
    std::vector<std::string> legActions;
    // A leg's own quantity times the contracts: 2 times 3 is 6 in the last case. The total there
    // is 1.0 * 100 * 3 = 300, so it counts the contracts and not the leg's quantity.
    std::vector<std::int64_t> legQuantities;
  } cases[] = {
      {"one long call", tradeWithLegs(QStringLiteral("A"), {{LegAction::BUY, "CALL", 150, 1.25}}), form(1.25, 1, 0.65), "BUY", 1.25, 125, 0.65,
       {"BUY"}, {1}},
      {"price past the cents", tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 90, 3.3}}), form(3.30245, 3, 0.666), "SELL", 3.3,
       990, 0.67, {"SELL"}, {3}},
      {"credit spread", tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 95, 2.0}, {LegAction::BUY, "PUT", 90, 0.8}}),
       form(1.2, 2, 0.65), "SELL", 1.2, 240, 0.65, {"SELL", "BUY"}, {2, 2}},
      {"debit spread", tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "CALL", 105, 0.8}, {LegAction::BUY, "CALL", 100, 2.0}}),
       form(1.2, 1, 0), "BUY", 1.2, 120, 0, {"SELL", "BUY"}, {1, 1}},
      {"iron condor", ironCondor(), form(1.4, 5, 2.6), "SELL", 1.4, 700, 2.6, {"SELL", "BUY", "SELL", "BUY"}, {5, 5, 5, 5}},
      {"two of one leg", tradeWithLegs(QStringLiteral("A"), {{LegAction::BUY, "PUT", 90, 1.0, 2}}), form(1.0, 3, 0), "BUY", 1.0, 300, 0,
       {"BUY"}, {6}},
  };
  const DateTime at = DateTime::utc(2026, 2, 3, 15, 4, 5);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const OpenTradeOrder order = openTradeOrder(c.trade, c.form, at);
    EXPECT_EQ(order.action, QString::fromLatin1(c.action));
    EXPECT_DOUBLE_EQ(order.price, c.price);
    EXPECT_DOUBLE_EQ(order.totalValue, c.total);
    EXPECT_DOUBLE_EQ(order.commission, c.commission);
    ASSERT_TRUE(order.legs.is_array());
    // The sizes must agree before the loop indexes the legs by the length of the expected list.
    ASSERT_EQ(order.legs.size(), c.legActions.size());
    for (std::size_t i = 0; i < c.legActions.size(); ++i) {
      EXPECT_EQ(order.legs[i]["action"], c.legActions[i]) << i;
      EXPECT_EQ(order.legs[i]["quantity"], c.legQuantities[i]) << i;
    }
  }
}

// The four legs of a condor reach the backend, each with its strike, type,
// premium and expiration, and the time carries its zone.
TEST_F(ScreenFiguresOpenTrade, CondorLegsAndTheZonedTimeAreSent) {
  server.onRequest("POST", api(QStringLiteral("/trading/trade-log")), [](const RecordedRequest &r) {
    Json log = r.json();
    log["id"] = "log-1";
    log["userId"] = "user-1";
    log["createdAt"] = "2026-01-05T10:00:00Z";
    log["updatedAt"] = "2026-01-05T10:00:00Z";
    return CannedResponse::envelope(Json{{"data", log}});
  });
  trade = ironCondor();
  // A price slightly off the cent, to show rounding on the way out: 1.40004 is sent as 1.4, and
  // two contracts give 280.
  trade.entryPrice = 1.40004;
  page->show();
  QPointer<OpenOptionsTradeDialog> dialog = OpenOptionsTradeDialog::open(trade, page.get());
  dialog->cubit().updateQuantity(2);
  const DateTime before = DateTime::nowUtc();
  runTask(dialog->cubit().openTrade());
  const auto logs = server.requestsTo("POST", api(QStringLiteral("/trading/trade-log")));
  ASSERT_EQ(logs.size(), 1);
  const Json body = logs[0].json();
  EXPECT_EQ(body["action"], "SELL");
  EXPECT_EQ(body["price"], 1.4);
  EXPECT_EQ(body["totalValue"], 280.0);
  EXPECT_EQ(body["quantity"], 2);
  // The array is compared as a whole, so an extra key, a missing key or a changed order of the
  // legs fails the test too. Each leg has quantity 1, and two contracts make it 2.
  const Json expected = Json::array({
      Json{{"action", "SELL"}, {"quantity", 2}, {"optionType", "PUT"}, {"strike", 177.5}, {"expiration", "2026-03-20T20:00:00.000Z"}, {"premium", 1.1}},
      Json{{"action", "BUY"}, {"quantity", 2}, {"optionType", "PUT"}, {"strike", 172.5}, {"expiration", "2026-03-20T20:00:00.000Z"}, {"premium", 0.4}},
      Json{{"action", "SELL"}, {"quantity", 2}, {"optionType", "CALL"}, {"strike", 192.5}, {"expiration", "2026-03-20T20:00:00.000Z"}, {"premium", 1.05}},
      Json{{"action", "BUY"}, {"quantity", 2}, {"optionType", "CALL"}, {"strike", 197.5}, {"expiration", "2026-03-20T20:00:00.000Z"}, {"premium", 0.35}},
  });
  EXPECT_EQ(body["legs"], expected) << body["legs"].dump();
  const std::string executedAt = body["executedAt"].get<std::string>();
  // Calling back() on an empty string is undefined, so the text is checked before its last
  // character is read.
  ASSERT_FALSE(executedAt.empty());
  EXPECT_EQ(executedAt.back(), 'Z') << executedAt;
  const std::optional<DateTime> sent = DateTime::parseIso8601(executedAt);
  ASSERT_TRUE(sent);
  // The sent text can hold fewer decimals of a second than the clock reading taken before it. A
  // time cut to milliseconds may then seem up to 999 microseconds earlier, and the 1000 allow for
  // that.
  EXPECT_GE(sent->microsecondsSinceEpoch(), before.microsecondsSinceEpoch() - 1000);
  // A local time sent with a Z would be off by the zone's offset, far more than this minute,
  // wherever the local zone is not UTC.
  EXPECT_LE(sent->microsecondsSinceEpoch() - before.microsecondsSinceEpoch(), 60LL * 1'000'000);
}

// Both dialogs are laid out with no wrapped text: their cards must still take
// the height their content needs (they used to get the card's padding only).
TEST_F(CloseTradeTest, DialogCardsTakeTheirContentsHeight) {
  page->show();
  // Both dialogs are open on the same page at once and are handled through their common base, so
  // one loop can check the two cards.
  const QList<DialogLayer *> dialogs{CloseOptionsTradeDialog::open(trade, page.get()), OpenOptionsTradeDialog::open(trade, page.get())};
  for (DialogLayer *dialog : dialogs) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    ASSERT_TRUE(dialog->isVisible());
    // The layout's minimum is the least height at which nothing is squeezed. The next check sets
    // the other limit: the card must still fit in the page, which is 700 high.
    EXPECT_GE(dialog->card()->height(), dialog->cardLayout()->totalMinimumSize().height());
    EXPECT_LE(dialog->card()->height(), page->height());
    dialog->reject();
  }
}

}  // namespace
}  // namespace tarvolo::testing
