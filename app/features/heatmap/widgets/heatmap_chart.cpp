/*
 * Shows a window of time and price over the data manager's order book history, and lets wheel,
 * drag, pinch, live data or a replay timer move that window. Those paths change the four window
 * bounds and end in refresh(), directly or through scheduleRefresh(), which asks the tile manager
 * for tiles, rereads the visible series and marks both cached layers as outdated. paintEvent()
 * then rebuilds just the layers whose generation or size has moved: the depth image made from
 * tiles, and the vector image with lines, axes and strips. Tiles that arrive later outdate the
 * depth image alone. followingLive_ decides whether the window sticks to the newest data, and
 * replay mode overrides it.
 */
#include "features/heatmap/widgets/heatmap_chart.h"
#include "utils/formatting/number_format.h"

#include "features/heatmap/painters/overlay_painter.h"
#include "features/heatmap/painters/tile_manager.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "style/heatmap_palette.h"
#include "style/typography.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvolo {

namespace {
namespace hp = style::heatmap_palette;
using heatmap_layout::kAxisWidth;
using heatmap_layout::kTimeStripHeight;
using namespace heatmap_chart;

// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, so equal drags left
// and right shift the window by equal amounts.
std::int64_t roundToInt(double v) { return static_cast<std::int64_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// Keeps elements 0, stride, 2 * stride and so on, in place. The write index never passes the read
// index, so no element is overwritten before it is read.
template <class T>
void thin(std::vector<T> &series, int stride) {
  // Series short enough to paint stay whole even in a wide window. The stride test also keeps a
  // step of zero out of the loop below.
  if (stride <= 1 || series.size() <= static_cast<std::size_t>(kMaxPaintedBuckets)) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < series.size(); i += static_cast<std::size_t>(stride)) series[out++] = series[i];
  series.resize(out);
}
}  // namespace

// The colour mapper default and the timer connection must come before attach(), which hands the
// mapper to the tile manager and may already start a replay.
HeatmapChart::HeatmapChart(HeatmapDataManager *dataManager, HeatmapChartOptions options, QWidget *parent)
    : QWidget(parent), dataManager_(dataManager), options_(std::move(options)) {
  if (!options_.colorMapper) options_.colorMapper = &HeatmapColorMapper::classic();
  // Qt does not clear the background of an opaque widget, so paintEvent() has to cover the whole
  // area itself: the two axis strips plus the depth layer.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events arrive only while a button is held, which is all that dragging
  // needs.
  setMouseTracking(false);
  setFocusPolicy(Qt::ClickFocus);
  setMinimumSize(160, 120);
  QObject::connect(&replayTimer_, &QTimer::timeout, this, [this] { replayTick(); });
  attach();
}

HeatmapChart::~HeatmapChart() { detach(); }

std::int64_t HeatmapChart::now() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch(); }

// Builds what depends on the data manager: tile manager, then subscriptions, then the first
// window. detach() is its counterpart and must run before another attach().
void HeatmapChart::attach() {
  setDefaultViewport();
  // Without data there is nothing to rasterize: no tile manager (and no thread).
  if (dataManager_) {
    tileManager_ = std::make_unique<TileManager>(options_.colorMapper, dataManager_.data());
    // New tiles change just the depth image, so the vector layer keeps its generation and is not
    // redrawn for them.
    tileManager_->setOnTilesUpdated([this] {
      ++depthGeneration_;
      update();
    });
    QObject::connect(tileManager_.get(), &TileManager::statsChanged, this, [this] {
      if (options_.showPerformanceHud) update();
    });
  }
  if (HeatmapDataManager *manager = dataManager_.data()) {
    bucketSubscription_ = manager->bucketStream().subscribe(this, [this](const HeatmapBucket &b) { onBucketClosed(b); });
    readySubscription_ = manager->readyStream().subscribe(this, [this](const HeatmapReady &) { onDataReady(); });
    // A manager that is already ready may have sent its ready event before this subscription, so
    // the handler is called by hand. It schedules a refresh and starts a replay itself, hence the
    // early return.
    if (manager->isReady()) {
      onDataReady();
      return;
    }
  }
  // Nothing is stored yet or there is no manager: an empty chart is laid out. startReplay() does
  // nothing without a time range, and onDataReady() calls it again once data is there.
  refresh();
  if (options_.replayMode) startReplay();
}

