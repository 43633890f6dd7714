/*
 * Builds the three coach marks of the company page and switches the page's tab before steps 2 and
 * 3, while the base class runs the sequence. For those two steps the base calls prepareStep, which
 * fires the tab switch and then awaits the host's scroll; only after that does buildStepTarget
 * look at the element. The order matters because an element that is not visible yields no target,
 * and the base then passes over that step.
 */
#include "widgets/tutorial/company_details_tutorial.h"

#include "navigation/tutorial_keys.h"

#include <cmath>

namespace tarvolo {

// Skipping step 3 still reports slide 3, through skipOfLastStepReportsSlide; skipping an earlier
// step reports no slide for it.
CompanyDetailsTutorial::CompanyDetailsTutorial(QWidget *context, TutorialService tutorialService,
                                               HostAction switchToStep2Tab, HostAction switchToStep3Tab,
                                               HostStep scrollToStep2Target, HostStep scrollToStep3Target,
                                               QObject *parent)
    : ThreeStepTutorial(context, std::move(tutorialService),
                        {.key = QString::fromLatin1(kKey),
                         .debugName = QStringLiteral("CompanyDetailsTutorial"),
                         .disposeMode = DisposeMode::remove,
                         .skipOfLastStepReportsSlide = true},
                        std::move(scrollToStep2Target), std::move(scrollToStep3Target), parent),
      switchToStep2Tab_(std::move(switchToStep2Tab)),
      switchToStep3Tab_(std::move(switchToStep3Tab)) {}

// A bar at top 100 with height 40 grows by 8 on either side, giving top 92 and height 56; left and
// width stay as they are.
QRect CompanyDetailsTutorial::paddedTargetPosition(const QRect &tabBar) {
  const int grow = int(std::lround(tabBar.height() * 0.2));
  return QRect(tabBar.left(), tabBar.top() - grow, tabBar.width(), tabBar.height() + 2 * grow);
}

std::optional<CoachMarkTarget> CompanyDetailsTutorial::buildStepTarget(int step) {
  auto &keys = TutorialKeys::instance();
  using Kind = CoachMarkContent::Kind;
  switch (step) {
    case 1: {
      const std::optional<QRect> bar = windowRect(keys.companyDetailsTabBar);
      if (!bar) return std::nullopt;
      // Follows the bar when the window is resized while the step shows.
      CoachMarkTarget target = rectTarget(
          "company_details_tab_bar", paddedTargetPosition(*bar), "Full Breakdown",
          "Valuation, growth, earnings, risk — it's all here. Visualize, compare with peers, find your edge!", Kind::text,
          20);
      // Anchor and shape are added to the measured rectangle. The shape is the same function that
      // padded it, so a rectangle worked out again from the anchor keeps the same margins.
      target.anchor = &keys.companyDetailsTabBar;
      target.shape = &CompanyDetailsTutorial::paddedTargetPosition;
      return target;
    }
    case 2:
      return anchorTarget("company_details_pe", keys.companyDetailsPE, "Compare Instantly",
                          "See how this stock stacks up vs sector, industry & peers", Kind::text, 12);
    case 3:
      return anchorTarget("company_details_insider_trading", keys.companyDetailsInsiderTrading, "Follow The Money",
                          "See what senators and execs are buying or selling", Kind::text, 12);
    default: return std::nullopt;
  }
}

// The base calls this for steps 2 and 3 alone, which is why any step other than 2 can take the
// step-3 action.
QCoro::Task<> CompanyDetailsTutorial::prepareStep(int step) {
  // The tab switch is not waited for; the scroll after it is.
  const HostAction switchTab = step == 2 ? switchToStep2Tab_ : switchToStep3Tab_;
  // An empty action is passed over, and the scroll still runs.
  if (switchTab) switchTab();
  co_await ThreeStepTutorial::prepareStep(step);
}

}  // namespace tarvolo
