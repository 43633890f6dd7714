/*
 * Tests the trade details feature at three depths: the whole screen as a widget, its cubit alone,
 * and the functions that turn a trade or company into rows and share text. The fixture first
 * builds a service, a controllable share sheet, a sample trade and empty server answers; a test
 * then changes answers, flags or stored settings before it starts the load or share that depends
 * on them. Loading and sharing are asynchronous, so widget tests spin the event loop until a state
 * or widget appears, while cubit tests run the returned task to its end. Results are read from
 * cubit states, child widgets, recorded requests, events and navigation. The row and text tests
 * need no waiting, since they call plain functions and compare strings and tones.
 */
#include "support/trade_screens_fixture.h"

#include "services/trading/strategy_filter_options_cache.h"
#include "features/options/trade_details/blocs/trade_details_cubit.h"
#include "features/options/trade_details/screens/trade_details_screen.h"
#include "widgets/tutorial/trade_details_tutorial.h"
#include "features/options/trade_details/services/trade_details_service.h"
#include "features/options/trade_details/trade_details_style.h"
#include "features/options/trade_details/widgets/trade_detail_rows.h"
#include "platform/share_sheet.h"
#include "router/router_redirect.h"
#include "services/trading/trading_service.h"
#include "widgets/feedback/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// A share sheet that holds each share until the test lets it go.
class HeldShareSheet : public platform::ShareSheet {
 public:
  // The text is recorded before anything can wait or throw, so a test can tell that a share has
  // begun while it is still held, and a failing share still counts as one that reached the sheet.
  QCoro::Task<QString> share(const QString &text) override {
    texts.append(text);
    while (held) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    // The flag is read after the hold ends, so a test may still choose failure while the share is
    // waiting. The exception reaches whoever awaits the task.
    if (fail) throw std::runtime_error("share sheet broke");
    co_return QStringLiteral("copied");
  }
  QStringList texts;
  // Polled every 5 ms while true. A test that sets it must clear it before running the share to
  // its end, or that share never finishes.
  bool held = false;
  bool fail = false;
};

// The base SetUp has to run first, because the preferences and the server used below come from it.
// Tests that need other answers register the same path again before they start the cubit.
class TradeDetailsTest : public TradeScreensTest {
 protected:
  void SetUp() override {
    TradeScreensTest::SetUp();
    // Marked as done so that the tutorial does not open over the screen in tests about something
    // else. The tutorial test removes this key again before it builds its screen.
    prefs->setBool(QStringLiteral("tutorial_completed_trade_details"), true);
    service = std::make_shared<TradeDetailsService>(TradeDetailsService::Dependencies{
        std::make_shared<TradingService>(ApiClient::instance()), std::make_shared<StrategyFilterOptionsCache>(ApiClient::instance(), *prefs), nullptr});
    sheet = std::make_shared<HeldShareSheet>();
    // Each leg gives action, option type, strike and price per share: here a put sold at 95 for
    // 1.20 and a call sold at 105 for 1.10.
    trade = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::SELL, "PUT", 95, 1.2}, {LegAction::SELL, "CALL", 105, 1.1}});
    trade.strategyType = QStringLiteral("SHORT_STRANGLE");
    // Successful but empty answers for the side loads, so a test that does not care about similar
    // trades or filter options still reaches the loaded state.
    server.on("GET", api(QStringLiteral("/trades")), CannedResponse::envelope(Json{{"data", Json::array()}}));
    server.on("GET", api(QStringLiteral("/trading/strategy-filters")), CannedResponse::envelope(Json::array()));
  }
  // Without an argument the cubit gets the fixture's held sheet, which lets a test inspect the
  // shared texts. The delay passed in records its pauses, and the failed share test compares them.
  std::unique_ptr<TradeDetailsCubit> makeCubit(std::shared_ptr<platform::ShareSheet> share = nullptr) {
    return std::make_unique<TradeDetailsCubit>(
        TradeDetailsCubit::Dependencies{service, share ? share : sheet, recordingDelay()});
  }
  // The trailing slash in the prefix limits the count to reads of one record by id. The POST that
  // creates a record goes to the same path without the slash and is not counted.
  int sharedTradeReads() const {
    int n = 0;
    for (const RecordedRequest &r : server.requests()) n += r.path.startsWith(api(QStringLiteral("/trading/shared-trades/")));
    return n;
  }
  std::shared_ptr<TradeDetailsService> service;
  std::shared_ptr<HeldShareSheet> sheet;
  Trade trade;
};