// Undoes attach() while dataManager_ still names the manager that was subscribed to. The tile
// manager was built on that same manager, so it ends here too.
void HeatmapChart::detach() {
  if (HeatmapDataManager *manager = dataManager_.data()) {
    manager->bucketStream().cancel(bucketSubscription_);
    manager->readyStream().cancel(readySubscription_);
  }
  bucketSubscription_ = readySubscription_ = 0;
  replayTimer_.stop();
  if (tileManager_) tileManager_->dispose();
  tileManager_.reset();
  // Forces the next paint to recompose the depth image; otherwise the old manager's tiles would
  // stay on screen until the generation moved.
  depthValid_ = false;
}

// detach() has to come before the pointer changes, since it cancels the subscriptions on the old
// manager. Clearing the symbol makes onDataReady() treat the next data as a new symbol and start
// from the default window.
void HeatmapChart::setDataManager(HeatmapDataManager *dataManager) {
  if (dataManager == dataManager_.data()) return;
  detach();
  dataManager_ = dataManager;
  followingLive_ = true;
  replayCursorMs_ = 0;
  currentSymbol_.reset();
  attach();
}

void HeatmapChart::setOptions(HeatmapChartOptions options) {
  if (!options.colorMapper) options.colorMapper = &HeatmapColorMapper::classic();
  // The new options are in place before any of the steps below run, because startReplay(),
  // refresh() and the painters read options_ and not the argument.
  const HeatmapChartOptions old = std::exchange(options_, std::move(options));
  if (old.colorMapper != options_.colorMapper && tileManager_) {
    tileManager_->setColorMapper(options_.colorMapper);
    ++layerGeneration_;
    scheduleRefresh();
  }
  if (old.showPerformanceHud != options_.showPerformanceHud) {
    frameTimesMs_.clear();
    fps_ = 0;
    update();
  }
  // A change of stress mode during a replay restarts the timer with the other interval. The cursor
  // is kept, so the replay goes on from where it was.
  if (old.replayMode != options_.replayMode || old.stressMode != options_.stressMode) {
    if (options_.replayMode)
      startReplay();
    else
      stopReplay();
  }
  // These switches decide which series collectVisibleData() fetches, so a repaint alone would draw
  // a newly enabled overlay from an empty list.
  if (old.showMidPrice != options_.showMidPrice || old.showBidAsk != options_.showBidAsk ||
      old.showTradeBubbles != options_.showTradeBubbles || old.splitBubbles != options_.splitBubbles ||
      old.showImbalance != options_.showImbalance || old.showCvd != options_.showCvd ||
      old.showLargeOrders != options_.showLargeOrders)
    refresh();
  // Markers come from the options and not from the manager, so redrawing the vector layer is
  // enough.
  if (!(old.priceMarkers == options_.priceMarkers)) {
    ++layerGeneration_;
    update();
  }
}

HeatmapViewport HeatmapChart::viewport() const {
  return HeatmapViewport{startTimeMs_, endTimeMs_, minPrice_, maxPrice_, tickSize()};
}

// Falls back to 0.01 while the symbol is unknown or its tick is not positive, so zoomAt() has a
// usable lower limit for the price span.
double HeatmapChart::tickSize() const {
  const HeatmapDataManager *manager = dataManager_.data();
  const std::optional<ExchangeSymbolInfo> info = manager ? manager->symbolInfo() : std::nullopt;
  return info && info->tickSize > 0 ? info->tickSize : 0.01;
}

// Both plot sizes are at least 1, which lets wheelAt(), dragBy() and the gesture code divide by
// them however small the widget is.
double HeatmapChart::plotWidth() const { return std::max(1.0, width() - kAxisWidth); }
double HeatmapChart::plotHeight() const { return std::max(1.0, height() - kTimeStripHeight); }

// The price range is a placeholder until fitPriceToData() finds data. The span set here lasts
// longer, as jumpToLiveEdge() moves the window without resizing it.
void HeatmapChart::setDefaultViewport() {
  endTimeMs_ = now();
  startTimeMs_ = endTimeMs_ - kDefaultSpanMs;
  minPrice_ = 0.0;
  maxPrice_ = 100000.0;
}

