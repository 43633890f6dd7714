/*
 * Checks the trade details screen with canned backend answers: which actions it offers for whose
 * trade, what it shows for unusable input, how a log entry looks, and how a delete ends. The
 * fixture stores the user's id and serves the company before a test opens the screen, as both
 * decide what the screen shows. Opening starts the load, so most tests spin until loaded() sees
 * the served company. Taps on close land in `closeOpened` and the environment's events in
 * `published`, where the delete tests look for list updates.
 */
#include "support/trade_screens_fixture.h"

#include "environment/environment.h"
#include "features/trading/trade_entry/screens/trade_entry_details_screen.h"
#include "support/async_test.h"
#include "widgets/sections/page_frame.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvolo::testing {
namespace {

// The name is the mark loaded() waits for; change it here and loaded() stays false, so the tests
// that spin on it time out.
Json companyJson(const QString &ticker) {
  Company c;
  c.id = c.ticker = ticker;
  c.name = QStringLiteral("Apple Inc.");
  c.currentPrice = 187.25;
  return c.toJson();
}

class TradeEntryTest : public TradeScreensTest {
 protected:
  void SetUp() override {
    TradeScreensTest::SetUp();
    // Ownership is judged against this id: a trade of "user-2" loses its close and delete actions,
    // so it has to be stored before a screen opens.
    prefs->setString(QStringLiteral("user_id_nodejs"), QStringLiteral("user-1"));
    server.on("GET", api("/companies/AAPL"), CannedResponse::envelope(companyJson(QStringLiteral("AAPL"))));
    trade = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::BUY, "CALL", 150, 1.25}});
    listening = QObject::connect(&Environment::instance().events(), &EnvironmentEvents::event_,
                     [this](const QMap<QString, QString> &e) { published.push_back(e); });
  }
  void TearDown() override {
    // The environment is a singleton that outlives the fixture and the slot captures `this`; left
    // connected, an event in a later test would call into a destroyed object.
    QObject::disconnect(listening);
    TradeScreensTest::TearDown();
  }
  std::unique_ptr<TradeEntryDetailsScreen> open(const QVariant &extra) {
    // The callback stands in for the real close flow and only notes the trade's id, so a tap can
    // be checked without a further dialog.
    auto screen = std::make_unique<TradeEntryDetailsScreen>(extra, true, [this](const Trade &t, QWidget *) { closeOpened.push_back(t.id); });
    screen->resize(800, 900);
    screen->show();
    return screen;
  }
  // Loaded with the company itself, not the stand-in of its ticker.
  bool loaded(TradeEntryDetailsScreen &s) {
    // get_if gives null for every other state, so this can be polled while the load is still
    // running.
    const auto *l = std::get_if<TradeEntryDetailsLoadedV2>(&s.cubit().state());
    return l && l->company.name == QStringLiteral("Apple Inc.");
  }

  Trade trade;
  std::vector<QMap<QString, QString>> published;
  std::vector<QString> closeOpened;
  QMetaObject::Connection listening;
};

TEST_F(TradeEntryTest, TheOwnerClosesAndDeletesAnOtherUserDoesNeither) {
  auto mine = open(QVariant::fromValue(trade));
  ASSERT_TRUE(spinUntil([&] { return loaded(*mine); }));
  EXPECT_TRUE(mine->closeButton()->isVisibleTo(mine.get()));
  ASSERT_NE(mine->deleteButton(), nullptr);
  mine->closeButton()->click();
  EXPECT_EQ(closeOpened, std::vector<QString>{QStringLiteral("trade-1")});
  EXPECT_EQ(eventsNamed(QStringLiteral("Trade: Close Tapped")).size(), 1u);
  // No empty sections.
  EXPECT_FALSE(mine->findChild<QLabel *>(QStringLiteral("trade-entry-value-quantity")));
  for (QLabel *l : mine->findChildren<QLabel *>()) {
    EXPECT_NE(l->text(), QStringLiteral("COMPANY DETAILS"));
    EXPECT_NE(l->text(), QStringLiteral("TRADE DATA"));
  }

  Trade theirs = trade;
  theirs.userId = QStringLiteral("user-2");
  // The trade may come bare, as above, or in a map under "trade"; both forms load.
  auto other = open(QVariantMap{{QStringLiteral("trade"), QVariant::fromValue(theirs)}});
  ASSERT_TRUE(spinUntil([&] { return loaded(*other); }));
  // The two actions are withheld differently: the close button always exists and is hidden, while
  // the delete button is not there at all, so deleteButton() must be checked for null before use.
  EXPECT_FALSE(other->closeButton()->isVisibleTo(other.get()));
  EXPECT_EQ(other->deleteButton(), nullptr);

  // An exit date makes the trade closed. Its owner can no longer close it but can still delete it.
  Trade closed = trade;
  closed.exitDate = DateTime::utc(2026, 2, 1);
  auto done = open(QVariant::fromValue(closed));
  ASSERT_TRUE(spinUntil([&] { return loaded(*done); }));
  EXPECT_FALSE(done->closeButton()->isVisibleTo(done.get()));
  EXPECT_NE(done->deleteButton(), nullptr);
}