// The source: a Trade in the extra value wins over the path's id; without
// either, the id is empty.
TEST_F(TradeDetailsTest, SourceOfTheTrade) {
  // Both an id and a trade are given here. The trade is taken and the id is dropped altogether, so
  // later code has no record to look up.
  const TradeDetailsSource fromExtra = tradeDetailsSource(QStringLiteral("abc"), QVariant::fromValue(trade));
  EXPECT_EQ(fromExtra.trade, trade);
  EXPECT_FALSE(fromExtra.sharedTradeId);
  // The trade may also arrive inside a map under the key "trade", not only as the extra value
  // itself.
  const TradeDetailsSource fromMap =
      tradeDetailsSource(std::nullopt, QVariantMap{{QStringLiteral("trade"), QVariant::fromValue(trade)}});
  EXPECT_EQ(fromMap.trade, trade);
  const TradeDetailsSource none = tradeDetailsSource(std::nullopt, QVariant());
  EXPECT_FALSE(none.trade);
  // The optional must hold an empty string here; an optional with no value would not compare
  // equal. A missing trade therefore still goes down the lookup path and ends in the not found
  // error.
  EXPECT_EQ(none.sharedTradeId, QString());
}

TEST_F(TradeDetailsTest, GivenTradeNeverAsksForASharedRecord) {
  TradeDetailsScreen screen(QStringLiteral("share-9"), QVariant::fromValue(trade), makeCubit());
  // The load finishes through the event loop, so the content is null right after construction and
  // has to be waited for.
  ASSERT_TRUE(spinUntil([&] { return tradeDetailsContent(screen.cubit().state()) != nullptr; }));
  EXPECT_EQ(tradeDetailsContent(screen.cubit().state())->trade, trade);
  EXPECT_EQ(sharedTradeReads(), 0);
  ASSERT_TRUE(screen.content());
  auto *title = screen.content()->findChild<QLabel *>(QStringLiteral("trade-details-title"));
  ASSERT_TRUE(title);
  // The title uses the label worked out from the legs, not the strategy type: the trade is typed
  // SHORT_STRANGLE, yet the title reads "Strangle/Straddle".
  EXPECT_EQ(title->text(), QStringLiteral("Strangle/Straddle on $AAPL"));
  // Both "Screen Open" events: the screen's bare one and the detailed one.
  const auto opens = eventsNamed(QStringLiteral("Screen Open"));
  // Asserted rather than expected, because the next lines index the second event and would read
  // past the end if it were absent.
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[1].properties["matomoAction"], "AAPL");
  EXPECT_EQ(opens[1].properties["tradeId"], "trade-1");

  // In the smallest window the page does not scroll sideways: the pattern link is elided.
  screen.resize(400, 700);
  screen.show();
  // Lets the resize and show events take effect, so the layout is settled before its minimum width
  // is read.
  QApplication::processEvents();
  auto *scroll = screen.findChild<QScrollArea *>(QStringLiteral("trade-details-scroll"));
  ASSERT_TRUE(scroll);
  // A scroll area scrolls sideways when its inner widget cannot shrink to the viewport, so the
  // check is on that widget's minimum width and not on its current one.
  EXPECT_LE(scroll->widget()->minimumSizeHint().width(), 400);
}

TEST_F(TradeDetailsTest, TheTutorialStartsOnceAfterTheTradeShowsAndARebuildStartsNoOther) {
  // Undoes the flag from SetUp. It has to happen before the screen is built, so that the screen
  // finds the tutorial not yet completed.
  prefs->remove(QStringLiteral("tutorial_completed_trade_details"));
  TradeDetailsScreen screen(QStringLiteral("share-9"), QVariant::fromValue(trade), makeCubit());
  screen.resize(1000, 800);
  screen.show();
  // The tutorial object and its coach mark are waited for together, since the next lines read the
  // mark's first target.
  ASSERT_TRUE(spinUntil([&] { return screen.tutorial() && screen.tutorial()->coachMark(); }));
  // A QPointer turns null when its object is deleted, so a new tutorial that happened to get the
  // same address could not pass for the first one.
  const QPointer<TradeDetailsTutorial> first = screen.tutorial();
  EXPECT_EQ(first->coachMark()->targets().front().identify, QStringLiteral("trade-structure"));
  Q_EMIT screen.cubit().stateChanged();  // the loaded screen renders again
  // A second tutorial would start through the event loop, not inside the emit. This wait gives it
  // time to appear before the checks that there is none.
  spinFor(std::chrono::milliseconds(100));
  EXPECT_EQ(screen.tutorial(), first.data());
  EXPECT_EQ(eventsNamed(QStringLiteral("tutorial_start_trade_details")).size(), 1u);
}

