/*
 * Checks what the trades screens write, paint and open. The plain tests call the layout, text and
 * painter functions directly; the fixture tests emit a prepared state into an `OpenCubit`, build
 * the screen on it and read its labels, lists, navigation calls and reported events.
 * `RecordingNavigation` and the fixture's `events` collect in order, so later checks build on the
 * counts of earlier ones. Navigation can be delivered through the event loop, which is why some
 * tests wait before reading it.
 */
#include "features/trades/trades_test_support.h"

#include "features/trades/actor_profile/screens/trade_actor_profile_screen.h"
#include "features/trades/actor_profile/widgets/actor_profile_parts.h"
#include "features/trades/actor_profile/widgets/actor_profile_texts.h"
#include "features/trades/major_shareholder/screens/major_shareholder_profile_screen.h"
#include "features/trades/recent_trades/screens/recent_trades_screen.h"
#include "features/trades/recent_trades/widgets/recent_trade_cards.h"
#include "widgets/trading/trade_rows/trade_row_format.h"
#include "support/open_cubit.h"
#include "support/recording_navigation.h"
#include "widgets/lists/record_list_view.h"

#include "widgets/trading/trade_rows/trade_card_paint.h"
#include "style/palette.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "widgets/loaders/loader_styles.h"

#include <QLabel>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

