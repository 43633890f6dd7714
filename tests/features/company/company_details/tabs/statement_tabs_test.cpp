/*
 * Drives the balance sheet and cash flow tabs as real widgets against a loopback backend and
 * checks the labels, skeletons, buttons and events that result. A test registers its routes first
 * and then builds a tab, because the tab starts loading without a further call. It then spins the
 * event loop until the cubit's state stops processing. The balance sheet tests mostly wait for
 * settled() as well, since its lower sections are filled on later turns. Taps on a question pill
 * end in two places: the navigation recorder here and the event list kept by the fixture.
 */
#include "statements_fixture.h"

#include "features/company/company_details/tabs/balance_sheet/blocs/company_detail_tab_balance_sheet_cubit.h"
#include "features/company/company_details/tabs/balance_sheet/company_detail_tab_balance_sheet.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/statement_text.h"
#include "app_services/ask_ai/ask_ai.h"
#include "widgets/layout/responsive_row.h"
#include "widgets/sections/section_column.h"
#include "widgets/sections/section_parts.h"
#include "features/company/company_details/tabs/cash_flow/blocs/company_detail_tab_cash_flow_cubit.h"
#include "features/company/company_details/tabs/cash_flow/company_detail_tab_cash_flow.h"
#include "support/async_test.h"
#include "support/recording_navigation.h"
#include "widgets/loaders/skeleton_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QTest>
#include <QVariantMap>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarvolo::testing {
namespace {

// The texts of the visible labels under `root`.
QStringList visibleTexts(const QWidget *root) {
  // isVisibleTo() asks whether the label would show if `root` did, so a label inside a hidden
  // section is left out, whether or not `root` itself is on screen.
  QStringList out;
  for (const QLabel *label : root->findChildren<QLabel *>())
    if (label->isVisibleTo(root)) out.append(label->text());
  return out;
}

// Matches a substring within one label. Text split over two labels is not found, and a longer text
// that contains the wanted one also counts.
bool showsText(const QWidget *root, const QString &text) {
  for (const QString &t : visibleTexts(root))
    if (t.contains(text)) return true;
  return false;
}

// Hidden skeletons still in the widget tree are not counted, so zero means that no section still
// looks as if it were loading.
int visibleSkeletons(const QWidget *root) {
  int n = 0;
  for (const SkeletonView *s : root->findChildren<SkeletonView *>())
    if (s->isVisibleTo(root)) ++n;
  return n;
}

class StatementTabsTest : public StatementsTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so the exact push lists checked below
  // start out empty.
  RecordingNavigation navigation;
};