TEST_F(TradeEntryTest, NothingOrAnEmptyTickerShowsItsPage) {
  Trade blank = trade;
  blank.ticker = QString();
  // An invalid QVariant and a map without the "trade" key both count as no trade, while a trade
  // with an empty ticker gets its own text.
  const struct {
    const char *name;
    QVariant extra;
    const char *text;
  } cases[] = {{"no extra", QVariant(), TradeEntryDetailsCubit::kNoTrade},
               {"a map without a trade", QVariantMap{{QStringLiteral("x"), 1}}, TradeEntryDetailsCubit::kNoTrade},
               {"an empty ticker", QVariant::fromValue(blank), TradeEntryDetailsCubit::kInvalidTicker}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open(c.extra);
    auto *message = screen->findChild<QLabel *>(QStringLiteral("trade-entry-message"));
    ASSERT_TRUE(spinUntil([&] { return message->text() == QString::fromLatin1(c.text); }));
    // The message label is itself the page of the frame, so the pointers can be compared.
    EXPECT_EQ(screen->frame()->currentPage(), message);
  }
}

// A trade-log entry opens on its own fields, with no close or delete.
TEST_F(TradeEntryTest, ALogEntryShowsItsFieldsWithoutActions) {
  TradeLog log;
  log.id = QStringLiteral("log-1");
  // This is the signed-in user's own entry, so the missing buttons below come from its being a log
  // entry and not from ownership.
  log.userId = QStringLiteral("user-1");
  log.ticker = QStringLiteral("AAPL");
  log.action = QStringLiteral("buy");
  log.quantity = 10;
  log.price = 5;
  log.totalValue = 50;
  log.commission = 1.0;
  log.executedAt = DateTime::local(2026, 2, 1, 10);
  auto screen = open(QVariantMap{{QStringLiteral("trade"), QVariant::fromValue(log)}});
  ASSERT_TRUE(spinUntil([&] { return loaded(*screen); }));
  EXPECT_FALSE(screen->closeButton()->isVisibleTo(screen.get()));
  EXPECT_EQ(screen->deleteButton(), nullptr);
  // A missing label gives an empty string, so the expectation fails instead of crashing. The net
  // traced: 10 x 5 = 50.00, plus 1.00 commission for a buy, is 51.00.
  auto value = [&](const char *name) {
    auto *l = screen->findChild<QLabel *>(QStringLiteral("trade-entry-value-") + QString::fromLatin1(name));
    return l ? l->text() : QString();
  };
  EXPECT_EQ(value("quantity"), QStringLiteral("10"));
  EXPECT_EQ(value("total"), QStringLiteral("$50.00"));
  EXPECT_EQ(value("net"), QStringLiteral("$51.00"));
  EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("trade-entry-headline"))->text(), QStringLiteral("Buy on $AAPL"));
}

TEST_F(TradeEntryTest, DeleteAsksThenPublishesTheListUpdateOnce) {
  server.on("DELETE", api("/trades/trade-1"), CannedResponse::envelope(nullptr));
  auto screen = open(QVariant::fromValue(trade));
  ASSERT_TRUE(spinUntil([&] { return loaded(*screen); }));
  screen->deleteButton()->click();
  QDialog *confirm = nullptr;
  // The assignment inside the condition is meant: the wait ends once the dialog is found and
  // leaves it in `confirm`.
  ASSERT_TRUE(spinUntil([&] { return (confirm = screen->window()->findChild<QDialog *>(QStringLiteral("trade-entry-delete-confirm"))); }));
  QLabel *text = nullptr;
  for (QLabel *l : confirm->findChildren<QLabel *>())
    if (l->text().contains(QString::fromLatin1(TradeEntryDetailsScreen::kConfirmText))) text = l;
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->text().contains(QStringLiteral("public")));  // a private trade
  auto *yes = confirm->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"));
  ASSERT_NE(yes, nullptr);
  yes->click();
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<TradeEntryDetailsDeletedV2>(screen->cubit().state()); }));
  // The deleted state alone does not rule out a second update that is still to come, so the loop
  // runs on a little before the count must be exactly 1.
  spinFor(std::chrono::milliseconds(30));
  const auto updates = std::count_if(published.begin(), published.end(),
                                     [](const auto &e) { return e.value(QStringLiteral("type")) == QLatin1String("update_list"); });
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(eventsNamed(QStringLiteral("Trade: Delete Done")).size(), 1u);
}

TEST_F(TradeEntryTest, ARefusedDeleteComesBackWithTheButtonEnabled) {
  server.on("DELETE", api("/trades/trade-1"), CannedResponse::failure(403, QStringLiteral("FORBIDDEN"), QStringLiteral("not yours")));
  auto screen = open(QVariant::fromValue(trade));
  ASSERT_TRUE(spinUntil([&] { return loaded(*screen); }));
  // Runs the delete on the cubit directly, without the confirmation. After the 403 the loaded
  // state must be back with isDeleting cleared, or the button would stay disabled.
  runTask(screen->cubit().deleteTrade());
  ASSERT_TRUE(loaded(*screen));
  QApplication::processEvents();
  EXPECT_FALSE(std::get<TradeEntryDetailsLoadedV2>(screen->cubit().state()).isDeleting);
  ASSERT_NE(screen->deleteButton(), nullptr);
  EXPECT_TRUE(screen->deleteButton()->isEnabled());
  // A refused delete must not tell the lists to update, since the trade still exists.
  EXPECT_TRUE(std::none_of(published.begin(), published.end(),
                           [](const auto &e) { return e.value(QStringLiteral("type")) == QLatin1String("update_list"); }));
}

}  // namespace
}  // namespace tarvolo::testing
