#include "widgets/tutorial/company_details_tutorial.h"

#include "navigation/tutorial_keys.h"

#include <cmath>

namespace tarvolo {

namespace {

ThreeStepTutorial::Options companyDetailsOptions() {
  ThreeStepTutorial::Options options;
  options.key = QString::fromLatin1(CompanyDetailsTutorial::kKey);
  options.settings = {.focusMs = 400, .unfocusMs = 50, .padding = 10};
  options.disposeMode = ThreeStepTutorial::DisposeMode::remove;
  options.skipOfLastStepReportsSlide = true;
  options.debugName = QStringLiteral("CompanyDetailsTutorial");
  return options;
}

}  // namespace

CompanyDetailsTutorial::CompanyDetailsTutorial(QWidget *context, TutorialService tutorialService,
                                               HostAction switchToStep2Tab, HostAction switchToStep3Tab,
                                               HostStep scrollToStep2Target, HostStep scrollToStep3Target,
                                               QObject *parent)
    : ThreeStepTutorial(context, std::move(tutorialService), companyDetailsOptions(), parent),
      switchToStep2Tab_(std::move(switchToStep2Tab)),
      switchToStep3Tab_(std::move(switchToStep3Tab)),
      scrollToStep2Target_(std::move(scrollToStep2Target)),
      scrollToStep3Target_(std::move(scrollToStep3Target)) {}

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
      return rectTarget("company_details_tab_bar", paddedTargetPosition(*bar), "Full Breakdown",
                        "Valuation, growth, earnings, risk — it's all here. Visualize, compare with peers, find your edge!",
                        Kind::text, 20);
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

QCoro::Task<> CompanyDetailsTutorial::prepareStep(int step) {
  const HostAction switchTab = step == 2 ? switchToStep2Tab_ : switchToStep3Tab_;
  const HostStep scroll = step == 2 ? scrollToStep2Target_ : scrollToStep3Target_;
  if (switchTab) switchTab();
  co_await awaitHost(scroll);
}

}  // namespace tarvolo
