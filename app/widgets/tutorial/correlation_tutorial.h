#pragma once

#include "widgets/tutorial/three_step_tutorial.h"

namespace tarvolo {

// Walks a first-time user through a pattern-matching result: the recent
// window on the main chart, the histogram of past moves and the best past
// match. The host scrolls each step's element into view first.
class CorrelationTutorial : public ThreeStepTutorial {
  Q_OBJECT
 public:
  static constexpr const char kKey[] = "correlations";

  CorrelationTutorial(QWidget *context, TutorialService tutorialService, HostStep scrollToStep1Target,
                      HostStep scrollToStep2Target, HostStep scrollToStep3Target, QObject *parent = nullptr);

  // The step-1 highlight: the upper 70 % of the main chart.
  static QRect mainChartHighlight(const QRect &chart);

  std::optional<CoachMarkTarget> buildStepTarget(int step) override;

 protected:
  QCoro::Task<> beforeFirstStep() override;

 private:
  HostStep scrollToStep1Target_;
};

}  // namespace tarvolo
