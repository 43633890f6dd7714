#pragma once

#include "features/heatmap/models/heatmap_bucket.h"
#include "features/heatmap/models/heatmap_color_mapper.h"
#include "features/heatmap/models/overlay_records.h"
#include "features/heatmap/painters/heatmap_painters.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "widgets/charts/core/layer_cache.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tarvolo {

class HeatmapDataManager;
class TileManager;

// What a host hands to the chart; a host changes them with setOptions.
struct HeatmapChartOptions {
  const HeatmapColorMapper *colorMapper = &HeatmapColorMapper::classic();
  bool showMidPrice = true;
  bool showBidAsk = true;
  bool showTradeBubbles = true;
  bool splitBubbles = false;
  std::vector<HeatmapPriceMarker> priceMarkers;
  bool showPerformanceHud = false;
  bool replayMode = false;
  bool stressMode = false;
  bool showImbalance = false;
  bool showCvd = false;
  bool showLargeOrders = false;
};

// Zoom limits and steps of the chart.
namespace heatmap_chart {
inline constexpr std::int64_t kMinSpanMs = 5000;
inline constexpr std::int64_t kMaxSpanMs = 36000000;  // the oldest retention tier, 10 h
inline constexpr std::int64_t kDefaultSpanMs = 60000;
inline constexpr double kWheelZoomIn = 1.1;
inline constexpr double kWheelZoomOut = 0.9;
inline constexpr int kReplayIntervalMs = 1000;
inline constexpr int kStressReplayIntervalMs = 50;
inline constexpr std::int64_t kReplayStepMs = 1000;
inline constexpr std::int64_t kStressReplayStepMs = 200;
inline constexpr int kMaxPaintedBuckets = 5000;
inline constexpr int kFrameSamples = 60;
}  // namespace heatmap_chart

// The interactive order-book heatmap of one data manager (borrowed; the host
// owns it and its connector). Time runs left to right, price upwards. The
// wheel zooms about the pointer (Shift: time only, Alt: price only), a drag
// pans, a pinch zooms, a double click fits the price and returns to the live
// edge. The window follows the live edge while its end stays within a
// tolerance of it. Depth comes as tiles from the chart's own TileManager;
// lines, bubbles, axes and strips are drawn over them into one cached layer
// that is redrawn only when the window or the data changed. Closed buckets
// are coalesced into one refresh per turn of the event loop.
class HeatmapChart : public QWidget {
  Q_OBJECT
 public:
  using Clock = std::function<std::int64_t()>;

  HeatmapChart(HeatmapDataManager *dataManager, HeatmapChartOptions options, QWidget *parent = nullptr);
  ~HeatmapChart() override;

  void setDataManager(HeatmapDataManager *dataManager);
  void setOptions(HeatmapChartOptions options);
  const HeatmapChartOptions &options() const { return options_; }
  HeatmapDataManager *dataManager() const { return dataManager_.data(); }

  HeatmapViewport viewport() const;
  bool isFollowingLive() const { return followingLive_; }
  std::int64_t replayCursorMs() const { return replayCursorMs_; }
  bool isReplaying() const { return replayTimer_.isActive(); }
  int replayIntervalMs() const { return replayTimer_.interval(); }
  TileManager *tileManager() const { return tileManager_.get(); }
  const std::vector<HeatmapBucket> &visibleBuckets() const { return visibleBuckets_; }
  const std::vector<ImbalanceData> &imbalanceSeries() const { return imbalanceSeries_; }
  const std::vector<CVDData> &cvdSeries() const { return cvdSeries_; }
  const std::vector<LargeOrderData> &largeOrderSeries() const { return largeOrderSeries_; }
  double fps() const { return fps_; }
  int refreshCount() const { return refreshes_; }
  // The six lines of the performance display.
  QStringList hudLines() const;

  // The input steps, callable without events (tests, benchmarks).
  void zoomAt(double fx, double fy, double timeFactor, double priceFactor);
  void wheelAt(QPointF position, double deltaY, bool shift, bool alt);
  void dragBy(QPointF delta);
  void doubleTap();
  void replayTick();
  void refresh();
  void setWindow(std::int64_t startMs, std::int64_t endMs, double minPrice, double maxPrice);
  std::int64_t liveEdgeMs() const;
  bool isAtLiveEdge() const;
  void setClock(Clock clock) { clock_ = std::move(clock); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void attach();
  void detach();
  void setDefaultViewport();
  void fitPriceToData();
  void jumpToLiveEdge();
  void collectVisibleData();
  void scheduleRefresh();
  void onDataReady();
  void onBucketClosed(const HeatmapBucket &bucket);
  void startReplay();
  void stopReplay();
  void applyReplay();
  double plotWidth() const;
  double plotHeight() const;
  double tickSize() const;
  std::int64_t now() const;

  QPointer<HeatmapDataManager> dataManager_;
  HeatmapChartOptions options_;
  std::unique_ptr<TileManager> tileManager_;
  std::int64_t startTimeMs_ = 0;
  std::int64_t endTimeMs_ = 0;
  double minPrice_ = 0.0;
  double maxPrice_ = 100000.0;
  bool followingLive_ = true;
  std::optional<QString> currentSymbol_;
  std::vector<HeatmapBucket> visibleBuckets_;
  std::vector<ImbalanceData> imbalanceSeries_;
  std::vector<CVDData> cvdSeries_;
  std::vector<LargeOrderData> largeOrderSeries_;
  std::deque<double> frameTimesMs_;
  double fps_ = 0.0;
  QTimer replayTimer_;
  std::int64_t replayCursorMs_ = 0;
  std::int64_t replaySpanMs_ = heatmap_chart::kDefaultSpanMs;
  int bucketSubscription_ = 0;
  int readySubscription_ = 0;
  bool refreshScheduled_ = false;
  bool laidOut_ = false;
  bool dragging_ = false;
  QPointF lastDragPos_;
  int refreshes_ = 0;
  std::uint64_t layerGeneration_ = 0;
  // The tiles composed over the plot, redrawn when the window or a tile moved.
  QImage depthLayer_;
  std::uint64_t depthGeneration_ = 0;
  std::uint64_t depthDrawnFor_ = 0;
  bool depthValid_ = false;
  charts::LayerCache<std::uint64_t> vectorLayer_;
  Clock clock_;
};

}  // namespace tarvolo