// No trade and no record for the id: "Trade not found", then "/home".
TEST_F(TradeDetailsTest, MissingTradeLeavesForHome) {
  TradeDetailsScreen screen(std::nullopt, QVariant(), makeCubit());
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<TradeDetailsErrorV2>(screen.cubit().state()); }));
  const auto &error = std::get<TradeDetailsErrorV2>(screen.cubit().state());
  EXPECT_EQ(error.message, QStringLiteral("Trade not found"));
  EXPECT_EQ(error.code, QStringLiteral("TRADE_NOT_FOUND"));
  // Comparing the whole list also proves that the screen navigates once and not twice.
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/home")});
  // The screen has no parent, so window() is the screen itself, and the message is looked up
  // there.
  ASSERT_TRUE(SnackBar::current(screen.window()));
  EXPECT_EQ(SnackBar::current(screen.window())->message(), QStringLiteral("Trade not found"));
}

// A shared link opens for a signed-out user: no sign-in redirect, the record
// read without the token, refused side loads leave their fields empty.
TEST_F(TradeDetailsTest, SharedLinkOpensSignedOut) {
  // The second argument says whether the user is signed in. The two paths begin alike, but only
  // the one with an id after "/trade/" is open to signed-out users; "/trade-details" still leads
  // to the login page.
  EXPECT_FALSE(loginRedirectFor(QStringLiteral("/trade/share-1"), false));
  EXPECT_EQ(loginRedirectFor(QStringLiteral("/trade-details"), false), QStringLiteral("/login"));
  // Removing the stored token is not enough: the token storage also keeps a cached copy, which
  // must be forgotten too or requests could still carry it.
  secure->removeValue(QStringLiteral("user_access_token_nodejs"));
  SecureStorageTokenStorage::instance().forgetCachedToken();
  SharedTrade shared;
  shared.id = QStringLiteral("share-1");
  shared.userId = QStringLiteral("someone");
  shared.ticker = QStringLiteral("AAPL");
  shared.strategy = QStringLiteral("SHORT_STRANGLE");
  // The record carries the full trade as JSON, and the loaded trade is read back from it. No trade
  // is passed to initialize here.
  shared.tradeData = trade.toJson();
  server.on("GET", api(QStringLiteral("/trading/shared-trades/share-1")), CannedResponse::envelope(Json{{"data", shared.toJson()}}));
  // Replaces the empty success answers from SetUp with refusals. The load must still end in the
  // loaded state, because these side loads are optional.
  server.on("GET", api(QStringLiteral("/trades")), CannedResponse::failure(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("no")));
  server.on("GET", api(QStringLiteral("/trading/strategy-filters")),
            CannedResponse::failure(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("no")));
  auto cubit = makeCubit();
  runTask(cubit->initialize(QStringLiteral("share-1")));
  const TradeDetailsLoadedV2 *loaded = tradeDetailsContent(cubit->state());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->trade.ticker, QStringLiteral("AAPL"));
  EXPECT_EQ(loaded->sharedTrade->id, QStringLiteral("share-1"));
  EXPECT_TRUE(loaded->similarTrades.empty());
  EXPECT_TRUE(loaded->filterOptions.empty());
  EXPECT_FALSE(loaded->company);
  // The record belongs to the user "someone" and nobody is signed in, so it must not be taken for
  // the viewer's own trade.
  EXPECT_FALSE(loaded->isOwnTrade);
}

