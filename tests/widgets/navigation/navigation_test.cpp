/*
 * Checks the navigation widgets from the outside: clicks, wheel and key events go in, and
 * callbacks, geometry and painted images come out. The selection rows share one contract, so a
 * table of factories builds each kind with four items and runs the same test on it; a tap only
 * calls back, and the owner has to set the new selection. The app bar tests look at titles, arrow
 * and actions, and the floating bar is first checked as a pure function of scroll values and then
 * inside a real scroll area, where the scroll bar's value drives it.
 */
#include "themes/app_theme_dark.h"
#include "widgets/navigation/app_bar_leading.h"
#include "widgets/navigation/app_bar_title.h"
#include "widgets/navigation/back_icon_button.h"
#include "widgets/navigation/custom_app_bar_widget.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/navigation/pill_segment_row.h"
#include "widgets/navigation/pill_tab_bar.h"
#include "widgets/navigation/underlined_segment_row.h"
#include "widgets/state/error/error_state_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace tarvolo {
namespace {

// Clicks where the row itself says the item is, so the rectangle must already include the scroll
// offset of a row that overflows.
void tapItem(ItemRowWidget &row, int index) {
  QTest::mouseClick(&row, Qt::LeftButton, {}, row.itemRect(index).center().toPoint());
}

// The tests cast between these values and item positions, so the order must match that of the list
// below.
enum class Dim { companies, sectors, countries, industries };

const std::vector<std::pair<Dim, QString>> kDims = {{Dim::companies, QStringLiteral("Companies")},
                                                    {Dim::sectors, QStringLiteral("Sectors")},
                                                    {Dim::countries, QStringLiteral("Countries")},
                                                    {Dim::industries, QStringLiteral("Industries")}};

// Each row under one interface: build with a selection, tap an item, read taps.
struct RowCase {
  const char *name;
  // Builds a row that appends the tapped position to the given list. The row's callback keeps the
  // bare pointer, so the list must be declared before the row and outlive it.
  std::function<std::unique_ptr<ItemRowWidget>(int selected, std::vector<int> *taps)> make;
};

std::vector<RowCase> rowCases() {
  return {
      {"pill tabs",
       [](int selected, std::vector<int> *taps) -> std::unique_ptr<ItemRowWidget> {
         return std::make_unique<PillTabBar>(QStringList{"Profile", "Trades", "Alerts", "Notes"}, selected,
                                             [taps](int i) { taps->push_back(i); });
       }},
      {"pill segments",
       [](int selected, std::vector<int> *taps) -> std::unique_ptr<ItemRowWidget> {
         // Segments are selected and reported by key, not by position; the casts bring both back
         // to the plain numbers that the tabs use.
         return std::make_unique<PillSegmentRow<Dim>>(kDims, Dim(selected),
                                                      [taps](const Dim &d) { taps->push_back(int(d)); });
       }},
      {"underlined segments",
       [](int selected, std::vector<int> *taps) -> std::unique_ptr<ItemRowWidget> {
         return std::make_unique<UnderlinedSegmentRow<Dim>>(kDims, Dim(selected),
                                                            [taps](const Dim &d) { taps->push_back(int(d)); });
       }},
  };
}

TEST(SelectionRows, EveryTapCallsBackAlsoOnTheSelectedItemAndNeverSelectsByItself) {
  for (const auto &c : rowCases()) {
    std::vector<int> taps;
    auto row = c.make(1, &taps);
    row->resize(900, row->sizeHint().height());
    row->show();
    ASSERT_EQ(row->count(), 4) << c.name;
    ASSERT_EQ(row->selectedIndex(), 1) << c.name;
    tapItem(*row, 1);  // already selected
    tapItem(*row, 3);
    tapItem(*row, 1);
    // A row that skipped taps on its selected item would leave {3} here, since item 1 stays
    // selected throughout.
    EXPECT_EQ(taps, (std::vector<int>{1, 3, 1})) << c.name;
    EXPECT_EQ(row->selectedIndex(), 1) << c.name << ": the owner changes the selection, not the row";
  }
}

TEST(SelectionRows, PressAndReleaseOnDifferentItemsIsNoTap) {
  for (const auto &c : rowCases()) {
    std::vector<int> taps;
    auto row = c.make(0, &taps);
    row->resize(900, row->sizeHint().height());
    row->show();
    QTest::mousePress(row.get(), Qt::LeftButton, {}, row->itemRect(0).center().toPoint());
    // Both ends lie within the same row, so the row has to remember which item was pressed and
    // compare it on release.
    QTest::mouseRelease(row.get(), Qt::LeftButton, {}, row->itemRect(2).center().toPoint());
    EXPECT_TRUE(taps.empty()) << c.name;
  }
}

TEST(SelectionRows, OutOfRangeOrUnknownSelectionSelectsNothing) {
  // With two tabs the valid positions are 0 and 1, so these lie below the range and past its end.
  for (int index : {-1, 4, 99}) {
    PillTabBar bar(QStringList{"Profile", "Trades"}, index, {});
    EXPECT_EQ(bar.selectedIndex(), -1) << index;
    for (int i = 0; i < bar.count(); ++i) EXPECT_EQ(bar.selectedness(i), 0.0) << index;
  }
  // A value that is no key of the segments.
  const std::vector<std::pair<int, QString>> two = {{10, "Ten"}, {20, "Twenty"}};
  PillSegmentRow<int> pills(two, 30, {});
  UnderlinedSegmentRow<int> lines(two, 30, {});
  EXPECT_EQ(pills.selectedIndex(), -1);
  EXPECT_EQ(lines.selectedIndex(), -1);
  // Takes a key, not a position: 20 is the second key and gives index 1. The unknown key 5 then
  // drops that selection instead of keeping it.
  pills.setSelected(20);
  EXPECT_EQ(pills.selectedIndex(), 1);
  pills.setSelected(5);
  EXPECT_EQ(pills.selectedIndex(), -1);
}

TEST(SelectionRows, SegmentChangeAnimatesThenSettles) {
  PillSegmentRow<Dim> row(kDims, Dim::companies, {});
  row.resize(900, row.sizeHint().height());
  row.show();
  row.setSelected(Dim::countries);
  EXPECT_TRUE(row.isAnimating());
  EXPECT_EQ(row.rowStyle().animationMs, 180);
  // Mid-way both the old and the new segment are partly selected. The
  // animation is moved to its middle rather than waited for: on a busy
  // machine a wall-clock wait may see it not started or already done.
  auto *animation = row.findChild<QVariantAnimation *>();
  ASSERT_NE(animation, nullptr);
  animation->setCurrentTime(90);
  // Item 2 is coming in and item 0 going out. The checks set only loose bounds, so the easing
  // curve may change without breaking them.
  const double incoming = row.selectedness(2), outgoing = row.selectedness(0);
  EXPECT_GT(incoming, 0.0);
  EXPECT_LT(outgoing, 1.0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !row.isAnimating(); }, 2000));
  EXPECT_EQ(row.selectedness(2), 1.0);
  EXPECT_EQ(row.selectedness(0), 0.0);
}

