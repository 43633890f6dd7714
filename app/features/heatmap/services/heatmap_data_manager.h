#pragma once

#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/connectors/queued_stream.h"
#include "features/heatmap/engine/bucket_compactor.h"
#include "features/heatmap/engine/orderbook_state.h"
#include "features/heatmap/engine/overlay_manager.h"
#include "features/heatmap/engine/price_binner.h"
#include "features/heatmap/engine/retention_config.h"
#include "features/heatmap/engine/rolling_stats.h"
#include "features/heatmap/engine/typed_bucket_buffer.h"
#include "features/heatmap/models/heatmap_bucket.h"
#include "features/heatmap/models/orderbook_records.h"
#include "features/heatmap/models/trade_event.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {



struct HeatmapConfig {
  RetentionConfig retention = RetentionConfig::standard();
  int maxBuckets = TypedBucketBuffer::kDefaultBucketCapacity;
  int maxBins = TypedBucketBuffer::kDefaultBinCapacity;
  // Deltas kept while no snapshot is applicable: at most this many, spanning
  // at most this long; beyond either they are dropped and a snapshot is asked for.
  int maxPendingDeltas = 10000;
  std::int64_t maxPendingSpanMs = 30000;
  // Bins read per compaction slice (a slice takes a few milliseconds).
  int compactionSliceBins = 100000;
  // Stored bins above which a compaction starts, and the share that a
  // finished compaction must free (older buckets are dropped until it does).
  double binHighWater = 0.9;
  double binLowWater = 0.8;
  // Event times further ahead of the clock than this are not believed: such a
  // delta still changes the book but counts as happening now, such a trade is
  // dropped.
  std::int64_t maxClockSkewMs = 5000;
  // A jump of the clock closes at most this many skipped seconds as empty
  // buckets; a longer gap stays without buckets (it looks the same: nothing
  // rests there) and costs one step.
  int maxEmptyBucketsPerJump = 60;
  // New snapshots after a gap in the update ids: the first at once, the next
  // ones after 1, 2, 4 ... s, at most 30 s apart; after this many in a row the
  // manager stops asking and says so on the connector's status stream. A book
  // that stays in line for the reset span after a snapshot starts the count over.
  int maxSnapshotRequests = 10;
  std::int64_t firstSnapshotWaitMs = 1000;
  std::int64_t maxSnapshotWaitMs = 30000;
  std::int64_t snapshotBackoffResetMs = 60000;
};

// What the data manager left out rather than let it break the picture; the
// first of each kind is logged.
struct HeatmapDropCounts {
  std::int64_t levels = 0;          // book levels whose price or quantity has no stored form
  std::int64_t trades = 0;          // trades whose price or quantity has none
  std::int64_t futureTrades = 0;    // trades dated beyond the allowed skew
  std::int64_t futureDeltas = 0;    // deltas dated beyond it (taken as now)
  std::int64_t lateTrades = 0;      // trades for a second that is not stored
  std::int64_t skippedSeconds = 0;  // seconds of clock jumps left without buckets
  std::int64_t faults = 0;          // events whose handling failed
  bool operator==(const HeatmapDropCounts &) const = default;
};

// The ready event of the data manager (it carries nothing).
struct HeatmapReady {};

// The heart of the heatmap's data path: keeps the book current from the
// connector's snapshots and deltas, and every second closes a bucket (the
// resting quantity per price bin, the touch and the second's trades as
// bubbles) into the typed buffer, the bucket stream, the overlay series and
// the rolling statistic that sets the colour scale.
//
// Update ids: deltas whose final id is at or below the last applied id are
// dropped; a gap (or a perpetual "pu" that is not the previous final id) asks
// the connector for a new snapshot and keeps the deltas until it comes. The
// requests back off (see HeatmapConfig) and stop after a bound with a status
// note, so ids that never line up cannot make a request storm.
//
// No event throws out of the manager and none makes it loop on time: prices
// and quantities without a stored form are dropped, times far ahead of the
// clock are not believed, and a long clock jump is not filled second by second.
//
// Compaction runs in slices on the event loop into a second buffer; the
// stored buckets stay readable throughout and the result is swapped in.
class HeatmapDataManager : public QObject {
  Q_OBJECT
 public:
  using Clock = std::function<std::int64_t()>;  // local clock, ms since the epoch

