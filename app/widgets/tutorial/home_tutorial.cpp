/*
 * Runs the home tutorial as a chain: a scroll, a host call or the prompt leads to triggerByUser,
 * waitForTargets, scrollToFirstTarget and showTutorial. Three flags hold the state: triggered_
 * blocks further triggers and is cleared only when the wait for the sections runs out, showing_
 * marks that both were found, and disposed_ stops what is still pending. Timers and coroutines
 * carry the chain across the event loop, so disposed_ is checked again when it resumes. Completion
 * is stored by complete(), which the overlay's finish and skip handlers call.
 */
#include "widgets/tutorial/home_tutorial.h"

#include "environment/environment.h"
#include "navigation/tutorial_keys.h"
#include "utils/async/async.h"
#include "utils/scrolling/scroll_into_view.h"
#include "widgets/tutorial/tutorial_slides.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tarvolo {

namespace {

void homeDebug(const QString &line) { Environment::instance().logger().debug(QStringLiteral("HomeTutorial: ") + line); }

// The order is the order of the slides. scrollToSecondTarget compares against the second
// identifier, so the two strings must change together.
const TutorialSlide kHomeSlides[] = {
    {"sectors_overview", &TutorialKeys::sectorsOverview, "Market Pulse", "Spot weak and strong industries instantly"},
    {"extreme_price_levels", &TutorialKeys::extremePriceLevels, "Price Extremes",
     "Prices stretched thin — ready to snap back?"},
};

// A free coroutine that takes QPointers by value: the tutorial or the element may be deleted
// during the scroll, and the frame depends on neither. A missing element skips the scroll and goes
// straight to the check.
QCoro::Task<> scrollThenShow(QPointer<HomeTutorial> tutorial, QPointer<QWidget> element, std::function<void()> then) {
  if (element) co_await scrollIntoView(element, 0.1, 400);
  if (tutorial && !tutorial->isDisposed()) then();
}

}  // namespace

HomeTutorial::HomeTutorial(QWidget *context, TutorialService tutorialService, QAbstractScrollArea *scrollController,
                           Action onShowPrompt, Action onHidePrompt, Action onHideNavbar, Action onShowNavbar,
                           QObject *parent)
    : QObject(parent),
      context_(context),
      tutorialService_(std::move(tutorialService)),
      scrollController_(scrollController),
      onShowPrompt_(std::move(onShowPrompt)),
      onHidePrompt_(std::move(onHidePrompt)),
      onHideNavbar_(std::move(onHideNavbar)),
      onShowNavbar_(std::move(onShowNavbar)),
      tracker_(QString::fromLatin1(kKey)) {}

// The overlay's handlers capture this, so an overlay still open has to go before the object does.
HomeTutorial::~HomeTutorial() {
  detachScrollListener();
  if (coachMark_) coachMark_->remove();
}

// With "home" completed and "sidebar" not, this still goes on, but isHomeCompleted_ then holds
// back both the scroll trigger and the prompt.
void HomeTutorial::showPromptIfNeeded() {
  isHomeCompleted_ = tutorialService_.isCompleted(QString::fromLatin1(kKey));
  isSidebarCompleted_ = tutorialService_.isCompleted(QString::fromLatin1(kSidebarKey));
  if (isHomeCompleted_ && isSidebarCompleted_) {
    homeDebug(QStringLiteral("already completed, skipping"));
    return;
  }
  homeDebug(QStringLiteral("showing tooltip prompt"));
  attachScrollListener();
  // After the current frame, then 2 s; both timers are the tutorial's.
  QTimer::singleShot(0, this, [this] {
    QTimer::singleShot(promptDelayMs_, this, [this] {
      if (disposed_) {
        homeDebug(QStringLiteral("disposed before showing tooltip"));
      } else if (triggered_ || showing_) {
        homeDebug(QStringLiteral("tooltip skipped after user scroll"));
      } else if (!isHomeCompleted_ && onShowPrompt_) {
        onShowPrompt_();
      }
    });
  });
}

void HomeTutorial::attachScrollListener() {
  if (scrollListener_ || !scrollController_) return;
  QScrollBar *bar = scrollController_->verticalScrollBar();
  scrollListener_ = connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
    if (disposed_ || showing_ || isHomeCompleted_) return;
    evaluateScrollOffset(value);
  });
  // Evaluated after connecting: a list already away from the top starts the tutorial at once, and
  // triggerByUser must find the connection in order to drop it.
  evaluateScrollOffset(bar->value());
}

void HomeTutorial::detachScrollListener() {
  if (scrollListener_) disconnect(scrollListener_);
  scrollListener_ = {};
}

// Any offset other than 0 counts as a user scroll, so an offset of 1 is enough to start.
void HomeTutorial::evaluateScrollOffset(double offset) {
  if (disposed_ || showing_ || isHomeCompleted_) return;
  if (offset != 0) triggerByUser();
}

void HomeTutorial::onScrollOffset(double offset) { evaluateScrollOffset(offset); }

// Does not look at isHomeCompleted_, so an explicit request gets through where a scroll would not.
void HomeTutorial::requestStart() {
  if (disposed_ || showing_) return;
  triggerByUser();
}