// Leaves followingLive_ as it is. Outside replay, the next closed bucket works it out again from
// where the window ends.
void HeatmapChart::setWindow(std::int64_t startMs, std::int64_t endMs, double minPrice, double maxPrice) {
  startTimeMs_ = startMs;
  endTimeMs_ = endMs;
  minPrice_ = minPrice;
  maxPrice_ = maxPrice;
  refresh();
}

// With stored data the edge lies one second past the last stored time, which leaves room for that
// one-second bucket. Without data it is the local clock less the connector's server offset.
std::int64_t HeatmapChart::liveEdgeMs() const {
  const HeatmapDataManager *manager = dataManager_.data();
  if (manager)
    if (const auto range = manager->timeRange()) return range->second + 1000;
  const std::int64_t offset = manager && manager->connector() ? manager->connector()->serverTimeOffsetMs() : 0;
  return now() - offset;
}

// The window may lag by 2 % of its span, but by no less than 2 s: a 10-minute window has 12 s of
// room, a 1-minute window 2 s instead of 1.2 s. A window that ends beyond the edge counts as live
// too.
bool HeatmapChart::isAtLiveEdge() const {
  const std::int64_t span = endTimeMs_ - startTimeMs_;
  const std::int64_t tolerance = std::max<std::int64_t>(roundToInt(static_cast<double>(span) * 0.02), 2000);
  return liveEdgeMs() - endTimeMs_ <= tolerance;
}

void HeatmapChart::jumpToLiveEdge() {
  const std::int64_t span = endTimeMs_ - startTimeMs_;
  endTimeMs_ = liveEdgeMs();
  startTimeMs_ = endTimeMs_ - span;
  scheduleRefresh();
}

// Adds a tenth of the data's range on either side: prices from 100 to 200 show as 90 to 210.
// Without a range the prices stay, yet a refresh is still scheduled.
void HeatmapChart::fitPriceToData() {
  if (HeatmapDataManager *manager = dataManager_.data())
    if (const auto range = manager->priceRange()) {
      const double margin = (range->second - range->first) * 0.1;
      minPrice_ = range->first - margin;
      maxPrice_ = range->second + margin;
    }
  scheduleRefresh();
}

// Several calls within one pass of the event loop end in one refresh, so callers can change the
// time and price bounds one after the other without fetching data twice.
void HeatmapChart::scheduleRefresh() {
  if (refreshScheduled_) return;
  refreshScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    // A direct refresh() in the meantime has cleared the flag, and the queued call then has
    // nothing left to do.
    if (refreshScheduled_) refresh();
  });
}

void HeatmapChart::refresh() {
  refreshScheduled_ = false;
  ++refreshes_;
  // Before the first layout the widget's size is not settled, so no tiles are requested;
  // resizeEvent() schedules a refresh once it is. Tiles are asked for as live only when following
  // outside a replay.
  if (laidOut_ && tileManager_)
    tileManager_->updateViewport(startTimeMs_, endTimeMs_, minPrice_, maxPrice_, static_cast<int>(width() - kAxisWidth),
                                 static_cast<int>(height() - kTimeStripHeight), followingLive_ && !options_.replayMode);
  collectVisibleData();
  ++layerGeneration_;
  ++depthGeneration_;
  update();
}