TEST_F(StatementTabsTest, BalanceSheetShowsSkeletonsWhileLoadingThenFiguresAndHandsAQuestionToTheChat) {
  serveCompany(Json::array({balanceSheetRow(2024), balanceSheetRow(2023)}), Json::array());
  // Registered after serveCompany() for the same path: the test relies on the later route winning.
  // The stalled answer holds the tab in its loading state while the sections are inspected.
  server.on("GET", api("/financial/ACME/balance-sheet"), CannedResponse::stalled());
  auto tab = std::make_unique<CompanyDetailTabBalanceSheet>(acme, std::vector<BalanceSheet>{});
  tab->resize(1200, 900);
  tab->show();
  EXPECT_EQ(tab->objectName(), QStringLiteral("balance_sheet_tab"));
  // Each section must exist before any data arrives, with a skeleton as its body and no pill,
  // because there are no figures to ask about yet.
  for (const char *title : CompanyDetailTabBalanceSheet::kSectionTitles) {
    auto *section = tab->section(QString::fromLatin1(title));
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->isVisibleTo(tab.get())) << title;
    EXPECT_NE(qobject_cast<SkeletonView *>(section->body()), nullptr) << title;
    EXPECT_EQ(section->header()->askAiPill(), nullptr) << title;
  }
  // Ends the first tab while its request is still unanswered, before the routes change, so that
  // the second tab loads from the start.
  tab.reset();

  server.clearRoutes();
  serveCompany(Json::array({balanceSheetRow(2024), balanceSheetRow(2023)}), Json::array());
  tab = std::make_unique<CompanyDetailTabBalanceSheet>(acme, std::vector<BalanceSheet>{});
  tab->resize(1200, 900);
  tab->show();
  // Both conditions are needed: isProcessing drops when the data arrives, while settled() turns
  // true only once the sections further down are built. The book value checked below comes from
  // the key metrics.
  ASSERT_EVENTUALLY(!tab->cubit()->state().isProcessing && tab->settled());
  EXPECT_EQ(visibleSkeletons(tab.get()), 0);
  EXPECT_TRUE(showsText(tab.get(), QStringLiteral("Balance Sheet Assets on 2024-09-30 (Last report date)")));
  EXPECT_TRUE(showsText(tab.get(), QStringLiteral("$25.50")));  // book value per share
  // Once loaded, the first four titles carry a pill. The ratio section checked after them has none
  // even with its data present.
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(tab->section(QString::fromLatin1(CompanyDetailTabBalanceSheet::kSectionTitles[std::size_t(i)]))->header()->askAiPill(),
              nullptr);
  EXPECT_EQ(tab->section(QStringLiteral("Liquidity Ratios"))->header()->askAiPill(), nullptr);

  AskAiPill *pill = tab->section(QStringLiteral("Balance Sheet Assets"))->header()->askAiPill();
  QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
  ASSERT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/chat")});
  // The push carries its question in a map under "firstQuestion", and it must be the same text the
  // cubit holds for this section.
  const QVariantMap extra = navigation.calls.back().extra.toMap();
  EXPECT_EQ(extra.value(QStringLiteral("firstQuestion")).toString(), *tab->cubit()->state().balanceSheetAssetsAIQuestion);
  // The event may be reported after the click returns, so it is waited for, while the push is
  // expected at once.
  ASSERT_EVENTUALLY(!events.empty());
  EXPECT_EQ(events.back().first, QStringLiteral("Ask AI Tapped"));
  EXPECT_EQ(events.back().second.at("headerTitle"), "Balance Sheet Assets");
  EXPECT_EQ(events.back().second.at("matomoName"), "Balance Sheet Assets");

  // A title without a question only tracks the event.
  tab->onAskAi(QStringLiteral("Net Debt Trend"));
  EXPECT_EQ(navigation.targets(QStringLiteral("push")).size(), 1);
  EXPECT_EVENTUALLY(events.size() == 2);
}

// Statements in any order: the donuts speak of the newest report, the date
// the page's footer names, and the book value is in the company's currency.
TEST_F(StatementTabsTest, BalanceSheetNamesTheNewestReportWhateverTheOrder) {
  // The newest year sits in the middle, so taking either the first or the last row would name the
  // wrong date.
  serveCompany(Json::array({balanceSheetRow(2022), balanceSheetRow(2024), balanceSheetRow(2023)}), Json::array());
  // Only the currency differs from `acme`, so the same 25.5 that reads "$25.50" elsewhere must
  // read "CHF 25.50" here.
  Company swiss = acme;
  swiss.currency = QStringLiteral("CHF");
  CompanyDetailTabBalanceSheet tab(swiss, {});
  tab.resize(1200, 900);
  tab.show();
  ASSERT_EVENTUALLY(!tab.cubit()->state().isProcessing && tab.settled());
  EXPECT_TRUE(showsText(&tab, QStringLiteral("Balance Sheet Assets on 2024-09-30 (Last report date)")));
  EXPECT_TRUE(showsText(&tab, QStringLiteral("Liabilities and Equity on 2024-09-30 (Last report date)")));
  EXPECT_TRUE(showsText(&tab, QStringLiteral("CHF 25.50")));  // book value per share
}

