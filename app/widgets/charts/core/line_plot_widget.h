#pragma once

#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/axis_painter.h"
#include "widgets/charts/core/chart_gestures.h"
#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/core/layer_cache.h"
#include "widgets/charts/core/scales.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tarvolo::charts {

class ChartAnimator;

// One series of a line plot: x ascending (milliseconds since the epoch on a
// time axis, positions on an index axis) and y of the same length.
struct LinePlotSeries {
  QString name;
  std::vector<double> xs;
  std::vector<double> ys;
  QColor color;
  QString label;  // shown in the legend and tooltips; empty: the name
  std::optional<double> stroke = std::nullopt;  // this line's width; none: the plot's
  // Dots of this radius at the points, with no line and no area (a scatter
  // of readings that do not follow one another, such as analysts' targets).
  std::optional<double> dotsOnly = std::nullopt;

  const QString &displayName() const { return label.isEmpty() ? name : label; }
};

// A data point under the pointer: series and index into that series.
struct LinePlotHit {
  int series = -1;
  int index = -1;
  bool operator==(const LinePlotHit &) const = default;
};

// What a range updater does with a gesture: (initial, previous, event) -> new.
using RangeUpdater = std::function<NormalizedRange(NormalizedRange initial, NormalizedRange previous,
                                                   const ChartGestureEvent &event)>;

// The look and behaviour of a line plot; the three line chart engines are
// three values of this.
struct LinePlotConfig {
  enum class XAxis { time, index };
  // What hovering (or tapping) shows: nothing; the nearest point with a
  // crosshair; every series at the pointer's x (trackball); the nearest spot
  // by x without a crosshair.
  enum class Hover { none, nearestPoint, trackball, spot };

  XAxis xAxis = XAxis::time;
  bool smooth = false;
  double stroke = 2;
  bool area = false;
  QColor areaColor;
  bool points = false;
  double pointRadius = 3;
  bool axes = true;              // tick labels, axis line and value grid
  bool niceValueRange = true;    // widen the value range to whole ticks
  bool fadeUnselected = false;   // the hovered series' group stays, the others fade
  int fadedAlpha = 100;
  bool legend = false;
  Hover hover = Hover::nearestPoint;
  bool hoverOnTap = false;       // the hover readout appears on a click instead of on hover
  bool crosshairFollowsPointer = true;
  bool tooltipFollowsPointer = true;
  bool freeZoom = false;         // wheel, pinch and drag zoom and pan the plot itself
  int animationMs = 0;           // data changes reveal the lines over this time
  NumberFormat valueFormat;      // tick and tooltip values; empty: compact
  std::function<QString(qint64 ms)> timeLabel;  // empty: by tick unit
  std::function<QString(double)> indexLabel;    // index axis ticks and tooltips; empty: the number
  // A dashed vertical rule at this x (a "today" line), drawn under the lines.
  std::optional<double> ruleX = std::nullopt;
  QColor ruleColor;
  // The finest time tick step (a label of years wants yearly ticks); finer
  // ticks only when the coarser unit leaves fewer than two on the axis.
  TimeUnit minTimeUnit = TimeUnit::second;
  // Tooltip text for the hits under the pointer; empty: "x: y" per hit.
  std::function<QStringList(const std::vector<LinePlotSeries> &, const std::vector<LinePlotHit> &)> tooltipText;
};

// The plotting core's line chart: scales, axes, dashed grid, smooth lines,
// areas, points, decimation to the pixel width, hover hit testing, tooltip,
// crosshair, zoom and pan, animation and a cached static layer.
class LinePlotWidget : public QWidget {
  Q_OBJECT
 public:
  LinePlotWidget(LinePlotConfig config, const style::LineChart &st = style::kLineChart,
                 QWidget *parent = nullptr);
  ~LinePlotWidget() override;

  void setSeries(std::vector<LinePlotSeries> series);
  const std::vector<LinePlotSeries> &series() const { return series_; }
  const LinePlotConfig &config() const { return config_; }
  void setConfig(LinePlotConfig config);

