#pragma once

#include "services/tutorial/tutorial_analytics_tracker.h"
#include "services/tutorial/tutorial_service.h"
#include "widgets/tutorial/coach_mark_overlay.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tarvolo {

// The options finder's guided tour: its two rows, the companies to check
// ("Your Watchlist") and the strategies to check ("Your Playbook"), each on
// a tutorial card. Shown once per view and, once finished, skipped or cut
// short by leaving the screen, never again ("options_finder"). The
// navigation bar is hidden while it shows.
class OptionsFinderTour : public QObject {
  Q_OBJECT
 public:
  static constexpr const char kKey[] = "options_finder";
  static constexpr int kAnchorWaits = 10;  // 11 attempts
  static constexpr int kAnchorPauseMs = 120;
  using Action = std::function<void()>;

  OptionsFinderTour(QWidget *context, TutorialService tutorialService, Action onHideNavbar, Action onShowNavbar,
                    QObject *parent = nullptr);
  ~OptionsFinderTour() override;

  // After a build of the loaded page: unless shown, starting or completed,
  // waits for both rows (at most 10 waits of 120 ms) and shows the tour; a
  // row never built gives up until the next call.
  void maybeShowTutorial();
  // Closing the view: an open tour is finished (which marks it completed)
  // and the navigation bar shows again.
  void dispose();

  QList<CoachMarkTarget> buildTargets() const;

  CoachMarkOverlay *coachMark() const { return coachMark_ && !coachMark_->isClosed() ? coachMark_.data() : nullptr; }
  bool isShown() const { return shown_; }
  bool isStarting() const { return starting_; }

 private:
  void attempt(int waits);
  void show(const QList<CoachMarkTarget> &targets);
  void complete();

  QPointer<QWidget> context_;
  TutorialService tutorialService_;
  Action onHideNavbar_;
  Action onShowNavbar_;
  TutorialAnalyticsTracker tracker_;
  QPointer<CoachMarkOverlay> coachMark_;
  bool shown_ = false;
  bool starting_ = false;
  bool completed_ = false;
  bool disposed_ = false;
};

}  // namespace tarvolo
