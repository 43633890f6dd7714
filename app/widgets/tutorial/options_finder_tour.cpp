/*
 * Shows a two-card tour once both rows of the page are ready. maybeShowTutorial may be called
 * repeatedly; it hands over to attempt, which rebuilds the targets until there are two or the
 * waits run out, and then to show. Here starting_ guards the polling, shown_ the overlay and
 * completed_ the storing of the key. Finishing, skipping and disposing of an open tour all lead to
 * complete(), which brings back the navigation bar.
 */
#include "widgets/tutorial/options_finder_tour.h"

#include "navigation/tutorial_keys.h"
#include "utils/async/async.h"
#include "widgets/tutorial/coach_mark_style.h"
#include "widgets/tutorial/tutorial_slides.h"

#include <QTimer>

namespace tarvolo {

OptionsFinderTour::OptionsFinderTour(QWidget *context, TutorialService tutorialService, Action onHideNavbar,
                                     Action onShowNavbar, QObject *parent)
    : QObject(parent),
      context_(context),
      tutorialService_(std::move(tutorialService)),
      onHideNavbar_(std::move(onHideNavbar)),
      onShowNavbar_(std::move(onShowNavbar)),
      tracker_(QString::fromLatin1(kKey)) {}

OptionsFinderTour::~OptionsFinderTour() {
  if (coachMark_) coachMark_->remove();
}

// Returns zero to two targets, depending on which rows are ready at this moment; attempt uses the
// count as its readiness test.
QList<CoachMarkTarget> OptionsFinderTour::buildTargets() const {
  auto &keys = TutorialKeys::instance();
  const style::TextStyle title = style::TextStyle{}
                                     .withSize(style::kCoachMark.tradeTitleSize)
                                     .withWeight(style::weight::bold)
                                     .withColor(style::kCoachMark.textColor);
  const auto target = [&](const char *identify, TutorialAnchor &anchor, const char *heading, const char *text) {
    CoachMarkTarget t;
    t.identify = QString::fromLatin1(identify);
    t.anchor = &anchor;
    t.radius = style::kCoachMark.cardRadius;
    t.content = {QString::fromUtf8(heading), QString::fromUtf8(text), CoachMarkContent::Kind::card, title,
                 tradeTutorialDescriptionStyle()};
    return t;
  };
  QList<CoachMarkTarget> targets;
  // A row counts once it is on screen: highlighting a row the user cannot
  // see would end the tour unseen.
  if (TutorialKeys::isAnchorReady(keys.optionsWatchlist))
    targets.append(target("options-watchlist", keys.optionsWatchlist, "Your Watchlist",
                          "Pick stocks — we'll scan all their options for you"));
  if (TutorialKeys::isAnchorReady(keys.optionsPlaybook))
    targets.append(target("options-playbook", keys.optionsPlaybook, "Your Playbook",
                          "Iron condors, spreads, straddles — choose what to hunt for"));
  return targets;
}

void OptionsFinderTour::maybeShowTutorial() {
  if (shown_ || starting_ || disposed_ || !context_) return;
  if (tutorialService_.isCompleted(QString::fromLatin1(kKey))) return;
  // Held until attempt gives up or shows the tour, so that calls made meanwhile do not start a
  // second chain of timers.
  starting_ = true;
  attempt(0);
}

// Waits run from 0 to 10: ten pauses of 120 ms, so the last attempt comes about 1.2 s after the
// first.
void OptionsFinderTour::attempt(int waits) {
  if (disposed_ || !context_) {
    starting_ = false;
    return;
  }
  const QList<CoachMarkTarget> targets = buildTargets();
  if (targets.size() < 2 && waits < kAnchorWaits) {
    QTimer::singleShot(kAnchorPauseMs, this, [this, waits] { attempt(waits + 1); });
    return;
  }
  // Cleared before the count is tested, so that a failed round leaves the way open for another
  // call.
  starting_ = false;
  if (targets.size() < 2) return;  // the next build of the page tries again
  show(targets);
}

void OptionsFinderTour::show(const QList<CoachMarkTarget> &targets) {
  shown_ = true;
  tracker_.trackStart(int(targets.size()));
  CoachMarkOverlay::Handlers handlers;
  // Captures a copy of the list: slide numbers stay those of the tour as shown, even if a row is
  // no longer ready when it is clicked.
  handlers.onClickTarget = [this, targets](const CoachMarkTarget &target) {
    if (const int slide = slideNumber(targets, target)) tracker_.trackSlide(slide);
  };
  handlers.onFinish = [this] { complete(); };
  handlers.onSkip = [this] {
    complete();
    return true;
  };
  coachMark_ = new CoachMarkOverlay(targets, std::move(handlers));
  coachMark_->showIn(context_);
  if (onHideNavbar_) onHideNavbar_();
}

// Does not test disposed_, because dispose() relies on it to store the completion. The completed_
// flag keeps a second call from storing the key or showing the bar again.
void OptionsFinderTour::complete() {
  if (completed_) return;
  completed_ = true;
  if (onShowNavbar_) onShowNavbar_();
  fireAndForget(tutorialService_.markCompleted(QString::fromLatin1(kKey)));
}

void OptionsFinderTour::dispose() {
  if (disposed_) return;
  disposed_ = true;
  QPointer<CoachMarkOverlay> open = coachMark_;
  coachMark_.clear();
  if (open) open->finish();  // a tour cut short counts as finished (and shows the bar again)
  // Covers a view closed without a completed tour. When finish() has already led to complete(),
  // completed_ is set and the bar's action is not called twice.
  if (onShowNavbar_ && !completed_) onShowNavbar_();
}

}  // namespace tarvolo
