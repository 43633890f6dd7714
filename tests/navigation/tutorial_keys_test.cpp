/*
 * Tests the registry that ties named tutorial anchors to live widgets. An anchor is ready once its
 * widget is attached, visible and has a size, and it lets go of the widget when that is deleted or
 * detached.
 */
#include "navigation/tutorial_keys.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

class TutorialKeysTest : public ::testing::Test {
 protected:
  // The registry is one instance for the whole process, so anchors left attached would leak into
  // the next test.
  void TearDown() override { TutorialKeys::instance().detachAll(); }
  TutorialKeys &keys = TutorialKeys::instance();
};

TEST_F(TutorialKeysTest, TwentyOneNamedAnchors) {
  // A set drops duplicates, so 21 entries mean that no two anchors share a name.
  QSet<QString> names;
  for (TutorialAnchor *anchor : keys.all()) names.insert(anchor->name());
  EXPECT_EQ(keys.all().size(), 21);
  EXPECT_EQ(names.size(), 21);
  EXPECT_EQ(keys.find(QStringLiteral("menuPortfolio")), &keys.menuPortfolio);
  EXPECT_EQ(keys.find(QStringLiteral("nothing")), nullptr);
}

TEST_F(TutorialKeysTest, ReadyOnlyWhenShownAndLaidOut) {
  QWidget window;
  window.resize(400, 300);
  auto *section = new QWidget(&window);
  section->setGeometry(10, 10, 200, 80);
  auto *empty = new QWidget(&window);
  empty->setGeometry(0, 0, 0, 0);

  EXPECT_FALSE(TutorialKeys::isAnchorReady(keys.sectorsOverview));  // nothing attached
  keys.sectorsOverview.attach(section);
  EXPECT_FALSE(TutorialKeys::isAnchorReady(keys.sectorsOverview));  // window not shown
  window.show();
  // Showing a window completes asynchronously; the checks must wait until it is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(TutorialKeys::isAnchorReady(keys.sectorsOverview));
  section->hide();
  EXPECT_FALSE(TutorialKeys::isAnchorReady(keys.sectorsOverview));
  section->show();
  keys.extremePriceLevels.attach(empty);
  EXPECT_FALSE(TutorialKeys::isAnchorReady(keys.extremePriceLevels));  // no size
  // One anchor without a size is enough to hold back the whole home group.
  EXPECT_FALSE(keys.homeAnchorsReady());
  empty->setGeometry(10, 100, 200, 80);
  EXPECT_TRUE(keys.homeAnchorsReady());

  // Deleting a child also removes it from its parent, so the window won't delete it again.
  delete section;  // its screen went away
  EXPECT_FALSE(keys.sectorsOverview.isAttached());
  EXPECT_FALSE(keys.homeAnchorsReady());
}

TEST_F(TutorialKeysTest, ANewWidgetReplacesTheOldOneWhichCannotDetachIt) {
  auto first = std::make_unique<QWidget>();
  auto second = std::make_unique<QWidget>();
  keys.menuPortfolio.attach(first.get());
  keys.menuPortfolio.attach(second.get());
  // Detaching names the widget, so a late call for the first leaves the second attached.
  keys.menuPortfolio.detach(first.get());  // the old screen closing late
  EXPECT_EQ(keys.menuPortfolio.widget(), second.get());
  keys.menuPortfolio.detach(second.get());
  EXPECT_FALSE(keys.menuPortfolio.isAttached());
}

}  // namespace
}  // namespace tarvolo::testing