TEST_F(StatementTabsTest, BalanceSheetExplanationsToggleAndFailedMetricsShowTextsNotSkeletons) {
  serveCompany(Json::array({balanceSheetRow(2024)}), Json::array());
  // Only the key metrics fail. The ratios route still answers, yet all four lower texts must say
  // unavailable, and the failure must not leave a skeleton behind.
  server.on("GET", api("/financial/ACME/key-metrics"), CannedResponse::failure(500, QStringLiteral("X"), QStringLiteral("down")));
  CompanyDetailTabBalanceSheet tab(acme, {});
  tab.resize(1200, 900);
  tab.show();
  ASSERT_EVENTUALLY(!tab.cubit()->state().isProcessing && tab.settled());
  EXPECT_EQ(visibleSkeletons(&tab), 0);
  for (const char *text : {"Liquidity ratios unavailable", "Leverage metrics unavailable", "Net debt trend unavailable",
                           "Book value data unavailable"})
    EXPECT_TRUE(showsText(&tab, QString::fromLatin1(text))) << text;

  // Looked up again at each use, so the test holds no pointer to a widget that a toggle might
  // replace.
  const auto explanation = [&tab] { return tab.findChild<sections::TapText *>(QStringLiteral("explanation-de")); };
  ASSERT_NE(explanation(), nullptr);
  EXPECT_TRUE(explanation()->text().contains(QStringLiteral("It's a measure of a company's financial leverage ...")));
  QTest::mouseClick(explanation(), Qt::LeftButton);
  // The click's effect is awaited in the state before the text is read. Collapsed, the text ends
  // in "..."; expanded, it reaches "Management strategy".
  ASSERT_EVENTUALLY(tab.cubit()->state().isDebtToEquityExpanded());
  EXPECT_TRUE(explanation()->text().contains(QStringLiteral("Management strategy")));
  QTest::mouseClick(explanation(), Qt::LeftButton);
  ASSERT_EVENTUALLY(!tab.cubit()->state().isDebtToEquityExpanded());
  EXPECT_TRUE(explanation()->text().contains(QStringLiteral("financial leverage ...")));
}

// The data's own turn fills the statement sections at the top; the ratio
// sections below them keep their skeletons until the turns after it. A tab
// closed between those turns builds nothing more.
TEST_F(StatementTabsTest, BalanceSheetFillsTheSectionsBelowTheFoldOnTheTurnsAfterTheData) {
  serveCompany(Json::array({balanceSheetRow(2024), balanceSheetRow(2023)}), Json::array());
  for (const bool closeEarly : {false, true}) {
    SCOPED_TRACE(closeEarly ? "closed early" : "left open");
    auto tab = std::make_unique<CompanyDetailTabBalanceSheet>(acme, std::vector<BalanceSheet>{});
    tab->resize(1200, 900);
    tab->show();
    // Limits the checks to the first state that is no longer processing; later state changes would
    // find more sections filled.
    bool arrived = false;
    // Qt runs directly connected slots in the order they were connected, so a handler the tab
    // connected while being built has already run here. Passing the tab as context drops this
    // connection when the tab goes.
    QObject::connect(tab->cubit(), &CompanyDetailTabBalanceSheetCubit::stateChanged, tab.get(), [&] {
      if (arrived || tab->cubit()->state().isProcessing) return;
      arrived = true;
      EXPECT_FALSE(tab->settled());
      for (int i = 0; i < CompanyDetailTabBalanceSheet::kSectionCount; ++i) {
        const char *title = CompanyDetailTabBalanceSheet::kSectionTitles[std::size_t(i)];
        const bool skeleton = qobject_cast<SkeletonView *>(tab->section(QString::fromLatin1(title))->body()) != nullptr;
        // Indexes 0 to 3 must already hold real content and 4 onwards must still be skeletons.
        EXPECT_EQ(skeleton, i >= 4) << title;
      }
      // The deletion waits for the next turn of the event loop, because destroying the tab here
      // would destroy the cubit while it is still emitting. The lambda refers to the loop's own
      // `tab`, which the wait for `!tab` below keeps in scope.
      if (closeEarly) QTimer::singleShot(0, [&tab] { tab.reset(); });
    });
    ASSERT_EVENTUALLY(arrived);
    if (closeEarly) {
      // After the tab is gone the loop spins a little longer. Nothing is asserted then: a queued
      // turn that touched the dead tab would show up as a crash.
      ASSERT_EVENTUALLY(!tab);
      QTest::qWait(20);  // the turns the closed tab had queued
      continue;
    }
    ASSERT_EVENTUALLY(tab->settled());
    EXPECT_EQ(visibleSkeletons(tab.get()), 0);
    EXPECT_TRUE(showsText(tab.get(), QStringLiteral("$25.50")));  // book value per share
  }
}