  explicit HeatmapDataManager(BackendHeatmapConnector *connector, HeatmapConfig config = {}, QObject *parent = nullptr);
  ~HeatmapDataManager() override;

  void start();
  void stop();
  void reset();
  void dispose();

  bool isReady() const { return isReady_; }
  bool isStarted() const { return isStarted_; }
  QueuedStream<HeatmapBucket> &bucketStream() { return bucketStream_; }
  QueuedStream<HeatmapReady> &readyStream() { return readyStream_; }

  std::vector<HeatmapBucket> bucketsInRange(std::int64_t startMs, std::int64_t endMs, int stride = 1) const;
  // The same without the bins (prices and trades only), for the painters of
  // lines and bubbles: no bin is copied.
  std::vector<HeatmapBucket> overlayBucketsInRange(std::int64_t startMs, std::int64_t endMs, int stride = 1) const;
  std::vector<ImbalanceData> imbalanceInRange(std::int64_t startMs, std::int64_t endMs) const;
  std::vector<CVDData> cvdInRange(std::int64_t startMs, std::int64_t endMs) const;
  std::vector<LargeOrderData> largeOrdersInRange(std::int64_t startMs, std::int64_t endMs) const;
  const PriceBinner *priceBinner() const { return priceBinner_.get(); }
  double colorScaleMax() const { return quantityStats_.p95(); }
  std::optional<std::pair<std::int64_t, std::int64_t>> timeRange() const;
  std::optional<std::pair<double, double>> priceRange();
  int bucketCount() const { return buffer_->length(); }
  std::optional<ExchangeSymbolInfo> symbolInfo() const;
  BackendHeatmapConnector *connector() const { return connector_.data(); }
  const HeatmapConfig &config() const { return config_; }

  // The stored bucket at an index (its bins copied into a new list).
  HeatmapBucket bucketAt(int index) const;
  HeatmapBucket bucketAt(int index, bool withBins) const;
  // The stored columns, for readers that copy views (the tile requests).
  const TypedBucketBuffer &buffer() const { return *buffer_; }
  const OrderbookState *orderbook() const { return orderbook_.get(); }
  std::int64_t currentBucketStartMs() const { return currentBucketStartMs_; }
  std::size_t pendingDeltaCount() const { return pendingDeltas_.size(); }
  bool isAwaitingSnapshot() const { return awaitingSnapshot_; }
  int compactionCount() const { return compactions_; }
  const HeatmapDropCounts &dropCounts() const { return drops_; }
  // Snapshots asked for in the current run of gaps, and whether the manager
  // has stopped asking (its book is then the last good one).
  int snapshotRequestCount() const { return snapshotRequests_; }
  bool hasStoppedResync() const { return resyncStopped_; }
  bool isCompacting() const { return compactor_ != nullptr; }

  // The stream handlers (the subscriptions call them; tests may too).
  void onSnapshot(const OrderbookSnapshot &snapshot);
  void onDelta(const OrderbookDelta &delta);
  void onTrade(const TradeEvent &trade);
  // One tick of the one-second timer.
  void tick();

  // Compaction: starts a pass when due (`force`: at once), in slices.
  void compact(bool force = false);
  // A whole pass now, ending with the result in place.
  void compactBuckets(std::int64_t nowMs, std::int64_t maxAgeMs);
  // Runs a pass in progress to its end.
  void finishCompaction();

  void setClock(Clock clock);
  // Where new snapshots are asked for after a gap (the connector by default).
  void setSnapshotRequester(std::function<void()> request) { requestSnapshot_ = std::move(request); }

  static std::int64_t bucketStartOf(std::int64_t t) { return (t / 1000) * 1000; }

 private:
  enum class DropKind { level, trade, futureTrade, futureDelta, lateTrade, skippedSeconds };