// Clears the series before anything else, so an overlay that was switched off or a manager that is
// not ready leaves no old data behind for the painters.
void HeatmapChart::collectVisibleData() {
  HeatmapDataManager *manager = dataManager_.data();
  visibleBuckets_.clear();
  imbalanceSeries_.clear();
  cvdSeries_.clear();
  largeOrderSeries_.clear();
  if (!manager || !manager->isReady()) return;
  const std::int64_t span = endTimeMs_ - startTimeMs_;
  // A started second counts as a whole one: 1500 ms gives 2. The stride is rounded up too, so a
  // window one second longer than twice the paint limit takes stride 3 and stays within the limit.
  const std::int64_t seconds = (span + 999) / 1000;
  const int stride = seconds <= kMaxPaintedBuckets ? 1 : static_cast<int>((seconds + kMaxPaintedBuckets - 1) / kMaxPaintedBuckets);
  if (options_.showMidPrice || options_.showBidAsk || options_.showTradeBubbles)
    visibleBuckets_ = manager->overlayBucketsInRange(startTimeMs_, endTimeMs_, stride);
  if (options_.showImbalance) {
    imbalanceSeries_ = manager->imbalanceInRange(startTimeMs_, endTimeMs_);
    // This reader takes no stride, unlike the one for buckets, so the full series is fetched and
    // then reduced by the same step.
    thin(imbalanceSeries_, stride);
  }
  if (options_.showCvd) {
    cvdSeries_ = manager->cvdInRange(startTimeMs_, endTimeMs_);
    thin(cvdSeries_, stride);
  }
  if (options_.showLargeOrders) {
    largeOrderSeries_ = manager->largeOrdersInRange(startTimeMs_, endTimeMs_);
    thin(largeOrderSeries_, stride);
  }
}

// Scales both spans around the point at fx from the left and fy from the top; factors above 1
// narrow them. A window of 0 to 600 s with fx 0.25 and factor 2, limits aside, becomes 75 to 375
// s, and second 150 stays a quarter of the way in. The caller has to update followingLive_ and
// refresh.
void HeatmapChart::zoomAt(double fx, double fy, double timeFactor, double priceFactor) {
  const std::int64_t span = endTimeMs_ - startTimeMs_;
  const std::int64_t e = roundToInt(fx * static_cast<double>(span));
  const std::int64_t n =
      std::clamp<std::int64_t>(roundToInt(static_cast<double>(span) / timeFactor), kMinSpanMs, kMaxSpanMs);
  // The price span stays between 20 ticks and five times the range of the data. The upper limit is
  // held at twice the lower one or more, because std::clamp needs its bounds in order even when
  // the data barely moves.
  const double smallest = std::max(tickSize() * 20, 1e-8);
  double largest = 1000000.0;
  if (HeatmapDataManager *manager = dataManager_.data())
    if (const auto range = manager->priceRange(); range && range->second - range->first > 0)
      largest = std::max((range->second - range->first) * 5, 2 * smallest);
  const double priceSpan = maxPrice_ - minPrice_;
  const double p = std::clamp(priceSpan / priceFactor, smallest, largest);
  const std::int64_t o = roundToInt(fx * static_cast<double>(n));
  startTimeMs_ = startTimeMs_ + e - o;
  endTimeMs_ = startTimeMs_ + n;
  // Prices grow upwards while fy grows downwards, so the anchor is counted from the top. With 100
  // to 200, fy 0.25 and factor 2 the anchor is 175 and the new range 137.5 to 187.5.
  const double anchor = maxPrice_ - fy * priceSpan;
  maxPrice_ = anchor + fy * p;
  minPrice_ = maxPrice_ - p;
}

// Shift alone zooms time, Alt alone zooms price, and neither or both zoom the two together. A
// pointer over the axis or the time strip is clamped to the nearest plot edge.
void HeatmapChart::wheelAt(QPointF position, double deltaY, bool shift, bool alt) {
  const double f = deltaY > 0 ? kWheelZoomOut : kWheelZoomIn;
  const double fx = std::clamp((position.x() - kAxisWidth) / plotWidth(), 0.0, 1.0);
  const double fy = std::clamp(position.y() / plotHeight(), 0.0, 1.0);
  const double timeFactor = alt && !shift ? 1.0 : f;
  const double priceFactor = shift && !alt ? 1.0 : f;
  zoomAt(fx, fy, timeFactor, priceFactor);
  // Zooming may pull the right edge away from the newest data or bring it back, so following is
  // decided afresh from the new window. A replay never follows.
  followingLive_ = options_.replayMode ? false : isAtLiveEdge();
  refresh();
}

