/*
 * Drives a SidebarTutorial through real Qt widgets, with simulated clicks, key presses and
 * event-loop waits. The fixture builds a window whose entries are attached to the shared
 * TutorialKeys anchors, then records what the tutorial does in two lists: reported analytics
 * events and the hide/show/done callbacks. A test calls create(), then start(), then waits for the
 * overlay to reach a slide before acting on it. The outcomes differ in what they leave behind:
 * finishing, Escape or losing an entry stores the completed flag, while dispose() does not.
 */
#include "support/analytics_fixture.h"

#include "features/tutorial/sidebar_tutorial.h"
#include "navigation/tutorial_keys.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace tarvolo::testing {
namespace {

// A window with a scrolling sidebar whose four entries carry the anchors;
// the advanced section sits far down.
class SidebarTutorialTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    server.on("PUT", api(QStringLiteral("/users/me/tutorials/sidebar")), CannedResponse::envelope(Json::object()));
    // Events land in the fixture's list instead of going out, so a test can compare the whole
    // sequence.
    Environment::instance().setEventReporter(
        [this](const QString &name, const Json &props) { events.push_back({name, props}); });
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    auto *layout = new QVBoxLayout(window.get());
    scroll = new QScrollArea(window.get());
    scroll->setWidgetResizable(true);
    auto *column = new QWidget;
    auto *entries = new QVBoxLayout(column);
    auto &keys = TutorialKeys::instance();
    TutorialAnchor *anchors[] = {&keys.menuCompanyFundamentals, &keys.menuEtfExplorer, &keys.menuPortfolio};
    for (TutorialAnchor *anchor : anchors) {
      auto *entry = new QPushButton(anchor->name(), column);
      entry->setMinimumHeight(40);
      entries->addWidget(entry);
      anchor->attach(entry);
    }
    auto *filler = new QWidget(column);
    // With three entries of at least 40 above it, this puts the advanced entry at y 1020 or lower,
    // outside a 600 high window, so showing it requires scrolling.
    filler->setMinimumHeight(900);
    entries->addWidget(filler);
    advanced = new QPushButton(QStringLiteral("Advanced"), column);
    advanced->setMinimumHeight(40);
    entries->addWidget(advanced);
    keys.menuAdvancedFeatures.attach(advanced);
    // The scroll area takes ownership of the column, so destroying the window also destroys the
    // entries.
    scroll->setWidget(column);
    scroll->setFixedWidth(260);
    layout->addWidget(scroll);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // The tutorial goes first because it was given a raw pointer to the window. The anchors belong
  // to a singleton that outlives the test, so they are detached before the next fixture attaches
  // its own entries.
  void TearDown() override {
    tutorial.reset();
    window.reset();
    TutorialKeys::instance().detachAll();
    BackendTest::TearDown();
  }

  // Each callback appends a word to one shared list, which makes their relative order testable.
  // Calling this again replaces the earlier tutorial but keeps prefs, events and calls.
  void create(bool expanded) {
    tutorial = std::make_unique<SidebarTutorial>(
        window.get(), TutorialService(prefs, TutorialProgressRemoteService(ApiClient::instance())), expanded,
        [this] { calls.append(QStringLiteral("hide")); }, [this] { calls.append(QStringLiteral("show")); },
        [this] { calls.append(QStringLiteral("done")); });
  }

  // Runs the event loop until the given zero-based slide is visible. The result is whatever
  // overlay exists after the waits, possibly null, so callers assert on it before use.
  CoachMarkOverlay *waitForOverlay(int index) {
    spinUntil([&] {
      auto *overlay = tutorial->coachMark();
      return overlay && overlay->isVisible() && overlay->currentIndex() == index;
    });
    spinFor(std::chrono::milliseconds(260));  // the highlight settles and the scroll ends
    return tutorial->coachMark();
  }