// isHomeCompleted_ is false until showPromptIfNeeded has read it, so the check has an effect only
// after that call.
void HomeTutorial::requestStartUnlessCompleted() {
  if (disposed_ || showing_ || isHomeCompleted_) return;
  triggerByUser();
}

void HomeTutorial::triggerByUser() {
  if (showing_ || triggered_) return;
  // Set before the wait begins, so that further scrolls or taps do not start a second chain of
  // timers, and the delayed prompt stays away.
  triggered_ = true;
  homeDebug(QStringLiteral("user triggered tutorial"));
  detachScrollListener();
  if (onHidePrompt_) onHidePrompt_();
  waitForTargets(0);
}

// Checks run for attempts 0 to 25; with 100 ms between them the last comes about 2.5 s after the
// first.
void HomeTutorial::waitForTargets(int attempt) {
  if (disposed_ || showing_) return;
  if (TutorialKeys::instance().homeAnchorsReady()) {
    showing_ = true;
    scrollToFirstTarget();
    return;
  }
  if (attempt < kAnchorChecks - 1) {
    QTimer::singleShot(kAnchorPauseMs, this, [this, attempt] { waitForTargets(attempt + 1); });
    return;
  }
  homeDebug(QStringLiteral("targets not ready after %1 retries; waiting for next scroll.").arg(attempt));
  // Cleared before attaching, because attachScrollListener evaluates the current offset at once
  // and triggerByUser returns while triggered_ is set. Unless "home" is completed, a list still
  // scrolled down therefore begins a new round of checks immediately.
  triggered_ = false;
  attachScrollListener();
}

void HomeTutorial::scrollToFirstTarget() {
  if (disposed_) return;
  QWidget *first = TutorialKeys::instance().sectorsOverview.widget();
  if (!first) {
    showTutorial();
    return;
  }
  QPointer<HomeTutorial> self(this);
  const std::function<void()> then = [self] {
    // Waits another 300 ms after the scroll before the overlay opens. The timer belongs to the
    // tutorial, and the flag is read again because dispose() may come in between.
    QTimer::singleShot(300, self, [self] {
      if (self && !self->isDisposed()) self->showTutorial();
    });
  };
  fireAndForget(scrollThenShow(self, first, then));
}

QList<CoachMarkTarget> HomeTutorial::buildTargets() const {
  return slideTargets(kHomeSlides, CoachMarkContent::Kind::text, 12, CoachMarkContentAlign::bottom, context_);
}

void HomeTutorial::showTutorial() {
  homeDebug(QStringLiteral("_showTutorial called"));
  if (disposed_ || !context_) return;
  const QList<CoachMarkTarget> targets = buildTargets();
  if (targets.isEmpty()) {
    homeDebug(QStringLiteral("no targets found, aborting"));
    return;
  }
  homeDebug(QStringLiteral("showing with %1 targets").arg(targets.size()));
  // The start is reported only once there are targets, with the number of slides that will really
  // be shown.
  tracker_.trackStart(int(targets.size()));
  if (onHideNavbar_) onHideNavbar_();
  CoachMarkOverlay::Handlers handlers;
  handlers.onClickTarget = [this](const CoachMarkTarget &target) { onTargetClicked(target); };
  handlers.onClickOverlay = [this](const CoachMarkTarget &target) { onTargetClicked(target); };
  // The overlay receives the task itself, which lets it wait for the scroll before it focuses the
  // target.
  handlers.beforeFocus = [this](const CoachMarkTarget &target) { return scrollToSecondTarget(target); };
  handlers.onFinish = [this] { complete(); };
  // Skipping counts as completing: it stores the key just as finishing does.
  handlers.onSkip = [this] {
    complete();
    return true;
  };
  coachMark_ = new CoachMarkOverlay(targets, std::move(handlers), {.focusMs = 400, .unfocusMs = 50, .padding = 10});
  coachMark_->showIn(context_);
}

void HomeTutorial::onTargetClicked(const CoachMarkTarget &target) {
  if (disposed_) return;
  // A slide number of 0 means the target is not in the list, and nothing is reported.
  if (const int slide = slideNumber(buildTargets(), target)) tracker_.trackSlide(slide);
}

// The target is a reference, and it is read only before the first suspension.
QCoro::Task<> HomeTutorial::scrollToSecondTarget(const CoachMarkTarget &target) {
  // The price extremes come into view before the highlight moves onto them,
  // so that it lands where they end up.
  if (disposed_ || target.identify != QLatin1String("extreme_price_levels")) co_return;
  QWidget *second = TutorialKeys::instance().extremePriceLevels.widget();
  if (second) co_await scrollIntoView(second, 0.3, 300);
}

void HomeTutorial::complete() {
  if (disposed_) return;
  fireAndForget(tutorialService_.markCompleted(QString::fromLatin1(kKey)));
  if (onShowNavbar_) onShowNavbar_();
}

void HomeTutorial::dispose() {
  if (disposed_) return;
  // Set before the overlay is finished, so that complete() returns early and stores nothing. For
  // the same reason the navigation bar has to be brought back here.
  disposed_ = true;
  detachScrollListener();
  if (onShowNavbar_) onShowNavbar_();
  if (onHidePrompt_) onHidePrompt_();
  QPointer<CoachMarkOverlay> open = coachMark_;
  coachMark_.clear();
  if (open) open->finish();  // its handler does nothing now
}

}  // namespace tarvolo
