#pragma once

#include "widgets/tutorial/three_step_tutorial.h"

namespace tarvolo {

// Shows a first-time user around a company's page: the tab bar, the P/E
// comparison of the Valuation tab and the insider trading of the Trades tab.
// Before steps 2 and 3 the host switches the tab (not waited for) and
// scrolls the step's element into view (waited for).
class CompanyDetailsTutorial : public ThreeStepTutorial {
  Q_OBJECT
 public:
  static constexpr const char kKey[] = "company_details";

  CompanyDetailsTutorial(QWidget *context, TutorialService tutorialService, HostAction switchToStep2Tab,
                         HostAction switchToStep3Tab, HostStep scrollToStep2Target, HostStep scrollToStep3Target,
                         QObject *parent = nullptr);

  // The step-1 highlight: the tab bar's box grown by a fifth of its height
  // above and below.
  static QRect paddedTargetPosition(const QRect &tabBar);

  std::optional<CoachMarkTarget> buildStepTarget(int step) override;

 protected:
  QCoro::Task<> prepareStep(int step) override;

 private:
  HostAction switchToStep2Tab_;
  HostAction switchToStep3Tab_;
};

}  // namespace tarvolo