TEST(SelectionRows, OverflowingRowScrollsWithTheWheelAndTapsStillHit) {
  std::vector<int> taps;
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("Section %1").arg(i);
  PillTabBar bar(many, 0, [&](int i) { taps.push_back(i); });
  bar.resize(300, bar.sizeHint().height());
  bar.show();
  ASSERT_GT(bar.contentWidth(), 300);
  // A wheel step is 120 units in Qt, so -480 turns the wheel four steps down, which moves the
  // content towards its end.
  QWheelEvent wheel(QPointF(150, 10), bar.mapToGlobal(QPointF(150, 10)), QPoint(), QPoint(0, -480), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&bar, &wheel);
  EXPECT_GT(bar.scrollOffset(), 0);
  bar.scrollTo(1e9);
  EXPECT_DOUBLE_EQ(bar.scrollOffset(), bar.contentWidth() - 300);  // clamped at the end
  tapItem(bar, 11);
  EXPECT_EQ(taps, std::vector<int>{11});
}

// A segment row (the range pills of a chart, the sections of a page) is
// reached by Tab and driven by the arrows, Home, End, Return, Enter and Space.
TEST(KeyboardReachSegmentRow, TheKeysMoveAndPickTheSegment) {
  struct Step {
    Qt::Key key;
    int focused;            // the item the keyboard is on after the key
    std::vector<int> taps;  // all taps so far
  };
  // Each entry is one key, played in order on the same widget, which starts on item 1. Moving
  // reports a tap on the item it lands on; at either end nothing moves and no tap follows, as with
  // the third Right and with Left on item 0. Return and Space tap the item that has the focus, so
  // their numbers appear twice in a row.
  const std::vector<Step> steps = {
      {Qt::Key_Right, 2, {2}},          {Qt::Key_Right, 3, {2, 3}},       {Qt::Key_Right, 3, {2, 3}},  // at the end: nothing
      {Qt::Key_Home, 0, {2, 3, 0}},     {Qt::Key_Left, 0, {2, 3, 0}},     {Qt::Key_Return, 0, {2, 3, 0, 0}},
      {Qt::Key_End, 3, {2, 3, 0, 0, 3}}, {Qt::Key_Space, 3, {2, 3, 0, 0, 3, 3}},
  };
  for (const auto &c : rowCases()) {
    if (std::string_view(c.name) == "pill tabs") continue;  // a page's own tab bar, not a segment row
    SCOPED_TRACE(c.name);
    std::vector<int> taps;
    auto row = c.make(1, &taps);
    row->resize(900, row->sizeHint().height());
    row->show();
    QApplication::setActiveWindow(row.get());
    EXPECT_EQ(row->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    row->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(row->hasFocus());
    EXPECT_EQ(row->focusedIndex(), 1) << "the keyboard starts on the selected segment";
    for (const Step &step : steps) {
      QTest::keyClick(row.get(), step.key);
      // The focus moves although the selection stays at 1, because the callback here only records;
      // the row must therefore keep the two apart.
      EXPECT_EQ(row->focusedIndex(), step.focused) << step.key;
      EXPECT_EQ(taps, step.taps) << step.key;
    }
    // The focused segment is marked: the row paints differently with the focus.
    const QImage focusedLook = row->grab().toImage();
    row->clearFocus();
    EXPECT_NE(row->grab().toImage(), focusedLook);
    QApplication::setActiveWindow(nullptr);
  }
}

TEST(ErrorStateWidget, ShowsHeadingMessageAndRetryThatOnlyCallsOnRetry) {
  int retries = 0;
  QWidget host;
  auto *layout = new QVBoxLayout(&host);
  auto *view = new ErrorStateWidget(QStringLiteral("Could not load trades"), [&] { ++retries; });
  layout->addWidget(view);
  host.resize(500, 500);
  host.show();
  EXPECT_EQ(view->headingLabel()->text(), QStringLiteral("Error"));
  EXPECT_EQ(view->messageLabel()->text(), QStringLiteral("Could not load trades"));
  EXPECT_EQ(view->retryButton()->text(), QStringLiteral("Retry"));
  QTest::mouseClick(view->retryButton(), Qt::LeftButton);
  QTest::mouseClick(view->retryButton(), Qt::LeftButton);
  EXPECT_EQ(retries, 2);
  // The view stays as it was: replacing it is the screen's business.
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(view->retryButton()->isVisible());
  EXPECT_EQ(view->messageLabel()->text(), QStringLiteral("Could not load trades"));
}

TEST(ErrorStateWidget, HeadingInTheErrorColourAndASixtyFourSymbol) {
  ErrorStateWidget view(QStringLiteral("x"), {});
  EXPECT_EQ(view.headingLabel()->palette().color(QPalette::WindowText), QColor::fromRgba(0xFFFF7D6B));
  EXPECT_EQ(view.headingLabel()->font().pixelSize(), 18);
  EXPECT_EQ(view.headingLabel()->font().weight(), QFont::Weight(600));
  EXPECT_EQ(view.icon()->size(), QSize(64, 64));
}

TEST(AppBars, LeadingSlotWithAndWithoutTheBackArrow) {
  int backs = 0;
  AppBarLeading none(false, [&] { ++backs; });
  EXPECT_EQ(none.sizeHint(), QSize(0, 0));
  EXPECT_EQ(none.size(), QSize(0, 0));
  EXPECT_EQ(none.backButton(), nullptr);

  AppBarLeading leading(true, [&] { ++backs; });
  leading.resize(56, 80);
  leading.show();
  ASSERT_NE(leading.backButton(), nullptr);
  EXPECT_GE(leading.backButton()->y(), 20);  // not above the top inset of the floating bar
  // In a bar 80 high the middle is 40; with a top of at least 20 this leaves the arrow a height of
  // about 40 at most.
  EXPECT_NEAR(leading.backButton()->geometry().center().y(), 40, 1);  // on the line of the centred title
  QTest::mouseClick(leading.backButton(), Qt::LeftButton);
  EXPECT_EQ(backs, 1);

  CustomAppBarWidget fixedWithout(QStringLiteral("Chat"), {}, false);
  EXPECT_EQ(fixedWithout.backButton(), nullptr);
  CustomAppBarWidget fixed(QStringLiteral("Chat"), {}, true);
  fixed.setOnBack([&] { ++backs; });
  fixed.resize(600, 80);
  fixed.show();
  EXPECT_EQ(fixed.height(), 80);
  EXPECT_EQ(fixed.sizeHint().height(), 80);
  ASSERT_NE(fixed.backButton(), nullptr);
  // The fixed bar's arrow has no top inset: it is centred on the bar.
  const QRect arrow = fixed.backButton()->geometry();
  EXPECT_NEAR(arrow.center().y(), 40, 1);
  QTest::mouseClick(fixed.backButton(), Qt::LeftButton);
  EXPECT_EQ(backs, 2);
}

TEST(AppBars, TitleStylesOfTheFixedAndTheFloatingBar) {
  CustomAppBarWidget fixed(QStringLiteral("Settings"), {}, false);
  AppBarTitle floating(QStringLiteral("Settings"));
  struct Case {
    const char *what;
    const AppBarTitle *title;
    int size;
    int weight;
    QRgb color;
  };
  const Case cases[] = {
      {"fixed", fixed.titleWidget(), 16, 400, 0xFFA6A6B5},
      {"floating", &floating, 18, 400, 0xFFFCFAFC},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.title->titleFont().pixelSize(), c.size) << c.what;
    EXPECT_EQ(c.title->titleFont().weight(), QFont::Weight(c.weight)) << c.what;
    EXPECT_EQ(c.title->titleColor().rgba(), c.color) << c.what;
  }
}