// Sharing: the text with the link goes to the share sheet; a press while a
// share runs starts nothing; a second share reuses the record.
TEST_F(TradeDetailsTest, SharingOnceAtATimeAndReusingTheRecord) {
  int creates = 0;
  // Counts the records created and echoes the strategy from the request body. Reading it as a
  // string throws if the request did not send one, so this also checks the body.
  server.onRequest("POST", api(QStringLiteral("/trading/shared-trades")), [&](const RecordedRequest &r) {
    ++creates;
    SharedTrade created;
    created.id = QStringLiteral("new-share");
    created.userId = QStringLiteral("user-1");
    created.ticker = QStringLiteral("AAPL");
    created.strategy = QString::fromStdString(r.json()["strategy"].get<std::string>());
    return CannedResponse::envelope(Json{{"data", created.toJson()}});
  });
  auto cubit = makeCubit();
  runTask(cubit->initialize(std::nullopt, trade));
  // Set before the share starts, so that the first share is sure to be caught in the sheet.
  sheet->held = true;
  // A QCoro task starts running when it is called. It is kept in a variable so that the test can
  // act while it is suspended and await it later.
  auto first = cubit->shareTrade();
  // Once the text is in the sheet, the record has been created and the share is waiting for its
  // release, so the cubit must be in the sharing state.
  ASSERT_TRUE(spinUntil([&] { return sheet->texts.size() == 1; }));
  EXPECT_TRUE(std::holds_alternative<TradeDetailsSharingV2>(cubit->state()));
  // This call has to return without reaching the sheet. If it joined the queue instead, it would
  // wait on the hold that is only lifted on the next line.
  runTask(cubit->shareTrade());  // pressed again while the first runs
  sheet->held = false;
  runTask(std::move(first));
  EXPECT_EQ(creates, 1);
  ASSERT_EQ(sheet->texts.size(), 1);
  EXPECT_TRUE(sheet->texts[0].startsWith(QStringLiteral("Check out this trade on Tarvolo!")));
  // The link follows a blank line at the very end and is built from the id the server returned,
  // "new-share".
  EXPECT_TRUE(sheet->texts[0].endsWith(QStringLiteral("\n\n") + TradeDetailsService::tradeShareLink(QStringLiteral("new-share"))));
  const TradeDetailsLoadedV2 *after = tradeDetailsContent(cubit->state());
  ASSERT_TRUE(after);
  EXPECT_FALSE(std::holds_alternative<TradeDetailsSharingV2>(cubit->state()));
  EXPECT_EQ(after->sharedTrade->id, QStringLiteral("new-share"));
  const auto shares = eventsNamed(QStringLiteral("Trade Action V2"));
  // Two presses but one event: the ignored press is not reported either.
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].properties["hasUrl"], true);
  EXPECT_EQ(shares[0].properties["source"], "trade_details");

  // The state now holds the shared record, so this share skips the POST. The number of creates
  // stays at 1 while the sheet receives its second text.
  runTask(cubit->shareTrade());
  EXPECT_EQ(creates, 1);
  EXPECT_EQ(sheet->texts.size(), 2);
}

TEST_F(TradeDetailsTest, FailedShareShowsTheErrorThenTheTrade) {
  // Two separate failures are set up. A refused record does not stop the share, it only leaves the
  // link out; the exception from the sheet is what turns the share into an error.
  server.on("POST", api(QStringLiteral("/trading/shared-trades")), CannedResponse::failure(500, QStringLiteral("E"), QStringLiteral("x")));
  sheet->fail = true;
  auto cubit = makeCubit();
  runTask(cubit->initialize(std::nullopt, trade));
  std::vector<TradeDetailsState> seen;
  // Connected after initialize, so the list holds only the states of the share. The signal carries
  // no state, so the slot copies the current one each time.
  QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&] { seen.push_back(cubit->state()); });
  runTask(cubit->shareTrade());
  // The order is sharing, error, loaded. The last step matters because the user gets the trade
  // back rather than staying on the error.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<TradeDetailsSharingV2>(seen[0]));
  ASSERT_TRUE(std::holds_alternative<TradeDetailsErrorV2>(seen[1]));
  EXPECT_EQ(std::get<TradeDetailsErrorV2>(seen[1]).message, QStringLiteral("Failed to share trade"));
  EXPECT_TRUE(std::holds_alternative<TradeDetailsLoadedV2>(seen[2]));
  // Exactly one pause is requested during the whole share, and it lasts two seconds.
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{std::chrono::seconds(2)});
  EXPECT_EQ(sheet->texts.size(), 1);
  EXPECT_FALSE(sheet->texts[0].contains(QStringLiteral("/trade/")));  // no record, no link
}

// On Linux the share goes to the clipboard.
TEST_F(TradeDetailsTest, DefaultShareSheetCopiesToTheClipboard) {
  // With no record there is no link to append, which is why the clipboard can be compared with the
  // plain share text for equality.
  server.on("POST", api(QStringLiteral("/trading/shared-trades")), CannedResponse::failure(500, QStringLiteral("E"), QStringLiteral("x")));
  auto cubit = makeCubit(std::make_shared<platform::ClipboardShareSheet>());
  runTask(cubit->initialize(std::nullopt, trade));
  runTask(cubit->shareTrade());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), TradeDetailsService::generateShareText(trade));
}

// The figures the trade details screen shows.
class ScreenFiguresTradeDetails : public TradeDetailsTest {};