void HeatmapChart::dragBy(QPointF delta) {
  if (delta.isNull()) return;
  const std::int64_t span = endTimeMs_ - startTimeMs_;
  // The time window moves against the pointer: a drag to the right by a tenth of the plot width
  // goes back by a tenth of the span.
  const std::int64_t shift = roundToInt(-delta.x() / plotWidth() * static_cast<double>(span));
  startTimeMs_ += shift;
  endTimeMs_ += shift;
  const double priceShift = delta.y() / plotHeight() * (maxPrice_ - minPrice_);
  minPrice_ -= priceShift;
  maxPrice_ -= priceShift;
  followingLive_ = options_.replayMode ? false : isAtLiveEdge();
  refresh();
}

// The two helpers only schedule a refresh. The direct call at the end shows the result at once and
// turns the queued one into a no-op.
void HeatmapChart::doubleTap() {
  followingLive_ = true;
  fitPriceToData();
  jumpToLiveEdge();
  refresh();
}

// A known symbol, or none at all, keeps the time window and refits the prices. A new symbol starts
// over: default span first, then the price fit, then the move to the live edge, which keeps that
// span.
void HeatmapChart::onDataReady() {
  HeatmapDataManager *manager = dataManager_.data();
  if (!manager) return;
  const std::optional<ExchangeSymbolInfo> info = manager->symbolInfo();
  const std::optional<QString> symbol = info ? std::optional<QString>(info->symbol) : std::nullopt;
  if (!symbol || symbol == currentSymbol_) {
    fitPriceToData();
  } else {
    currentSymbol_ = symbol;
    followingLive_ = true;
    replayCursorMs_ = 0;
    setDefaultViewport();
    fitPriceToData();
    jumpToLiveEdge();
  }
  if (options_.replayMode) startReplay();
}

// Outdates the tiles that cover this one second, then lets a live window move along. The 2 s
// minimum in isAtLiveEdge() is wider than the second a new bucket adds, so a window that was at
// the edge still counts as live here.
void HeatmapChart::onBucketClosed(const HeatmapBucket &bucket) {
  if (tileManager_) tileManager_->invalidateRange(bucket.timestampMs, bucket.timestampMs + 1000);
  if (!options_.replayMode) {
    followingLive_ = isAtLiveEdge();
    if (followingLive_) {
      jumpToLiveEdge();
      return;
    }
  }
  scheduleRefresh();
}

void HeatmapChart::startReplay() {
  HeatmapDataManager *manager = dataManager_.data();
  if (!manager || !manager->timeRange()) return;
  followingLive_ = false;
  replayTimer_.stop();
  // The replay takes its width from the window shown at this moment, and replayTick() applies it
  // on each step.
  replaySpanMs_ = endTimeMs_ - startTimeMs_;
  replayTimer_.start(options_.stressMode ? kStressReplayIntervalMs : kReplayIntervalMs);
}

// A cursor of zero means not started, so the next replay begins at the oldest data. A window that
// was not following returns to the live edge with its span unchanged.
void HeatmapChart::stopReplay() {
  replayTimer_.stop();
  replayCursorMs_ = 0;
  if (!followingLive_) {
    followingLive_ = true;
    jumpToLiveEdge();
  }
}

// Advances the cursor and wraps when the window would run past the data. With data from 10 s to
// 100 s and a 60 s span, the cursor runs up to 40 s and then returns to 10 s. Data shorter than
// the span keeps it at the start.
void HeatmapChart::replayTick() {
  HeatmapDataManager *manager = dataManager_.data();
  const auto range = manager ? manager->timeRange() : std::nullopt;
  if (!range) return;
  const auto [first, last] = *range;
  const std::int64_t step = options_.stressMode ? kStressReplayStepMs : kReplayStepMs;
  // A cursor older than the oldest stored bucket, as after old data was dropped, also starts again
  // from the first one.
  if (replayCursorMs_ != 0 && replayCursorMs_ >= first) {
    replayCursorMs_ += step;
    if (replayCursorMs_ > std::max(first, last - replaySpanMs_)) replayCursorMs_ = first;
  } else {
    replayCursorMs_ = first;
  }
  startTimeMs_ = replayCursorMs_;
  endTimeMs_ = replayCursorMs_ + replaySpanMs_;
  refresh();
}