  std::vector<HeatmapBucket> bucketsInRange(std::int64_t startMs, std::int64_t endMs, int stride, bool withBins) const;
  template <class Work>
  void guarded(const char *event, Work &&work);
  void handleSnapshot(const OrderbookSnapshot &snapshot);
  void handleDelta(const OrderbookDelta &delta);
  void handleTrade(const TradeEvent &trade);
  void handleTick();
  void ensureSymbolState();
  void applyDelta(const OrderbookDelta &delta);
  void queuePending(const OrderbookDelta &delta);
  void askForSnapshot();
  void requestSnapshotWhenDue();
  void stopResync();
  void noteDrop(DropKind kind, std::int64_t count, const QString &detail);
  void noteFault(const char *event, const std::exception_ptr &error);
  // The time a delta moves the clock to: its own, or now when it lies beyond the skew.
  std::int64_t clockTimeOf(const OrderbookDelta &delta);
  void advanceClock(std::int64_t t);
  void closeBucket(std::int64_t start, bool empty = false);
  bool storeBucket(std::int64_t start, const BinQuantities &bins, std::optional<double> mid, std::optional<double> bid,
                   std::optional<double> ask);
  void buildBubbles(std::int64_t start, std::int64_t duration, TradeBubbles &out);
  void onLateTrade(const TradeEvent &trade, std::int64_t bucketStart);
  void updateBinRange(const BinQuantities &bins);
  void pruneTradeMaps();
  std::int64_t nowOnBackend() const;
  void startCompaction(std::int64_t nowMs, std::int64_t maxAgeMs);
  void runCompactionSlice();
  void completeCompaction();
  void planRelief();
  static bool tradeIsUsable(const ExchangeSymbolInfo &info, const TradeEvent &trade);

  QPointer<BackendHeatmapConnector> connector_;  // not owned; its owner may end it first
  HeatmapConfig config_;
  Clock clock_;
  std::function<void()> requestSnapshot_;
  std::unique_ptr<OrderbookState> orderbook_;
  std::unique_ptr<OverlayManager> overlayManager_;
  std::unique_ptr<PriceBinner> priceBinner_;
  std::unique_ptr<TypedBucketBuffer> buffer_;
  std::unique_ptr<TypedBucketBuffer> spareBuffer_;
  std::unique_ptr<BucketCompactor> compactor_;
  RollingStats quantityStats_{300};
  std::map<std::int64_t, std::vector<TradeEvent>> tradesByBucket_;
  BucketCompactor::BubbleMap bubblesByBucket_;
  std::deque<OrderbookDelta> pendingDeltas_;
  BinQuantities scratchBins_;
  std::int64_t currentBucketStartMs_ = 0;
  std::int64_t lastCompactionMs_ = 0;
  std::optional<std::int64_t> reliefCutoffMs_;  // buckets before it go at the next pass
  std::int64_t lastAppliedUpdateId_ = 0;
  bool lastIdFromDelta_ = false;
  bool awaitingSnapshot_ = false;
  bool isReady_ = false;
  bool hasSymbolState_ = false;
  std::optional<QString> stateSymbol_;
  bool isStarted_ = false;
  bool disposed_ = false;
  std::optional<std::int32_t> minBin_;
  std::optional<std::int32_t> maxBin_;
  bool binRangeDirty_ = false;
  int compactions_ = 0;
  HeatmapDropCounts drops_;
  unsigned loggedDrops_ = 0;  // one bit per DropKind, and one for faults
  // Snapshot back-off (local clock).
  int snapshotRequests_ = 0;
  std::int64_t lastSnapshotRequestMs_ = 0;
  std::int64_t inLineSinceMs_ = 0;
  bool snapshotWanted_ = false;
  bool resyncStopped_ = false;
  QTimer bucketTimer_;
  QTimer compactionTimer_;
  int snapshotSubscription_ = 0;
  int deltaSubscription_ = 0;
  int tradeSubscription_ = 0;
  QueuedStream<HeatmapBucket> bucketStream_;
  QueuedStream<HeatmapReady> readyStream_;
};

}  // namespace tarvolo
