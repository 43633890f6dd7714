#include "company_details_fixture.h"

#include "features/company/company_details/blocs/company_details_cubit.h"
#include "features/company/company_details/company_detail_tabs.h"
#include "features/company/company_details/screens/company_details_screen.h"
#include "features/company/company_details/widgets/company_details_header.h"
#include "features/company/company_details/widgets/statement_data_footer.h"
#include "support/async_test.h"
#include "widgets/buttons/show_more_button.h"
#include "support/open_cubit.h"

#include <gtest/gtest.h>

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

class CompanyDetailsViewTest : public CompanyDetailsTest {
 protected:
  void show(const CompanyDetailsState &state) {
    holder.emit(state);
    view = std::make_unique<CompanyDetailsView>(holder);
    view->resize(1000, 800);
    view->show();
  }
  void setState(const CompanyDetailsState &state) { holder.emit(state); }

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

  view->selectTab(6);
  EXPECT_EQ(holder.state().currentTab, 6);
  EXPECT_EQ(view->tabBody()->objectName(), QStringLiteral("risk_quality_tab"));
  const auto tracked = eventsNamed(CompanyDetailsView::tabSelectedEvent());
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].name, QStringLiteral("Company Profile Tab Selected (desktop)"));
  EXPECT_EQ(tracked[0].properties,
            (Json{{"screen", "Risk & Quality"}, {"matomoName", "Risk & Quality - KO"}, {"matomoAction", ""}, {"ticker", "KO"}, {"platform", "osx"}}));
  // The selected tab again tracks nothing.
  view->selectTab(6);
  EXPECT_EQ(eventsNamed(CompanyDetailsView::tabSelectedEvent()).size(), 1u);

  // Leaving a tab and coming back builds a new body.
  view->selectTab(2);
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
  EXPECT_EQ(StatementDataFooterResolver::latestEarningsReportDate(
                {report(DateTime::local(2024, 8, 1)), report(DateTime::local(2024, 9, 1))}, now),
            DateTime::local(2024, 9, 1));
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
  QApplication::processEvents();
  const QRect star(view->favoriteButton()->mapTo(view.get(), QPoint()), view->favoriteButton()->size());
  const QRect plus(view->plusButton()->mapTo(view.get(), QPoint()), view->plusButton()->size());
  EXPECT_FALSE(star.isEmpty());
  EXPECT_TRUE(view->rect().contains(star)) << star.x() << "," << star.width();
  EXPECT_TRUE(view->rect().contains(plus)) << plus.x() << "," << plus.width();
  EXPECT_LT(star.right(), plus.left());
}

TEST_F(CompanyDetailsViewTest, WithoutACompanyTheLoadingRowShows) {
  show(CompanyDetailsState{});
  EXPECT_TRUE(view->isLoadingShown());
  EXPECT_EQ(view->tabBody(), nullptr);
}

}  // namespace
}  // namespace tarvolo::testing
