/*
 * Builds the company details screen and its view as real widgets and checks what they show. The
 * view tests drive a CompanyDetailsView by hand: a state goes into holder, the view follows it,
 * and clicks, keys or selectTab() change the holder's state in return. Two tests build the whole
 * screen, and a few call the route, footer and text helpers directly. Pending layout is run with
 * QApplication::processEvents() before positions are compared, and timed steps such as the
 * tutorial spin the event loop.
 */
#include "company_details_fixture.h"

#include "features/company/company_details/blocs/company_details_cubit.h"
#include "features/company/company_details/company_detail_tabs.h"
#include "features/company/company_details/screens/company_details_screen.h"
#include "features/company/company_details/tabs/balance_sheet/company_detail_tab_balance_sheet.h"
#include "features/company/company_details/tabs/cash_flow/company_detail_tab_cash_flow.h"
#include "features/company/company_details/tabs/dividends/company_detail_tab_dividends.h"
#include "features/company/company_details/tabs/earnings/company_detail_tab_earnings.h"
#include "features/company/company_details/tabs/growth/company_detail_tab_growth.h"
#include "features/company/company_details/tabs/info/company_detail_tab_info.h"
#include "features/company/company_details/tabs/risk_quality/company_detail_tab_risk_quality.h"
#include "features/company/company_details/tabs/trades/company_detail_tab_trades.h"
#include "features/company/company_details/tabs/valuation/company_detail_tab_valuation.h"
#include "features/company/company_details/widgets/company_details_header.h"
#include "features/company/company_details/widgets/statement_data_footer.h"
#include "support/async_test.h"
#include "support/open_cubit.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/images/company_logo.h"
#include "widgets/layout/flow_layout.h"
#include "widgets/tutorial/company_details_tutorial.h"
#include "widgets/navigation/item_row_widget.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVariantMap>

namespace tarvolo::testing {
namespace {

using Holder = OpenCubit<CompanyDetailsCubit>;

Company namedCompany(const QString &ticker) {
  Company c = Company::create(ticker, ticker, ticker + QStringLiteral(" Corp"));
  return c;
}

// The record a tab body shows, whatever its kind; none for a body of no tab.
const Company *shownCompany(QWidget *body) {
  // The pointer returned leads into the body and is good only while that body lives. A new kind of
  // tab needs a line here, or it reads as none and the test that walks the tabs stops.
  if (auto *t = qobject_cast<CompanyDetailTabInfo *>(body)) return &t->company();
  if (auto *t = qobject_cast<CompanyDetailTabValuation *>(body)) return &t->company();
  if (auto *t = qobject_cast<CompanyDetailTabGrowth *>(body)) return &t->company();
  if (auto *t = qobject_cast<CompanyDetailTabEarnings *>(body)) return &t->company();
  if (auto *t = qobject_cast<CompanyDetailTabBalanceSheet *>(body)) return &t->company();
  if (auto *t = qobject_cast<CompanyDetailTabCashFlow *>(body)) return &t->company();
  if (auto *t = qobject_cast<CompanyDetailTabRiskQuality *>(body)) return &t->company();
  if (auto *t = qobject_cast<CompanyDetailTabDividends *>(body)) return &t->company();
  if (auto *t = qobject_cast<CompanyDetailTabTrades *>(body)) return &t->company();
  return nullptr;
}

std::vector<Candle> dailyCandles(int count, double from) {
  std::vector<Candle> candles;
  // Candle i rises by 1 from its open at from + i, one day after the candle before:
  // dailyCandles(5, 100) opens at 100 on January 2 and closes at 105 on January 6. The day number
  // grows with i, so more than 30 candles would run past January.
  for (int i = 0; i < count; ++i) {
    Candle c;
    c.date = DateTime::local(2024, 1, 2 + i);
    c.open = c.low = from + i;
    c.close = c.high = from + i + 1;
    candles.push_back(c);
  }
  return candles;
}

// Gives each test a holder whose state it can set freely and a view built on that holder, on top
// of the services and the demo backend.
class CompanyDetailsViewTest : public CompanyDetailsTest {
 protected:
  void show(const CompanyDetailsState &state) {
    // The state goes in first, so the view is built from it rather than from the default one.
    // Calling show() again builds the new view before the old one is destroyed.
    holder.emit(state);
    view = std::make_unique<CompanyDetailsView>(holder);
    view->resize(1000, 800);
    view->show();
  }
  void setState(const CompanyDetailsState &state) { holder.emit(state); }