// No statements: the empty text, no error and no Retry. A failed fetch: the
// failure in the user's words with Retry, which loads again.
TEST_F(StatementTabsTest, BalanceSheetWithoutDataIsEmptyAndAFailureRetries) {
  serveCompany(Json::array(), Json::array());
  {
    CompanyDetailTabBalanceSheet none(acme, {});
    none.show();
    ASSERT_EVENTUALLY(!none.cubit()->state().isProcessing);
    EXPECT_TRUE(showsText(&none, QStringLiteral("No balance sheet data available")));
    // Needed beside the check above, which matches substrings and would also accept the same text
    // behind "Error: ".
    EXPECT_FALSE(showsText(&none, QStringLiteral("Error: No balance sheet data available")));
    EXPECT_EQ(none.findChild<QAbstractButton *>(QStringLiteral("section-retry")), nullptr);
  }
  server.clearRoutes();
  server.on("GET", api("/financial/ACME/balance-sheet"), CannedResponse::failure(500, QStringLiteral("X"), QStringLiteral("down")));
  CompanyDetailTabBalanceSheet tab(acme, {});
  tab.show();
  ASSERT_EVENTUALLY(tab.cubit()->state().errorMessage.has_value());
  // The backend's own message "down" is not what the user gets; the shared text stands in its
  // place.
  EXPECT_TRUE(showsText(&tab, QStringLiteral("Error: ") + QString::fromUtf8(kSomethingWentWrongText)));
  auto *retry = tab.findChild<QAbstractButton *>(QStringLiteral("section-retry"));
  ASSERT_NE(retry, nullptr);
  server.clearRoutes();
  // Forgets the failed attempt's request, so that the count of 1 below belongs to the retry alone.
  server.clearRequests();
  serveCompany(Json::array({balanceSheetRow(2024)}), Json::array());
  QTest::mouseClick(retry, Qt::LeftButton);
  // Waits for the error to clear too, since right after the click isProcessing may still be false
  // from the failed load.
  ASSERT_EVENTUALLY(!tab.cubit()->state().isProcessing && !tab.cubit()->state().errorMessage);
  EXPECT_EQ(server.count("GET", api("/financial/ACME/balance-sheet")), 1);
  EXPECT_TRUE(tab.section(QStringLiteral("Balance Sheet Assets"))->isVisibleTo(&tab));
}

TEST_F(StatementTabsTest, CashFlowEndsWithFiguresOrUnavailableTextsAndAsksAboutQuality) {
  serveCompany(Json::array(), Json::array({cashFlowRow(2024), cashFlowRow(2023)}));
  // A ratio without an FCF margin, and owner earnings without a date or an amount.
  server.on("GET", api("/financial/ACME/ratios"), CannedResponse::envelope(Json::array({record(QStringLiteral("r"), {})})));
  // Neither row is complete: the first lacks a date and the second an amount. Both must be
  // dropped, which leaves the section with its unavailable text.
  server.on("GET", api("/financial/ACME/owner-earnings"),
            CannedResponse::envelope(Json::array({Json{{"ownerEarnings", 1.0}}, Json{{"date", "2024-01-01"}}})));
  CompanyDetailTabCashFlow tab(acme, {});
  tab.resize(1200, 900);
  tab.show();
  EXPECT_EQ(tab.objectName(), QStringLiteral("cash_flow_tab"));
  EXPECT_EQ(tab.section(QStringLiteral("Cash Flow Quality"))->header()->askAiPill(), nullptr);
  ASSERT_EVENTUALLY(!tab.cubit()->state().isProcessing);
  EXPECT_EQ(visibleSkeletons(&tab), 0);
  EXPECT_TRUE(showsText(&tab, QStringLiteral("Owner earnings data unavailable")));
  QStringList efficiency;
  for (const QLabel *l : tab.findChildren<QLabel *>(QStringLiteral("efficiency-value"))) efficiency.append(l->text());
  // The missing FCF margin gives "N/A", capexToRevenue 0.05 gives "5.0%" and
  // capexToOperatingCashFlow 0.3 gives "30.0%".
  EXPECT_EQ(efficiency, (QStringList{QStringLiteral("N/A"), QStringLiteral("5.0%"), QStringLiteral("30.0%")}));
  // The default row has 130 from operations against a net income of 100.
  EXPECT_TRUE(showsText(&tab, QStringLiteral("Operating cash flow exceeds net income")));
  // Only outflows besides operations: both charts; a latest year with only outflows would show one.
  EXPECT_NE(tab.findChild<QWidget *>(QStringLiteral("cash-uses")), nullptr);

  AskAiPill *pill = tab.section(QStringLiteral("Cash Flow Quality"))->header()->askAiPill();
  ASSERT_NE(pill, nullptr);
  QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
  ASSERT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/chat")});
  EXPECT_EQ(navigation.calls.back().extra.toMap().value(QStringLiteral("firstQuestion")).toString(),
            *tab.cubit()->state().cashFlowQualityAIQuestion);

  auto *learnMore = tab.findChild<QAbstractButton *>(QStringLiteral("show-more-fcf"));
  ASSERT_NE(learnMore, nullptr);
  QTest::mouseClick(learnMore, Qt::LeftButton, {}, learnMore->rect().center());
  ASSERT_EVENTUALLY(tab.cubit()->state().isFcfExpanded());
  EXPECT_EVENTUALLY(tab.findChild<sections::TapText *>(QStringLiteral("explanation-fcf")) != nullptr);
}

