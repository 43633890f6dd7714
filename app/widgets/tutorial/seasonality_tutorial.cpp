#include "widgets/tutorial/seasonality_tutorial.h"

#include "navigation/tutorial_keys.h"

namespace tarvolo {

namespace {

ThreeStepTutorial::Options seasonalityOptions() {
  ThreeStepTutorial::Options options;
  options.key = QString::fromLatin1(SeasonalityTutorial::kKey);
  options.settings = {.focusMs = 400, .unfocusMs = 50, .padding = 10};
  options.disposeMode = ThreeStepTutorial::DisposeMode::remove;
  options.debugName = QStringLiteral("SeasonalityTutorial");
  return options;
}

}  // namespace

SeasonalityTutorial::SeasonalityTutorial(QWidget *context, TutorialService tutorialService,
                                         HostStep scrollToStep2Target, HostStep scrollToStep3Target, QObject *parent)
    : ThreeStepTutorial(context, std::move(tutorialService), seasonalityOptions(), parent),
      scrollToStep2Target_(std::move(scrollToStep2Target)),
      scrollToStep3Target_(std::move(scrollToStep3Target)) {}

std::optional<CoachMarkTarget> SeasonalityTutorial::buildStepTarget(int step) {
  auto &keys = TutorialKeys::instance();
  using Kind = CoachMarkContent::Kind;
  switch (step) {
    case 1:
      return anchorTarget("seasonality_period_selector", keys.seasonalityPeriodSelector, "How Far Back?",
                          "Short range = recent behavior, long range = stronger patterns", Kind::text, 12);
    case 2:
      return anchorTarget("seasonality_main_chart", keys.seasonalityMainChart, "The Pattern",
                          "Bars show typical gains or losses — plan entries around them", Kind::text, 12);
    case 3:
      return anchorTarget("seasonality_peer_chart", keys.seasonalityPeerChart, "Peer Check",
                          "See if the whole sector moves together — or just this stock", Kind::text, 12);
    default: return std::nullopt;
  }
}

QCoro::Task<> SeasonalityTutorial::prepareStep(int step) {
  const HostStep scroll = step == 2 ? scrollToStep2Target_ : scrollToStep3Target_;
  co_await awaitHost(scroll);
}

}  // namespace tarvolo
