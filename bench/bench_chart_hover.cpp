// What a pointer over a chart costs, from the mouse move to the repainted
// widget, against a bare widget that repaints a cached image of the same size
// on every move (the floor) in the same run; and the chart's full repaints.
//
//   BM_HoverLine/1000, /100000   the line chart of the company tabs (smooth
//                                line, area, nearest-point hover with crosshair
//                                and tooltip) at 1200 x 400. Goal: <= 1 ms.
//   BM_HoverCandles/1000, /100000  the candlestick chart (crosshair, tooltip)
//   BM_ResizeRepaint/1000        the line chart resized and repainted whole
//                                (its layer drawn again). Goal: <= 8 ms.
//   BM_DataChangeRepaint/1000    new points handed to the chart, then the
//                                repaint. Goal: <= 8 ms.
//
// Counters of the hover rows: "move_to_repaint_ms" (mean per move, the
// benchmark's own time), "floor_ms" (the bare widget, same moves), "ratio".
// Each move goes through the widget's event handler and a synchronous repaint
// of the shown window (offscreen unless QT_QPA_PLATFORM says otherwise).
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "widgets/charts/candles/candlestick_engine_view.h"
#include "widgets/charts/core/line_plot_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

namespace {

using namespace tarvolo;

constexpr QSize kSize(1200, 400);

// The floor: a widget whose paint is one blit of a cached image of its size.
class CachedImageWidget : public QWidget {
 public:
  CachedImageWidget() : image_(kSize, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(QColor(20, 24, 33));
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.drawImage(QPointF(0, 0), image_);
  }
  void mouseMoveEvent(QMouseEvent *) override { update(); }

 private:
  QImage image_;
};

// The pointer positions: a sweep over the middle of the plot, one column
// at a time, as a hand moves.
QPointF pointerAt(std::int64_t step) {
  const double x = 80 + double(step % 1000);
  const double y = 150 + 40 * std::sin(double(step) / 37.0);
  return {x, y};
}

// One move: the event through the widget's handler, then the repaint.
void moveAndRepaint(QWidget &w, QPointF at) {
  QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &move);
  w.repaint();
}

void show(QWidget &w) {
  w.resize(kSize);
  w.show();
  QApplication::processEvents();
  w.repaint();
}

double floorMs(std::int64_t moves) {
  CachedImageWidget floor;
  show(floor);
  QElapsedTimer timer;
  timer.start();
  for (std::int64_t i = 0; i < moves; ++i) moveAndRepaint(floor, pointerAt(i));
  return double(timer.nsecsElapsed()) / 1e6 / double(std::max<std::int64_t>(1, moves));
}

void reportAgainstFloor(benchmark::State &state, double ms) {
  const double floor = floorMs(std::max<std::int64_t>(200, state.iterations()));
  state.counters["move_to_repaint_ms"] = ms;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = floor > 0 ? ms / floor : 0;
}

charts::LinePlotSeries lineSeries(int n, double phase = 0) {
  charts::LinePlotSeries s;
  s.name = QStringLiteral("close");
  s.color = QColor::fromRgba(0xFFC5EE43);
  const double start = 1.6e12;
  s.xs.reserve(std::size_t(n));
  s.ys.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    s.xs.push_back(start + i * (3.0e10 / n));
    s.ys.push_back(100 + 40 * std::sin(i * 12.0 / n + phase) + 5 * std::sin(i * 0.37));
  }
  return s;
}

// The company tabs' line chart: smooth, with its area, nearest-point hover.
charts::LinePlotConfig tabLineConfig() {
  charts::LinePlotConfig config;
  config.smooth = true;
  config.stroke = 3;
  config.area = true;
  config.areaColor = QColor::fromRgba(0x50C5EE43);
  config.hover = charts::LinePlotConfig::Hover::nearestPoint;
  return config;
}

double timedLoopMs(benchmark::State &state, const std::function<void(std::int64_t)> &step) {
  QElapsedTimer timer;
  timer.start();
  std::int64_t i = 0;
  for (auto _ : state) step(i++);
  return double(timer.nsecsElapsed()) / 1e6 / double(std::max<std::int64_t>(1, i));
}

void BM_HoverLine(benchmark::State &state) {
  charts::LinePlotWidget chart(tabLineConfig());
  chart.setSeries({lineSeries(int(state.range(0)))});
  show(chart);
  const int redraws = chart.layerRedraws();
  const double ms = timedLoopMs(state, [&](std::int64_t i) { moveAndRepaint(chart, pointerAt(i)); });
  if (chart.hits().empty()) state.SkipWithError("no point under the pointer");
  state.counters["layer_redraws"] = chart.layerRedraws() - redraws;
  reportAgainstFloor(state, ms);
}
BENCHMARK(BM_HoverLine)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<Candle> candles(int n) {
  std::vector<Candle> out(static_cast<std::size_t>(n));
  DateTime day = DateTime::utc(1990, 1, 1);
  for (int i = 0; i < n; ++i) {
    Candle &c = out[std::size_t(i)];
    c.date = day = day.addDays(1);
    c.open = 100 + 20 * std::sin(i / 50.0);
    c.close = c.open + std::sin(i * 0.7);
    c.high = std::max(c.open, c.close) + 0.8;
    c.low = std::min(c.open, c.close) - 0.8;
    c.volume = BigInt(std::int64_t(1000000 + (i * 7919) % 500000));
  }
  return out;
}

void BM_HoverCandles(benchmark::State &state) {
  CandlestickEngineView chart(candles(int(state.range(0))));
  show(chart);
  std::int64_t hovered = 0;
  const double ms = timedLoopMs(state, [&](std::int64_t i) {
    moveAndRepaint(chart, pointerAt(i));
    hovered += chart.hoveredCandle() >= 0;
  });
  if (hovered == 0) state.SkipWithError("no candle under the pointer");
  reportAgainstFloor(state, ms);
}
BENCHMARK(BM_HoverCandles)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeRepaint(benchmark::State &state) {
  charts::LinePlotWidget chart(tabLineConfig());
  chart.setSeries({lineSeries(int(state.range(0)))});
  show(chart);
  const int redraws = chart.layerRedraws();
  const double ms = timedLoopMs(state, [&](std::int64_t i) {
    chart.resize(i % 2 ? kSize : kSize - QSize(24, 8));
    chart.repaint();
  });
  state.counters["repaint_ms"] = ms;
  state.counters["layer_redraws"] = chart.layerRedraws() - redraws;
}
BENCHMARK(BM_ResizeRepaint)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataChangeRepaint(benchmark::State &state) {
  charts::LinePlotWidget chart(tabLineConfig());
  const std::vector<charts::LinePlotSeries> data[2] = {{lineSeries(int(state.range(0)))}, {lineSeries(int(state.range(0)), 0.5)}};
  chart.setSeries(data[0]);
  show(chart);
  const double ms = timedLoopMs(state, [&](std::int64_t i) {
    chart.setSeries(data[(i + 1) % 2]);
    chart.repaint();
  });
  state.counters["repaint_ms"] = ms;
}
BENCHMARK(BM_DataChangeRepaint)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tarvolo::applyTheme(app, tarvolo::AppThemeDark::theme());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