TEST(AppBars, ActionsSitAtTheEndAndTheTitleStaysCentred) {
  auto *action = new QPushButton(QStringLiteral("Edit"));
  CustomAppBarWidget bar(QStringLiteral("Portfolio"), {action}, true);
  bar.resize(800, 80);
  bar.show();
  QTest::qWait(0);
  // The geometry is relative to the action's parent, so the corner is mapped from there. QRect
  // counts the right edge as the last pixel inside: 800 wide with 8 free at the end gives 791.
  EXPECT_EQ(action->parentWidget()->mapTo(&bar, action->geometry().topRight()).x(), 800 - 8 - 1);
  const QRect title = bar.titleWidget()->geometry();
  EXPECT_NEAR(title.center().x(), 400, 1);
}

TEST(AppBars, ALongerTitleGetsTheRoomItNeedsAndTheArrowSitsOnItsLine) {
  // The profile's bar is built before the user's name is known.
  CustomSliverAppBarWidget bar(QStringLiteral("Me"), {}, true);
  bar.resize(800, 80);
  bar.show();
  QTest::qWait(0);
  bar.titleWidget()->setTitle(QStringLiteral("Jonas Lundqvist-Marchetti"));
  QTest::qWait(0);
  // Delivers layout requests that the wait may have left in the queue, so the geometry read next
  // is the final one.
  QCoreApplication::sendPostedEvents();
  const QRect title = bar.titleWidget()->geometry();
  EXPECT_GE(title.width(), bar.titleWidget()->sizeHint().width()) << "not elided with room to spare";
  EXPECT_NEAR(title.center().x(), 400, 1);
  ASSERT_NE(bar.leading()->backButton(), nullptr);
  // Arrow and title are placed relative to their own parents, so both are mapped to the bar before
  // their centres are compared.
  const QRect arrow(bar.leading()->backButton()->mapTo(bar.bar(), QPoint(0, 0)), bar.leading()->backButton()->size());
  const QRect titleInBar(bar.titleWidget()->mapTo(bar.bar(), QPoint(0, 0)), title.size());
  EXPECT_NEAR(arrow.center().y(), titleInBar.center().y(), 1);
}