// Without a tile manager the counters are those of an empty stats object. The rate comes from
// fps_, which paintEvent() updates after drawing, so the text shows the value of the previous
// paint.
QStringList HeatmapChart::hudLines() const {
  const TileRenderStats stats = tileManager_ ? tileManager_->stats() : TileRenderStats{};
  return {QStringLiteral("FPS: ") + formatFixed(fps_, 1),
          QStringLiteral("Tile: ") + formatFixed(stats.lastRenderMs, 1) + QStringLiteral(" ms"),
          QStringLiteral("Avg: ") + formatFixed(stats.avgRenderMs, 1) + QStringLiteral(" ms"),
          QStringLiteral("Cache: ") + formatPercent(std::clamp(stats.hitRate() * 100.0, 0.0, 100.0), {.decimals = 1}),
          QStringLiteral("Hits: ") + formatFixed(stats.hits, 0) + QStringLiteral(" / Miss: ") + formatFixed(stats.misses, 0),
          QStringLiteral("Rendered: ") + formatFixed(stats.rendered, 0)};
}

void HeatmapChart::paintEvent(QPaintEvent *) {
  QElapsedTimer frame;
  frame.start();
  QPainter p(this);
  const QSizeF size(width(), height());
  const HeatmapViewport vp = viewport();
  const QColor background = QColor::fromRgba(hp::kBackground.value);
  // The axis strips; the depth layer covers the rest.
  p.fillRect(QRectF(0, 0, kAxisWidth, height()), background);
  p.fillRect(QRectF(kAxisWidth, plotHeight(), plotWidth(), kTimeStripHeight), background);
  const double dpr = devicePixelRatioF();
  // The image is sized in device pixels: a plot of 800 by 500 at ratio 2 needs 1600 by 1000.
  // Moving to a screen with another ratio therefore changes the size and forces a rebuild.
  const QSize depthPixels = (QSizeF(plotWidth(), plotHeight()) * dpr).toSize();
  if (!depthValid_ || depthDrawnFor_ != depthGeneration_ || depthLayer_.size() != depthPixels) {
    if (depthLayer_.size() != depthPixels) depthLayer_ = QImage(depthPixels, QImage::Format_ARGB32_Premultiplied);
    // The opaque fill shows wherever no tile is ready yet, and it allows the plain copy to the
    // widget below.
    depthLayer_.fill(background);
    if (tileManager_) composeHeatmapTiles(depthLayer_, tileManager_->visibleTiles(), vp);
    depthLayer_.setDevicePixelRatio(dpr);
    depthDrawnFor_ = depthGeneration_;
    depthValid_ = true;
  }
  // Opaque: copied, not blended.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPointF(kAxisWidth, 0), depthLayer_);
  // The vector layer must blend again, or its empty parts would wipe out the depth image.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);

  // Lines, bubbles, axes and strips change with the window and the data, not
  // with arriving tiles: one cached layer, redrawn when the generation moves.
  const QImage &layer = vectorLayer_.get(layerGeneration_, this->size(), devicePixelRatioF(), [&](QPainter &lp) {
    if (options_.showMidPrice || options_.showBidAsk || options_.showTradeBubbles)
      HeatmapOverlayPainter{vp,
                            options_.colorMapper,
                            &visibleBuckets_,
                            1000,
                            options_.showMidPrice,
                            options_.showBidAsk,
                            options_.showTradeBubbles,
                            options_.splitBubbles,
                            &options_.priceMarkers}
          .paint(lp, size);
    HeatmapPainter{vp, options_.colorMapper}.paint(lp, size);
    // Series that are switched off are passed as null along with a false flag. This painter runs
    // last, so its strips lie over the lines and axes.
    if (options_.showImbalance || options_.showCvd || options_.showLargeOrders)
      OverlayPainter{vp,
                     size.height() - kTimeStripHeight,
                     options_.showImbalance ? &imbalanceSeries_ : nullptr,
                     options_.showCvd ? &cvdSeries_ : nullptr,
                     options_.showLargeOrders ? &largeOrderSeries_ : nullptr,
                     options_.showImbalance,
                     options_.showCvd,
                     options_.showLargeOrders}
          .paint(lp, size);
  });
  p.drawImage(QPointF(0, 0), layer);

  // Drawn straight onto the widget and not into a cached layer, since its numbers can change with
  // each paint.
  if (options_.showPerformanceHud) {
    QFont font(QString::fromLatin1(style::kTabularFontFamily.data(), qsizetype(style::kTabularFontFamily.size())));
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    const QStringList lines = hudLines();
    double textWidth = 0;
    for (const QString &line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const double lineHeight = 11 * 1.25;
    // The box sits 12 px from the top and right edges. Six lines of 13.75 px plus 16 px of padding
    // make it 98.5 px high.
    const QRectF box(width() - 12 - (textWidth + 24), 12, textWidth + 24, lineHeight * lines.size() + 16);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor::fromRgba(hp::kHudText.withAlpha(0.1).value), 1));
    p.setBrush(QColor::fromRgba(hp::kHudBox.withAlpha(0.7).value));
    p.drawRoundedRect(box, 10, 10);
    p.setFont(font);
    p.setPen(QColor::fromRgba(hp::kHudText.value));
    for (int i = 0; i < lines.size(); ++i)
      p.drawText(QRectF(box.left() + 12, box.top() + 8 + i * lineHeight, textWidth + 1, lineHeight),
                 Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    frameTimesMs_.push_back(static_cast<double>(frame.nsecsElapsed()) / 1e6);
    while (frameTimesMs_.size() > static_cast<std::size_t>(kFrameSamples)) frameTimesMs_.pop_front();
    // The rate is what the mean paint time would allow, not a count of actual repaints: a mean of
    // 4 ms reads as 250.
    const double mean = std::accumulate(frameTimesMs_.begin(), frameTimesMs_.end(), 0.0) /
                        static_cast<double>(frameTimesMs_.size());
    fps_ = mean > 0 ? 1000.0 / mean : 0.0;
  }
}

