#include "widgets/charts/chart_test_support.h"

#include "widgets/charts/candles/candlestick_engine_view.h"
#include "widgets/charts/candles/custom_candles_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/line/grammar_line_chart.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

namespace tarvolo::testing {
namespace {

Candle dayCandle(int day, double close) {
  Candle c;
  c.date = DateTime::local(2024, 3, day);
  c.open = close - 1;
  c.high = close + 2;
  c.low = close - 2;
  c.close = close;
  c.volume = BigInt(1000);
  return c;
}

// A zoomable chart, the plot that takes the wheel, and what tells its zoom.
struct WheelChart {
  QWidget *widget;
  QWidget *plot;
  std::function<double()> zoom;
};

WheelChart lineChart() {
  CustomLineGraphWidget::Options o;
  o.data = {point(2024, 1, 1, "A", 1), point(2024, 6, 1, "A", 3), point(2024, 12, 1, "A", 2)};
  o.enableZoom = true;
  auto *w = new CustomLineGraphWidget(o);
  return {w, w->grammarChart(), [w] { return w->grammarChart()->xRange().end - w->grammarChart()->xRange().start; }};
}

WheelChart candleChart() {
  std::vector<Candle> candles;
  for (int day = 1; day <= 28; ++day) candles.push_back(dayCandle(day, 100 + day % 5));
  auto *w = new CustomCandlesGraphWidget(candles, 1, true);
  return {w, w->engineView(), [w] { return w->engineView()->candleWidth(); }};
}

// A mouse notch over the middle of `plot`, handed on to the parents while
// ignored, as the application does with a wheel from the window system (a
// synthesized one stops at its receiver).
void sendWheel(QWidget *plot, Qt::KeyboardModifiers modifiers) {
  const QPointF global = plot->mapToGlobal(QRectF(plot->rect()).center());
  for (QWidget *w = plot; w; w = w->parentWidget()) {
    QWidget *receiver = w;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) receiver = area->viewport();
    const QPointF at = receiver->mapFromGlobal(global);
    QWheelEvent wheel(at, global, {}, QPoint(0, -120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(receiver, &wheel);
    if (wheel.isAccepted() || w->isWindow()) return;
  }
}

class ChartWheelTest : public RenderedChart {};

// Inside a page that scrolls, the wheel scrolls the page; a chart zooms only
// once a click gave it the focus, or with Ctrl held. Alone, it zooms.
TEST_F(ChartWheelTest, ScrollsThePageUnlessTheChartIsFocusedOrCtrlIsHeld) {
  struct Case {
    const char *what;
    bool inPage, focused;
    Qt::KeyboardModifiers modifiers;
    bool zooms;
  };
  const Case cases[] = {
      {"in a page", true, false, Qt::NoModifier, false},
      {"in a page, focused by a click", true, true, Qt::NoModifier, true},
      {"in a page, Ctrl held", true, false, Qt::ControlModifier, true},
      {"alone", false, false, Qt::NoModifier, true},
  };
  for (const auto make : {&lineChart, &candleChart}) {
    for (const Case &c : cases) {
      const WheelChart chart = make();
      ASSERT_NE(chart.plot, nullptr);
      QScrollArea *area = nullptr;
      if (c.inPage) {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        chart.widget->setFixedHeight(300);
        column->addWidget(chart.widget);
        auto *below = new QWidget(page);
        below->setFixedHeight(2000);
        column->addWidget(below);
        area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setWidget(page);
        render(area, {600, 500});
        area->verticalScrollBar()->setValue(100);
      } else {
        render(chart.widget, {600, 400});
      }
      if (c.focused) QTest::mouseClick(chart.plot, Qt::LeftButton, {}, chart.plot->rect().center());
      QTest::qWait(0);
      const double zoomBefore = chart.zoom();
      const int scrollBefore = area ? area->verticalScrollBar()->value() : 0;
      sendWheel(chart.plot, c.modifiers);
      EXPECT_EQ(chart.zoom() != zoomBefore, c.zooms) << c.what << " (" << chart.plot->metaObject()->className() << ")";
      if (area) {
        EXPECT_EQ(area->verticalScrollBar()->value() != scrollBefore, !c.zooms)
            << c.what << ": the page scrolls (" << chart.plot->metaObject()->className() << ")";
      }
    }
  }
}

}  // namespace
}  // namespace tarvolo::testing