TEST(FloatingBarTop, ScrollsAwayAndComesBackOnScrollUp) {
  struct Case {
    const char *what;
    double previous, delta, natural, expected;
  };
  const Case cases[] = {
      {"at rest at the top", 0, 0, 0, 0},
      {"scrolls with the content", 0, 30, -30, -30},
      {"fully away", -30, 200, -230, -80},
      {"back a little on scroll up", -80, -10, -220, -70},
      {"back in full", -70, -500, -220, 0},
      {"never above its natural place", -80, 5, -20, -20},
      {"sits lower when the page has a top margin", 0, 0, 12, 12},
  };
  // Each expected value equals the previous top minus the scroll, held between -80 and 0, but not
  // above the natural place. In the second to last case -80 - 5 is held at -80 and then lowered to
  // -20; with a top margin the natural place 12 wins over 0.
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(floatingBarTop(c.previous, c.delta, c.natural, 80), c.expected) << c.what;
  }
}

// A scrolling page whose first element is a floating app bar; what follows
// it is added with `add` before `show`.
struct FloatingBarPage {
  explicit FloatingBarPage(const QString &title) : page(new QWidget), column(new QVBoxLayout(page)) {
    area.setWidgetResizable(true);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar = new CustomSliverAppBarWidget(title, {}, true, page);
    column->addWidget(bar);
  }
  template <typename W = QWidget>
  W *add(int height, W *widget = nullptr) {
    if (!widget) widget = new W(page);
    // Fixed, so that the scroll values used in the tests can be worked out from the heights alone.
    widget->setFixedHeight(height);
    column->addWidget(widget);
    return widget;
  }
  void show() {
    area.setWidget(page);
    area.resize(400, 500);
    area.show();
    QTest::qWait(0);
  }