  // Members are destroyed in reverse order, so holder must stand before view: the view goes first
  // and never outlives the state it follows.
  Holder holder;
  std::unique_ptr<CompanyDetailsView> view;
};

TEST(CompanyDetailsRoute, TheRouteResolvesItsCompany) {
  Company passed = Company::create(QStringLiteral("id-9"), QStringLiteral("NVDA"), QStringLiteral("NVIDIA"));
  struct Case {
    const char *name;
    QString pathTicker;
    QVariant extra;
    std::optional<QString> ticker;  // none: no company
    QString companyName;
  };
  // Both kinds of extra win over the path: MSFT is resolved although the path says AAPL. A ticker
  // that is the number 42 is no usable text and, with no path ticker either, leaves no company.
  const Case cases[] = {
      {"path only", QStringLiteral("AAPL"), {}, QStringLiteral("AAPL"), QStringLiteral("AAPL")},
      {"extra ticker first", QStringLiteral("AAPL"), QVariantMap{{QStringLiteral("ticker"), QStringLiteral("MSFT")}},
       QStringLiteral("MSFT"), QStringLiteral("MSFT")},
      {"extra company", QStringLiteral("AAPL"), QVariantMap{{QStringLiteral("company"), QVariant::fromValue(passed)}},
       QStringLiteral("NVDA"), QStringLiteral("NVIDIA")},
      {"neither", QString(), {}, std::nullopt, {}},
      {"unusable extra", QString(), QVariantMap{{QStringLiteral("ticker"), 42}}, std::nullopt, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Company> company = CompanyDetailsScreen::resolveCompany(c.pathTicker, c.extra);
    ASSERT_EQ(company.has_value(), c.ticker.has_value());
    if (!company) continue;
    EXPECT_EQ(company->ticker, *c.ticker);
    EXPECT_EQ(company->name, c.companyName);
  }
  // A company known only by its ticker uses it as the id as well.
  const std::optional<Company> minimal = CompanyDetailsScreen::resolveCompany(QStringLiteral("AAPL"), {});
  EXPECT_EQ(minimal->id, QStringLiteral("AAPL"));
}

TEST_F(CompanyDetailsViewTest, WithoutACompanyOnlyTheNoDataTextShows) {
  CompanyDetailsScreen screen(std::nullopt);
  auto *text = screen.findChild<QLabel *>(QStringLiteral("company-details-no-data"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), QStringLiteral("No company data available"));
  EXPECT_EQ(screen.cubit(), nullptr);
}

TEST_F(CompanyDetailsViewTest, TheScreenShowsTheTickerUntilTheExtendedRecordArrives) {
  CompanyDetailsScreen screen(CompanyDetailsScreen::resolveCompany(QStringLiteral("AAPL"), {}));
  ASSERT_NE(screen.view(), nullptr);
  EXPECT_FALSE(screen.view()->isLoadingShown());
  EXPECT_EQ(screen.view()->header()->nameText(), QStringLiteral("AAPL"));
  EXPECT_EQ(screen.view()->header()->tickerText(), QStringLiteral("$AAPL"));
  ASSERT_TRUE(spinUntil([&] { return screen.view()->header()->nameText() == QStringLiteral("Apple Inc."); }, 10000));
  EXPECT_TRUE(screen.view()->header()->descriptionShown());
}

TEST_F(CompanyDetailsViewTest, TheDescriptionIsCutAt150CodePoints) {
  struct Case {
    int length;
    bool expanded;
    int shown;
  };
  // Each character is a code point outside the basic plane (two UTF-16 units).
  const QString point = QString::fromUcs4(U"\U0001F4C8", 1);
  // A text of 151 points is 302 QChars. Cutting at 150 QChars would leave 75 points, so the sizes
  // below are taken after toUcs4(), and the cut text must still be the start of the whole.
  for (const Case c : {Case{150, false, 150}, Case{151, false, 150}, Case{151, true, 151}, Case{10, false, 10}}) {
    SCOPED_TRACE(c.length);
    const QString text = point.repeated(c.length);
    const QString shown = CompanyDetailsHeader::shownDescription(text, c.expanded, 150);
    EXPECT_EQ(shown.toUcs4().size(), c.shown);
    EXPECT_TRUE(text.startsWith(shown));
  }
}

TEST_F(CompanyDetailsViewTest, TheHeaderShowsChipsDescriptionAndItsToggle) {
  Company company = namedCompany(QStringLiteral("XYZ"));
  CompanyDetailsState state;
  state.company = company;
  show(state);
  CompanyDetailsHeader *header = view->header();
  EXPECT_TRUE(header->chipTexts().isEmpty());
  // isVisibleTo() tells whether the box would show if the view did, so the result does not depend
  // on the window being on screen.
  EXPECT_FALSE(header->findChild<QWidget *>(QStringLiteral("company-index-chips"))->isVisibleTo(view.get()));
  // No description: no text, but the toggle is there and flips.
  EXPECT_FALSE(header->descriptionShown());
  ASSERT_NE(header->descriptionToggle(), nullptr);
  EXPECT_EQ(header->descriptionToggle()->currentLabel(), QStringLiteral("Show more"));
  QTest::mouseClick(header->descriptionToggle(), Qt::LeftButton, {}, header->descriptionToggle()->rect().center());
  EXPECT_TRUE(holder.state().showFullDescription);
  EXPECT_EQ(header->descriptionToggle()->currentLabel(), QStringLiteral("Show less"));

  company.isSP500 = company.isNasdaq100 = company.isDow30 = true;
  company.description = QString(151, QLatin1Char('a'));
  // The click above left the text expanded, so the flag is put back; otherwise the 151 letters
  // would show whole and not be cut to 150.
  setState(holder.state().copyWith({.company = company, .showFullDescription = false}));
  EXPECT_EQ(header->chipTexts(), (QStringList{QStringLiteral("S&P 500"), QStringLiteral("Nasdaq 100"), QStringLiteral("Dow 30")}));
  EXPECT_EQ(header->descriptionText().size(), 150);
  setState(holder.state().copyWith({.showFullDescription = true}));
  EXPECT_EQ(header->descriptionText().size(), 151);
}

TEST_F(CompanyDetailsViewTest, SelectingATabTracksItAndBuildsOnlyThatBody) {
  CompanyDetailsState state;
  state.company = namedCompany(QStringLiteral("KO"));
  show(state);
  EXPECT_EQ(view->tabBody()->objectName(), QStringLiteral("info_tab"));

  // selectTab() changes the holder's state, tracks the event and swaps the body before it returns;
  // the test runs no event loop in between.
  view->selectTab(6);
  EXPECT_EQ(holder.state().currentTab, 6);
  EXPECT_EQ(view->tabBody()->objectName(), QStringLiteral("risk_quality_tab"));
  const auto tracked = eventsNamed(CompanyDetailsView::tabSelectedEvent());
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].name, QStringLiteral("Company Profile Tab Selected (desktop)"));
  // matomoName joins the tab title and the ticker, and the whole object is compared, so an added
  // property fails too.
  EXPECT_EQ(tracked[0].properties,
            (Json{{"screen", "Risk & Quality"}, {"matomoName", "Risk & Quality - KO"}, {"matomoAction", ""}, {"ticker", "KO"}, {"platform", "osx"}}));
  // The selected tab again tracks nothing.
  view->selectTab(6);
  EXPECT_EQ(eventsNamed(CompanyDetailsView::tabSelectedEvent()).size(), 1u);

