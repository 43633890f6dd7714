/*
 * Drives the bar that switches between grid and list and turns the best-trades switch. The bar
 * takes three callbacks and its starting choices; the test then clicks and reads back the
 * callbacks, the cubit's state and the label weights, which must agree after each change.
 */
#include "features/options/search_results/widgets/desktop_view_settings_widget_bloc.h"
#include "widgets/icons/glyph_icon.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace tarvolo::testing {
namespace {

TEST(DesktopViewSettingsTest, TheBarShowsTheChoiceAndReportsChanges) {
  int grid = 0, list = 0;
  // Each report is kept in order, so a switch that reported one click twice would fail the
  // comparison with a single true.
  std::vector<bool> best;
  DesktopViewSettingsWidgetBloc bar({[&] { ++grid; }, [&] { ++list; }, [&](bool on) { best.push_back(on); }}, true, false);
  bar.show();
  EXPECT_EQ(bar.cubit().state(), DesktopViewSettingsState(DesktopViewSettingsLoaded{true, false}));
  auto weightOf = [](QPushButton *button) {
    return button->findChild<QLabel *>(QStringLiteral("desktop-view-label"))->font().weight();
  };
  EXPECT_EQ(weightOf(bar.gridButton()), 800);
  QTest::mouseClick(bar.listButton(), Qt::LeftButton);
  EXPECT_EQ(list, 1);
  EXPECT_EQ(grid, 0);
  EXPECT_EQ(weightOf(bar.listButton()), 800);
  EXPECT_EQ(weightOf(bar.gridButton()), 400);
  EXPECT_EQ(bar.gridIcon()->color().alpha, style::kDesktopViewSettings.gridIconIdleAlpha);
  bar.bestTradesSwitch()->click();
  EXPECT_EQ(best, std::vector<bool>{true});
  EXPECT_EQ(bar.cubit().state(), DesktopViewSettingsState(DesktopViewSettingsLoaded{false, true}));
}

}  // namespace
}  // namespace tarvolo::testing
