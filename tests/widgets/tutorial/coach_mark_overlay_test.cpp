/*
 * Opens the overlay in a shown window and checks what it paints, where its text stands, which taps
 * move it on and whether its highlight follows a moving element. The highlight takes time to reach
 * its place, so checks and clicks come after a wait for its final rectangle. The overlay can also
 * go away by itself after the last target, which is why it is held in a QPointer. The last test
 * builds its own scrolling window and gives the target an anchor where the others give a fixed
 * rectangle.
 */
#include "support/async_test.h"

#include "navigation/tutorial_keys.h"
#include "widgets/tutorial/coach_mark_overlay.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tarvolo::testing {
namespace {

// A white window with one element; the overlay dims the rest of it.
class CoachMarkOverlayTest : public ::testing::Test {
 protected:
  // Window and element are filled with white, so that a grey value read from a screenshot tells
  // directly how much the overlay darkened a pixel.
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    element = new QWidget(window.get());
    element->setGeometry(kElement);
    element->setPalette(palette);
    // A child widget paints no background of its own without this.
    element->setAutoFillBackground(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    // Null if the test already let the overlay close. The overlay goes before the window it is
    // shown in.
    if (overlay) overlay->remove();
    window.reset();
    // The keys are shared by the whole process and outlive the window, so no anchor may stay tied
    // to an element of this test.
    TutorialKeys::instance().detachAll();
  }

  // Opens an overlay over the element and waits until its highlight settled.
  CoachMarkOverlay *open(QList<CoachMarkTarget> targets, CoachMarkOverlay::Handlers handlers = {}) {
    // Gives null if the highlight has not settled within 3 seconds, so callers assert on the
    // result before they use the overlay.
    overlay = new CoachMarkOverlay(std::move(targets), std::move(handlers));
    overlay->showIn(window.get());
    const bool settled = spinUntil([&] {
      // The pointer is tested first on each pass, as the overlay may be deleted while the event
      // loop runs. Rounding to whole pixels lets tiny remainders of the movement pass.
      return overlay && overlay->isVisible() && overlay->currentIndex() >= 0 && overlay->highlightRect().toRect() == kHighlight;
    }, 3000);
    return settled ? overlay.data() : nullptr;
  }

  CoachMarkTarget target(const QString &name, CoachMarkContentAlign align = CoachMarkContentAlign::bottom) {
    CoachMarkTarget t;
    t.identify = name;
    t.rect = kElement;
    t.radius = 16;
    t.align = align;
    t.content.title = QStringLiteral("Title of %1").arg(name);
    t.content.description = QStringLiteral("What %1 does.").arg(name);
    return t;
  }

  static constexpr QRect kElement{200, 150, 300, 100};
  // The element padded by 10 on every side.
  static constexpr QRect kHighlight{190, 140, 320, 120};

