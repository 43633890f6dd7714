/*
 * Sets up a shown window with a scrollable column, and helpers that add anchored blocks to it,
 * wait for a tutorial's overlay and tap on it. Events reach the tests through a reporter that
 * turns each one into a line of text, and completion is read back from the preferences. Anchors
 * live in a process-wide singleton, so the tear-down has to detach them between tests.
 */
#pragma once

#include "support/analytics_fixture.h"

#include "navigation/tutorial_keys.h"
#include "services/tutorial/tutorial_service.h"
#include "widgets/tutorial/coach_mark_overlay.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace tarvolo::testing {

// A window with a scrolling column of blocks that carry tutorial anchors,
// the events the tutorials send, and their completion on the loopback server.
class TutorialWindowTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    for (const char *key : {"seasonality", "company_details", "trade_details", "correlations", "home", "options_finder"})
      server.on("PUT", api(QStringLiteral("/users/me/tutorials/") + QString::fromLatin1(key)),
                CannedResponse::envelope(Json::object()));
    // Each event becomes its name and its slide number, such as "tutorial_start_seasonality 1". An
    // event without a slide is recorded with 0.
    Environment::instance().setEventReporter(
        [this](const QString &name, const Json &props) { events.push_back(name + QLatin1Char(' ') + QString::number(props.value("slide", 0))); });
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    scroll = new QScrollArea(window.get());
    // Lets the page follow its layout as blocks are added later.
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    column = new QVBoxLayout(page);
    scroll->setWidget(page);
    layout->addWidget(scroll);
    window->show();
    // Visibility and geometry mean little before the window is exposed. A failure here keeps the
    // test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void TearDown() override {
    // The window goes first and takes the blocks with it, then the anchors are detached, and the
    // base fixture is torn down last.
    window.reset();
    TutorialKeys::instance().detachAll();
    BackendTest::TearDown();
  }

  TutorialService service() { return TutorialService(prefs, TutorialProgressRemoteService(ApiClient::instance())); }

  // A block of `height` px carrying `anchor` (none: a plain filler).
  QWidget *block(TutorialAnchor *anchor, int height = 80) {
    auto *widget = new QPushButton(anchor ? anchor->name() : QStringLiteral("filler"));
    widget->setFixedHeight(height);
    column->addWidget(widget);
    if (anchor) anchor->attach(widget);
    // Runs the pending layout, so the block has its place before a tutorial looks for it.
    QApplication::processEvents();
    return widget;
  }

  bool completed(const char *key) const {
    return prefs->getBool(QStringLiteral("tutorial_completed_") + QString::fromLatin1(key)).value_or(false);
  }

  // The open overlay once its highlight has settled on its target.
  template <class Tutorial>
  CoachMarkOverlay *shownOverlay(Tutorial &tutorial) {
    if (!pollUntil([&] { return tutorial.coachMark() && tutorial.coachMark()->isVisible() && tutorial.coachMark()->currentIndex() >= 0; },
                   1000))
      return nullptr;
    // The overlay is fetched again after this pause rather than kept from before it, because it
    // may have closed or been replaced meanwhile.
    spinFor(std::chrono::milliseconds(450));
    return tutorial.coachMark();
  }

  void tapHighlight(CoachMarkOverlay *overlay) {
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->highlightRect().center().toPoint());
  }
  // Relies on the top left corner lying outside the highlight.
  void tapDim(CoachMarkOverlay *overlay) { QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3)); }

  std::unique_ptr<QWidget> window;
  // Both pointers below belong to the window's widget tree and dangle once the window is reset.
  QScrollArea *scroll = nullptr;
  QVBoxLayout *column = nullptr;
  QStringList events;
};

}  // namespace tarvolo::testing
