/*
 * Runs a one-time walkthrough of sidebar entries as an overlay of coach marks. start checks the
 * completion key and waits, then showTutorial builds the targets, hides the navigation bar and
 * opens the overlay, whose handlers lead back to recordSlide, scrollBeforeFocus and complete. Both
 * complete and dispose call for the navigation bar to be shown again, but only complete stores the
 * key. The disposed_ flag stops timers and handlers that arrive after dispose.
 */
#include "features/tutorial/sidebar_tutorial.h"

#include "navigation/tutorial_keys.h"
#include "widgets/tutorial/tutorial_slides.h"
#include "utils/async/async.h"
#include "environment/environment.h"

#include <QCoro/QCoroTimer>
#include <QEasingCurve>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace tarvolo {

namespace {

void sidebarDebug(const QString &line) { Environment::instance().logger().debug(line); }

// scrollBeforeFocus spells out the id of the last row, so a change to that id has to be made there
// too.
const TutorialSlide kSidebarSlides[] = {
    {"menu_company_fundamentals", &TutorialKeys::menuCompanyFundamentals, "Visualise Financials",
     "See any company's financial health instantly. Compare vs peers, sector & market"},
    {"menu_etf_explorer", &TutorialKeys::menuEtfExplorer, "What's Inside ETFs?", "Reveal holdings, sectors, and exposure"},
    {"menu_portfolio", &TutorialKeys::menuPortfolio, "Your Real Exposure", "Understand your holdings and hidden risks"},
    {"menu_advanced_features", &TutorialKeys::menuAdvancedFeatures, "Deeper Insights",
     "Spot opportunities across markets, options, seasons."},
};

}  // namespace

SidebarTutorial::SidebarTutorial(QWidget *context, TutorialService tutorialService, bool isSidebarExpanded,
                                 std::function<void()> onHideNavbar, std::function<void()> onShowNavbar,
                                 std::function<void()> onTutorialDone, QObject *parent)
    : QObject(parent),
      context_(context),
      tutorialService_(std::move(tutorialService)),
      isSidebarExpanded_(isSidebarExpanded),
      onHideNavbar_(std::move(onHideNavbar)),
      onShowNavbar_(std::move(onShowNavbar)),
      onTutorialDone_(std::move(onTutorialDone)),
      tracker_(QString::fromLatin1(kKey)) {}

SidebarTutorial::~SidebarTutorial() {
  // The overlay's handlers capture this, so an overlay that still exists is dealt with before the
  // object goes. The QPointer reads null if it has already been deleted.
  if (coachMark_) coachMark_->remove();
}

void SidebarTutorial::start() {
  if (tutorialService_.isCompleted(QString::fromLatin1(kKey))) {
    sidebarDebug(QStringLiteral("SidebarTutorial: already completed, skipping"));
    return;
  }
  sidebarDebug(QStringLiteral("SidebarTutorial: starting"));
  // After the current frame, then a moment for the sidebar to settle.
  QTimer::singleShot(0, this, [this] {
    // Both timers have this as their context object, so Qt drops them if the tutorial is
    // destroyed. The disposed_ check covers a tutorial that was disposed during the wait but is
    // still alive.
    QTimer::singleShot(kStartDelayMs, this, [this] {
      if (disposed_) {
        sidebarDebug(QStringLiteral("SidebarTutorial: disposed before starting"));
        return;
      }
      showTutorial();
    });
  });
}

// Decides where the slide text goes: an expanded sidebar in a 1280 by 800 window gives true, in an
// 800 by 1280 window false. A collapsed sidebar gives false at any size.
bool SidebarTutorial::contentToTheRight() const {
  // The window is the app's screen: landscape when wider than tall.
  if (!isSidebarExpanded_ || !context_ || !context_->window()) return false;
  const QSize size = context_->window()->size();
  return size.width() > size.height();
}

QList<CoachMarkTarget> SidebarTutorial::buildTargets() const {
  return slideTargets(kSidebarSlides, CoachMarkContent::Kind::scrollableText, 8,
                      contentToTheRight() ? CoachMarkContentAlign::right : CoachMarkContentAlign::bottom, context_);
}

void SidebarTutorial::showTutorial() {
  sidebarDebug(QStringLiteral("SidebarTutorial: _showTutorial called"));
  if (!context_) return;
  const QList<CoachMarkTarget> targets = buildTargets();
  // This return has to come before the navigation bar is hidden: without an overlay, no handler
  // would call complete to bring the bar back.
  if (targets.isEmpty()) {
    sidebarDebug(QStringLiteral("SidebarTutorial: no targets found, aborting"));
    return;
  }
  sidebarDebug(QStringLiteral("SidebarTutorial: showing with %1 targets").arg(targets.size()));
  tracker_.trackStart(int(targets.size()));
  if (onHideNavbar_) onHideNavbar_();

  // Kept so that recordSlide numbers a target against the same list the overlay was given.
  shownTargets_ = targets;
  CoachMarkOverlay::Handlers handlers;
  // A tap on the target and a tap on the overlay around it both count as seeing the slide;
  // recordSlide drops the repeats.
  handlers.onClickTarget = [this](const CoachMarkTarget &target) { recordSlide(target); };
  handlers.onClickOverlay = [this](const CoachMarkTarget &target) { recordSlide(target); };
  handlers.beforeFocus = [this](const CoachMarkTarget &target) { return scrollBeforeFocus(target); };
  handlers.onFinish = [this] { complete(); };
  // Skipping also counts as completion, so the tutorial does not start again next time.
  handlers.onSkip = [this] {
    complete();
    return true;
  };
  CoachMarkSettings settings;
  settings.focusMs = 200;
  settings.unfocusMs = 50;
  settings.padding = 10;
  coachMark_ = new CoachMarkOverlay(targets, std::move(handlers), settings);
  coachMark_->showIn(context_);
}

void SidebarTutorial::complete() {
  if (disposed_) return;
  fireAndForget(tutorialService_.markCompleted(QString::fromLatin1(kKey)));
  if (onShowNavbar_) onShowNavbar_();
  if (onTutorialDone_) onTutorialDone_();
}

void SidebarTutorial::recordSlide(const CoachMarkTarget &target) {
  const int number = slideNumber(shownTargets_, target);
  // Number 0 means there is no slide to report, so it reaches neither the set nor the tracker.
  if (number == 0) return;
  const QString slide = QString::number(number);  // the set holds the slides' texts
  if (shownSlides_.contains(slide)) return;
  shownSlides_.insert(slide);
  tracker_.trackSlide(number);
}

// Does nothing for targets other than the advanced section's. All reads of the target reference
// come before the co_await, so nothing depends on it after the suspension.
QCoro::Task<> SidebarTutorial::scrollBeforeFocus(const CoachMarkTarget &target) {
  if (disposed_ || target.identify != QLatin1String("menu_advanced_features") || !target.anchor) co_return;
  QWidget *element = target.anchor->widget();
  if (!element) co_return;
  co_await scrollIntoView(element, 0.0, 250);
}

void SidebarTutorial::dispose() {
  // Set before finish, whose handler runs complete: with the flag still false, that would store
  // the completion and call onTutorialDone_.
  disposed_ = true;
  // Called even if the tutorial never opened, so the callback has to cope with a bar that is
  // already visible.
  if (onShowNavbar_) onShowNavbar_();
  if (coachMark_) coachMark_->finish();  // its handler does nothing now
  coachMark_.clear();
}

}  // namespace tarvolo
