/*
 * Checks that filling several containers in one turn of the event loop leads to one layout at its
 * end. Setting content holds the parent's layout, which stays disabled until the queued release
 * runs, so the tests look at the held state first, process events, and then compare positions. The
 * calls between two rounds of processEvents count as one turn.
 */
#include "widgets/layout/layout_hold.h"
#include "widgets/sections/section_column.h"
#include "widgets/sections/section_parts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace tarvolo::testing {
namespace {

// The fixed height keeps a layout from stretching the row, so heights can be compared exactly.
QLabel *tallLabel(int height) {
  auto *label = new QLabel(QStringLiteral("row"));
  label->setFixedHeight(height);
  return label;
}

TEST(LayoutHold, SlotsFilledInOneTurnAreLaidOutOnceWhenItEnds) {
  QWidget window;
  auto *column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  std::vector<sections::ContentSlot *> slots;
  for (int i = 0; i < 3; ++i) {
    slots.push_back(new sections::ContentSlot(&window));
    column->addWidget(slots.back());
  }
  column->addStretch(1);
  window.resize(300, 600);
  window.show();
  // Settles the first layout, so that the hold seen below comes from the filling alone.
  QApplication::processEvents();

  for (int i = 0; i < 3; ++i) slots[std::size_t(i)]->setContent(tallLabel(40 + 10 * i));
  EXPECT_TRUE(layoutHeld(&window));
  EXPECT_FALSE(column->isEnabled());
  QApplication::processEvents();

  EXPECT_FALSE(layoutHeld(&window));
  EXPECT_TRUE(column->isEnabled());
  // Stacked as the layout would stack them without the hold.
  int top = 0;
  for (int i = 0; i < 3; ++i) {
    const sections::ContentSlot *slot = slots[std::size_t(i)];
    EXPECT_EQ(slot->geometry().top(), top) << "slot " << i;
    EXPECT_EQ(slot->content()->height(), 40 + 10 * i);
    // Adds the slot's real height, so the next one must start directly below it: spacing and
    // margins are 0.
    top += slot->height();
  }
}

TEST(LayoutHold, SectionsShownInAColumnEndUpWhereTheyBelong) {
  SectionColumn column({QStringLiteral("One"), QStringLiteral("Two")}, 0, 0);
  column.resize(400, 800);
  column.show();
  column.showColumn();
  QApplication::processEvents();
  column.section(1)->hide();
  QApplication::processEvents();

  // Growing the first section, showing the second and filling it fall into one turn, so the second
  // must be placed by the first one's new height.
  column.section(0)->setBody(tallLabel(120));
  column.section(1)->show();
  column.section(1)->setBody(tallLabel(60));
  QApplication::processEvents();

  EXPECT_TRUE(column.section(1)->isVisible());
  EXPECT_GE(column.section(1)->geometry().top(), column.section(0)->geometry().bottom());
  EXPECT_EQ(column.section(0)->body()->height(), 120);
  EXPECT_EQ(column.section(1)->body()->height(), 60);
}

TEST(LayoutHold, LeavesHiddenContainersAndLayoutsTheirOwnerDisabledAlone) {
  QWidget hidden;
  auto *hiddenLayout = new QVBoxLayout(&hidden);
  holdLayoutForThisTurn(&hidden);
  EXPECT_FALSE(layoutHeld(&hidden));
  EXPECT_TRUE(hiddenLayout->isEnabled());

  QWidget shown;
  auto *disabled = new QVBoxLayout(&shown);
  // Disabled by its owner before the hold: a release that simply enabled the layout would overrule
  // that choice.
  disabled->setEnabled(false);
  shown.show();
  holdLayoutForThisTurn(&shown);
  QApplication::processEvents();
  EXPECT_FALSE(disabled->isEnabled());
}

TEST(LayoutHold, AContainerDeletedBeforeTheTurnEndsTakesTheReleaseWithIt) {
  auto container = std::make_unique<QWidget>();
  new QVBoxLayout(container.get());
  container->show();
  holdLayoutForThisTurn(container.get());
  EXPECT_TRUE(layoutHeld(container.get()));
  container.reset();
  QApplication::processEvents();  // the release must not reach the freed widget
  SUCCEED();
}

}  // namespace
}  // namespace tarvolo::testing
