/*
 * Runs a sequence of single-target overlays, with subclasses supplying the targets. start()
 * launches run(), which awaits beforeFirstStep and shows step 1; a finished overlay then leads
 * through onStepFinished, advanceToStep, a pause and prepareAndShow back to showStep, until
 * completeTutorial stores the key. transitioning_ covers the time between two overlays and lets
 * only one advance be pending. The object may be disposed of or deleted during a wait, so the
 * coroutines that go on afterwards hold a QPointer and test it before touching a member.
 */
#include "widgets/tutorial/three_step_tutorial.h"

#include "environment/environment.h"
#include "navigation/tutorial_keys.h"
#include "utils/async/async.h"

#include <QTimer>
#include <QWidget>

namespace tarvolo {

// The tracker reads its key from options_. Members are initialised in the order of their
// declaration, so options_ has to be declared before tracker_.
ThreeStepTutorial::ThreeStepTutorial(QWidget *context, TutorialService tutorialService, Options options,
                                     HostStep scrollToStep2Target, HostStep scrollToStep3Target, QObject *parent)
    : QObject(parent),
      context_(context),
      tutorialService_(std::move(tutorialService)),
      options_(std::move(options)),
      scrollToStep2Target_(std::move(scrollToStep2Target)),
      scrollToStep3Target_(std::move(scrollToStep3Target)),
      tracker_(options_.key) {}

ThreeStepTutorial::~ThreeStepTutorial() {
  disposed_ = true;
  if (coachMark_) coachMark_->remove();
}

void ThreeStepTutorial::debug(const QString &line) const {
  Environment::instance().logger().debug(options_.debugName + QStringLiteral(": ") + line);
}

// A completed key leaves started_ unset, while a started run keeps it set, so a second call does
// not launch a second sequence.
void ThreeStepTutorial::start() {
  if (started_ || disposed_) return;
  if (tutorialService_.isCompleted(options_.key)) {
    debug(QStringLiteral("already completed, skipping"));
    return;
  }
  started_ = true;
  debug(QStringLiteral("starting tutorial"));
  tracker_.trackStart(kSteps);
  fireAndForget(run());
}

QCoro::Task<> ThreeStepTutorial::beforeFirstStep() { co_return; }

QCoro::Task<> ThreeStepTutorial::prepareStep(int step) {
  const HostStep scroll = step == 2 ? scrollToStep2Target_ : scrollToStep3Target_;
  co_await awaitHost(scroll);
}

QCoro::Task<> ThreeStepTutorial::awaitHost(HostStep step) {
  if (step) co_await step();
}

QCoro::Task<> ThreeStepTutorial::run() {
  QPointer<ThreeStepTutorial> self(this);
  co_await beforeFirstStep();
  // The pointer is tested first, because disposed_ is itself a member and cannot be read once the
  // object is gone.
  if (!self || disposed_) {
    if (self) debug(QStringLiteral("disposed before starting"));
    co_return;
  }
  showStep(1);
}

// The result is in the coordinates of the element's window. An element that is missing or hidden
// gives no rectangle, which the step builders treat as "no target".
std::optional<QRect> ThreeStepTutorial::windowRect(const TutorialAnchor &anchor) const {
  QWidget *element = anchor.widget();
  if (!element || !element->isVisible() || !element->window()) return std::nullopt;
  return QRect(element->mapTo(element->window(), QPoint(0, 0)), element->size());
}

std::optional<CoachMarkTarget> ThreeStepTutorial::anchorTarget(const char *identify, TutorialAnchor &anchor,
                                                               const char *title, const char *description,
                                                               CoachMarkContent::Kind kind, double radius) const {
  // The rectangle serves only as a visibility test; the target is returned with its anchor and no
  // rectangle.
  if (!windowRect(anchor)) return std::nullopt;
  CoachMarkTarget target = rectTarget(identify, QRect(), title, description, kind, radius);
  target.rect.reset();
  target.anchor = &anchor;
  return target;
}

CoachMarkTarget ThreeStepTutorial::rectTarget(const char *identify, const QRect &rect, const char *title,
                                              const char *description, CoachMarkContent::Kind kind,
                                              double radius) const {
  CoachMarkTarget target;
  target.identify = QString::fromLatin1(identify);
  target.rect = rect;
  target.radius = radius;
  target.content.title = QString::fromUtf8(title);
  target.content.description = QString::fromUtf8(description);
  target.content.kind = kind;
  // The styles follow the host's theme at the time the step is built.
  if (kind == CoachMarkContent::Kind::tradeCard) {
    // A trade card sets only the description style here and leaves the title style at its default.
    target.content.descriptionStyle = tradeTutorialDescriptionStyle();
  } else {
    target.content.titleStyle = tutorialTitleStyle(context_);
    target.content.descriptionStyle = tutorialDescriptionStyle(context_);
  }
  return target;
}

void ThreeStepTutorial::showStep(int step) {
  if (disposed_) return;
  currentStep_ = step;
  // A context that has been deleted is handled like a missing target.
  std::optional<CoachMarkTarget> target = context_ ? buildStepTarget(step) : std::nullopt;
  if (!target) {
    debug(QStringLiteral("no targets for step %1").arg(step));
    if (step == 2) advanceToStep(3);
    else if (step == 3) completeTutorial();
    return;  // step 1: stays incomplete and starts again on a later visit
  }
  debug(QStringLiteral("showing step %1 - %2").arg(step).arg(target->identify));
  CoachMarkOverlay::Handlers handlers;
  // The step is captured by value, so the handler reports the step its overlay was made for.
  handlers.onFinish = [this, step] { onStepFinished(step); };
  handlers.onSkip = [this, step] {
    onStepSkipped(step);
    return true;
  };
  coachMark_ = new CoachMarkOverlay({*target}, std::move(handlers), options_.settings);
  coachMark_->showIn(context_);
}

void ThreeStepTutorial::onStepFinished(int step) {
  if (step < kSteps) {
    advanceToStep(step + 1);
    return;
  }
  if (disposed_) {
    if (options_.disposeOfLastStepReportsSlide) tracker_.trackSlide(kSteps);
    return;
  }
  // Reported here because slides are otherwise reported by advanceToStep, which does not run after
  // the last step.
  tracker_.trackSlide(kSteps);
  coachMark_.clear();
  completeTutorial();
}

// A skip at any step ends the whole tutorial and stores it as completed; the remaining steps are
// not shown.
void ThreeStepTutorial::onStepSkipped(int step) {
  if (disposed_) return;
  if (step == kSteps && options_.skipOfLastStepReportsSlide) tracker_.trackSlide(kSteps);
  completeTutorial();
}

void ThreeStepTutorial::advanceToStep(int step) {
  if (disposed_ || transitioning_) return;
  transitioning_ = true;
  coachMark_.clear();
  // Reports the step being left: moving on to step 2 reports slide 1.
  tracker_.trackSlide(currentStep_);
  // The timer is the tutorial's: it goes with it.
  QTimer::singleShot(kStepPauseMs, this, [this, step] {
    if (disposed_) return;
    fireAndForget(prepareAndShow(step));
  });
}

QCoro::Task<> ThreeStepTutorial::prepareAndShow(int step) {
  QPointer<ThreeStepTutorial> self(this);
  co_await prepareStep(step);
  if (!self || disposed_) co_return;
  // Cleared before showStep: if step 2 has no target, showStep calls advanceToStep(3), which would
  // return while the flag is still set and leave the sequence stuck.
  transitioning_ = false;
  showStep(step);
}

void ThreeStepTutorial::completeTutorial() {
  if (!disposed_) fireAndForget(tutorialService_.markCompleted(options_.key));
  coachMark_.clear();
  transitioning_ = false;
}

void ThreeStepTutorial::dispose() {
  if (disposed_) return;
  // Set before the overlay is closed, so that a finish handler run by finish() neither advances
  // nor stores completion; for the last step it reports at most the slide.
  disposed_ = true;
  QPointer<CoachMarkOverlay> open = coachMark_;
  coachMark_.clear();
  if (!open) return;
  if (options_.disposeMode == DisposeMode::finish) open->finish();
  else open->remove();
}

}  // namespace tarvolo
