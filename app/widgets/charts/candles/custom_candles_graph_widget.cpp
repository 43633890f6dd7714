/*
 * Shows a fixed list of candles by passing it through a cubit: each state change runs render(),
 * which builds the chart view at the first loaded state and afterwards refreshes or hides that
 * same view.
 */
#include "widgets/charts/candles/custom_candles_graph_widget.h"

#include "widgets/charts/candles/blocs/candles_graph_cubit.h"
#include "widgets/charts/candles/candlestick_engine_view.h"

#include <QVBoxLayout>

namespace tarvolo {

CustomCandlesGraphWidget::CustomCandlesGraphWidget(std::vector<Candle> candles, int, bool,
                                                   const style::CandleChart &st, QWidget *parent)
    : QWidget(parent), candles_(std::move(candles)), st_(st) {
  setObjectName(QStringLiteral("custom-candles-graph"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  cubit();
}

CustomCandlesGraphWidget::~CustomCandlesGraphWidget() {
  // Runs before QWidget deletes the child objects, so the cubit is closed while the view still
  // exists.
  if (cubit_) cubit_->closeNow();
}

CandlesGraphCubit *CustomCandlesGraphWidget::cubit() {
  if (!cubit_) {
    cubit_ = new CandlesGraphCubit(this);
    // Connected before loadCandles(), so a state emitted during the load already reaches render().
    connect(cubit_, &CubitBase::stateChanged, this, [this] { render(); });
    cubit_->loadCandles(candles_);
  }
  return cubit_;
}

void CustomCandlesGraphWidget::render() {
  const auto *loaded = std::get_if<CandlesGraphLoadedV2>(&cubit_->state());
  if (!loaded) {
    if (view_) view_->hide();
    return;
  }
  if (!view_) {
    view_ = new CandlestickEngineView(loaded->visibleCandles, st_, this);
    layout()->addWidget(view_);
  } else {
    view_->setCandles(loaded->visibleCandles);
  }
  view_->show();
}

}  // namespace tarvolo
