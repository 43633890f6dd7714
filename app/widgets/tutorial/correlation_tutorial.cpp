/*
 * Builds the three cards shown over a pattern-matching result. The host's first scroll is awaited
 * in beforeFirstStep, which the base runs before step 1, and the other two in the base's
 * prepareStep. Steps 1 and 2 hand over rectangles measured after their scroll, while step 3 hands
 * over the anchor itself.
 */
#include "widgets/tutorial/correlation_tutorial.h"

#include "navigation/tutorial_keys.h"

#include <cmath>

namespace tarvolo {

CorrelationTutorial::CorrelationTutorial(QWidget *context, TutorialService tutorialService,
                                         HostStep scrollToStep1Target, HostStep scrollToStep2Target,
                                         HostStep scrollToStep3Target, QObject *parent)
    : ThreeStepTutorial(context, std::move(tutorialService),
                        {.key = QString::fromLatin1(kKey),
                         .debugName = QStringLiteral("CorrelationTutorial"),
                         .disposeMode = DisposeMode::finish},
                        std::move(scrollToStep2Target), std::move(scrollToStep3Target), parent),
      scrollToStep1Target_(std::move(scrollToStep1Target)) {}

// A chart 300 high gives a highlight 210 high, from the same top left corner and over the full
// width.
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
      // Without a visible chart the base stops at step 1 and does not store the tutorial as
      // completed.
      if (!chart) return std::nullopt;
      return rectTarget("correlation_main_chart", mainChartHighlight(*chart), "The Setup",
                        "Last 70 days highlighted — we’ll find where this happened before.", Kind::card, 16);
    }
    case 2: {
      // Handed on as a fixed rectangle without an anchor, unlike step 3. If the chart is not
      // visible, the base goes on to step 3.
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
  // The copy lives in the coroutine's frame, so the callable outlasts a tutorial that is deleted
  // during the scroll.
  const HostStep scroll = scrollToStep1Target_;
  co_await awaitHost(scroll);
}

}  // namespace tarvolo