namespace tarvolo::testing {
namespace {

TEST(RecentTradeCards, WidthClassesSwitchAt360And430) {
  struct Case {
    double width;
    RecentCardWidth widthClass;
    double tickerColumn;
    double sparkWidth;
    ShareUnits units;
  };
  // Both sides of each limit are tried: 360 already belongs to narrow and 430 already to wide, so
  // the limits are inclusive lower bounds.
  for (const Case &c : {Case{359, RecentCardWidth::compact, 66, 64, ShareUnits::short_},
                        Case{360, RecentCardWidth::narrow, 76, 72, ShareUnits::short_},
                        Case{429, RecentCardWidth::narrow, 76, 72, ShareUnits::short_},
                        Case{430, RecentCardWidth::wide, 92, 80, ShareUnits::full}}) {
    const RecentTradeCardLayout l = recentTradeCardLayout(c.width);
    EXPECT_EQ(l.widthClass, c.widthClass) << c.width;
    EXPECT_EQ(l.tickerColumn, c.tickerColumn) << c.width;
    EXPECT_EQ(l.sparkWidth, c.sparkWidth) << c.width;
    EXPECT_EQ(l.shareUnits, c.units) << c.width;
    // The narrow panel covers two classes, compact and narrow.
    EXPECT_EQ(l.panelNarrow, c.widthClass != RecentCardWidth::wide) << c.width;
  }
}

TEST(RecentTradeCards, CardAndRowTexts) {
  struct Shares {
    std::int64_t n;
    ShareUnits units;
    const char *text;
  };
  // The sign is dropped, since a sale is told by its badge. The unit is chosen before rounding, so
  // 999999 is 999.999 thousand and becomes "1000.0K", not "1.00M". Thousands get one decimal and
  // millions two; the short form changes only the word.
  for (const Shares &c : {Shares{999999, ShareUnits::full, "1000.0K shares"}, Shares{1000000, ShareUnits::full, "1.00M shares"},
                          Shares{-1500, ShareUnits::full, "1.5K shares"}, Shares{1500, ShareUnits::short_, "1.5K sh"},
                          Shares{640, ShareUnits::full, "640 shares"}, Shares{-2000000, ShareUnits::full, "2.00M shares"},
                          Shares{2500000, ShareUnits::short_, "2.50M sh"}})
    EXPECT_EQ(formatShares(c.n, c.units), QString::fromLatin1(c.text)) << c.n;

  // One trade is filled step by step, so each check depends on the fields set before it.
  CongressionalTrading trade;
  EXPECT_EQ(recentTradeAmountText(trade), QStringLiteral("Unknown"));
  trade.amountRange = QStringLiteral("  ");
  EXPECT_EQ(recentTradeAmountText(trade), QStringLiteral("Unknown"));
  // The card trims the range and closes the gaps around its dash to save width.
  trade.amountRange = QStringLiteral(" $1,001 - $15,000 ");
  EXPECT_EQ(recentTradeAmountText(trade), QStringLiteral("$1,001-$15,000"));
  EXPECT_EQ(congressionalAmountText(trade), QStringLiteral(" $1,001 - $15,000 "));  // the row shows it as received
  // The range is still set, so this shows that an exact amount wins over it.
  trade.amount = 2500000;
  EXPECT_EQ(recentTradeAmountText(trade), QStringLiteral("$2.5M"));  // as the rows' compact dollars write it
  trade.amount = 15000;
  // A zero decimal is dropped: 15000 gives "$15K", while 2500000 keeps its "$2.5M".
  EXPECT_EQ(recentTradeAmountText(trade), QStringLiteral("$15K"));
  trade.chamber = CongressionalChamber::senate;
  trade.party = PoliticalParty::independent;
  EXPECT_EQ(congressionalSubtitle(trade, QStringLiteral(" \u2022 ")), QStringLiteral("Senate \u2022 Independent"));

  EXPECT_EQ(tradeTickerLabel(QStringLiteral("  ")), QStringLiteral("--"));
  EXPECT_EQ(tradeTickerLabel(QStringLiteral(" brk.b ")), QStringLiteral("BRK.B"));
  // Built as local time, so that the day cannot shift with the machine's time zone. The short form
  // drops the year and the leading zero of the day.
  EXPECT_EQ(tradeDateText(DateTime::local(2024, 3, 5), TradeDateForm::short_), QStringLiteral("Mar 5"));
  EXPECT_EQ(tradeDateText(DateTime::local(2024, 3, 5)), QStringLiteral("Mar 05, 2024"));

  struct Badge {
    TransactionCode code;
    const char *label;
    TradeKind kind;
  };
  // Purchase and sale alone take a direction; grants, exercises and conversions are neutral,
  // though shares change hands in them too.
  for (const Badge &c : {Badge{TransactionCode::purchase, "BUY", TradeKind::buy}, Badge{TransactionCode::sale, "SELL", TradeKind::sell},
                         Badge{TransactionCode::grant, "GRANT", TradeKind::neutral},
                         Badge{TransactionCode::exercise, "EXERCISE", TradeKind::neutral},
                         Badge{TransactionCode::conversion, "CONVERSION", TradeKind::neutral},
                         Badge{TransactionCode::other, "OTHER", TradeKind::neutral}})
    EXPECT_EQ(insiderBadge(c.code), (TradeBadge{QString::fromLatin1(c.label), c.kind}));
}

// The smallest channel distance to `target` of any pixel in `area`.
int closestTo(const QImage &img, const QRect &area, QRgb target) {
  // The largest difference a channel can have, so any pixel can lower it.
  int best = 255;
  // `bottom()` and `right()` are the last row and column inside the rectangle, hence `<=`. A
  // pixel's distance is its worst channel: differences of 3, 40 and 5 count as 40. The smallest
  // distance wins, so one matching pixel is enough.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = img.pixel(x, y);
      best = std::min(best, std::max({std::abs(qRed(p) - qRed(target)), std::abs(qGreen(p) - qGreen(target)),
                                      std::abs(qBlue(p) - qBlue(target))}));
    }
  return best;
}

// Paints the same card three times into an image and looks for colours where the sparkline
// belongs. The candle pointer decides the look: null while loading, empty for no candles, filled
// for a line.
TEST(RecentTradeCards, TheTickerPanelShowsTheSparklinesThreeLooks) {
  applyTheme(*qApp, AppThemeDark::theme());
  RecordListModel<InsiderTrading> model;
  model.setRecords({InsiderTrading::fromJson(insiderRow(QStringLiteral("i0"), QStringLiteral("AAPL")))});
  std::vector<Candle> rising(3), none;
  // Closes of 1, 2 and 3 make the line rise, which selects the gain colour.
  for (std::size_t i = 0; i < rising.size(); ++i) rising[i].close = double(i + 1);
  const std::vector<Candle> *shown = nullptr;
  // `shown` is captured by reference, so changing it between paints switches the look without a
  // new painter. The other callback returns a constant, which keeps the paints comparable.
  RecentInsiderCardPainter painter(&model, {[&](const QString &) { return shown; }, [] { return 0.0; }});
  // The row has a margin of 16 on either side: 500 + 2 * 16. At 500 the card is well within the
  // wide class.
  const int width = 532;  // a wide card of 500
  const int height = painter.rowHeight(model.index(0), width);
  // The sparkline's 60 by 25 at the right of the ticker column (left of the
  // 124 right column and its gap, inside the card's 12 padding), below the label.
  const int columnRight = width - 16 - 12 - 124 - 12;
  // The label's height is measured from the font itself, because it differs between machines, and
  // rounded up to a whole pixel.
  const int labelBottom = 12 + int(std::ceil(QFontMetricsF(activity::tradeFont(AppThemeDark::theme(), 12, 700)).height()));
  const QRect panel(columnRight - 60, labelBottom + 4 + 2, 60, 24);
  const auto paint = [&] {
    QImage image(width, height, QImage::Format_RGB32);
    // A new image has undefined pixels, so it is filled before they are compared.
    image.fill(Qt::black);
    QPainter p(&image);
    RowPaint row;
    row.index = model.index(0);
    row.rect = QRectF(0, 0, width, height);
    painter.paintRow(p, row);
    return image;
  };
  const QRgb gain = style::palette::kGain.toQColor().rgb();
  const QRgb base = style::kSkeleton.baseDark.toQColor().rgb();
  shown = nullptr;  // loading: the shimmering placeholder
  const QImage loading = paint();
  // Distances up to 12 count as the placeholder's colour being there. More than 60 from the gain
  // colour means that no line was drawn.
  EXPECT_LE(closestTo(loading, panel, base), 12);
  EXPECT_GT(closestTo(loading, panel, gain), 60);
  shown = &none;  // loaded, no candles: a faint flat line, no placeholder
  const QImage empty = paint();
  EXPECT_GT(closestTo(empty, panel, base), 12);
  EXPECT_GT(closestTo(empty, panel, gain), 60);
  shown = &rising;  // the line, rising: green at 70 %
  const QImage line = paint();
  // The expected colour is the gain colour at 70 % over black. The real card background and the
  // smoothed edges move it a little, hence the wide tolerance of 30.
  EXPECT_LE(closestTo(line, panel, qRgb(qRed(gain) * 7 / 10, qGreen(gain) * 7 / 10, qBlue(gain) * 7 / 10)), 30);
}

TEST(ActorProfileTexts, HeaderPillsHoldingsAndSummary) {
  TradeActorProfile p;
  // The profile is filled step by step as well. Without a name the avatar falls back to U, and
  // without chamber, party and state the subtitle falls back to "Congress".
  p.displayName = QString();
  EXPECT_EQ(actorAvatarLetter(p.displayName), QStringLiteral("U"));
  EXPECT_EQ(actorAvatarLetter(QStringLiteral("smith + Co")), QStringLiteral("S"));
  EXPECT_EQ(actorHeaderSubtitle(p), QStringLiteral("Congress"));
  EXPECT_TRUE(actorRolePills(p, TradeActorType::congress).empty());
  p.chamber = CongressionalChamber::senate;
  p.party = PoliticalParty::democrat;
  p.state = QStringLiteral("TX");
  EXPECT_EQ(actorHeaderSubtitle(p), QStringLiteral("senate \u00B7 democrat \u00B7 TX"));
  // The subtitle writes the chamber in lower case and the pill in upper case, while the party
  // stays lower case in both.
  EXPECT_EQ(actorRolePills(p, TradeActorType::congress),
            (std::vector<RolePill>{{QStringLiteral("SENATE"), RolePillColor::primary},
                                   {QStringLiteral("democrat"), RolePillColor::democrat},
                                   {QStringLiteral("TX"), RolePillColor::secondary}}));
  p.party = PoliticalParty::other;
  p.state = QString();
  EXPECT_EQ(actorHeaderSubtitle(p), QStringLiteral("senate \u00B7 other \u00B7 "));  // an empty state still joins
  EXPECT_EQ(actorRolePills(p, TradeActorType::congress).back(), (RolePill{QStringLiteral("other"), RolePillColor::onSurface}));
  p.title = QStringLiteral("  ");
  // Chamber and party are still set here, but an insider's pills ignore them. A blank title counts
  // as none and gives the generic text.
  EXPECT_EQ(actorRolePills(p, TradeActorType::insider),
            (std::vector<RolePill>{{QStringLiteral("Corporate Insider"), RolePillColor::secondary}}));

  // The net value comes first, then the share count, then a dash; the shares stay set when the
  // value is added, which proves the order.
  TradeActorHoldingEstimate h;
  EXPECT_EQ(actorHoldingAmountText(h), QStringLiteral("-"));
  h.shares = BigInt(1200);
  EXPECT_EQ(actorHoldingAmountText(h), QStringLiteral("1200"));
  h.netValue = 2500000;
  EXPECT_EQ(actorHoldingAmountText(h), QStringLiteral("$2.5M"));

  // The function takes the width of the whole card, while the view below knows just the space
  // inside the padding. So the limit of 360 appears there as 336.
  EXPECT_FALSE(actorSummaryInOneRow(359));
  EXPECT_TRUE(actorSummaryInOneRow(360));
  ActorSummaryView summary(TradeActorSummary{});
  summary.resize(359 - 24, 200);  // the card's padding: 12 either side
  EXPECT_FALSE(summary.inOneRow());
  summary.resize(360 - 24, 200);
  EXPECT_TRUE(summary.inOneRow());
  // One pixel more puts the summary in a single row, which has to make the card lower.
  EXPECT_LT(summary.heightForWidth(336), summary.heightForWidth(335));
}

class TradesScreensTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    // Records each event's name and properties instead of sending them. The lambda holds the
    // fixture, so it is valid only while the test object lives.
    Environment::instance().setEventReporter([this](const QString &name, const Json &p) { events.push_back({name, p}); });
  }
  std::vector<std::pair<QString, Json>> events;
};

