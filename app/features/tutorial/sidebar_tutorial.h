#pragma once

#include "services/tutorial/tutorial_analytics_tracker.h"
#include "services/tutorial/tutorial_service.h"
#include "utils/scrolling/scroll_into_view.h"
#include "widgets/tutorial/coach_mark_overlay.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QWidget;

namespace tarvolo {

// Introduces four entries of the sidebar: company fundamentals, the ETF
// explorer, the portfolio and the advanced section. Starts shortly after the
// sidebar is first shown unless "sidebar" is completed; going through the
// four, or the overlay losing its target, marks it completed. While it runs
// the shell's navigation bar is hidden.
class SidebarTutorial : public QObject {
  Q_OBJECT
 public:
  static constexpr const char kKey[] = "sidebar";
  static constexpr int kStartDelayMs = 400;

  SidebarTutorial(QWidget *context, TutorialService tutorialService, bool isSidebarExpanded,
                  std::function<void()> onHideNavbar, std::function<void()> onShowNavbar,
                  std::function<void()> onTutorialDone, QObject *parent = nullptr);
  ~SidebarTutorial() override;

  // After the next frame and 400 ms, opens the overlay (unless completed or
  // disposed by then).
  void start();
  // Ends the tutorial in any state without storing completion; shows the
  // navigation bar again.
  void dispose();

  // The four targets, in order; whether their anchors are on screen is the
  // overlay's business.
  QList<CoachMarkTarget> buildTargets() const;
  // Reports a slide the first time its target is tapped through.
  void recordSlide(const CoachMarkTarget &target);
  // Scrolls the advanced section's entry to the top of its scroll view
  // before it is highlighted.
  QCoro::Task<> scrollBeforeFocus(const CoachMarkTarget &target);

  // The open overlay, or nullptr.
  CoachMarkOverlay *coachMark() const { return coachMark_ && !coachMark_->isClosed() ? coachMark_.data() : nullptr; }
  bool isDisposed() const { return disposed_; }
  const QSet<QString> &shownSlides() const { return shownSlides_; }

 private:
  void showTutorial();
  void complete();
  bool contentToTheRight() const;

  QPointer<QWidget> context_;
  TutorialService tutorialService_;
  bool isSidebarExpanded_;
  std::function<void()> onHideNavbar_;
  std::function<void()> onShowNavbar_;
  std::function<void()> onTutorialDone_;
  TutorialAnalyticsTracker tracker_;
  QPointer<CoachMarkOverlay> coachMark_;
  QList<CoachMarkTarget> shownTargets_;
  QSet<QString> shownSlides_;
  bool disposed_ = false;
};

}  // namespace tarvolo
