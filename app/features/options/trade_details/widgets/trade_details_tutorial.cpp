/*
 * Runs the trade details tour on top of a CoachMarkOverlay. start() builds the targets and hands
 * the overlay callbacks into this object; beforeFocus() then records progress and scrolls ahead of
 * steps two and three, and complete() stores that the tour was seen. The disposed_ and completed_
 * flags keep late callbacks from acting.
 */
#include "features/options/trade_details/widgets/trade_details_tutorial.h"

#include "navigation/tutorial_keys.h"
#include "utils/async/async.h"

#include <QCoro/QCoroTimer>
#include <QWidget>

#include <chrono>
#include <utility>

namespace tarvolo {

namespace {
// Must equal the number of targets in buildTargets() and the highest step beforeFocus() knows,
// since complete() tracks it as the last slide.
constexpr int kSlides = 3;
constexpr std::chrono::milliseconds kStepPause(120);
constexpr int kStatsHighlightHeight = 200;
}  // namespace

TradeDetailsTutorial::TradeDetailsTutorial(QWidget *context, TutorialService tutorialService, Scroll scrollToStats,
                                           Scroll scrollToDescription, QObject *parent)
    : QObject(parent),
      context_(context),
      tutorialService_(std::move(tutorialService)),
      scrollToStats_(std::move(scrollToStats)),
      scrollToDescription_(std::move(scrollToDescription)),
      tracker_(QString::fromLatin1(kKey)) {}

TradeDetailsTutorial::~TradeDetailsTutorial() {
  // The overlay's handlers hold a bare pointer to this object, so the overlay must not outlive it.
  if (coachMark_) coachMark_->remove();
}

// The identify strings are matched again in beforeFocus(), so a renamed or reordered target needs
// the same change there.
QList<CoachMarkTarget> TradeDetailsTutorial::buildTargets() const {
  auto &keys = TutorialKeys::instance();
  const auto target = [](const char *id, TutorialAnchor *anchor, const char *title, const char *text) {
    CoachMarkTarget t;
    t.identify = QString::fromLatin1(id);
    t.anchor = anchor;
    t.content = {QString::fromUtf8(title), QString::fromUtf8(text), CoachMarkContent::Kind::tradeCard};
    return t;
  };
  QList<CoachMarkTarget> targets{target("tradeDetailsStructure", &keys.tradeDetailsStructure, "Trade Structure",
                                        "Strike prices, expiration, and legs — your trade at a glance"),
                                 target("tradeDetailsStats", &keys.tradeDetailsStats, "The Math",
                                        "Potential profit, potential loss, breakeven — all calculated"),
                                 target("tradeDetailsDescription", &keys.tradeDetailsDescription, "Plain English",
                                        "Why trade is good or bad in simple words")};
  targets[1].maxHeight = kStatsHighlightHeight;  // the stats card is taller than the room left for the text
  return targets;
}

void TradeDetailsTutorial::start() {
  // A second call does nothing while the overlay still exists.
  if (disposed_ || coachMark_ || tutorialService_.isCompleted(QString::fromLatin1(kKey))) return;
  if (!context_ || !TutorialKeys::instance().tradeDetailsStructure.widget()) return;  // step 1 cannot show
  tracker_.trackStart(kSlides);
  CoachMarkOverlay::Handlers handlers;
  handlers.beforeFocus = [this](const CoachMarkTarget &target) { return beforeFocus(target); };
  handlers.onFinish = [this] { complete(); };
  handlers.onSkip = [this] {
    complete();
    return true;
  };
  coachMark_ = new CoachMarkOverlay(buildTargets(), std::move(handlers));
  coachMark_->showIn(context_);
}

QCoro::Task<> TradeDetailsTutorial::beforeFocus(const CoachMarkTarget &target) {
  // The step that ended is tracked, then the screen brings the next anchor into view.
  const int step = target.identify == QLatin1String("tradeDetailsStats")         ? 2
                   : target.identify == QLatin1String("tradeDetailsDescription") ? 3
                                                                                 : 1;
  // The first step has no earlier step to track and no scroll callback.
  if (step == 1) co_return;
  // The object can be destroyed during the pause, so this guarded pointer is checked before any
  // member is used again.
  QPointer<TradeDetailsTutorial> self(this);
  // Going back from step 3 to step 2 does not track slide 1 again, because slide 2 is already
  // recorded.
  if (lastTrackedSlide_ < step - 1) {
    lastTrackedSlide_ = step - 1;
    tracker_.trackSlide(step - 1);
  }
  co_await QCoro::sleepFor(kStepPause);
  if (!self || disposed_) co_return;
  // A local copy keeps the callback alive until its task ends, even if this object goes away
  // meanwhile.
  Scroll scroll = step == 2 ? scrollToStats_ : scrollToDescription_;
  if (scroll) co_await scroll();
}

void TradeDetailsTutorial::complete() {
  if (disposed_ || completed_) return;
  completed_ = true;
  // No further step follows the last one, so beforeFocus() cannot track it and it is done here.
  if (lastTrackedSlide_ < kSlides) tracker_.trackSlide(kSlides);
  fireAndForget(tutorialService_.markCompleted(QString::fromLatin1(kKey)));
}

void TradeDetailsTutorial::dispose() {
  // Set before finish(), so that a complete() reached from there returns at once and the tour is
  // not marked as seen.
  disposed_ = true;
  if (coachMark_) coachMark_->finish();
  coachMark_.clear();
}

}  // namespace tarvolo
