#pragma once

#include "services/tutorial/tutorial_analytics_tracker.h"
#include "services/tutorial/tutorial_service.h"
#include "widgets/tutorial/coach_mark_overlay.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tarvolo {

class TutorialAnchor;

// The shared flow of the tutorials that show one element per step, each step
// in an overlay of its own: start (unless the key is completed) -> step 1 ->
// 120 ms and the host's preparation -> step 2 -> the same -> step 3 ->
// completed. A step whose element is not on screen is left out: step 1 stops
// the tutorial (it stays incomplete), step 2 moves on to step 3, step 3
// completes. Every wait is followed by a check that the tutorial was not
// disposed, so a screen that was left is never called back. The timers of
// the waits are children of the tutorial.
class ThreeStepTutorial : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSteps = 3;
  static constexpr int kStepPauseMs = 120;

  // A host callback that the tutorial waits for (a scroll, a pause).
  using HostStep = std::function<QCoro::Task<>()>;
  using HostAction = std::function<void()>;

  enum class DisposeMode {
    finish,  // the open overlay is finished; its handler does nothing then
    remove,  // the open overlay is removed without any handler
  };

  struct Options {
    QString key;  // completion key and event name part
    QString debugName;  // the class name of the debug lines
    CoachMarkSettings settings = {.focusMs = 400, .unfocusMs = 50, .padding = 10};
    DisposeMode disposeMode = DisposeMode::finish;
    bool skipOfLastStepReportsSlide = false;  // skipping step 3 reports slide 3 first
    bool disposeOfLastStepReportsSlide = false;  // closing step 3 by leaving reports slide 3
  };

  ~ThreeStepTutorial() override;

  // Unless completed or disposed: the start event (3 slides), the hook
  // before step 1, then step 1. Once per tutorial.
  void start();
  // Ends every state without storing completion; the open overlay closes.
  void dispose();

  const QString &key() const { return options_.key; }
  bool isDisposed() const { return disposed_; }
  bool isTransitioning() const { return transitioning_; }
  int currentStep() const { return currentStep_; }
  // The open overlay, or nullptr.
  CoachMarkOverlay *coachMark() const { return coachMark_ && !coachMark_->isClosed() ? coachMark_.data() : nullptr; }

  // The step's target, or none when its element is not on screen.
  virtual std::optional<CoachMarkTarget> buildStepTarget(int step) = 0;

  // A target on `anchor` (none when it has no shown element) with the texts of
  // the step and the styles computed from the host.
  std::optional<CoachMarkTarget> anchorTarget(const char *identify, TutorialAnchor &anchor, const char *title,
                                              const char *description, CoachMarkContent::Kind kind, double radius) const;
  // The same, the highlight an explicit rectangle in window coordinates.
  CoachMarkTarget rectTarget(const char *identify, const QRect &rect, const char *title, const char *description,
                             CoachMarkContent::Kind kind, double radius) const;
  // The window rectangle of the anchor's element, or none when it has none shown.
  std::optional<QRect> windowRect(const TutorialAnchor &anchor) const;

 protected:
  // `scrollToStep2Target` and `scrollToStep3Target`: the host's scrolls,
  // awaited before steps 2 and 3.
  ThreeStepTutorial(QWidget *context, TutorialService tutorialService, Options options, HostStep scrollToStep2Target,
                    HostStep scrollToStep3Target, QObject *parent);

  // Awaited after the start event, before step 1 is built.
  virtual QCoro::Task<> beforeFirstStep();
  // The host's preparation of step `step` (2 or 3), awaited before it is
  // built: by default its scroll.
  virtual QCoro::Task<> prepareStep(int step);
  // A host callback, awaited when set.
  static QCoro::Task<> awaitHost(HostStep step);

  QWidget *context() const { return context_.data(); }
  void debug(const QString &line) const;

 private:
  QCoro::Task<> run();
  void showStep(int step);
  void advanceToStep(int step);
  QCoro::Task<> prepareAndShow(int step);
  void completeTutorial();
  void onStepFinished(int step);
  void onStepSkipped(int step);

  QPointer<QWidget> context_;
  TutorialService tutorialService_;
  Options options_;
  HostStep scrollToStep2Target_;
  HostStep scrollToStep3Target_;
  TutorialAnalyticsTracker tracker_;
  QPointer<CoachMarkOverlay> coachMark_;
  int currentStep_ = 0;
  bool started_ = false;
  bool disposed_ = false;
  bool transitioning_ = false;
};

}  // namespace tarvolo
