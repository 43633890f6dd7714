#pragma once

#include "services/tutorial/tutorial_analytics_tracker.h"
#include "services/tutorial/tutorial_service.h"
#include "widgets/tutorial/coach_mark_overlay.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;

namespace tarvolo {

// Introduces the sectors overview and the price extremes of the home
// screen. It waits for the user: a scroll of the home list, or a tap on the
// prompt that the host shows 2 s after creation, starts it. It then waits up
// to 2.5 s for both sections to be laid out (else it goes back to waiting
// for a scroll), scrolls the first into view, hides the navigation bar and
// opens one overlay over both. Going through both, or the overlay losing
// its target, marks "home" completed.
class HomeTutorial : public QObject {
  Q_OBJECT
 public:
  static constexpr const char kKey[] = "home";
  static constexpr const char kSidebarKey[] = "sidebar";
  static constexpr int kPromptDelayMs = 2000;
  static constexpr int kAnchorChecks = 26;  // every 100 ms
  static constexpr int kAnchorPauseMs = 100;
  using Action = std::function<void()>;

  HomeTutorial(QWidget *context, TutorialService tutorialService, QAbstractScrollArea *scrollController,
               Action onShowPrompt, Action onHidePrompt, Action onHideNavbar, Action onShowNavbar,
               QObject *parent = nullptr);
  ~HomeTutorial() override;

  // Reads completion once; unless "home" and "sidebar" are both completed,
  // listens to the list's scrolling and, 2 s after the next frame, shows the
  // prompt unless the user scrolled meanwhile.
  void showPromptIfNeeded();
  // A scroll offset the host saw (also one from before the tutorial existed).
  void onScrollOffset(double offset);
  // The prompt was tapped.
  void requestStart();
  // A scroll began.
  void requestStartUnlessCompleted();
  // Ends every state without storing completion: the navigation bar shows
  // again and the prompt goes.
  void dispose();
  // The wait before the prompt (kPromptDelayMs); tests shorten it.
  void setPromptDelay(int ms) { promptDelayMs_ = ms; }

  QList<CoachMarkTarget> buildTargets() const;

  CoachMarkOverlay *coachMark() const { return coachMark_ && !coachMark_->isClosed() ? coachMark_.data() : nullptr; }
  bool isDisposed() const { return disposed_; }
  bool isTriggered() const { return triggered_; }
  bool isShowing() const { return showing_; }
  bool isListening() const { return bool(scrollListener_); }

 private:
  void attachScrollListener();
  void detachScrollListener();
  void evaluateScrollOffset(double offset);
  void triggerByUser();
  void waitForTargets(int attempt);
  void scrollToFirstTarget();
  void showTutorial();
  void onTargetClicked(const CoachMarkTarget &target);
  QCoro::Task<> scrollToSecondTarget(const CoachMarkTarget &target);
  void complete();

  QPointer<QWidget> context_;
  TutorialService tutorialService_;
  QPointer<QAbstractScrollArea> scrollController_;
  Action onShowPrompt_;
  Action onHidePrompt_;
  Action onHideNavbar_;
  Action onShowNavbar_;
  TutorialAnalyticsTracker tracker_;
  QPointer<CoachMarkOverlay> coachMark_;
  QMetaObject::Connection scrollListener_;
  bool isHomeCompleted_ = false;
  bool isSidebarCompleted_ = false;
  bool showing_ = false;
  bool triggered_ = false;
  bool disposed_ = false;
  int promptDelayMs_ = kPromptDelayMs;
};

}  // namespace tarvolo
