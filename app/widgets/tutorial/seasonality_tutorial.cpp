/*
 * Supplies the three coach marks of the seasonality screen and leaves the sequence to the base
 * class. It overrides neither preparation hook, so step 1 is looked up with no scroll before it,
 * and steps 2 and 3 after the host scrolls given to the constructor. All three targets carry an
 * anchor rather than a fixed rectangle.
 */
#include "widgets/tutorial/seasonality_tutorial.h"

#include "navigation/tutorial_keys.h"

namespace tarvolo {

SeasonalityTutorial::SeasonalityTutorial(QWidget *context, TutorialService tutorialService,
                                         HostStep scrollToStep2Target, HostStep scrollToStep3Target, QObject *parent)
    : ThreeStepTutorial(context, std::move(tutorialService),
                        {.key = QString::fromLatin1(kKey),
                         .debugName = QStringLiteral("SeasonalityTutorial"),
                         .disposeMode = DisposeMode::remove},
                        std::move(scrollToStep2Target), std::move(scrollToStep3Target), parent) {}

std::optional<CoachMarkTarget> SeasonalityTutorial::buildStepTarget(int step) {
  auto &keys = TutorialKeys::instance();
  using Kind = CoachMarkContent::Kind;
  switch (step) {
    case 1:
      return anchorTarget("seasonality_period_selector", keys.seasonalityPeriodSelector, "How Far Back?",
                          "Short range = recent behavior, long range = stronger patterns", Kind::text, 12);
    // If this chart is not visible the result is empty, and the base moves on to step 3.
    case 2:
      return anchorTarget("seasonality_main_chart", keys.seasonalityMainChart, "The Pattern",
                          "Bars show typical gains or losses — plan entries around them", Kind::text, 12);
    case 3:
      return anchorTarget("seasonality_peer_chart", keys.seasonalityPeerChart, "Peer Check",
                          "See if the whole sector moves together — or just this stock", Kind::text, 12);
    default: return std::nullopt;
  }
}

}  // namespace tarvolo