using OpenFeeds = OpenCubit<RecentTradesCubit>;

TEST_F(TradesScreensTest, TheFeedPaintsOnlyTheCardsInViewAndASwipeOpensTheSenateOnce) {
  auto *cubit = new OpenFeeds;
  RecentTradesState s;
  // Far more rows than fit on the screen, so painting them all would show at once in the counter.
  for (int i = 0; i < 5000; ++i) s.insiderTrades.push_back(InsiderTrading::fromJson(insiderRow(QStringLiteral("i%1").arg(i))));
  s.senateTrades.push_back(CongressionalTrading::fromJson(senateRow(QStringLiteral("s0"), QStringLiteral(" "))));
  // Emitted before the screen exists, so the screen finds its rows ready when it is built.
  cubit->emit(s);
  RecordingNavigation nav;
  RecentTradesScreen screen(cubit, false);
  screen.resize(1400, 900);
  screen.show();
  // Nothing is painted before the window is exposed, and the counter below would still be 0.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
  QTest::qWait(50);
  ASSERT_EQ(screen.insiderList()->model()->rowCount(), 5000);
  const long long painted = screen.insiderList()->rowDelegate()->paintedRows();
  EXPECT_GT(painted, 0);
  // The counter adds up repaints, so the limit leaves room for a few passes over the visible rows
  // while staying far below 5000.
  EXPECT_LT(painted, 60);
  ASSERT_EQ(events.size(), 1u);  // the first tab's opening
  EXPECT_EQ(events[0].second["screen"], "Insider Trades");

  // A sideways drag across the list turns to the senate tab; tapping the
  // segment already selected tells nothing.
  QWidget *viewport = screen.insiderList()->viewport();
  // The drag goes 400 to the left and just 10 down, clearly sideways, so the list must take it as
  // a change of tab and neither as scrolling nor as a tap.
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(900, 200));
  QTest::mouseMove(viewport, QPoint(700, 205));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(500, 210));
  EXPECT_EQ(screen.selectedTab(), 1);
  // The senate tab is already selected, so the count of 2 below is the opening and the swipe, with
  // no third event.
  screen.selectTab(1);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].first, QStringLiteral("Screen Open"));
  EXPECT_EQ(events[1].second["screen"], "Senate Trades");
  EXPECT_EQ(events[1].second["mode"], "senate");
  // Comparing the whole text also fixes the order of the keys and shows that nothing else is sent.
  EXPECT_EQ(events[1].second.dump(),
            R"({"screen":"Senate Trades","mode":"senate","matomoName":"Senate Trades","matomoAction":"senate","platform":"osx"})");
  EXPECT_TRUE(nav.calls.isEmpty());  // the swipe was no tap on a card

  // A tap on a senate card opens the senator's profile.
  QTest::mouseClick(screen.senateList()->viewport(), Qt::LeftButton, {}, QPoint(300, 30));
  // Lets the event loop deliver the navigation before it is counted.
  QTest::qWait(10);
  ASSERT_EQ(nav.calls.size(), 1);
  EXPECT_EQ(nav.calls[0].target, QStringLiteral("/trade-actor-profile"));
  const auto args = nav.calls[0].extra.value<TradeActorProfileArguments>();
  EXPECT_EQ(args.actorType, TradeActorType::congress);
  // Put together from the row's first and last name.
  EXPECT_EQ(args.actorName, QStringLiteral("Ann Lee"));
  EXPECT_EQ(args.chamber, CongressionalChamber::senate);
}