// The underlying's price line: the company's currency, and "N/A" (with no
// currency sign before it) when neither the company nor the entry has one.
TEST_F(ScreenFiguresTradeDetails, TheUnderlyingsPriceInItsCurrencyOrNotAvailable) {
  Company swiss;
  swiss.ticker = QStringLiteral("AHV");
  swiss.currency = QStringLiteral("CHF");
  swiss.currentPrice = 745.81;
  Trade priced = trade;
  priced.company = swiss;
  Trade unpriced = trade;
  // The company and the entry price are both cleared, since either of them could supply a figure
  // for the line.
  unpriced.company.reset();
  unpriced.underlyingPriceAtEntry.reset();
  const struct {
    const char *name;
    Trade trade;
    const char *price;
  } cases[] = {{"Swiss company", priced, "price: CHF 745.81"}, {"no price", unpriced, "price: N/A"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TradeDetailsScreen screen(std::nullopt, QVariant::fromValue(c.trade), makeCubit());
    // Waits for the label itself, which exists only once the content for the loaded trade has been
    // built.
    ASSERT_TRUE(spinUntil([&] { return screen.content() && screen.content()->findChild<QLabel *>(QStringLiteral("trade-details-price")); }));
    const QString text = screen.content()->findChild<QLabel *>(QStringLiteral("trade-details-price"))->text();
    // Matching from "price: " to the end catches a stray currency sign, as "price: $N/A" would not
    // match.
    EXPECT_TRUE(text.endsWith(QLatin1String(c.price))) << text.toStdString();
  }
}


Trade creditPutSpread() {
  Trade t = tradeWithLegs(QStringLiteral("AAPL"), {{LegAction::SELL, "PUT", 177.5, 2.2}, {LegAction::BUY, "PUT", 172.5, 0.5024}});
  t.strategyType = QStringLiteral("CREDIT_PUT_SPREAD");
  t.entryPrice = 1.6976;
  t.maxProfit = 1.6976;
  t.maxLoss = 3.3024;
  return t;
}

// A credit is money coming in (the good tone, green), a debit money going out
// (the bad tone, red), for the strategies' rows and the trade's own rows alike.
TEST_F(ScreenFiguresTradeDetails, CreditIsGreenDebitIsRed) {
  Trade shortPut = tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 44, 1.5}});
  shortPut.strategyType = QStringLiteral("SHORT_PUT");
  shortPut.entryPrice = 1.5;
  Trade longCall = tradeWithLegs(QStringLiteral("A"), {{LegAction::BUY, "CALL", 110, 1.5}});
  longCall.strategyType = QStringLiteral("LONG_CALL");
  longCall.entryPrice = 1.5;
  // These two trades have no strategy type, so the rows must tell credit from debit by whether the
  // leg was sold or bought.
  Trade untypedCredit = tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 95, 2.5}});
  Trade untypedDebit = tradeWithLegs(QStringLiteral("A"), {{LegAction::BUY, "CALL", 95, 2.5}});
  const struct {
    const char *name;
    Trade trade;
    const char *title;
    DetailTone tone;
  } cases[] = {
      {"credit put spread", creditPutSpread(), "Credit", DetailTone::good},
      {"short put", shortPut, "Credit", DetailTone::good},
      {"long call", longCall, "Debit", DetailTone::bad},
      {"no strategy, sold", untypedCredit, "Credit", DetailTone::good},
      {"no strategy, bought", untypedDebit, "Debit", DetailTone::bad},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DetailRow> rows = tradeStatsRows(c.trade);
    ASSERT_FALSE(rows.empty());
    // The credit or debit row has to come first, since the test reads it by position.
    EXPECT_EQ(rows[0].title, QString::fromLatin1(c.title));
    EXPECT_EQ(rows[0].tone, c.tone);
  }
  // The rows carry only a tone. If both tones had the same style, the checks above would pass
  // while the user saw no difference.
  EXPECT_NE(style::kTradeTones.good, style::kTradeTones.bad);
}

// The company card's amounts are in the company's currency, the volume a
// count of shares (never money).
TEST(ScreenFiguresTradeDetailsCompany, AmountsInTheCompanysCurrencyAndVolumeAsShares) {
  const struct {
    const char *currency;
    const char *price;
    const char *cap;
    const char *range;
  } cases[] = {
      {"USD", "$62.50", "$270.00B", "$57.90 - $73.40"},
      {"CAD", "CA$62.50", "CA$270.00B", "CA$57.90 - CA$73.40"},
      {"CHF", "CHF 62.50", "CHF 270.00B", "CHF 57.90 - CHF 73.40"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.currency);
    Company company;
    company.ticker = QStringLiteral("KO");
    company.currency = QString::fromLatin1(c.currency);
    company.currentPrice = 62.5;
    // 2.7e11 is 270 times 1e9, hence "270.00B" behind each currency's sign.
    company.marketCap = BigInt::fromDoubleTruncated(2.7e11);
    company.volume = 44.37e6;
    company.fiftyTwoWeekLow = 57.9;
    company.fiftyTwoWeekHigh = 73.4;
    const std::vector<DetailRow> rows = companyDetailRows(company);
    // Finds a row's value by its title. A missing row yields "(none)", so the comparison fails
    // with a readable text.
    const auto value = [&](const char *title) {
      for (const DetailRow &r : rows)
        if (r.title == QLatin1String(title)) return r.value;
      return QStringLiteral("(none)");
    };
    EXPECT_EQ(value("Current Price"), QString::fromUtf8(c.price));
    EXPECT_EQ(value("Market Cap"), QString::fromUtf8(c.cap));
    // The expected text is the same in every pass: 44.37e6 shares give "44.37M" with no currency
    // sign, whatever the company's currency.
    EXPECT_EQ(value("Volume"), QStringLiteral("44.37M"));
    EXPECT_EQ(value("52 Week Range"), QString::fromUtf8(c.range));
  }
}

