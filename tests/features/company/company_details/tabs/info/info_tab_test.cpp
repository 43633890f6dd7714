/*
 * Drives the company info tab against the fixture's demo backend and checks it from two sides: the
 * cubit's state, and the label texts found under each section looked up by title. Tests that need
 * data build the tab with a ticker, spin until the state reports every part finished, and only
 * then read labels. Backend failures are scripted before the tab is built, because nothing later
 * in a test starts the load. Tests about empty texts and layout use an empty ticker, which sends
 * no request, so the company's own fields are the sole input.
 */
#include "features/company/company_details/company_details_fixture.h"

#include "features/company/company_details/tabs/info/blocs/company_info_cubit.h"
#include "features/company/company_details/tabs/info/company_detail_tab_info.h"
#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "support/async_test.h"

#include "widgets/badges/pill_badge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>

namespace tarvolo::testing {
namespace {

using InfoTabTest = CompanyDetailsTest;

// The loading flags being down proves nothing before a load has run, so hasLoadedData is required
// too. A failed part counts as finished: its flag goes down as well. A new part with its own flag
// has to be added here, or the tests may read its section too early.
bool allLoaded(const CompanyInfoState &s) {
  return s.hasLoadedData && !s.isLoadingEmployeeCount && !s.isLoadingExecutives && !s.isLoadingCompensation &&
         !s.isLoadingShareholderReturns && !s.isLoadingQualityScores && !s.isLoadingShareMetrics && !s.isLoadingEarnings &&
         !s.isLoadingAverages;
}

// findChildren walks all descendants but leaves out the widget itself, so a section that is a
// single QLabel adds its own text first. A null section gives an empty list, which makes a
// contains check fail instead of crashing.
QStringList labelsUnder(const QWidget *w) {
  QStringList texts;
  if (!w) return texts;
  if (const auto *self = qobject_cast<const QLabel *>(w)) texts << self->text();
  for (const QLabel *l : w->findChildren<QLabel *>()) texts << l->text();
  return texts;
}

Company infoListed(const char *ticker) {
  return Company::create(QString::fromLatin1(ticker), QString::fromLatin1(ticker), QString::fromLatin1(ticker));
}

TEST_F(InfoTabTest, EverySectionFillsFromTheDemoBackend) {
  CompanyDetailTabInfo tab(infoListed("AAPL"), {});
  tab.resize(1000, 800);
  EXPECT_EQ(tab.objectName(), QStringLiteral("info_tab"));
  ASSERT_TRUE(spinUntil([&] { return allLoaded(tab.cubit().state()); }, 20000));
  const CompanyInfoState &s = tab.cubit().state();
  EXPECT_FALSE(s.executives.empty());
  EXPECT_FALSE(s.qualityScores.empty());
  EXPECT_FALSE(s.shareMetrics.empty());
  EXPECT_EQ(s.shareholderReturns.companyReturns.size(), 6u);
  EXPECT_EQ(s.shareholderReturns.spyReturns.size(), 6u);
  // The returns table shows the year's figure of the company and of the market.
  const QStringList returns = labelsUnder(tab.sectionContent(QStringLiteral("Shareholder Returns")));
  // The two figures are formatted with the same returnText rule from the loaded state, so this
  // proves that the data reached the table, not that the format is right.
  for (const QString &expected : {QStringLiteral("1y"), QStringLiteral("Market"), QStringLiteral("AAPL"),
                                  info_rules::returnText(s.shareholderReturns.companyReturns.at(QStringLiteral("1 Year"))),
                                  info_rules::returnText(s.shareholderReturns.spyReturns.at(QStringLiteral("1 Year")))})
    EXPECT_TRUE(returns.contains(expected)) << expected.toStdString() << " in " << returns.join(QLatin1Char('|')).toStdString();
  // Newest fiscal year first, with equal years allowed since several executives can share one. An
  // empty or one-entry list passes.
  for (std::size_t i = 1; i < s.executiveCompensation.size(); ++i)
    EXPECT_GE(s.executiveCompensation[i - 1].fiscalYear, s.executiveCompensation[i].fiscalYear);
  EXPECT_TRUE(errorLines.isEmpty()) << errorLines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Leadership"))).contains(QStringLiteral("Compensation")));
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Share Structure"))).contains(QStringLiteral("Shares Outstanding")));
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Financial Health Scores"))).contains(QStringLiteral("Altman Z-Score")));
  // The earnings schedule through its section: the demo's calendar has
  // estimated reports ahead and reported ones behind, with their verdicts and
  // report times.
  const QWidget *schedule = tab.sectionContent(QStringLiteral("Earnings Schedule"));
  const QStringList scheduleTexts = labelsUnder(schedule);
  EXPECT_TRUE(scheduleTexts.contains(QStringLiteral("Upcoming")));
  EXPECT_TRUE(scheduleTexts.contains(QStringLiteral("Past")));
  // The anchors make a label count only if its whole text is one of the two report times.
  EXPECT_FALSE(scheduleTexts.filter(QRegularExpression(QStringLiteral("^(Before market open|After market close)$"))).isEmpty());
  QSet<QString> verdicts;
  // Verdicts are read from the badges, not from labels, and the set folds the repeats of many rows
  // into one entry each.
  for (const PillBadge *pill : schedule->findChildren<PillBadge *>()) verdicts.insert(pill->label());
  EXPECT_TRUE(verdicts.contains(QStringLiteral("Expected")));
  EXPECT_TRUE(verdicts.contains(QStringLiteral("Beat")) || verdicts.contains(QStringLiteral("Meet")) ||
              verdicts.contains(QStringLiteral("Miss")))
      << QStringList(verdicts.values()).join(QLatin1Char(',')).toStdString();
  // No candles given: the price section says so.
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Price Action"))).contains(QStringLiteral("No price data available")));
}

TEST_F(InfoTabTest, OneFailedPartShowsItsOwnTextAndLeavesTheOthers) {
  failPath(QStringLiteral("/financial/AAPL/shareholder-returns"));
  failPath(QStringLiteral("/financial/AAPL/key-metrics"));
  failPath(QStringLiteral("/market/AAPL/earnings"));
  CompanyDetailTabInfo tab(infoListed("AAPL"), {});
  // This wait also proves that a failed part takes its loading flag down; otherwise it would run
  // out.
  ASSERT_TRUE(spinUntil([&] { return allLoaded(tab.cubit().state()); }, 20000));
  const CompanyInfoState &s = tab.cubit().state();
  ASSERT_TRUE(s.shareholderReturnsError.has_value());
  EXPECT_TRUE(logged(QStringLiteral("Error loading shareholder returns: ")));
  EXPECT_TRUE(logged(QStringLiteral("Error loading quality scores: ")));
  const QStringList returns = labelsUnder(tab.sectionContent(QStringLiteral("Shareholder Returns")));
  // Exactly one label means the error stands in place of the table, not beside it; it also guards
  // the index below.
  ASSERT_EQ(returns.size(), 1);
  EXPECT_TRUE(returns[0].startsWith(QStringLiteral("Error loading shareholder returns: ")));
  // Unlike the returns, a failure of the quality scores goes to the log alone, and the section
  // falls back to its ordinary empty text.
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Financial Health Scores")))
                  .contains(QStringLiteral("No financial health scores available")));
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Employee Productivity"))).contains(QStringLiteral("Employee metrics unavailable")));
  // Comparing the whole list shows that this section has a fixed message without the error's
  // detail, and no rows left over.
  EXPECT_EQ(labelsUnder(tab.sectionContent(QStringLiteral("Earnings Schedule"))),
            QStringList{QStringLiteral("Error loading earnings schedule")});
  EXPECT_FALSE(s.shareMetrics.empty());
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Share Structure"))).contains(QStringLiteral("Shares Outstanding")));
}

TEST_F(InfoTabTest, AnEmptyTickerSendsNothingAndShowsTheEmptyTexts) {
  CompanyDetailTabInfo tab(infoListed(""), {});
  // The first screen's sections are built with the tab, the others on the
  // turns after it.
  EXPECT_NE(tab.sectionContent(QStringLiteral("overview")), nullptr);
  EXPECT_NE(tab.sectionContent(QStringLiteral("Market Data")), nullptr);
  // Has to be checked before the event loop turns, since later sections appear as soon as it does.
  EXPECT_EQ(tab.sectionContent(QStringLiteral("Leadership")), nullptr);
  EXPECT_FALSE(tab.settled());
  // The condition is never true, so the full wait passes. That gives the remaining sections their
  // turns and a stray request time to show up in the list checked below. Waiting with allLoaded
  // would not work here, as hasLoadedData stays false.
  pollUntil([] { return false; }, 200);
  EXPECT_TRUE(tab.settled());
  EXPECT_FALSE(tab.cubit().state().hasLoadedData);
  EXPECT_TRUE((*demo)->requests().empty());
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Leadership"))).contains(QStringLiteral("No leadership data available")));
  EXPECT_TRUE(labelsUnder(tab.sectionContent(QStringLiteral("Historical Number of Employees")))
                  .contains(QStringLiteral("Insufficient historical data")));
}

TEST_F(InfoTabTest, TheGridHasItsColumnsByWindowWidth) {
  Company company = infoListed("");
  company.currentPrice = 10;
  company.beta = 1.1;
  company.fiftyTwoWeekLow = 5;
  company.fiftyTwoWeekHigh = 20;
  company.marketCap = BigInt(1000000);
  company.enterpriseValue = BigInt(2000000);
  company.volume = 1e6;
  for (const auto &[width, columns] : {std::pair{1000, 7}, std::pair{400, 2}}) {
    SCOPED_TRACE(width);
    QWidget window;
    window.resize(width, 700);
    // The window is the parent and deletes the tab at the end of each round, so it must not be
    // deleted here.
    auto *tab = new CompanyDetailTabInfo(company, {}, &window);
    tab->resize(width, 700);
    window.show();
    // Can be read without an event loop turn because this section is built together with the tab.
    QWidget *grid = tab->sectionContent(QStringLiteral("Market Data"));
    ASSERT_NE(grid, nullptr);
    // A property that is not set reads as 0, so a grid that stops publishing its column count
    // fails here.
    EXPECT_EQ(grid->property("columns").toInt(), columns);
  }
}


TEST_F(InfoTabTest, TheFilledTabFitsTheNarrowestWindow) {
  CompanyDetailTabInfo tab(infoListed("AAPL"), {});
  ASSERT_TRUE(spinUntil([&] { return allLoaded(tab.cubit().state()); }, 20000));
  QApplication::processEvents();
  // The window is at least 400 wide; the screen keeps 20 on each side.
  for (const QString &title : {QStringLiteral("Price Action"), QStringLiteral("Market Data"), QStringLiteral("Earnings Schedule"),
                               QStringLiteral("Share Structure"), QStringLiteral("Employee Productivity"),
                               QStringLiteral("Financial Health Scores"), QStringLiteral("Shareholder Returns"),
                               QStringLiteral("Leadership"), QStringLiteral("Historical Number of Employees")}) {
    const QWidget *section = tab.sectionContent(title);
    if (!section) continue;
    // 400 less 20 on each side leaves 360. A section with a larger minimum would push the page
    // wider than the window.
    EXPECT_LE(section->minimumSizeHint().width(), 360) << title.toStdString();
  }
  EXPECT_LE(tab.minimumSizeHint().width(), 360);
  // The sideways-scrolling table shows the card through it (no filled backdrop).
  const auto scrollers = tab.findChildren<QScrollArea *>(QStringLiteral("horizontal-scroller"));
  // Without a scroller the loop below would pass having checked nothing.
  ASSERT_FALSE(scrollers.isEmpty());
  for (const QScrollArea *area : scrollers) {
    // QScrollArea::setWidget turns autoFillBackground on for its widget, so it has to be switched
    // off after that call, and on the viewport as well, for the card to show.
    EXPECT_FALSE(area->widget()->autoFillBackground());
    EXPECT_FALSE(area->viewport()->autoFillBackground());
  }
}

}  // namespace
}  // namespace tarvolo::testing