  // Leaving a tab and coming back builds a new body.
  view->selectTab(2);
  // QPointer turns null when its widget is deleted. It is checked straight after the next
  // selectTab(), so the old body has to be deleted by then and not on a later pass of the event
  // loop.
  const QPointer<QWidget> growth = view->tabBody();
  view->selectTab(3);
  EXPECT_TRUE(growth.isNull());
  view->selectTab(2);
  EXPECT_EQ(view->tabBody()->objectName(), QStringLiteral("growth_tab"));
  EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("growth_tab")).size(), 1);

  // Without a ticker the title goes alone and "ticker" is left out.
  EXPECT_EQ(CompanyDetailsView::tabSelectedProperties(QStringLiteral("Trades"), QString()),
            (Json{{"screen", "Trades"}, {"matomoName", "Trades"}, {"matomoAction", ""}}));
}

TEST_F(CompanyDetailsViewTest, TheFooterDatesTheStatementTabsOnly) {
  // Three different dates, one for each kind of statement, so a tab that reads the wrong list
  // shows a wrong date.
  BalanceSheet sheet;
  sheet.fillingDate = DateTime::local(2024, 3, 31);
  CashFlowStatement flow;
  flow.date = DateTime::local(2023, 12, 31);
  FinancialMetrics metrics;
  metrics.date = DateTime::local(2024, 6, 30);
  CompanyDetailsState state;
  state.company = namedCompany(QStringLiteral("KO"));
  show(state);
  EXPECT_EQ(view->footer(), nullptr);  // nothing dated yet
  setState(holder.state().copyWith({.historicalData = CompanyHistoricalData{{metrics}, {sheet}, {flow}}}));
  struct Case {
    int tab;
    const char *line;  // empty: no footer
  };
  // Tab 3 takes its date from the metrics, tab 4 from the balance sheet's fillingDate and tab 5
  // from the cash flow. Going from 5 to 6 also checks that a footer already shown is taken away.
  const Case cases[] = {{0, ""},
                        {1, ""},
                        {2, ""},
                        {3, "Financial statement period ended on Jun 30, 2024."},
                        {4, "Financial statement period ended on Mar 31, 2024."},
                        {5, "Financial statement period ended on Dec 31, 2023."},
                        {6, ""},
                        {7, ""},
                        {8, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tab);
    setState(holder.state().copyWith({.currentTab = c.tab}));
    if (*c.line == 0) {
      EXPECT_EQ(view->footer(), nullptr);
      continue;
    }
    ASSERT_NE(view->footer(), nullptr);
    EXPECT_EQ(view->footer()->periodLine(), QString::fromLatin1(c.line));
    EXPECT_TRUE(view->footer()->earningsLine().isEmpty());
  }
  Earnings past;
  past.reportDate = DateTime::local(2024, 4, 25);
  Earnings future;
  // Set relative to today, as the view is given no fixed time here: a fixed date would one day
  // fall into the past and become the report shown.
  future.reportDate = DateTime::now().addDays(40);
  setState(holder.state().copyWith({.currentTab = 3, .earningsReports = std::vector<Earnings>{past, future}}));
  ASSERT_NE(view->footer(), nullptr);
  EXPECT_EQ(view->footer()->earningsLine(), QStringLiteral("Earnings report from Apr 25, 2024."));
}

