/*
 * Drives the pager with synthetic mouse, wheel and key events and checks the page it rests on, its
 * dots and the room it takes. A test first calls makePager, which stores a fresh pager and a
 * marker label in the fixture; the input helpers then act on that stored pager. Dragging and
 * wheeling end in settle(), so expectations read a strip at rest. Page indices count from 0, the
 * label texts from 1.
 */
#include "support/elements_test_support.h"

#include "themes/theme_context.h"
#include "widgets/pager/blocs/paginated_horizontal_scroll_cubit.h"
#include "widgets/pager/paginated_horizontal_scroll_widget.h"

#include <QLabel>
#include <QWheelEvent>

#include <functional>

namespace tarvolo::testing {
namespace {

QList<QWidget *> labelPages(int count) {
  QList<QWidget *> pages;
  for (int i = 0; i < count; ++i) pages << new QLabel(QStringLiteral("Page %1").arg(i + 1));
  return pages;
}

class PagerTest : public ElementsTest {
 public:  // the paging cases drive the fixture
  // With zero margins and spacing, the y of `below` is the height the pager takes up, 0 when it is
  // hidden. A second call overwrites both pointers, so the helpers act on the latest pager.
  PaginatedHorizontalScrollWidget *makePager(int count, bool showIndicator = true) {
    pager = new PaginatedHorizontalScrollWidget(labelPages(count), 300, style::Insets::symmetric(8, 0), showIndicator);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pager);
    below = new QLabel(QStringLiteral("below"), column);
    layout->addWidget(below);
    host(column, AppThemeDark::theme(), {400, 600});
    return pager;
  }

  // Polls up to 100 times, 10 ms apart, until the position is whole to within 1e-6. A position
  // still whole because no motion has begun ends the loop at once, so the fixed 400 ms gives that
  // motion time to run.
  void settle() {
    for (int i = 0; i < 100 && std::abs(pager->pagePosition() - std::round(pager->pagePosition())) > 1e-6; ++i)
      QTest::qWait(10);
    QTest::qWait(400);
  }

  // `fraction` is relative to the strip's width, negative for left. On a strip 400 wide, -0.4
  // presses at x 200, moves through 168, 136, 104, 72 and 40, and releases at 40.
  void drag(double fraction) {
    QWidget *strip = pager->strip();
    const QPoint start(strip->width() / 2, strip->height() / 2);
    const QPoint end = start + QPoint(int(fraction * strip->width()), 0);
    QTest::mousePress(strip, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 5; ++i) {
      // A move names no changed button but reports the left one as held, which is how Qt tells a
      // drag from a hover.
      QMouseEvent move(QEvent::MouseMove, QPointF(start + (end - start) * i / 5), strip->mapToGlobal(QPointF(start + (end - start) * i / 5)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(strip, &move);
    }
    QTest::mouseRelease(strip, Qt::LeftButton, {}, end);
    settle();
  }

  // Qt counts wheel angles in eighths of a degree, so -240 is two notches of a common wheel.
  void wheel(QPoint angle) {
    QWidget *strip = pager->strip();
    const QPointF at(strip->width() / 2.0, strip->height() / 2.0);
    QWheelEvent event(at, strip->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(strip, &event);
    settle();
  }

  PaginatedHorizontalScrollWidget *pager = nullptr;
  QLabel *below = nullptr;
};

TEST_F(PagerTest, AnEmptyPagerTakesNoSpaceAndASinglePageShowsNoDots) {
  makePager(0);
  EXPECT_TRUE(pager->isHidden());
  EXPECT_EQ(below->y(), 0);

  pager->setPages(labelPages(1));
  // Lets posted layout events run before geometry is read.
  QTest::qWait(0);
  host_->layout()->activate();
  EXPECT_FALSE(pager->isHidden());
  EXPECT_FALSE(pager->dotsShown());
  EXPECT_TRUE(pager->dots()->isHidden());
  EXPECT_EQ(pager->height(), 300);  // the strip alone
  EXPECT_EQ(below->y(), 300);

  pager->setPages(labelPages(2));
  QTest::qWait(0);
  EXPECT_TRUE(pager->dotsShown());
  EXPECT_EQ(pager->sizeHint().height(), 300 + 16 + 8);
}

TEST_F(PagerTest, EachWayOfPagingSettlesOnTheRightPage) {
  struct PagingCase {
    const char *name;
    std::function<void(PagerTest &)> act;
    int expected;
  };
  const PagingCase cases[] = {
      {"drag left past a fifth of the page", [](PagerTest &t) { t.drag(-0.4); }, 1},
      {"short drag springs back", [](PagerTest &t) { t.drag(-0.1); }, 0},
      {"drag right on the first page stays", [](PagerTest &t) { t.drag(0.6); }, 0},
      {"sideways wheel turn", [](PagerTest &t) { t.wheel(QPoint(-240, 0)); }, 1},
      {"vertical wheel turn is left to the page", [](PagerTest &t) { t.wheel(QPoint(0, -240)); }, 0},
      {"right arrow key", [](PagerTest &t) { QTest::keyClick(t.pager->strip(), Qt::Key_Right); t.settle(); }, 1},
      {"click on the last dot", [](PagerTest &t) {
         QTest::mouseClick(t.pager->dots(), Qt::LeftButton, {}, t.pager->dotRect(3).center().toPoint());
         t.settle();
       }, 3},
  };
  // A new pager per case keeps one case's final page from becoming the next one's start.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    makePager(4);
    c.act(*this);
    EXPECT_EQ(pager->currentPage(), c.expected);
    EXPECT_DOUBLE_EQ(pager->pagePosition(), c.expected);
    // The settled page fills the strip; its neighbours are out of sight.
    EXPECT_EQ(pager->pages()[c.expected]->x(), 8);
  }
}

TEST_F(PagerTest, SwipingToTheThirdOfFourPagesFillsTheThirdDot) {
  makePager(4);
  drag(-0.4);
  drag(-0.4);
  ASSERT_EQ(pager->currentPage(), 2);
  const AppTheme &theme = AppThemeDark::theme();
  const QImage dots = grab(pager->dots());
  const QRgb page = pageColor();
  const QRgb active = rgbOf(theme.scheme.primary);
  // The idle colour is translucent, so it is blended over the page colour before being compared
  // with grabbed pixels.
  const QRgb idle = blendOver(theme.scheme.onSurface.withAlpha(0.3), page);
  auto centre = [&](int i) { return dots.pixel(pager->dotRect(i).center().toPoint()); };
  EXPECT_LE(channelGap(centre(2), active), 3);
  EXPECT_LE(channelGap(centre(0), idle), 3);
  EXPECT_LE(channelGap(centre(3), idle), 3);
}

TEST_F(PagerTest, NewPagesKeepTheCurrentPageOrTheLastOneThatStillExists) {
  makePager(4);
  pager->jumpToPage(2);
  pager->setPages(labelPages(5));
  EXPECT_EQ(pager->currentPage(), 2);
  EXPECT_DOUBLE_EQ(pager->pagePosition(), 2);
  // Index 2 lies past the end of two pages, so the current page falls back to 1.
  pager->setPages(labelPages(2));
  EXPECT_EQ(pager->currentPage(), 1);
  const auto &pages = pager->pages();
  ASSERT_EQ(pages.size(), 2);
  QTest::qWait(0);
  EXPECT_TRUE(pages[1]->isVisible());
  // isVisible() stays true for a widget merely clipped by its parent, so this demands a real hide.
  EXPECT_FALSE(pages[0]->isVisible());
}

}  // namespace
}  // namespace tarvolo::testing
