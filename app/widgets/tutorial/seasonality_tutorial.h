#pragma once

#include "widgets/tutorial/three_step_tutorial.h"

namespace tarvolo {

// Explains the seasonality screen the first time it shows data: the period
// selector, the main chart and the first peer's chart (scrolled into view by
// the host before step 3).
class SeasonalityTutorial : public ThreeStepTutorial {
  Q_OBJECT
 public:
  static constexpr const char kKey[] = "seasonality";

  SeasonalityTutorial(QWidget *context, TutorialService tutorialService, HostStep scrollToStep2Target,
                      HostStep scrollToStep3Target, QObject *parent = nullptr);

  std::optional<CoachMarkTarget> buildStepTarget(int step) override;
};

}  // namespace tarvolo
