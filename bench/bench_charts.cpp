// Paint time of the charts into an offscreen 1200x400 image: a line chart of
// 1,000 and 100,000 points (decimated to the pixel width, so both should cost
// about the same) and a treemap of 500 tiles.
#include "support/widget_bench_main.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "widgets/charts/core/line_plot_widget.h"
#include "widgets/charts/treemap/blocs/datatree_graph_cubit.h"
#include "widgets/charts/treemap/datatree_graph_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace tarvolo;

// Times painting alone: each benchmark builds its data and widget once, sizes the widget without
// showing it, then calls paintChart repeatedly on one reused image. Setup stays outside the timed
// loop, so the cost of setSeries or of building the cubit does not enter the figures.
constexpr QSize kSize(1200, 400);

void BM_LineChartPaint(benchmark::State &state) {
  const int n = int(state.range(0));
  charts::LinePlotConfig config;
  config.smooth = true;
  config.area = true;
  config.areaColor = QColor::fromRgba(0x50C5EE43);
  charts::LinePlotWidget chart(config);
  charts::LinePlotSeries s;
  s.color = QColor::fromRgba(0xFFC5EE43);
  const double start = 1.6e12;
  for (int i = 0; i < n; ++i) {
    // The step shrinks as n grows, 3.0e7 for 1000 points and 3.0e5 for 100000, so both runs cover
    // the same x span.
    s.xs.push_back(start + i * (3.0e10 / n));
    s.ys.push_back(100 + 40 * std::sin(i * 12.0 / n) + 5 * std::sin(i * 0.37));
  }
  chart.setSeries({s});
  chart.resize(kSize);
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    chart.paintChart(p, kSize);
    // Painting has to end before the pixels are read and before the next pass fills the image.
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LineChartPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TreemapPaint(benchmark::State &state) {
  // 500 weighted rows, one tile each at the top level.
  std::vector<TreemapNode> rows;
  for (int i = 0; i < 500; ++i) {
    const QString name = QStringLiteral("Company %1").arg(i);
    // Repeatable spread without a random generator: weights run from 1e9 to 97e9 and changes from
    // -0.06 to 0.06. Row 1 gets 7919 % 97 = 62, so 63e9, and 31 % 13 - 6 = -1, so -0.01.
    rows.push_back(TreemapNode{name, 1e9 * (1 + (i * 7919) % 97), name, std::nullopt, ((i * 31) % 13 - 6) / 100.0});
  }
  DatatreeGraphCubit cubit(rows);
  DatatreeGraphView view(&cubit, QStringLiteral("S&P Sectors"));
  view.setEventSink({});
  view.resize(kSize);
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    view.paintChart(p, kSize);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["tiles"] = double(view.tiles().size());
}
BENCHMARK(BM_TreemapPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return tarvolo::bench::runWidgetBenchmarks(argc, argv); }