// The share text's Max Profit and Max Loss are the figures of the Trade Stats
// card, per contract, not the stored per-share amounts.
TEST_F(ScreenFiguresTradeDetails, ShareTextTakesTheFiguresTheScreenShows) {
  Trade shortPut = tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 44, 1.5}});
  shortPut.strategyType = QStringLiteral("SHORT_PUT");
  // 1.50 per share becomes $150.00 for a contract of 100 shares.
  shortPut.entryPrice = 1.5;
  shortPut.maxProfit = 1.5;
  Trade untyped = tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 95, 2.5}});
  untyped.maxProfit = 2.5;
  // The loss is stored as a negative amount per share, 95 - 2.50 = 92.50, and is shown without its
  // sign per contract: $9250.00.
  untyped.maxLoss = -92.5;
  Trade unlimited = untyped;
  // The value -1 marks an unlimited loss. It must be recognised before the amount is scaled, or it
  // would be shown as $100.00.
  unlimited.maxLoss = -1;
  const struct {
    const char *name;
    Trade trade;
    const char *maxProfit;  // nullptr: no such line
    const char *maxLoss;
  } cases[] = {
      {"credit put spread", creditPutSpread(), "$169.76", "$330.24"},
      {"short put", shortPut, "$150.00", "$∞"},
      {"no strategy", untyped, "$250.00", "$9250.00"},
      {"no strategy, unlimited loss", unlimited, "$250.00", "Unlimited"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = TradeDetailsService::generateShareText(c.trade);
    // Takes the first row whose title ends with the given words, so a longer title still matches.
    // If there is none the result is empty and the comparison below fails.
    const auto shownValue = [&](const char *title) {
      for (const DetailRow &row : tradeStatsRows(c.trade))
        if (row.title.endsWith(QString::fromUtf8(title))) return row.value;
      return QString();
    };
    // The newline in the pattern pins the end of the figure, so a longer number that merely starts
    // with the expected digits does not match.
    EXPECT_TRUE(text.contains(QStringLiteral("Max Profit: ") + QString::fromUtf8(c.maxProfit) + QLatin1Char('\n'))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Max Loss: ") + QString::fromUtf8(c.maxLoss) + QLatin1Char('\n'))) << text.toStdString();
    // The row titles depend on the trade: one with a strategy type is shown with "Potential"
    // titles, one without with "Max" titles. The share text says "Max" in both cases.
    const QString shownProfit = shownValue(c.trade.strategyType ? "Potential Profit" : "Max Profit");
    const QString shownLoss = shownValue(c.trade.strategyType ? "Potential Loss" : "Max Loss");
    EXPECT_EQ(shownProfit, QString::fromUtf8(c.maxProfit));
    EXPECT_EQ(shownLoss, QString::fromUtf8(c.maxLoss));
  }
}

// A share that went to the clipboard says so; with the shared record made the
// text carries the link, and the message says that too.
TEST_F(ScreenFiguresTradeDetails, CopiedShareSaysSo) {
  const struct {
    const char *name;
    bool recordMade;
    const char *message;
  } cases[] = {
      {"link made", true, TradeDetailsScreen::kCopiedWithLink},
      {"no link", false, TradeDetailsScreen::kCopied},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is registered anew in each pass, so the second pass gets the refusal and not the
    // record from the first.
    if (c.recordMade) {
      SharedTrade created;
      created.id = QStringLiteral("new-share");
      created.userId = QStringLiteral("user-1");
      created.ticker = QStringLiteral("AAPL");
      server.on("POST", api(QStringLiteral("/trading/shared-trades")), CannedResponse::envelope(Json{{"data", created.toJson()}}));
    } else {
      server.on("POST", api(QStringLiteral("/trading/shared-trades")), CannedResponse::failure(500, QStringLiteral("E"), QStringLiteral("x")));
    }
    TradeDetailsScreen screen(std::nullopt, QVariant::fromValue(trade), makeCubit(std::make_shared<platform::ClipboardShareSheet>()));
    screen.resize(1000, 800);
    screen.show();
    ASSERT_TRUE(spinUntil([&] { return tradeDetailsContent(screen.cubit().state()) != nullptr; }));
    auto *share = screen.findChild<QToolButton *>(QStringLiteral("trade-details-share"));
    ASSERT_TRUE(share);
    // Proves that the message seen later comes from the click, and that none is left over from the
    // previous pass.
    EXPECT_FALSE(SnackBar::current(screen.window()));
    share->click();
    ASSERT_TRUE(spinUntil([&] { return SnackBar::current(screen.window()) != nullptr; }));
    EXPECT_EQ(SnackBar::current(screen.window())->message(), QString::fromUtf8(c.message));
    // Only the start is compared, because a link follows the text when the record was made.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(TradeDetailsService::generateShareText(trade)));
  }
}

TEST(TradeDetailRowsTest, PicturesByStrategyOrLabel) {
  Trade strangle = tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 95, 1.0}, {LegAction::SELL, "CALL", 105, 1.0}});
  EXPECT_EQ(strangle.typeLabel(), QStringLiteral("Strangle/Straddle"));
  // Without a strategy type the picture is chosen from the label, and "Strangle/Straddle" maps to
  // the straddle picture. Once the type is set below, it takes precedence.
  EXPECT_EQ(strategyImagePath(strangle), QStringLiteral("assets/strategies/STRADDLE.png"));
  strangle.strategyType = QStringLiteral("SHORT_STRANGLE");
  EXPECT_EQ(strategyImagePath(strangle), QStringLiteral("assets/strategies/SHORT_STRANGLE.png"));
  Trade four = tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 95, 1.0},
                                                   {LegAction::BUY, "PUT", 90, 1.0},
                                                   {LegAction::SELL, "CALL", 105, 1.0},
                                                   {LegAction::BUY, "CALL", 110, 1.0}});
  EXPECT_EQ(strategyImagePath(four), QStringLiteral("assets/strategies/IRON_CONDOR.png"));  // "Iron Condor/Butterfly"
  // Two bought calls at the same strike are labelled a calendar spread, which has no picture of
  // its own and so gets the default one.
  Trade calendar = tradeWithLegs(QStringLiteral("A"), {{LegAction::BUY, "CALL", 95, 1.0}, {LegAction::BUY, "CALL", 95, 1.0}});
  EXPECT_EQ(strategyImagePath(calendar), QStringLiteral("assets/strategies/default.png"));  // "Calendar Spread"
}

