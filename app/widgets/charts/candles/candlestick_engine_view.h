#pragma once

#include "widgets/charts/candles/chart_candle.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/layer_cache.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace tarvolo {

// The candlestick chart: candles with moving averages over 5, 100 and 1000
// candles in the main pane, a volume pane and an RSI pane below, a price axis
// on the right and dates as "MMM dd, yyyy". Drag scrolls through time, the wheel
// scales the candles, hovering shows a crosshair with the candle's values.
class CandlestickEngineView : public QWidget {
  Q_OBJECT
 public:
  explicit CandlestickEngineView(const std::vector<Candle> &candles, const style::CandleChart &st = style::kCandleChart,
                                 QWidget *parent = nullptr);

  void setCandles(const std::vector<Candle> &candles);
  // Chart candles as they are (their order kept).
  void setChartCandles(std::vector<ChartCandle> candles);
  // Shades the period [fromMs, untilMs] behind the candles (the candles
  // whose time lies in it); none: no band.
  void setHighlight(std::optional<std::pair<qint64, qint64>> period);
  std::optional<std::pair<qint64, qint64>> highlight() const { return highlight_; }
  const std::vector<ChartCandle> &chartCandles() const { return candles_; }
  const std::vector<std::optional<double>> &movingAverage(int which) const { return ma_[std::size_t(which)]; }
  const std::vector<std::optional<double>> &rsi() const { return rsi_; }

  // Pane rectangles after layout.
  QRectF mainPane() const { return main_; }
  QRectF volumePane() const { return volume_; }
  QRectF secondaryPane() const { return secondary_; }

  // Centre x of candle `index` at the current scroll and scale.
  double candleX(int index) const;
  int candleAt(double x) const;
  double candleWidth() const { return candleWidth_; }
  double scrollOffset() const { return scroll_; }
  void scrollBy(double pixels);
  void scaleBy(double factor);
  // The price at the main pane's top and bottom (visible candles, padded).
  std::pair<double, double> visiblePriceRange() const;
  double priceToY(double price) const;

  int hoveredCandle() const { return hovered_; }
  void hoverAt(QPointF pos);

  void paintChart(QPainter &p, QSize size);

  // "MMM dd, yyyy": the month's short name, two-digit day, four-digit year
  // ("Aug 05, 2023").
  static QString dateLabel(qint64 ms);

  QSize sizeHint() const override { return {600, 360}; }
  QSize minimumSizeHint() const override { return {120, 120}; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  struct LayerKey {
    quint64 generation = 0;
    double scroll = 0;
    double width = 0;
    const void *theme = nullptr;
    bool operator==(const LayerKey &) const = default;
  };

  void layoutFor(QSize size);
  double slot() const;
  std::pair<int, int> visibleRange() const;  // [first, last] or first > last when none
  void paintStatic(QPainter &p);
  void paintOverlay(QPainter &p);
  void clampScroll();

  style::CandleChart st_;
  std::vector<ChartCandle> candles_;
  std::optional<std::pair<qint64, qint64>> highlight_;
  std::array<std::vector<std::optional<double>>, 3> ma_;
  std::vector<std::optional<double>> rsi_;
  quint64 generation_ = 0;
  QRectF main_, volume_, secondary_, timeAxis_;
  double candleWidth_;
  double scroll_ = 0;
  int hovered_ = -1;
  QPointF pointer_;
  QPointF pressPos_;
  QPointF lastDrag_;
  bool pressed_ = false;
  bool dragged_ = false;
  charts::LayerCache<LayerKey> layer_;
};

}  // namespace tarvolo