  // The click goes to the overlay, not to the button beneath, at the centre of the highlight as it
  // is now; the rectangle must have settled first.
  void tapHighlight(CoachMarkOverlay *overlay) {
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->highlightRect().center().toPoint());
  }

  // Flattens each event to its name, a space and its JSON, such as tutorial_slide_sidebar
  // {"slide":2,"platform":"osx"}. Comparing text means the order of the properties counts too.
  QStringList eventNames() const {
    QStringList names;
    for (const auto &[name, props] : events) names.append(name + QLatin1Char(' ') + QString::fromStdString(props.dump()));
    return names;
  }

  std::unique_ptr<QWidget> window;
  // This and the next pointer are owned by the window's widget tree and dangle once the window is
  // reset.
  QScrollArea *scroll = nullptr;
  QPushButton *advanced = nullptr;
  std::unique_ptr<SidebarTutorial> tutorial;
  std::vector<std::pair<QString, Json>> events;
  QStringList calls;
};

TEST_F(SidebarTutorialTest, GoingThroughTheFourEntriesReportsEachSlideOnceAndCompletes) {
  create(false);
  tutorial->start();
  EXPECT_EQ(tutorial->coachMark(), nullptr);  // not before the delay
  CoachMarkOverlay *overlay = waitForOverlay(0);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(calls, QStringList{QStringLiteral("hide")});
  EXPECT_TRUE(logsContain(QStringLiteral("SidebarTutorial: showing with 4 targets")));

  tapHighlight(overlay);
  overlay = waitForOverlay(1);
  ASSERT_NE(overlay, nullptr);
  tutorial->recordSlide(overlay->targets()[0]);  // a second tap on slide 1 reports nothing
  // The text block takes no taps: tapping it is tapping the dim, which also advances.
  QWidget *content = overlay->contentBlock();
  ASSERT_NE(content, nullptr);
  EXPECT_GT(content->geometry().top(), overlay->highlightRect().bottom());  // below the entry
  QTest::mouseClick(overlay, Qt::LeftButton, {}, content->geometry().center());
  overlay = waitForOverlay(2);
  ASSERT_NE(overlay, nullptr);
  tapHighlight(overlay);
  overlay = waitForOverlay(3);
  ASSERT_NE(overlay, nullptr);
  // Only the advanced entry was scrolled, to the top of its view.
  EXPECT_EQ(scroll->verticalScrollBar()->value(),
            std::min(advanced->mapTo(scroll->widget(), QPoint(0, 0)).y(), scroll->verticalScrollBar()->maximum()));
  // Without this the equality above could hold with 0 on both sides if the content fitted the
  // view. The entry is near the end of the column, so the bar's maximum normally caps the scroll
  // before the entry reaches the top.
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
  tapHighlight(overlay);
  ASSERT_TRUE(spinUntil([&] { return tutorial->coachMark() == nullptr; }));

  EXPECT_EQ(eventNames(), (QStringList{QStringLiteral(R"(tutorial_start_sidebar {"slide":1,"totalSlides":4,"platform":"osx"})"),
                                       QStringLiteral(R"(tutorial_slide_sidebar {"slide":1,"platform":"osx"})"),
                                       QStringLiteral(R"(tutorial_slide_sidebar {"slide":2,"platform":"osx"})"),
                                       QStringLiteral(R"(tutorial_slide_sidebar {"slide":3,"platform":"osx"})"),
                                       QStringLiteral(R"(tutorial_slide_sidebar {"slide":4,"platform":"osx"})")}));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("done")}));
  EXPECT_TRUE(prefs->getBool(QStringLiteral("tutorial_completed_sidebar")).value_or(false));
  // The PUT arrives asynchronously, so wait for it before counting.
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(server.count("PUT", api(QStringLiteral("/users/me/tutorials/sidebar"))), 1);

  // Completed: a new sidebar does not start it again.
  create(false);
  tutorial->start();
  spinFor(std::chrono::milliseconds(500));
  EXPECT_EQ(tutorial->coachMark(), nullptr);
  EXPECT_TRUE(logsContain(QStringLiteral("SidebarTutorial: already completed, skipping")));
  // The list was not cleared, so five is the first run's start event plus four slides; the second
  // run added none.
  EXPECT_EQ(events.size(), 5u);
}