TEST(TradeDetailRowsTest, LargeAmountsAndCompanyRows) {
  // The amount is divided by the largest unit that fits, so 2.5e12 becomes 2.50T; an amount below
  // a thousand stays whole and gets no suffix.
  EXPECT_EQ(formatLargeAmount(2.5e12), QStringLiteral("$2.50T"));
  EXPECT_EQ(formatLargeAmount(3.1e9), QStringLiteral("$3.10B"));
  EXPECT_EQ(formatLargeAmount(999.5), QStringLiteral("$999.50"));
  Company c;
  c.ticker = QStringLiteral("A");
  // A zero price counts as no price. The range row must then show 0.0% twice, where plain
  // arithmetic would give -100% from the high.
  c.currentPrice = 0;
  c.fiftyTwoWeekLow = 80;
  c.fiftyTwoWeekHigh = 120;
  c.currentBid = 10;
  c.currentAsk = 10.5;
  const std::vector<DetailRow> rows = companyDetailRows(c);
  const auto find = [&](const QString &title) {
    return *std::find_if(rows.begin(), rows.end(), [&](const DetailRow &r) { return r.title == title; });
  };
  EXPECT_EQ(find(QStringLiteral("52 Week Range")).subtitle, QStringLiteral("Currently +0.0% from high, +0.0% from low"));
  // The spread itself needs only the quotes, 10.50 - 10.00 = 0.50, so it is still shown although
  // its percentage falls back to zero.
  EXPECT_EQ(find(QStringLiteral("Bid/Ask Spread")).subtitle, QStringLiteral("Spread: $0.50 (0.00%)"));  // no mid price
  EXPECT_EQ(find(QStringLiteral("Current Price")).tone, std::nullopt);
}