  std::unique_ptr<QWidget> window;
  QWidget *element = nullptr;
  QPointer<CoachMarkOverlay> overlay;
};

// The dim is black at 85 % over the window: white reads 255 * 0.15.
TEST_F(CoachMarkOverlayTest, DimsAllButThePaddedRoundedHighlightAndPlacesTheTextBesideIt) {
  ASSERT_NE(open({target(QStringLiteral("below"))}), nullptr);
  const QImage shot = window->grab().toImage();
  const auto grey = [&](QPoint p) { return qGray(shot.pixel(p)); };
  // 255 * 0.15 is 38.25, rounded to 38; the checks allow 3 either way for the blending.
  const int dimmed = int(255 * (1 - 0.85) + 0.5);
  EXPECT_NEAR(grey({20, 20}), dimmed, 3) << "the window outside the highlight";
  EXPECT_NEAR(grey({700, 500}), dimmed, 3);
  EXPECT_EQ(grey(kElement.center()), 255) << "the element itself is not dimmed";
  // Five pixels left of the element is x = 195, between the highlight's edge at 190 and the
  // element's at 200.
  EXPECT_EQ(grey({kElement.left() - 5, kElement.center().y()}), 255) << "the padding around it is not either";
  // The point (191, 141) lies inside the rectangle but about 21 pixels from (206, 156), the centre
  // of a corner arc of radius 16, and so outside the rounded shape.
  EXPECT_NEAR(grey(kHighlight.topLeft() + QPoint(1, 1)), dimmed, 3) << "the corner is rounded off";

  const QRect text = overlay->contentBlock()->geometry();
  EXPECT_GT(text.top(), kHighlight.bottom()) << "the text stands below the highlight";
  EXPECT_GE(text.left(), kHighlight.left());
  // The first overlay has to go before open() puts another one into the same pointer.
  overlay->remove();

  ASSERT_NE(open({target(QStringLiteral("right"), CoachMarkContentAlign::right)}), nullptr);
  const QRect beside = overlay->contentBlock()->geometry();
  EXPECT_GT(beside.left(), kHighlight.right()) << "the text stands to the right";
  EXPECT_EQ(beside.top(), kHighlight.top());
}

// Which taps move on: the highlight's unless refused, the dim's unless
// refused (the trade details tutorial refuses it).
TEST_F(CoachMarkOverlayTest, TapsOnTheHighlightOrTheDimMoveOnWhereAllowed) {
  const struct {
    const char *what;
    bool onHighlight;
    bool targetTapAllowed;
    bool overlayTapAllowed;
    bool movesOn;
  } cases[] = {
      {"highlight", true, true, true, true},
      {"dim", false, true, true, true},
      {"dim where only the highlight moves on", false, true, false, false},
      {"highlight where it does not move on", true, false, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QStringList calls;
    QList<CoachMarkTarget> targets{target(QStringLiteral("one")), target(QStringLiteral("two"))};
    // Only the first target gets the flags of the case; the second keeps its defaults, and a tap
    // on its highlight has to finish the tour.
    targets[0].advanceOnTargetTap = c.targetTapAllowed;
    targets[0].advanceOnOverlayTap = c.overlayTapAllowed;
    CoachMarkOverlay::Handlers handlers;
    handlers.onClickTarget = [&](const CoachMarkTarget &t) { calls << QStringLiteral("target ") + t.identify; };
    handlers.onClickOverlay = [&](const CoachMarkTarget &t) { calls << QStringLiteral("dim ") + t.identify; };
    handlers.onFinish = [&] { calls << QStringLiteral("finish"); };
    ASSERT_NE(open(targets, handlers), nullptr);
    // The point (20, 20) lies well outside the highlight. The element's window coordinates serve
    // as they are, since the overlay covers the window from its corner.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, c.onHighlight ? kElement.center() : QPoint(20, 20));
    if (c.movesOn) {
      // The handler has run when mouseClick returns, and only one of the two was called. The move
      // to the second target is waited for.
      EXPECT_EQ(calls, QStringList{(c.onHighlight ? QStringLiteral("target one") : QStringLiteral("dim one"))});
      ASSERT_TRUE(spinUntil([&] { return overlay->currentIndex() == 1; }));
      // The last target's tap finishes and closes the overlay.
      spinUntil([&] { return overlay->highlightRect().toRect() == kHighlight; });
      QTest::mouseClick(overlay, Qt::LeftButton, {}, kElement.center());
      EXPECT_EQ(calls.back(), QStringLiteral("finish"));
      // The overlay is deleted some time after onFinish, so the test waits for the pointer to turn
      // null.
      EXPECT_TRUE(spinUntil([&] { return overlay.isNull(); }));
    } else {
      // A move would not be seen at once, so the test lets some time pass before it checks that
      // nothing happened.
      spinFor(std::chrono::milliseconds(100));
      EXPECT_TRUE(calls.isEmpty());
      EXPECT_EQ(overlay->currentIndex(), 0);
      overlay->remove();
    }
  }
}


TEST(CoachMarkOverlayLayout, TheHighlightFollowsItsElementWhenThePageMovesIt) {
  // The element sits in a scrolling page under a text that is hidden at
  // first; the window keeps its size in each case.
  struct Case {
    const char *what;
    // Receives both widgets, though each case moves the element through just one of them.
    std::function<void(QLabel *text, QScrollArea *scroll)> move;
  };
  const std::vector<Case> cases = {
      {"a text appears above it", [](QLabel *text, QScrollArea *) { text->show(); }},
      {"the page is scrolled", [](QLabel *, QScrollArea *scroll) { scroll->verticalScrollBar()->setValue(120); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    scroll->setWidget(page);
    auto *text = new QLabel(QStringLiteral("A description that takes a few lines. ").repeated(12));
    text->setWordWrap(true);
    // A hidden widget takes no room in the layout; showing it later pushes the element down.
    text->hide();
    column->addSpacing(200);
    column->addWidget(text);
    auto *element = new QWidget;
    element->setFixedHeight(40);
    column->addWidget(element);
    // 200 + 40 + 900 makes the page at least 1140 high in a window of 600, so scrolling by 120 is
    // possible.
    column->addSpacing(900);
    window.resize(500, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The target keeps a pointer to this anchor, so the anchor has to live as long as the overlay,
    // which is removed at the end of the round.
    TutorialAnchor anchor("element");
    anchor.attach(element);
    CoachMarkTarget target;
    target.identify = QStringLiteral("element");
    target.anchor = &anchor;
    target.content.title = QStringLiteral("Title");
    QPointer<CoachMarkOverlay> overlay = new CoachMarkOverlay({target}, {});
    overlay->showIn(&window);
    // Worked out anew on each call from where the element is now, in window coordinates and grown
    // by the default padding.
    const auto elementBox = [&] {
      const double padding = CoachMarkSettings{}.padding;
      return QRectF(QRect(element->mapTo(&window, QPoint(0, 0)), element->size())).adjusted(-padding, -padding, padding, padding);
    };
    ASSERT_TRUE(spinUntil([&] { return overlay && overlay->currentIndex() == 0 && overlay->highlightRect() == elementBox(); }, 3000));
    const QRectF before = elementBox();

    c.move(text, scroll);
    // Waits until the element has really moved; without this the next check could pass on the old
    // position.
    ASSERT_TRUE(spinUntil([&] { return elementBox() != before; }));
    EXPECT_TRUE(spinUntil([&] { return overlay->highlightRect() == elementBox(); }, 3000))
        << "highlight at " << overlay->highlightRect().top() << ", element at " << elementBox().top();
    overlay->remove();
  }
}

}  // namespace
}  // namespace tarvolo::testing