void HeatmapChart::resizeEvent(QResizeEvent *) {
  // A new size alone asks for no tiles; the next refresh lays them. The
  // first layout does refresh, so a chart shown with data has tiles at once.
  if (!laidOut_ && width() > kAxisWidth && height() > kTimeStripHeight) {
    laidOut_ = true;
    scheduleRefresh();
  }
  // Both layers are redrawn at the new size, the depth image from the tiles already at hand.
  ++layerGeneration_;
  ++depthGeneration_;
}

// Qt reports a turn away from the user as positive. The sign is flipped, so that turn reaches
// wheelAt() as negative and picks the zoom-in factor.
void HeatmapChart::wheelEvent(QWheelEvent *event) {
  const QPoint angle = event->angleDelta();
  // Alt turns the wheel sideways on some platforms: take whichever axis moved.
  const double delta = -(angle.y() != 0 ? angle.y() : angle.x());
  const Qt::KeyboardModifiers mods = event->modifiers();
  wheelAt(event->position(), delta, mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::AltModifier));
  event->accept();
}

void HeatmapChart::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  lastDragPos_ = event->position();
  followingLive_ = false;
  event->accept();
}

// Each move passes on only the distance since the last event, because dragBy() shifts the window
// it finds and a total distance would be added again and again.
void HeatmapChart::mouseMoveEvent(QMouseEvent *event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  const QPointF delta = event->position() - lastDragPos_;
  lastDragPos_ = event->position();
  dragBy(delta);
  event->accept();
}

void HeatmapChart::mouseReleaseEvent(QMouseEvent *event) {
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

// Qt sends this event in place of the second press. With dragging off, moving the mouse before the
// button is released does not pan the window that was just reset.
void HeatmapChart::mouseDoubleClickEvent(QMouseEvent *event) {
  dragging_ = false;
  doubleTap();
  event->accept();
}

bool HeatmapChart::event(QEvent *event) {
  if (event->type() == QEvent::NativeGesture) {
    auto *gesture = static_cast<QNativeGestureEvent *>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      const double factor = 1.0 + gesture->value();
      if (factor > 0) {
        const QPointF pos = gesture->position();
        zoomAt(std::clamp((pos.x() - kAxisWidth) / plotWidth(), 0.0, 1.0), std::clamp(pos.y() / plotHeight(), 0.0, 1.0),
               factor, factor);
        followingLive_ = options_.replayMode ? false : isAtLiveEdge();
        refresh();
      }
      return true;
    }
  }
  return QWidget::event(event);
}

}  // namespace tarvolo
