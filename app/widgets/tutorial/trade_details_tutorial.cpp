/*
 * Supplies the content of a three-step tour to the shared flow in ThreeStepTutorial: the
 * constructor fixes the key, timings and closing behaviour, and buildStepTarget turns a step
 * number into a target on the matching anchor. No state is kept here, so the order of steps, the
 * waits and the completion stay with the base.
 */
#include "widgets/tutorial/trade_details_tutorial.h"

#include "navigation/tutorial_keys.h"

namespace tarvolo {

// The option initialisers must keep the order in which Options declares its fields. With both
// slide flags on, step 3 counts as seen whether it is skipped or closed by leaving.
TradeDetailsTutorial::TradeDetailsTutorial(QWidget *context, TutorialService tutorialService,
                                           HostStep scrollToStep2Target, HostStep scrollToStep3Target,
                                           QObject *parent)
    : ThreeStepTutorial(context, std::move(tutorialService),
                        {.key = QString::fromLatin1(kKey),
                         .debugName = QStringLiteral("TradeDetailsTutorial"),
                         .settings = {.focusMs = 350, .unfocusMs = 80, .padding = 12},
                         .disposeMode = DisposeMode::finish,
                         .skipOfLastStepReportsSlide = true,
                         .disposeOfLastStepReportsSlide = true},
                        std::move(scrollToStep2Target), std::move(scrollToStep3Target), parent) {}

// An empty result, from an anchor without a shown element or a step outside 1 to 3, makes the base
// leave that step out.
std::optional<CoachMarkTarget> TradeDetailsTutorial::buildStepTarget(int step) {
  auto &keys = TutorialKeys::instance();
  using Kind = CoachMarkContent::Kind;
  std::optional<CoachMarkTarget> target;
  switch (step) {
    case 1:
      target = anchorTarget("trade-structure", keys.tradeDetailsStructure, "Trade Structure",
                            "Strike prices, expiration, and legs — your trade at a glance", Kind::tradeCard, 16);
      break;
    case 2:
      target = anchorTarget("trade-stats", keys.tradeDetailsStats, "The Math",
                            "Potential profit, potential loss, breakeven — all calculated", Kind::tradeCard, 16);
      // The figures are taller than the room left for the text.
      if (target) target->maxHeight = kStatsHighlightHeight;
      break;
    case 3:
      target = anchorTarget("trade-description", keys.tradeDetailsDescription, "Plain English",
                            "Why trade is good or bad in simple words", Kind::tradeCard, 16);
      break;
    default: break;
  }
  if (target) target->advanceOnOverlayTap = false;
  return target;
}

}  // namespace tarvolo
