#pragma once

#include "widgets/tutorial/three_step_tutorial.h"

namespace tarvolo {

// The three-step tour of an options trade's details: its structure, its
// figures ("The Math", the highlight at most 200 px tall) and its
// plain-language verdict. Only a tap on the highlight moves on. The screen
// scrolls the figures and the verdict into view before their steps.
class TradeDetailsTutorial : public ThreeStepTutorial {
  Q_OBJECT
 public:
  static constexpr const char kKey[] = "trade_details";
  static constexpr int kStatsHighlightHeight = 200;

  TradeDetailsTutorial(QWidget *context, TutorialService tutorialService, HostStep scrollToStep2Target,
                       HostStep scrollToStep3Target, QObject *parent = nullptr);

  std::optional<CoachMarkTarget> buildStepTarget(int step) override;
};

}  // namespace tarvolo
