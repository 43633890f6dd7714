#pragma once

#include "services/tutorial/tutorial_analytics_tracker.h"
#include "services/tutorial/tutorial_service.h"
#include "widgets/tutorial/coach_mark_overlay.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tarvolo {

// The three-step tour of the trade details screen: the trade's structure,
// its stats ("The Math") and its description ("Plain English"). Shown once:
// finishing or skipping marks "trade_details" completed. The screen scrolls
// the stats and the description into view before their steps.
class TradeDetailsTutorial : public QObject {
  Q_OBJECT
 public:
  static constexpr const char kKey[] = "trade_details";
  using Scroll = std::function<QCoro::Task<>()>;

  TradeDetailsTutorial(QWidget *context, TutorialService tutorialService, Scroll scrollToStats, Scroll scrollToDescription,
                       QObject *parent = nullptr);
  ~TradeDetailsTutorial() override;

  // Shows the first step unless the tour was completed or disposed, or the
  // structure anchor is not built.
  void start();
  void dispose();

  QList<CoachMarkTarget> buildTargets() const;
  CoachMarkOverlay *coachMark() const { return coachMark_ && !coachMark_->isClosed() ? coachMark_.data() : nullptr; }

 private:
  QCoro::Task<> beforeFocus(const CoachMarkTarget &target);
  void complete();

  QPointer<QWidget> context_;
  TutorialService tutorialService_;
  Scroll scrollToStats_;
  Scroll scrollToDescription_;
  TutorialAnalyticsTracker tracker_;
  QPointer<CoachMarkOverlay> coachMark_;
  int lastTrackedSlide_ = 0;
  bool disposed_ = false;
  bool completed_ = false;
};

}  // namespace tarvolo
