#include "widgets/tutorial/correlation_tutorial.h"

#include "navigation/tutorial_keys.h"

#include <cmath>

namespace tarvolo {

namespace {

ThreeStepTutorial::Options correlationOptions() {
  ThreeStepTutorial::Options options;
  options.key = QString::fromLatin1(CorrelationTutorial::kKey);
  options.settings = {.focusMs = 400, .unfocusMs = 50, .padding = 10};
  options.disposeMode = ThreeStepTutorial::DisposeMode::finish;
  options.debugName = QStringLiteral("CorrelationTutorial");
  return options;
}

}  // namespace

CorrelationTutorial::CorrelationTutorial(QWidget *context, TutorialService tutorialService,
                                         HostStep scrollToStep1Target, HostStep scrollToStep2Target,
                                         HostStep scrollToStep3Target, QObject *parent)
    : ThreeStepTutorial(context, std::move(tutorialService), correlationOptions(), parent),
      scrollToStep1Target_(std::move(scrollToStep1Target)),
      scrollToStep2Target_(std::move(scrollToStep2Target)),
      scrollToStep3Target_(std::move(scrollToStep3Target)) {}

QRect CorrelationTutorial::mainChartHighlight(const QRect &chart) {
  return QRect(chart.topLeft(), QSize(chart.width(), int(std::lround(chart.height() * 0.7))));
}

std::optional<CoachMarkTarget> CorrelationTutorial::buildStepTarget(int step) {
  auto &keys = TutorialKeys::instance();
  using Kind = CoachMarkContent::Kind;
  switch (step) {
    case 1: {
      // Measured now, after the host's scroll; fixed while the step shows.
      const std::optional<QRect> chart = windowRect(keys.correlationMainChart);
      if (!chart) return std::nullopt;
      return rectTarget("correlation_main_chart", mainChartHighlight(*chart), "The Setup",
                        "Last 70 days highlighted — we’ll find where this happened before.", Kind::card, 16);
    }
    case 2: {
      const std::optional<QRect> chart = windowRect(keys.correlationMovesChart);
      if (!chart) return std::nullopt;
      return rectTarget("correlation_moves_chart", *chart, "Historical Outcomes",
                        "See how big the moves were — and how often.", Kind::card, 16);
    }
    case 3:
      return anchorTarget("correlation_first_match", keys.correlationFirstMatchChart, "Déjà Vu",
                          "Similar pattern from the past — watch what followed.", Kind::card, 16);
    default: return std::nullopt;
  }
}

QCoro::Task<> CorrelationTutorial::beforeFirstStep() {
  const HostStep scroll = scrollToStep1Target_;
  co_await awaitHost(scroll);
}

QCoro::Task<> CorrelationTutorial::prepareStep(int step) {
  const HostStep scroll = step == 2 ? scrollToStep2Target_ : scrollToStep3Target_;
  co_await awaitHost(scroll);
}

}  // namespace tarvolo