TEST_F(TradesScreensTest, AFeedShowsItsFailureOnlyWhileItsListIsEmpty) {
  auto *cubit = new OpenFeeds;
  RecentTradesState s;
  // Just the insider feed has an error, so the senate list, empty too, must show its own text and
  // not the other feed's failure.
  s.insiderError = QStringLiteral("Something went wrong. Please try again.");
  cubit->emit(s);
  RecentTradesScreen screen(cubit, false);
  const auto message = screen.findChild<QLabel *>(QStringLiteral("recent-trades-insider-message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), *s.insiderError);
  EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("recent-trades-senate-message"))->text(),
            QStringLiteral("No recent senate trades"));
}

using OpenActor = OpenCubit<TradeActorProfileCubit>;

TEST_F(TradesScreensTest, TheProfilePageAndItsModeSwitch) {
  TradeActorProfileArguments a;
  a.actorType = TradeActorType::congress;
  a.actorName = QStringLiteral("Smith + Co");
  {
    auto *cubit = new OpenActor;
    TradeActorProfileState failed;
    failed.error = QStringLiteral("Something went wrong. Please try again.");
    cubit->emit(failed);
    TradeActorProfileScreen screen(a, cubit, true);
    EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("trade-actor-profile-message"))->text(), *failed.error);
  }
  auto *cubit = new OpenActor;
  TradeActorProfileState s;
  s.profile = TradeActorProfile{};
  s.profile->displayName = QString();
  // The profile is there while the trades are still loading, so the header must be filled although
  // the list has no rows.
  s.isLoading = true;  // the first trades page in flight
  cubit->emit(s);
  RecordingNavigation nav;
  TradeActorProfileScreen screen(a, cubit, true);
  EXPECT_EQ(screen.findChild<ActorAvatar *>()->letter(), QStringLiteral("U"));
  EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("trade-actor-subtitle"))->text(), QStringLiteral("Congress"));
  EXPECT_TRUE(screen.findChildren<QWidget *>(QStringLiteral("trade-actor-holding")).isEmpty());
  EXPECT_EQ(screen.tradeList()->model()->rowCount(), 0);

  screen.switchViewMode(TradeActorProfileViewMode::profile);  // its own mode
  // Runs the pending events, so a navigation that was merely queued would be caught by the check
  // below.
  QTest::qWait(0);
  EXPECT_TRUE(nav.calls.isEmpty());
  screen.switchViewMode(TradeActorProfileViewMode::trades);
  QTest::qWait(0);
  ASSERT_EQ(nav.calls.size(), 1);
  EXPECT_EQ(nav.calls[0].target, QStringLiteral("/trade-actor-profile"));
  // Compares the whole arguments: the new page gets the same actor, with nothing but the mode
  // changed.
  EXPECT_EQ(nav.calls[0].extra.value<TradeActorProfileArguments>(), a.withViewMode(TradeActorProfileViewMode::trades));

  TradeActorProfileScreen tradesPage(a.withViewMode(TradeActorProfileViewMode::trades), new OpenActor, true);
  // From the trades page the profile is reached by going back, so switching there and back does
  // not pile up pages.
  tradesPage.switchViewMode(TradeActorProfileViewMode::profile);
  EXPECT_EQ(nav.calls.back().kind, QStringLiteral("pop"));
}

TEST_F(TradesScreensTest, AShareholderWithoutArgumentsIsUnknownAndShowsItsHoldings) {
  server.on("GET", api("/analysis/shareholders/holdings"),
            CannedResponse::envelope(Json::array({{{"id", "h1"}, {"ticker", "AAPL"}, {"shareholderName", "Unknown"},
                                                   {"shares", 1500}, {"percentOfShares", 5},
                                                   {"reportDate", "2024-06-30T00:00:00.000Z"}}})));
  // Built without a prepared cubit, so the screen itself sends the request to the route above.
  MajorShareholderProfileScreen screen(MajorShareholderProfileArguments{}, false);
  // The answer arrives through the event loop, so the test spins until the row is in the list; the
  // request is certainly recorded by then.
  ASSERT_TRUE(spinUntil([&] { return screen.holdingsList()->model()->rowCount() == 1; }));
  const RecordedRequest r = server.requests().front();
  EXPECT_EQ(r.queryValue(QStringLiteral("name")), QStringLiteral("Unknown"));
  EXPECT_FALSE(r.query.contains(QStringLiteral("cik")));
}

}  // namespace
}  // namespace tarvolo::testing
