#pragma once

#include "models/market/candle_model.h"
#include "widgets/charts/chart_style.h"

#include <QWidget>

#include <vector>

namespace tarvolo {

class CandlesGraphCubit;
class CandlestickEngineView;

// Daily candles as a candlestick chart. It reads `candles` once, when its
// state holder is first needed; showing other candles takes a new element.
// The engine number and the flag have no effect (one candlestick engine).
class CustomCandlesGraphWidget : public QWidget {
  Q_OBJECT
 public:
  CustomCandlesGraphWidget(std::vector<Candle> candles, int engine = 1, bool flag = true,
                           const style::CandleChart &st = style::kCandleChart, QWidget *parent = nullptr);
  ~CustomCandlesGraphWidget() override;

  CandlesGraphCubit *cubit();
  CandlestickEngineView *engineView() const { return view_; }

 private:
  void render();

  std::vector<Candle> candles_;
  style::CandleChart st_;
  CandlesGraphCubit *cubit_ = nullptr;
  CandlestickEngineView *view_ = nullptr;
};

}  // namespace tarvolo
