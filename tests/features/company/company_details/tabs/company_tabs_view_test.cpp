/*
 * Drives the Valuation and Growth tabs as widgets and checks what they show. Some tests let a tab
 * load from the demo backend and wait for its flags to clear; others hand it an open holder and
 * emit a state built by hand, which fixes the exact figures. After an emit or a click, settle()
 * must run before widgets are inspected, because sections replace their content and the old
 * widgets are deleted later. Pointers into a section are therefore looked up again after each
 * rebuild.
 */
#include "company_tabs_fixture.h"

#include "features/company/company_details/tabs/growth/blocs/company_growth_cubit_v2.h"
#include "features/company/company_details/tabs/growth/company_detail_tab_growth.h"
#include "features/company/company_details/tabs/valuation/blocs/company_valuation_cubit_v2.h"
#include "features/company/company_details/tabs/valuation/company_detail_tab_valuation.h"
#include "features/company/company_details/widgets/tab_charts.h"
#include "widgets/sections/section_parts.h"
#include "support/async_test.h"
#include "support/open_cubit.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/loaders/skeleton_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

// Adds helpers for reading a tab's sections, which are slots whose content is swapped when their
// part of the state changes.
class CompanyTabsViewTest : public CompanyTabsTest {
 protected:
  // A slot without content also gives false, so a test that needs real content has to check for
  // null as well.
  static bool isSkeleton(const sections::ContentSlot *slot) { return dynamic_cast<SkeletonView *>(slot->content()) != nullptr; }
  // Lays out what a state built and removes the replaced bodies.
  static void settle(QWidget &tab) {
    // Shown once at a height large enough for many sections, so that widgets have a real size and
    // can be clicked; later calls only process events.
    if (!tab.isVisible()) {
      tab.resize(1200, 4000);
      tab.show();
    }
    // Deferred deletes are sent explicitly, because processEvents() alone may leave them pending
    // and findChild would still see the old widgets. Several rounds are made since handling one
    // event can post another.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Searches all levels below the root, so a label counts however deep it is nested.
  static QStringList texts(const QWidget *root) {
    QStringList out;
    for (const QLabel *label : root->findChildren<QLabel *>()) out.append(label->text());
    return out;
  }
};

using OpenValuation = OpenCubit<CompanyValuationCubitV2>;

TEST_F(CompanyTabsViewTest, ValuationTabShowsEverySectionAfterItsLoad) {
  CompanyDetailTabValuation tab(msft());
  EXPECT_EQ(tab.objectName(), QStringLiteral("valuation_tab"));
  // Read before any event is processed, so no answer can have replaced a placeholder yet.
  for (int i = 0; i < CompanyDetailTabValuation::kSectionCount; ++i) EXPECT_TRUE(isSkeleton(tab.section(i))) << i;
  // The tab was given no holder, so it loads through its own; the limit is 20 seconds, and the
  // wait ends as soon as the flags clear.
  ASSERT_EVENTUALLY_WITHIN(20000, !tab.cubit()->state().isLoadingCompetitors && !tab.cubit()->state().isLoadingKeyMetrics &&
                                      !tab.cubit()->state().isLoadingDcf && !tab.cubit()->state().isLoadingDcfSensitivity &&
                                      !tab.cubit()->state().isLoadingForwardValuation);
  for (int i = 0; i < CompanyDetailTabValuation::kSectionCount; ++i) {
    EXPECT_FALSE(isSkeleton(tab.section(i))) << CompanyDetailTabValuation::kSectionTitles[std::size_t(i)];
    // Needed beside the check above, which an empty slot would pass.
    ASSERT_NE(tab.section(i)->content(), nullptr);
  }
  EXPECT_FALSE(tab.section(15)->content()->findChildren<QLabel *>(QStringLiteral("dcf-cell")).isEmpty());
}

TEST_F(CompanyTabsViewTest, ValuationExplainersAndTheSensitivityError) {
  // Declared before the tab and so destroyed after it, which keeps the holder alive for as long as
  // the tab uses it.
  OpenValuation holder;
  auto *cubit = &holder;
  CompanyDetailTabValuation tab(msft(), cubit);
  CompanyValuationState s;
  // P/E is 15 against a sector value of 20, which gives the "relatively low" verdict. P/B is 2
  // with no sector value, so there is nothing to compare it with.
  FinancialRatios r;
  r.priceToEarnings = 15;
  r.priceToBook = 2;
  s.financialRatios = {r};
  FinancialRatios sector;
  sector.priceToEarnings = 20;
  s.sectorAvgRatios = sector;
  // The section puts its own words before this text and shows the rest unchanged.
  s.dcfSensitivityError = QStringLiteral("ApiException: [BAD_REQUEST] no grid (HTTP 400)");
  cubit->emit(s);
  settle(tab);
  EXPECT_TRUE(texts(tab.section(15)).contains(QStringLiteral("DCF sensitivity unavailable: ApiException: [BAD_REQUEST] no grid (HTTP 400)")));
  EXPECT_TRUE(texts(tab.section(12)).contains(QStringLiteral("Forward valuation data unavailable")));
  EXPECT_TRUE(texts(tab.section(13)).contains(QStringLiteral("No Graham metrics available")));
  const auto *verdict = tab.section(0)->content()->findChild<QLabel *>(QStringLiteral("ratio-verdict"));
  ASSERT_NE(verdict, nullptr);
  EXPECT_TRUE(verdict->text().contains(QStringLiteral("relatively low")));
  // P/B against no sector average: no comparative sentence.
  EXPECT_EQ(tab.section(3)->content()->findChild<QLabel *>(QStringLiteral("ratio-verdict")), nullptr);

  // Remembered so that the click on P/B can be shown to leave this section alone.
  const int otherBuilds = tab.section(15)->builds();
  auto *button = tab.section(3)->content()->findChild<ShowMoreButton *>(QStringLiteral("explainer-button-PB"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->currentLabel(), QStringLiteral("Learn more"));
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  settle(tab);
  EXPECT_TRUE(cubit->state().isExpanded(QStringLiteral("PB")));
  EXPECT_FALSE(cubit->state().isExpanded(QStringLiteral("PE")));
  // The click rebuilt the section and settle() deleted the old button, so the earlier pointer must
  // not be used again.
  button = tab.section(3)->content()->findChild<ShowMoreButton *>(QStringLiteral("explainer-button-PB"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->currentLabel(), QStringLiteral("Show less"));
  // Only the section whose slice changed was built again.
  EXPECT_EQ(tab.section(15)->builds(), otherBuilds);
  auto *text = tab.section(3)->content()->findChild<QLabel *>(QStringLiteral("explainer-PB"));
  ASSERT_NE(text, nullptr);
  // The explainer text is clickable too and closes what the button opened.
  QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
  settle(tab);
  EXPECT_FALSE(cubit->state().isExpanded(QStringLiteral("PB")));
}

TEST_F(CompanyTabsViewTest, ValuationFairValueWithoutAPositiveDcfShowsNoVerdict) {
  OpenValuation holder;
  auto *cubit = &holder;
  CompanyDetailTabValuation tab(msft(), cubit);
  CompanyValuationState s;
  DCFAnalysis dcf;
  // A negative value cannot be compared sensibly with the price, so the section shows a note and
  // no verdict.
  dcf.dcfValue = -12;
  s.dcf = {dcf};
  cubit->emit(s);
  settle(tab);
  EXPECT_EQ(tab.section(14)->content()->findChild<QLabel *>(QStringLiteral("dcf-verdict")), nullptr);
  EXPECT_NE(tab.section(14)->content()->findChild<QLabel *>(QStringLiteral("dcf-note")), nullptr);
}

TEST_F(CompanyTabsViewTest, GrowthTabStartsOnQuartersAndTogglesItsPeriod) {
  CompanyDetailTabGrowth tab(msft(), {});
  EXPECT_EQ(tab.objectName(), QStringLiteral("growth_tab"));
  ASSERT_EVENTUALLY_WITHIN(20000, !tab.cubit()->state().isLoadingAnything());
  settle(tab);
  // All switches show the one period held in the state, so each must start on quarters.
  for (const GrowthPeriodSwitch *sw : tab.periodSwitches()) {
    EXPECT_FALSE(sw->isAnnual());
    EXPECT_TRUE(sw->findChildren<QLabel *>().front()->property("active").toBool());  // "QRTR"
  }
  for (int i = 0; i < CompanyDetailTabGrowth::kSectionCount; ++i) {
    EXPECT_FALSE(isSkeleton(tab.section(i))) << CompanyDetailTabGrowth::kSectionTitles[std::size_t(i)];
  }
  // Clicking one switch is enough: the others are checked below and must have followed through the
  // state.
  QCheckBox *toggle = tab.periodSwitches()[1]->toggle();
  QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
  // The period changes during the click itself, before the new figures arrive.
  EXPECT_EQ(tab.cubit()->state().periodType, QStringLiteral("ANNUAL"));
  ASSERT_EVENTUALLY_WITHIN(20000, !tab.cubit()->state().isLoadingAnything());
  for (const GrowthPeriodSwitch *sw : tab.periodSwitches()) EXPECT_TRUE(sw->isAnnual());
  EXPECT_FALSE(isSkeleton(tab.section(CompanyDetailTabGrowth::kRevenueEarnings)));
}

TEST_F(CompanyTabsViewTest, GrowthPriceTargetToggleFollowsTheStateAndHidesForFewRows) {
  OpenCubit<CompanyGrowthCubitV2> holder;
  auto *cubit = &holder;
  CompanyDetailTabGrowth tab(msft(), {}, cubit);
  CompanyGrowthState s;
  // Seven rows are more than the five shown at first, so the toggle appears.
  for (int i = 0; i < 7; ++i) {
    AnalystCoverage c;
    c.date = DateTime::local(2024, 1, 1 + i);
    c.analystName = QStringLiteral("A%1").arg(i);
    c.priceTarget = 100 + i;
    s.analystCoverage.push_back(c);
  }
  cubit->emit(s);
  settle(tab);
  // Looks up the section's content on each call, because the content is replaced when the list
  // opens or closes.
  const auto cells = [&] { return tab.section(CompanyDetailTabGrowth::kPriceTargets)->content()->findChildren<QWidget *>(QStringLiteral("price-target-cell")).size(); };
  EXPECT_EQ(cells(), 5);
  auto *toggle = tab.section(CompanyDetailTabGrowth::kPriceTargets)->content()->findChild<ShowMoreButton *>(QStringLiteral("price-targets-toggle"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->currentLabel(), QStringLiteral("Show All"));
  QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
  settle(tab);
  EXPECT_EQ(cells(), 7);
  toggle = tab.section(CompanyDetailTabGrowth::kPriceTargets)->content()->findChild<ShowMoreButton *>(QStringLiteral("price-targets-toggle"));
  EXPECT_EQ(toggle->currentLabel(), QStringLiteral("Show Less"));

  // With exactly five rows there is nothing left to reveal, so the toggle goes away and all five
  // cells stay.
  s.analystCoverage.resize(5);
  cubit->emit(s);
  settle(tab);
  EXPECT_EQ(cells(), 5);
  EXPECT_EQ(tab.section(CompanyDetailTabGrowth::kPriceTargets)->content()->findChild<ShowMoreButton *>(QStringLiteral("price-targets-toggle")), nullptr);
  // The dispersion section follows the same list: five rows with five different names, A0 to A4,
  // count as five analysts.
  EXPECT_TRUE(texts(tab.section(CompanyDetailTabGrowth::kDispersion)).contains(QStringLiteral("5 analysts tracked")));
}

}  // namespace
}  // namespace tarvolo::testing