TEST_F(SidebarTutorialTest, TheKeyboardMovesThroughTheSlidesAndEscapeEndsIt) {
  create(false);
  tutorial->start();
  CoachMarkOverlay *overlay = waitForOverlay(0);
  ASSERT_NE(overlay, nullptr);
  // Asks the window for its focus widget, which works even when the window is not the active one,
  // unlike hasFocus().
  EXPECT_EQ(overlay->window()->focusWidget(), overlay) << "the overlay takes the keys";
  QTest::keyClick(overlay, Qt::Key_Tab);
  EXPECT_EQ(overlay->window()->focusWidget(), overlay) << "Tab does not reach the page under the dim";
  QTest::keyClick(overlay, Qt::Key_Return);
  overlay = waitForOverlay(1);
  ASSERT_NE(overlay, nullptr);
  // Sent on the second of four slides: leaving early still stores the tutorial as completed.
  QTest::keyClick(overlay, Qt::Key_Escape);
  ASSERT_TRUE(spinUntil([&] { return tutorial->coachMark() == nullptr; }));
  EXPECT_TRUE(prefs->getBool(QStringLiteral("tutorial_completed_sidebar")).value_or(false));
}

TEST_F(SidebarTutorialTest, DisposedBeforeTheDelayShowsNothingAndStoresNothing) {
  create(true);
  tutorial->start();
  spinFor(std::chrono::milliseconds(100));
  tutorial->dispose();
  spinFor(std::chrono::milliseconds(500));
  EXPECT_EQ(tutorial->coachMark(), nullptr);
  EXPECT_TRUE(logsContain(QStringLiteral("SidebarTutorial: disposed before starting")));
  // dispose() runs the show callback even though hide never ran.
  EXPECT_EQ(calls, QStringList{QStringLiteral("show")});
  EXPECT_TRUE(events.empty());
  // Checks that the key is absent, which is stricter than reading it as false.
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("tutorial_completed_sidebar")));
}

TEST_F(SidebarTutorialTest, DisposingWhileShownClosesWithoutCompletion) {
  create(true);
  tutorial->start();
  CoachMarkOverlay *overlay = waitForOverlay(0);
  ASSERT_NE(overlay, nullptr);
  // Expanded in a landscape window: the text stands to the right.
  EXPECT_GT(overlay->contentBlock()->geometry().left(), overlay->highlightRect().right());
  // QPointer turns null when the widget is destroyed, so the wait below proves the overlay itself
  // is gone, not just hidden.
  QPointer<CoachMarkOverlay> guard(overlay);
  tutorial->dispose();
  EXPECT_TRUE(spinUntil([&] { return guard.isNull(); }));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("hide"), QStringLiteral("show")}));
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("tutorial_completed_sidebar")));
}

TEST_F(SidebarTutorialTest, LosingTheHighlightedEntryEndsTheTutorialAsCompleted) {
  create(false);
  tutorial->start();
  CoachMarkOverlay *overlay = waitForOverlay(0);
  ASSERT_NE(overlay, nullptr);
  // Deleting a child widget also removes it from its parent and layout, so the window will not
  // delete it again. The tutorial ends here instead of moving on to the three remaining entries.
  delete TutorialKeys::instance().menuCompanyFundamentals.widget();
  ASSERT_TRUE(spinUntil([&] { return tutorial->coachMark() == nullptr; }));
  EXPECT_TRUE(prefs->getBool(QStringLiteral("tutorial_completed_sidebar")).value_or(false));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("done")}));
}

}  // namespace
}  // namespace tarvolo::testing