  QScrollArea area;
  // Owned by the area once shown, so the raw pointers stay valid for the fixture's life.
  QWidget *page;
  QVBoxLayout *column;
  CustomSliverAppBarWidget *bar = nullptr;
};

TEST(FloatingBar, FollowsTheScrollAreaItIsFirstIn) {
  FloatingBarPage fixture(QStringLiteral("Explore"));
  fixture.add(3000);
  fixture.show();
  QScrollArea &area = fixture.area;
  CustomSliverAppBarWidget *bar = fixture.bar;
  ASSERT_EQ(bar->scrollArea(), &area);
  // The visible bar hangs on the viewport rather than on the page, so it doesn't scroll with the
  // content and has to be placed anew as the page scrolls.
  EXPECT_EQ(bar->bar()->parentWidget(), area.viewport());
  EXPECT_EQ(bar->bar()->y(), 0);
  EXPECT_EQ(bar->bar()->height(), 80);
  EXPECT_EQ(bar->leading()->sizeHint().height(), bar->leading()->backButton()->height() + 20);

  QScrollBar *sb = area.verticalScrollBar();
  sb->setValue(400);
  EXPECT_EQ(bar->bar()->y(), -80);
  sb->setValue(390);  // a little up: the bar starts to come back
  EXPECT_EQ(bar->bar()->y(), -70);
  // 90 further up would bring the bar to 20, but it stops at 0.
  sb->setValue(300);
  EXPECT_EQ(bar->bar()->y(), 0);
  sb->setValue(0);
  EXPECT_EQ(bar->bar()->y(), 0);
}

TEST(FloatingBar, AClickBesideItsElementsReachesTheContentUnderIt) {
  FloatingBarPage fixture(QStringLiteral("Apple"));
  fixture.add(400);
  auto *chip = fixture.add(40, new QPushButton(QStringLiteral("Balance Sheet"), fixture.page));
  fixture.add(3000);
  fixture.show();
  QScrollArea &area = fixture.area;
  CustomSliverAppBarWidget *bar = fixture.bar;

  // Scrolled so far that the chip sits at the viewport's top, then a little
  // back up: the bar floats in again over the chip.
  QScrollBar *sb = area.verticalScrollBar();
  // The chip begins at 80 + 400 = 480. Going to 600 puts the bar fully away, and the 120 back up
  // to 480 are more than its height of 80, so it is wholly in again, over a chip at the top.
  sb->setValue(600);
  sb->setValue(480);
  ASSERT_EQ(bar->bar()->y(), 0);
  // Near the right end of the chip, away from the title and the arrow, where the bar shows nothing
  // of its own.
  const QPoint overChip = chip->mapTo(area.viewport(), QPoint(chip->width() - 10, chip->height() / 2));
  ASSERT_LT(overChip.y(), bar->bar()->height());
  EXPECT_EQ(area.viewport()->childAt(overChip), chip);
  // The arrow still takes its own clicks.
  QWidget *arrow = bar->leading()->backButton();
  const QPoint overArrow = arrow->mapTo(area.viewport(), arrow->rect().center());
  // The hit may be a child inside the arrow, which counts as the arrow as well.
  EXPECT_TRUE(arrow == area.viewport()->childAt(overArrow) || arrow->isAncestorOf(area.viewport()->childAt(overArrow)));
}

}  // namespace
}  // namespace tarvolo