TEST(StatementDataFooterResolverTest, EarningsDatePrefersTheLatestPastReport) {
  const DateTime now = DateTime::local(2024, 6, 1);
  const auto report = [](const DateTime &d) {
    Earnings e;
    e.reportDate = d;
    return e;
  };
  EXPECT_FALSE(StatementDataFooterResolver::latestEarningsReportDate({}, now).has_value());
  // With no report before June 1, the latest of the coming ones is taken: September 1, not the
  // nearer August 1.
  EXPECT_EQ(StatementDataFooterResolver::latestEarningsReportDate(
                {report(DateTime::local(2024, 8, 1)), report(DateTime::local(2024, 9, 1))}, now),
            DateTime::local(2024, 9, 1));
  // August 1 is the latest but still ahead, so it is passed over; of February 1 and May 1 the
  // later one wins.
  EXPECT_EQ(StatementDataFooterResolver::latestEarningsReportDate(
                {report(DateTime::local(2024, 2, 1)), report(DateTime::local(2024, 8, 1)), report(DateTime::local(2024, 5, 1))}, now),
            DateTime::local(2024, 5, 1));
  // A sheet without any date but its creation time still counts.
  BalanceSheet sheet;
  sheet.createdAt = DateTime::local(2022, 1, 2);
  EXPECT_EQ(StatementDataFooterResolver::resolvePeriodEndDate({sheet}, {}, {}, 4), DateTime::local(2022, 1, 2));
  EXPECT_FALSE(StatementDataFooterResolver::resolvePeriodEndDate({}, {}, {}, 4).has_value());
}