// The fallback rows show the figures in the units they are stored in:
// totalCost and the margin in dollars, the win chance in percent.
TEST(TradeDetailRowsTest, FallbackRowsUseStoredUnits) {
  Trade t = tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 95, 2.5}});
  // As with the loss, -1 stands for an unlimited amount, and row 1 must say so instead of showing
  // a number.
  t.maxProfit = -1;
  // Stored per share with a minus sign; row 2 shows 3.50 x 100 = $350.00.
  t.maxLoss = -3.5;
  t.probabilityOfProfit = 65;
  // Already in dollars for the whole position, so it must appear as $1900.00 without being
  // multiplied by 100.
  t.marginRequirement = 1900;
  const std::vector<DetailRow> stats = fallbackTradeStatsRows(t);
  ASSERT_GE(stats.size(), 5u);
  EXPECT_EQ(stats[0].title, QStringLiteral("Credit"));
  EXPECT_EQ(stats[0].value, QStringLiteral("$250.00"));
  EXPECT_EQ(stats[0].subtitle, QStringLiteral("($2.50 x 100)"));
  EXPECT_EQ(stats[1].value, QStringLiteral("Unlimited"));
  EXPECT_EQ(stats[2].value, QStringLiteral("$350.00"));
  EXPECT_EQ(stats[3].value, QStringLiteral("65.0%"));
  EXPECT_EQ(stats.back().value, QStringLiteral("$1900.00"));

  t.strategyType = QStringLiteral("CREDIT_VERTICAL_PUT");
  // The date is passed in rather than read from the clock, so the checks do not depend on the day
  // the test runs.
  const std::vector<DetailRow> checks = fallbackTradeDescriptionRows(t, DateTime::utc(2026, 3, 1));
  ASSERT_EQ(checks.size(), 3u);
  EXPECT_EQ(checks[0].value, checkPassedMark());  // 250 > 50
  EXPECT_EQ(checks[1].value, checkFailedMark());  // 1900 > 1000
  EXPECT_EQ(checks[2].value, QStringLiteral("🛑"));  // 250 / 1900 = 13 % < 20 %
}

// The checks of a trade use the user's saved options for its strategy, else the defaults.
TEST(TradeDetailRowsTest, ChecksUseTheSavedOptions) {
  // A $5 wide credit put spread taking $1.00: margin $500, return on margin 20 %.
  Trade t = tradeWithLegs(QStringLiteral("A"), {{LegAction::SELL, "PUT", 95, 1.5}, {LegAction::BUY, "PUT", 90, 0.5}});
  t.strategyType = QStringLiteral("CREDIT_PUT_SPREAD");
  // Builds a put quote around a leg's price. The midpoints of 1.45/1.55 and 0.45/0.55 equal the
  // leg prices 1.50 and 0.50, so the credit is $1.00 a share by either measure.
  const auto quote = [](double strike, double bid, double ask) {
    Option o;
    o.strike = strike;
    o.side = QStringLiteral("put");
    o.bid = bid;
    o.ask = ask;
    return o;
  };
  t.legs[0].option = quote(95, 1.45, 1.55);
  t.legs[1].option = quote(90, 0.45, 0.55);
  const DateTime now = DateTime::utc(2026, 3, 1);
  // Runs the checks with the given saved options and returns the mark of the margin row. The text
  // for a missing row equals neither mark, so a renamed row fails the test.
  const auto marginCheck = [&](const std::map<QString, StrategyFilterOption> &saved) {
    for (const DetailRow &row : tradeDescriptionRows(t, saved, now))
      if (row.title == QStringLiteral("Margin is low enough")) return row.value;
    return QStringLiteral("no margin row");
  };
  StrategyFilterOption options = StrategyFilterOption::defaultsFor(QStringLiteral("CREDIT_PUT_SPREAD"));
  // The minimum credit and the minimum return are set to zero so that the margin limit alone
  // changes between the cases.
  options.minNetCredit = 0;
  options.minMarginToReturnPercentage = 0;
  // The margin is 5 x 100 = $500, which is over a limit of 400 and fails; with the limit of 5000
  // set below, the same trade passes.
  options.maxMargin = 400;
  EXPECT_EQ(marginCheck({{QStringLiteral("CREDIT_PUT_SPREAD"), options}}), checkFailedMark());
  options.maxMargin = 5000;
  EXPECT_EQ(marginCheck({{QStringLiteral("CREDIT_PUT_SPREAD"), options}}), checkPassedMark());
  // Options saved for another strategy do not apply.
  options.maxMargin = 400;
  // The options are stored under another strategy's key, so the result must equal that of an empty
  // map, where the defaults apply.
  EXPECT_EQ(marginCheck({{QStringLiteral("SHORT_PUT"), options}}), marginCheck({}));
}

}  // namespace
}  // namespace tarvolo::testing