TEST_F(StatementTabsTest, CashFlowWithOnlyOutflowsShowsOneUsesChartAndNoDataIsAnError) {
  // With operations at -10, investing at -60 and financing at -50, no inflow is left to draw, so
  // the sources chart must be absent.
  serveCompany(Json::array(), Json::array({cashFlowRow(2024, {{"netCashFromOperating", -10.0}})}));
  CompanyDetailTabCashFlow tab(acme, {});
  tab.show();
  ASSERT_EVENTUALLY(!tab.cubit()->state().isProcessing);
  EXPECT_EQ(tab.findChild<QWidget *>(QStringLiteral("cash-sources")), nullptr);
  EXPECT_NE(tab.findChild<QWidget *>(QStringLiteral("cash-uses")), nullptr);

  server.clearRoutes();
  serveCompany(Json::array(), Json::array());
  CompanyDetailTabCashFlow empty(acme, {});
  empty.show();
  ASSERT_EVENTUALLY(!empty.cubit()->state().isProcessing);
  // An empty answer is not a failure: errorMessage stays unset and the empty text alone tells the
  // user.
  EXPECT_FALSE(empty.cubit()->state().errorMessage.has_value());
  EXPECT_TRUE(showsText(&empty, QStringLiteral("No cash flow data available")));
  EXPECT_EQ(visibleSkeletons(&empty), 0);
}

}  // namespace
}  // namespace tarvolo::testing

namespace tarvolo::testing {
namespace {

// A statement tab's side-by-side columns stack when the window narrows
// under them (the columns' minimum widths keep the row itself as wide as it
// was); widened again, they sit side by side.
TEST_F(StatementTabsTest, TheColumnsStackWhenTheWindowNarrowsUnderThem) {
  serveCompany(Json::array({balanceSheetRow(2024)}), Json::array());
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *tab = new CompanyDetailTabBalanceSheet(acme, {}, &window);
  layout->addWidget(tab);
  window.resize(1400, 900);
  window.show();
  ASSERT_EVENTUALLY(!tab->cubit()->state().isProcessing && tab->settled());
  const auto rows = [&] { return tab->findChildren<ResponsiveRow *>(); };
  // Without this check the loops over the rows would pass on an empty list.
  ASSERT_FALSE(rows().isEmpty());
  for (const ResponsiveRow *row : rows()) EXPECT_FALSE(row->isStacked());
  window.resize(400, 700);
  // Resize and layout events must be delivered before the rows can report their new arrangement.
  QApplication::processEvents();
  for (const ResponsiveRow *row : rows()) EXPECT_TRUE(row->isStacked());
  window.resize(1400, 900);
  QApplication::processEvents();
  for (const ResponsiveRow *row : rows()) EXPECT_FALSE(row->isStacked());
}

}  // namespace
}  // namespace tarvolo::testing