TEST_F(CompanyDetailsViewTest, TheStarFollowsTheFavouriteFlag) {
  CompanyDetailsState state;
  state.company = namedCompany(QStringLiteral("KO"));
  show(state);
  EXPECT_FALSE(view->isFavoriteShown());
  setState(holder.state().copyWith({.isFavorite = true}));
  EXPECT_TRUE(view->isFavoriteShown());
  setState(holder.state().copyWith({.isFavorite = false}));
  EXPECT_FALSE(view->isFavoriteShown());
}

TEST_F(CompanyDetailsViewTest, TheAppBarActionsSitSideBySideInsideTheView) {
  CompanyDetailsState state;
  state.company = namedCompany(QStringLiteral("KO"));
  show(state);
  // Lets pending layout work run; before it the buttons may not have their final places and sizes.
  QApplication::processEvents();
  const QRect star(view->favoriteButton()->mapTo(view.get(), QPoint()), view->favoriteButton()->size());
  const QRect plus(view->plusButton()->mapTo(view.get(), QPoint()), view->plusButton()->size());
  EXPECT_FALSE(star.isEmpty());
  EXPECT_TRUE(view->rect().contains(star)) << star.x() << "," << star.width();
  EXPECT_TRUE(view->rect().contains(plus)) << plus.x() << "," << plus.width();
  // QRect::right() is the last column inside, left + width - 1: a star at x 900 and 40 wide ends
  // at 939, so a plus starting at 940 passes and one at 939 fails.
  EXPECT_LT(star.right(), plus.left());
}

// The plus records a stock trade for the company shown: the opener it was
// handed gets the ticker and the mid price, 0 when the record has none or
// none that is a price.
TEST_F(CompanyDetailsViewTest, ThePlusOpensTheStockTradeDialogWithTheTickerAndItsPrice) {
  struct Case {
    const char *name;
    std::optional<double> mid;
    double price;
  };
  // A mid price of NaN or -3 reaches the opener as 0, the same as a missing one.
  const Case cases[] = {
      {"a mid price", 228.5, 228.5},
      {"no mid price", std::nullopt, 0.0},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0.0},
      {"negative", -3.0, 0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CompanyDetailsState state;
    state.company = namedCompany(QStringLiteral("AAPL"));
    state.company->currentMid = c.mid;
    show(state);
    std::vector<std::pair<QString, double>> opened;
    view->setRecordTradeOpener([&opened](QWidget *, const QString &ticker, double price) { opened.emplace_back(ticker, price); });
    view->plusButton()->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, QStringLiteral("AAPL"));
    EXPECT_DOUBLE_EQ(opened[0].second, c.price);
  }
}

// Every tab, once open, follows a newer record and newer candles where it
// is: the body, its holder and its loads stay (the backend is asked nothing
// more), and the body shows the newer record.
TEST_F(CompanyDetailsViewTest, ANewerRecordAndCandlesReachTheOpenTabWithoutRebuildingIt) {
  CompanyDetailsState state;
  state.company = namedCompany(QStringLiteral("AAPL"));
  show(state);
  for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) {
    SCOPED_TRACE(tab);
    // Marks where this tab's requests begin in the backend's log: with 10 requests before and 14
    // once the tab has settled, entries 10 to 13 are its own loads and those from 14 on came after
    // the newer record.
    const std::size_t opened = (*demo)->requests().size();
    view->selectTab(tab);
    const QPointer<QWidget> body = view->tabBody();
    ASSERT_FALSE(body.isNull());
    ASSERT_EQ(body->objectName(), companyDetailTabKey(tab));
    // The tab's own loads come in steps (the peers follow the metrics, on a
    // worker): the quiet spell waits for the workers too, so that a slow
    // build counts them all.
    settle(300, 15000, Workers::waitedFor);
    const std::size_t asked = (*demo)->requests().size();

    Company newer = *holder.state().company;
    newer.name = QStringLiteral("Apple Inc.");
    newer.currency = QStringLiteral("EUR");
    // Price, beta and candle count depend on the tab, so no round repeats the one before: tab 3
    // gets 193, 4.1 and 8 candles. A body that kept an old record would then differ from newer.
    newer.currentPrice = 190.0 + tab;
    newer.beta = 1.1 + tab;
    const std::vector<Candle> candles = dailyCandles(5 + tab, 100);
    setState(holder.state().copyWith({.company = newer, .candles = candles}));
    // Compares the widget itself, not its name, since a rebuilt body would carry the same name.
    ASSERT_EQ(view->tabBody(), body.data()) << "the tab was built again";
    ASSERT_NE(shownCompany(body), nullptr);
    EXPECT_EQ(*shownCompany(body), newer);
    if (auto *info = qobject_cast<CompanyDetailTabInfo *>(body)) {
      EXPECT_EQ(info->candles(), candles);
    }
    if (auto *growth = qobject_cast<CompanyDetailTabGrowth *>(body)) {
      EXPECT_EQ(growth->candles(), candles);
    }
    // A quote after that (the price alone), as the details load sends it.
    newer.currentPrice = 200.0 + tab;
    setState(holder.state().copyWith({.company = newer}));
    EXPECT_EQ(view->tabBody(), body.data());
    EXPECT_EQ(shownCompany(body)->currentPrice, newer.currentPrice);
    // A load that was started again needs time to reach the log before the log is read.
    settle();
    // A load started again asks an address the tab asked since it opened; a
    // slow build may still bring the tab's later first loads, which do not.
    const auto all = (*demo)->requests();
    QSet<QString> askedByTab;
    // Path and query together make the key, so the same path asked with other parameters counts as
    // a different load.
    for (std::size_t i = opened; i < asked; ++i) askedByTab.insert(all[i].path + u'?' + all[i].query);
    for (std::size_t i = asked; i < all.size(); ++i)
      EXPECT_FALSE(askedByTab.contains(all[i].path + u'?' + all[i].query))
          << "a newer record started the tab's loads again: " << all[i].path.toStdString();
  }
}