  // Zoom ranges on both axes. `setRanges` sets the ranges the plot is built
  // with (what a double tap returns to) and the current ones.
  void setRanges(NormalizedRange x, NormalizedRange y);
  NormalizedRange xRange() const { return x_; }
  NormalizedRange yRange() const { return y_; }
  // Gestures go through these when set (the grammar engine's range updaters).
  void setRangeUpdaters(RangeUpdater horizontal, RangeUpdater vertical);

  // The data area inside the widget (after layout).
  QRectF plotRect() const { return plot_; }
  // The date or index axis labels at their pixel positions (after layout).
  std::vector<AxisTick> xTickLabels() const;
  // Pixel position of a data value.
  QPointF mapToPixel(double x, double y) const;
  // Value domains after the automatic ranges.
  double xDomainStart() const { return xd0_; }
  double xDomainEnd() const { return xd1_; }
  double yDomainStart() const { return yd0_; }
  double yDomainEnd() const { return yd1_; }

  // Hover state (tests and the tooltips).
  const std::vector<LinePlotHit> &hits() const { return hits_; }
  int selectedSeries() const { return selectedSeries_; }
  void hoverAt(QPointF pos);
  void clearHover();

  // Paints the whole chart into `p` at `size`, without the cache (benchmarks,
  // offscreen renders).
  void paintChart(QPainter &p, QSize size);

  void finishAnimation();
  bool isAnimating() const;
  int layerRedraws() const { return layer_.redraws(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void leaveEvent(QEvent *event) override;
  bool event(QEvent *event) override;

 private:
  struct LayerKey {
    quint64 generation = 0;
    NormalizedRange x, y;
    int selectedSeries = -1;
    double progress = 1;
    const void *theme = nullptr;
    bool operator==(const LayerKey &) const = default;
  };

  // The visible points of one series in pixels, thinned to the pixel columns,
  // with their indices into the series.
  struct SeriesPixels {
    std::vector<QPointF> points;
    std::vector<std::uint32_t> indices;
  };
  // What the pixels of the series depend on: the data, the zoom and the plot.
  struct PixelsKey {
    quint64 generation = 0;
    NormalizedRange x, y;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelsKey &) const = default;
  };

  void computeDomains();
  void layoutFor(QSize size);
  void paintStatic(QPainter &p, QSize size);
  void paintOverlay(QPainter &p);
  void paintLegend(QPainter &p, QSize size);
  void applyGesture(const ChartGestureEvent &g);
  void freeZoomGesture(const ChartGestureEvent &g);
  QString formatValue(double v) const;
  QString formatX(double x) const;
  QStringList tooltipLines() const;
  SeriesPixels visiblePixels(const LinePlotSeries &s) const;
  // Every series' pixels for the current layout, computed once per data,
  // zoom and plot: the drawn layer and hit testing share them, so a pointer
  // move does not map and thin every point again.
  const std::vector<SeriesPixels> &seriesPixels();

  LinePlotConfig config_;
  style::LineChart st_;
  style::ChartAxis axis_ = style::kChartAxis;
  style::ChartTooltip tip_ = style::kChartTooltip;
  std::vector<LinePlotSeries> series_;
  quint64 generation_ = 0;
  double xd0_ = 0, xd1_ = 1, yd0_ = 0, yd1_ = 1;
  NormalizedRange x0_, y0_, x_, y_;
  RangeUpdater updateX_, updateY_;
  QRectF plot_;
  QRectF legendRect_;
  std::vector<double> yTicks_;
  TimeTicks xTimeTicks_;
  std::vector<double> xIndexTicks_;
  std::vector<LinePlotHit> hits_;
  int selectedSeries_ = -1;
  QPointF pointer_;
  bool hasPointer_ = false;
  GestureTracker gestures_;
  QPointF pressPos_;
  double legendScroll_ = 0;
  double legendWidth_ = 0;
  LayerCache<LayerKey> layer_;
  std::vector<SeriesPixels> pixels_;
  std::optional<PixelsKey> pixelsKey_;
  ChartAnimator *animator_;
};

}  // namespace tarvolo::charts