// The tab bar is one focus stop: the arrows, Home and End select tabs as a
// tap does (tracked the same way), and the selected pill is scrolled into
// view on a narrow window, also when the window narrows under it.
TEST_F(CompanyDetailsViewTest, TheTabBarTakesTheKeyboardAndKeepsTheSelectedPillInView) {
  CompanyDetailsState state;
  state.company = namedCompany(QStringLiteral("AAPL"));
  show(state);
  auto *bar = qobject_cast<ItemRowWidget *>(view->tabBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus);
  bar->setFocus();
  struct Case {
    Qt::Key key;
    int tab;
  };
  // The tabs are 0 to 8 and the selection does not wrap: Right on 8 and Left on 0 stay put. Return
  // falls on the tab already selected and changes nothing.
  const Case cases[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_End, 8},
                        {Qt::Key_Right, 8}, {Qt::Key_Home, 0},  {Qt::Key_Left, 0}, {Qt::Key_Return, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    QTest::keyClick(bar, c.key);
    EXPECT_EQ(holder.state().currentTab, c.tab);
    EXPECT_EQ(view->bodyTab(), c.tab);
  }
  // Right, Right, Left, End and Home changed the tab; the rest did not.
  EXPECT_EQ(eventsNamed(CompanyDetailsView::tabSelectedEvent()).size(), 5u);

  const auto pillInView = [&](int index) {
    // The half pixel on either side allows for fractional positions: in a bar 380 wide, a pill
    // from 300.2 to 380.4 is in view and one ending at 380.6 is not.
    const QRectF pill = bar->itemRect(index);
    return pill.left() >= -0.5 && pill.right() <= bar->width() + 0.5;
  };
  view->resize(400, 700);
  QApplication::processEvents();
  // If the pills fitted without scrolling, the checks that follow would prove nothing about it, so
  // the test stops here in that case.
  ASSERT_LT(bar->width(), bar->contentWidth()) << "the narrow bar should have to scroll";
  view->selectTab(8);
  EXPECT_TRUE(pillInView(8)) << bar->scrollOffset();
  view->selectTab(0);
  EXPECT_TRUE(pillInView(0)) << bar->scrollOffset();
  // Selected while wide, then narrowed: still in view.
  view->resize(1400, 900);
  QApplication::processEvents();
  // The selection is made at the wide size, so afterwards it is the resize alone that can bring
  // pill 7 back into view.
  view->selectTab(7);
  view->resize(400, 700);
  QApplication::processEvents();
  EXPECT_TRUE(pillInView(7)) << bar->scrollOffset();
}

// The header's logo is the shared company logo of the record's address and
// letters; the index chips wrap onto a second row when the page is narrow.
TEST_F(CompanyDetailsViewTest, TheHeaderShowsTheCompanyLogoAndWrapsItsChips) {
  Company company = namedCompany(QStringLiteral("AAPL"));
  company.name = QStringLiteral("Apple Inc.");
  company.logoUrl = QStringLiteral("http://127.0.0.1:9/logos/AAPL.png");
  company.isSP500 = company.isNasdaq100 = company.isDow30 = true;
  CompanyDetailsState state;
  state.company = company;
  show(state);
  CompanyLogo *logo = view->header()->logo();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->logoUrl(), *company.logoUrl);
  // The letters are the initials of the two words in the name, not the first two of the ticker,
  // which would be AA.
  EXPECT_EQ(logo->letters(), QStringLiteral("AI"));
  EXPECT_EQ(logo->width(), logo->height());
  // No logo address: the image's address serves, and a blank one none.
  company.logoUrl = QString();
  company.image = QStringLiteral("http://127.0.0.1:9/images/AAPL.png");
  setState(holder.state().copyWith({.company = company}));
  EXPECT_EQ(logo->logoUrl(), *company.image);

  auto *chips = dynamic_cast<FlowLayout *>(view->header()->chipsBox()->layout());
  ASSERT_NE(chips, nullptr);
  EXPECT_EQ(chips->count(), 3);
  // The size hint is the width that holds the three chips in one row; 20 pixels less must push at
  // least one chip down and make the box taller.
  const int oneRow = chips->sizeHint().width();
  EXPECT_EQ(chips->rowCount(oneRow), 1);
  EXPECT_GE(chips->rowCount(oneRow - 20), 2);
  EXPECT_GT(chips->heightForWidth(oneRow - 20), chips->heightForWidth(oneRow));
  view->resize(400, 700);
  QApplication::processEvents();
  // Laid out inside the header, each chip whole.
  const QWidget *box = view->header()->chipsBox();
  for (const QWidget *chip : box->findChildren<QWidget *>(QStringLiteral("company-index-chip"))) {
    EXPECT_LE(chip->geometry().right(), box->width()) << chip->geometry().right();
    EXPECT_GE(chip->x(), 0);
  }
}

TEST_F(CompanyDetailsViewTest, TheTutorialStartsOnceAfterTheFirstStateWithADescriptionAndStopsWithTheView) {
  CompanyDetailsState state;
  state.company = namedCompany(QStringLiteral("AAPL"));
  show(state);
  spinFor(std::chrono::milliseconds(100));
  EXPECT_EQ(view->tutorial(), nullptr) << "no description yet: the extended record has not arrived";
  state.company->description = QStringLiteral("Makes phones.");
  setState(state);
  ASSERT_TRUE(spinUntil([&] { return view->tutorial() != nullptr; }));
  // Watched through a QPointer so that its end together with the view can be seen after
  // view.reset().
  const QPointer<CompanyDetailsTutorial> first = view->tutorial();
  state.isFavorite = true;
  setState(state);  // a second state starts no second tutorial
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(view->tutorial(), first.data());
  // The overlay may appear later than the tutorial object, so both its existence and its first
  // step are waited for.
  ASSERT_TRUE(spinUntil([&] { return first->coachMark() && first->coachMark()->currentIndex() == 0; }));
  spinFor(std::chrono::milliseconds(450));
  CoachMarkOverlay *overlay = first->coachMark();
  QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->highlightRect().center().toPoint());
  // Leaving during the pause before step 2: the view is never called back.
  view.reset();
  // Keeps the event loop running after the view is gone, so that a call still pending has time to
  // come within the test.
  spinFor(std::chrono::milliseconds(600));
  EXPECT_TRUE(first.isNull());
  // A tutorial broken off halfway does not count as completed; a missing entry reads as false too.
  EXPECT_FALSE(prefs->getBool(QStringLiteral("tutorial_completed_company_details")).value_or(false));
}

TEST_F(CompanyDetailsViewTest, WithoutACompanyTheLoadingRowShows) {
  // A view whose state has no company shows that it is loading; the screen built without a
  // company, tested further up, shows the no-data text instead.
  show(CompanyDetailsState{});
  EXPECT_TRUE(view->isLoadingShown());
  EXPECT_EQ(view->tabBody(), nullptr);
}

}  // namespace
}  // namespace tarvolo::testing
