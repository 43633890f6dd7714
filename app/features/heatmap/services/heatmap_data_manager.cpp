/*
 * Turns one symbol's snapshots, deltas and trades into one-second buckets held in a bounded
 * buffer, and publishes each closed second on a stream. Snapshots and deltas maintain the book;
 * deltas that do not fit its update ids wait in a queue while a new snapshot is requested with
 * growing pauses. Event times and a timer both move the current second forward, and leaving a
 * second closes it: the book is sampled, trades are grouped into bubbles, and the result is stored
 * and published. As the buffer fills, compaction runs in slices from the event loop. A snapshot
 * must arrive before trades count or seconds close.
 */
#include "features/heatmap/services/heatmap_data_manager.h"

#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/models/heatmap_readers.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo {

namespace {
constexpr std::int64_t kBucketMs = 1000;
constexpr int kCompactAtBuckets = 45000;  // nine tenths of the bucket slots
constexpr std::int64_t kCompactionSpacingMs = 10000;
// Bit 31 lies apart from the low bits noteDrop uses, one per drop kind, so faults and drops can
// share the loggedDrops_ mask.
constexpr unsigned kFaultLogBit = 1u << 31;

using heatmapread::saturatingAdd;
using heatmapread::saturatingSub;
}  // namespace

HeatmapDataManager::HeatmapDataManager(BackendHeatmapConnector *connector, HeatmapConfig config, QObject *parent)
    : QObject(parent),
      connector_(connector),
      config_(std::move(config)),
      clock_(&heatmapread::localNowMs),
      buffer_(std::make_unique<TypedBucketBuffer>(config_.maxBuckets, config_.maxBins)),
      bucketTimer_(this),
      compactionTimer_(this),
      bucketStream_(this),
      readyStream_(this) {
  requestSnapshot_ = [this] {
    if (connector_) connector_->requestSnapshot();
  };
  bucketTimer_.setInterval(1000);
  QObject::connect(&bucketTimer_, &QTimer::timeout, this, &HeatmapDataManager::tick);
  compactionTimer_.setSingleShot(true);
  // A zero interval runs one compaction slice per turn of the event loop, so other events are
  // handled between slices. The timer is single-shot, so runCompactionSlice has to arm it again
  // while work remains.
  compactionTimer_.setInterval(0);
  QObject::connect(&compactionTimer_, &QTimer::timeout, this, &HeatmapDataManager::runCompactionSlice);
  // closeBucket clears and refills this list for every second it closes; reserving it once avoids
  // most allocations there.
  scratchBins_.reserve(8192);
}

HeatmapDataManager::~HeatmapDataManager() { stop(); }

// An empty function restores the local clock, so clock_ can be called without a check.
void HeatmapDataManager::setClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(&heatmapread::localNowMs); }

// The connector's offset is local time minus backend time: with a local clock of 10200 and an
// offset of 200 the result is 10000. Event times are compared with this value, while the snapshot
// waits use clock_() directly, so a changed offset does not stretch or shorten them.
std::int64_t HeatmapDataManager::nowOnBackend() const {
  return saturatingSub(clock_(), connector_ ? connector_->serverTimeOffsetMs() : 0);
}

std::optional<ExchangeSymbolInfo> HeatmapDataManager::symbolInfo() const {
  if (!connector_) return std::nullopt;
  return connector_->symbolInfo();
}

// --- lifecycle ----------------------------------------------------------------

void HeatmapDataManager::start() {
  // A second start would subscribe twice and lose the first subscription ids, and a disposed
  // manager has closed its streams. After stop() a new start is allowed.
  if (isStarted_ || disposed_) return;
  isStarted_ = true;
  ensureSymbolState();
  if (connector_) {
    snapshotSubscription_ = connector_->snapshotStream().subscribe(this, [this](const OrderbookSnapshot &s) { onSnapshot(s); });
    deltaSubscription_ = connector_->deltaStream().subscribe(this, [this](const OrderbookDelta &d) { onDelta(d); });
    tradeSubscription_ = connector_->tradeStream().subscribe(this, [this](const TradeEvent &t) { onTrade(t); });
  }
  bucketTimer_.stop();
  bucketTimer_.start();
}

// Ends the input but keeps the buffer, the book and the ready flag, so the stored range can still
// be read. A compaction pass under way is not cancelled here; reset and dispose do that.
void HeatmapDataManager::stop() {
  bucketTimer_.stop();
  if (connector_) {
    connector_->snapshotStream().cancel(snapshotSubscription_);
    connector_->deltaStream().cancel(deltaSubscription_);
    connector_->tradeStream().cancel(tradeSubscription_);
  }
  snapshotSubscription_ = deltaSubscription_ = tradeSubscription_ = 0;
  isStarted_ = false;
}

void HeatmapDataManager::reset() {
  // The compactor was built on *buffer_, so it goes before the buffer is cleared.
  compactor_.reset();
  compactionTimer_.stop();
  buffer_->clear();
  tradesByBucket_.clear();
  bubblesByBucket_.clear();
  pendingDeltas_.clear();
  currentBucketStartMs_ = 0;
  lastCompactionMs_ = 0;
  // A cutoff planned from the old contents would otherwise shorten the maximum age of the first
  // pass over new data.
  reliefCutoffMs_.reset();
  lastAppliedUpdateId_ = 0;
  lastIdFromDelta_ = false;
  awaitingSnapshot_ = false;
  snapshotRequests_ = 0;
  lastSnapshotRequestMs_ = 0;
  inLineSinceMs_ = 0;
  snapshotWanted_ = false;
  resyncStopped_ = false;
  drops_ = {};
  // Clearing the mask lets the first drop of each kind and the first fault be logged once more
  // after a reset.
  loggedDrops_ = 0;
  minBin_.reset();
  maxBin_.reset();
  binRangeDirty_ = false;
  stateSymbol_.reset();
  if (hasSymbolState_) orderbook_->clear();
  quantityStats_.reset();
  isReady_ = false;
  if (hasSymbolState_) overlayManager_->clear();
  // Cleared last because the two checks above still need it. The next snapshot then builds a new
  // book, overlays and binner through ensureSymbolState; until that snapshot, deltas are queued
  // and trades ignored.
  hasSymbolState_ = false;
}

// Final, unlike stop: disposed_ turns later calls of start and closeBucket into no-ops, and both
// output streams are closed.
void HeatmapDataManager::dispose() {
  stop();
  compactor_.reset();
  compactionTimer_.stop();
  disposed_ = true;
  bucketStream_.close();
  readyStream_.close();
}

// Builds the book, overlays and binner together, so hasSymbolState_ stands for all three. It does
// nothing while the symbol info is unknown, which is why handleSnapshot calls it again after
// start. Another call for the same symbol keeps the existing objects and their contents.
void HeatmapDataManager::ensureSymbolState() {
  const std::optional<ExchangeSymbolInfo> info = symbolInfo();
  if (!info) return;
  if (hasSymbolState_ && stateSymbol_ == info->symbol) return;
  orderbook_ = std::make_unique<OrderbookState>(*info);
  overlayManager_ = std::make_unique<OverlayManager>(*info);
  priceBinner_ = std::make_unique<PriceBinner>(*info);
  hasSymbolState_ = true;
  stateSymbol_ = info->symbol;
}

// --- events -------------------------------------------------------------------

// An event whose handling fails is counted and reported; it never leaves the
// manager, where it would end the stream's delivery or the application.
template <class Work>
void HeatmapDataManager::guarded(const char *event, Work &&work) {
  try {
    work();
  } catch (...) {
    noteFault(event, std::current_exception());
  }
}

void HeatmapDataManager::onSnapshot(const OrderbookSnapshot &snapshot) {
  guarded("snapshot", [&] { handleSnapshot(snapshot); });
}

void HeatmapDataManager::onDelta(const OrderbookDelta &delta) {
  guarded("delta", [&] { handleDelta(delta); });
}

void HeatmapDataManager::onTrade(const TradeEvent &trade) {
  guarded("trade", [&] { handleTrade(trade); });
}

void HeatmapDataManager::tick() {
  guarded("timer tick", [&] { handleTick(); });
}

void HeatmapDataManager::handleSnapshot(const OrderbookSnapshot &snapshot) {
  ensureSymbolState();
  if (!hasSymbolState_) return;
  if (const int rejected = orderbook_->applySnapshot(snapshot))
    noteDrop(DropKind::level, rejected, QStringLiteral("%1 in a snapshot").arg(rejected));
  lastAppliedUpdateId_ = snapshot.lastUpdateId;
  // The first delta after a snapshot may overlap it, so its previous id need not equal the
  // snapshot's id. With this flag false, applyDelta uses the looser range check for that delta.
  lastIdFromDelta_ = false;
  awaitingSnapshot_ = false;
  if (snapshotWanted_) {
    // The want is met, but snapshotRequests_ stays as it is: only a book that then stays in line
    // for snapshotBackoffResetMs, counted from here, earns a fresh count in askForSnapshot.
    snapshotWanted_ = false;
    inLineSinceMs_ = clock_();
  }
  std::int64_t b = bucketStartOf(snapshot.receivedAtMs);
  // The current second does not move backwards, so a snapshot received late cannot reopen a second
  // that was already closed.
  if (currentBucketStartMs_ != 0 && b < currentBucketStartMs_) b = currentBucketStartMs_;
  currentBucketStartMs_ = b;
  if (!isReady_) {
    // Set before the queue is replayed: askForSnapshot copies this flag into awaitingSnapshot_,
    // which the loop below relies on to notice a gap.
    isReady_ = true;
    readyStream_.add({});
  }
  std::deque<OrderbookDelta> pending;
  // Replaying can put deltas back into pendingDeltas_, so the loop walks a swapped-out copy. Once
  // one delta shows a gap, it and those after it are queued again in their order for the next
  // snapshot.
  pending.swap(pendingDeltas_);
  for (const OrderbookDelta &delta : pending) {
    if (awaitingSnapshot_) {
      queuePending(delta);
    } else {
      applyDelta(delta);
    }
  }
  if (resyncStopped_ && !awaitingSnapshot_) {
    // A snapshot from elsewhere (a reconnect, a snapshot frame) brought the book in line.
    resyncStopped_ = false;
    if (connector_)
      connector_->emitStatus(
          HeatmapStatus{QString::fromLatin1(kHeatmapBookResyncedCode), QString::fromLatin1(kHeatmapBookResyncedText)});
  }
}

void HeatmapDataManager::handleDelta(const OrderbookDelta &delta) {
  // Before the first snapshot there is no book to change, and after a gap the book is out of step,
  // so in both cases the delta waits for handleSnapshot to replay it.
  if (!isReady_ || awaitingSnapshot_) {
    queuePending(delta);
    // A snapshot whose wait is over goes at once rather than at the next tick.
    requestSnapshotWhenDue();
    return;
  }
  applyDelta(delta);
}

void HeatmapDataManager::applyDelta(const OrderbookDelta &delta) {
  // Ids are compared only when both sides carry them (0 means unknown).
  if (lastAppliedUpdateId_ > 0 && delta.finalUpdateId > 0) {
    if (delta.finalUpdateId <= lastAppliedUpdateId_) return;  // older than the book
    // After an applied delta the previous id must match exactly, if the delta carries one.
    // Otherwise the delta has to start no later than the next id: with the book at 100, a delta
    // covering 95 to 105 fits, while one starting at 103 leaves 101 and 102 missing.
    const bool gap = lastIdFromDelta_ && delta.previousFinalUpdateId
                         ? *delta.previousFinalUpdateId != lastAppliedUpdateId_
                         : delta.firstUpdateId > lastAppliedUpdateId_ + 1;
    if (gap) {
      // The delta that revealed the gap is kept, since the next snapshot may end just before it or
      // inside its range.
      queuePending(delta);
      askForSnapshot();
      return;
    }
  }
  // The clock moves before the book changes. A delta of a later second first closes the current
  // one, which is therefore sampled without that delta's levels.
  advanceClock(clockTimeOf(delta));
  if (const int rejected = orderbook_->applyDelta(delta))
    noteDrop(DropKind::level, rejected, QStringLiteral("%1 in a delta").arg(rejected));
  // A delta without an id changes the book but leaves the last known id in place for later
  // comparisons.
  if (delta.finalUpdateId > 0) {
    lastAppliedUpdateId_ = delta.finalUpdateId;
    lastIdFromDelta_ = true;
  }
}

// A delta dated too far ahead is still applied, only its time is replaced, because skipping it
// would leave the book wrong and break the id chain. With a skew limit of 2000 and a backend time
// of 10000, a delta at 12000 keeps its time and one at 12001 counts as 10000.
std::int64_t HeatmapDataManager::clockTimeOf(const OrderbookDelta &delta) {
  const std::int64_t now = nowOnBackend();
  if (delta.eventTimeMs <= saturatingAdd(now, config_.maxClockSkewMs)) return delta.eventTimeMs;
  noteDrop(DropKind::futureDelta, 1, QStringLiteral("at %1 ms, now %2 ms").arg(delta.eventTimeMs).arg(now));
  return now;
}

// The queue is bounded by count and by the event time between its first delta and the new one. On
// overflow the whole queue goes, since dropping only part of it would leave a gap, and a snapshot
// is requested; the new delta then starts the next queue.
void HeatmapDataManager::queuePending(const OrderbookDelta &delta) {
  const bool overflow = static_cast<int>(pendingDeltas_.size()) >= config_.maxPendingDeltas ||
                        (!pendingDeltas_.empty() &&
                         saturatingSub(delta.eventTimeMs, pendingDeltas_.front().eventTimeMs) > config_.maxPendingSpanMs);
  if (overflow) {
    pendingDeltas_.clear();
    askForSnapshot();
  }
  pendingDeltas_.push_back(delta);
}

// --- snapshot back-off -----------------------------------------------------------

void HeatmapDataManager::askForSnapshot() {
  // Before the first snapshot this stays false; isReady_ alone keeps deltas in the queue then.
  awaitingSnapshot_ = isReady_;
  if (!snapshotWanted_) {
    // A book that stayed in line long enough since the last snapshot starts the count over.
    if (snapshotRequests_ > 0 && saturatingSub(clock_(), inLineSinceMs_) >= config_.snapshotBackoffResetMs) {
      snapshotRequests_ = 0;
    }
    // A want that is already open keeps its count, so repeated gaps while waiting cannot restart
    // the back-off.
    snapshotWanted_ = true;
  }
  requestSnapshotWhenDue();
}

// The first request of a run goes at once; the n-th waits 2^(n-2) times the
// first wait after the one before, at most the longest wait. A want that is
// still open when its time comes (the snapshot did not arrive) asks again.
void HeatmapDataManager::requestSnapshotWhenDue() {
  if (!snapshotWanted_ || resyncStopped_) return;
  const std::int64_t now = clock_();
  if (snapshotRequests_ > 0) {
    // With a first wait of w, request 2 waits w (1 << 0) and request 3 waits 2w (1 << 1). The cap
    // of 30 bounds the shift however many requests are configured.
    const int doublings = std::min(snapshotRequests_ - 1, 30);
    const std::int64_t wait = std::min(config_.firstSnapshotWaitMs << doublings, config_.maxSnapshotWaitMs);
    if (saturatingSub(now, lastSnapshotRequestMs_) < wait) return;
  }
  // Tested after the wait, so the last allowed request also gets its full time to be answered
  // before the manager gives up.
  if (snapshotRequests_ >= config_.maxSnapshotRequests) {
    stopResync();
    return;
  }
  ++snapshotRequests_;
  lastSnapshotRequestMs_ = now;
  if (requestSnapshot_) requestSnapshot_();
}

// snapshotWanted_ stays set while resyncStopped_ blocks further requests. The state ends when a
// snapshot arrives unasked and its queued deltas replay without a gap, or at reset.
void HeatmapDataManager::stopResync() {
  resyncStopped_ = true;
  Environment::instance().logger().warning(
      QStringLiteral("Heatmap: the order book did not line up with the stream after %1 snapshots; no more are asked for")
          .arg(snapshotRequests_));
  if (connector_)
    connector_->emitStatus(
        HeatmapStatus{QString::fromLatin1(kHeatmapBookResyncFailedCode), QString::fromLatin1(kHeatmapBookResyncFailedText)});
}

// --- drops --------------------------------------------------------------------

void HeatmapDataManager::noteDrop(DropKind kind, std::int64_t count, const QString &detail) {
  struct DropInfo {
    std::int64_t HeatmapDropCounts::*counter;
    const char *what;
    bool expected;  // happens in ordinary streams too: logged as information
  };
  // In the order of DropKind.
  static constexpr DropInfo kDrops[] = {
      {&HeatmapDropCounts::levels, "dropped book levels whose price or quantity has no bin", false},
      {&HeatmapDropCounts::trades, "dropped a trade whose price or quantity has no bin", false},
      {&HeatmapDropCounts::futureTrades, "dropped a trade dated too far ahead of the clock", false},
      {&HeatmapDropCounts::futureDeltas, "took a book update dated too far ahead of the clock as happening now", false},
      {&HeatmapDropCounts::lateTrades, "dropped a trade for a second that is not stored", true},
      {&HeatmapDropCounts::skippedSeconds, "left the seconds of a clock jump without buckets", true},
  };
  const auto index = static_cast<unsigned>(kind);
  const DropInfo &info = kDrops[index];
  std::int64_t &counter = drops_.*info.counter;
  counter = saturatingAdd(counter, count);
  const unsigned bit = 1u << index;
  if (loggedDrops_ & bit) return;
  loggedDrops_ |= bit;
  const QString line =
      QStringLiteral("Heatmap: %1 (%2); later ones are only counted").arg(QString::fromLatin1(info.what), detail);
  if (info.expected) {
    Environment::instance().logger().info(line);
  } else {
    Environment::instance().logger().warning(line);
  }
}

// Only the first fault since the last reset is logged and captured; later ones just raise the
// counter, whichever event they come from.
void HeatmapDataManager::noteFault(const char *event, const std::exception_ptr &error) {
  ++drops_.faults;
  if (loggedDrops_ & kFaultLogBit) return;
  loggedDrops_ |= kFaultLogBit;
  Environment::instance().logger().error(QStringLiteral("Heatmap: a %1 could not be handled: ").arg(QString::fromLatin1(event)),
                                         exceptionMessage(error));
  Environment::instance().captureException(error);
}

bool HeatmapDataManager::tradeIsUsable(const ExchangeSymbolInfo &info, const TradeEvent &trade) {
  // A trade needs a bin the stored buckets can hold and a weight they can sum.
  return info.storedBinOf(trade.price).has_value() && isStorableQuantity(trade.quantity);
}

void HeatmapDataManager::handleTrade(const TradeEvent &trade) {
  const std::optional<ExchangeSymbolInfo> info = symbolInfo();
  if (!isReady_ || !info) return;
  if (!tradeIsUsable(*info, trade)) {
    noteDrop(DropKind::trade, 1, QStringLiteral("price %1, quantity %2").arg(trade.price).arg(trade.quantity));
    return;
  }
  const std::int64_t now = nowOnBackend();
  // Unlike a delta, a trade from too far ahead is dropped: accepting its time would push the
  // current second into the future, and real trades would then count as late.
  if (trade.timeMs > saturatingAdd(now, config_.maxClockSkewMs)) {
    noteDrop(DropKind::futureTrade, 1, QStringLiteral("at %1 ms, now %2 ms").arg(trade.timeMs).arg(now));
    return;
  }
  const std::int64_t b = bucketStartOf(trade.timeMs);
  if (currentBucketStartMs_ != 0 && b < currentBucketStartMs_) {
    onLateTrade(trade, b);
    return;
  }
  // Earlier seconds are closed first, then the trade joins the second that is now current and
  // turns into a bubble when that one closes.
  advanceClock(trade.timeMs);
  tradesByBucket_[b].push_back(trade);
}

// Moves the current second to the one holding t, closing what lies between; an earlier or equal
// second changes nothing. From 10000 to 14000 it closes 10000 with the book, counts 4000 / 1000 -
// 1 = 3 skipped seconds and, if the limit allows, stores 11000, 12000 and 13000 as empty buckets.
void HeatmapDataManager::advanceClock(std::int64_t t) {
  const std::int64_t b = bucketStartOf(t);
  const std::int64_t c = currentBucketStartMs_;
  if (c != 0 && b < c) return;
  if (c != 0 && c < b) {
    closeBucket(c);
    const std::int64_t skipped = saturatingSub(b, c) / kBucketMs - 1;
    if (skipped <= config_.maxEmptyBucketsPerJump) {
      for (std::int64_t d = c + kBucketMs; d < b; d += kBucketMs) closeBucket(d, true);
    } else {
      noteDrop(DropKind::skippedSeconds, skipped, QStringLiteral("%1 s").arg(skipped));
    }
  }
  currentBucketStartMs_ = b;
}

void HeatmapDataManager::handleTick() {
  // Runs before the ready check, so a snapshot request that went unanswered is repeated even when
  // no first snapshot has come and no deltas arrive.
  requestSnapshotWhenDue();
  if (!isReady_) return;
  const std::int64_t now = nowOnBackend();
  // A second ends 1000 ms after its start, so this leaves about half a second for its late events
  // before the timer closes it. With 10000 current, a tick at 11600 closes it and 11000 becomes
  // current.
  if (saturatingSub(now, currentBucketStartMs_) > 1500) {
    closeBucket(currentBucketStartMs_);
    // The next second follows: jumping to the second now running would lose
    // the one between whenever the timer fires early in a second. Seconds a
    // stalled loop missed are closed with the book as it stands (a bounded
    // number; beyond that they are skipped and told).
    std::int64_t next = saturatingAdd(currentBucketStartMs_, kBucketMs);
    const std::int64_t running = bucketStartOf(now);
    const std::int64_t behind = saturatingSub(running, next) / kBucketMs - 1;
    if (behind > config_.maxEmptyBucketsPerJump) {
      noteDrop(DropKind::skippedSeconds, behind, QStringLiteral("%1 s").arg(behind));
      // Resumes one second before the running one, which leaves the running second open for its
      // own events.
      next = saturatingSub(running, kBucketMs);
    } else {
      // With 10000 just closed and now at 15200, 11000 (4200 behind) and 12000 (3200) are closed
      // too; 13000 is 2200 behind, within the 2500 allowed, and becomes current.
      for (; saturatingSub(now, next) > 1500 + kBucketMs; next += kBucketMs) closeBucket(next);
    }
    currentBucketStartMs_ = next;
  }
}

// --- buckets ------------------------------------------------------------------

void HeatmapDataManager::closeBucket(std::int64_t start, bool empty) {
  if (start == 0 || disposed_) return;
  std::optional<double> mid;
  std::optional<double> bid;
  std::optional<double> ask;
  scratchBins_.clear();
  if (!empty && orderbook_) {
    orderbook_->depthByBin(scratchBins_);
    mid = orderbook_->midPrice();
    bid = orderbook_->bestBid();
    ask = orderbook_->bestAsk();
    double largest = 0.0;
    // The statistics take one value per second, the largest quantity in any bin, and seconds
    // without any depth are left out.
    for (const BinQuantity &entry : scratchBins_) largest = std::max(largest, entry.quantity);
    if (largest > 0.0) quantityStats_.add(largest);
  }
  // Room is sought before the new bucket is stored. Passing either limit only asks for a pass;
  // compact still decides by age and spacing, and below both limits no pass starts here.
  if (buffer_->length() >= kCompactAtBuckets ||
      buffer_->binCount() >= static_cast<int>(config_.binHighWater * buffer_->binCapacity()))
    compact();
  const bool stored = storeBucket(start, scratchBins_, mid, bid, ask);
  if (stored && !empty) updateBinRange(scratchBins_);

  HeatmapBucket &bucket = bucketStream_.prepare();
  bucket.timestampMs = start;
  bucket.durationMs = kBucketMs;
  bucket.priceBins.assign(scratchBins_.begin(), scratchBins_.end());
  bucket.midPrice = mid;
  bucket.bestBid = bid;
  bucket.bestAsk = ask;
  bucket.trades.clear();
  if (!empty) buildBubbles(start, kBucketMs, bucket.trades);
  // Kept beside the buffer, which does not store bubbles; bucketAt joins the two again by
  // timestamp.
  bubblesByBucket_[start] = bucket.trades;
  // Done before the commit, so the overlays already cover this second when the bucket is
  // published.
  if (!empty && overlayManager_) overlayManager_->update(bucket, orderbook_->bids(), orderbook_->asks());
  bucketStream_.commit();
  pruneTradeMaps();
}

// Tries ever harsher ways to make room and returns false only when the bucket does not fit even
// into an emptied buffer. The caller publishes the bucket in either case, but widens the bin range
// only for a stored one.
bool HeatmapDataManager::storeBucket(std::int64_t start, const BinQuantities &bins, std::optional<double> mid,
                                     std::optional<double> bid, std::optional<double> ask) {
  if (buffer_->append(start, kBucketMs, mid, bid, ask, bins)) return true;
  // Full: a pass in progress ends now, else a forced pass; then the oldest
  // tenth goes, as often as it takes.
  if (compactor_) {
    finishCompaction();
  } else {
    compact(true);
    finishCompaction();
  }
  if (buffer_->append(start, kBucketMs, mid, bid, ask, bins)) return true;
  // The buckets about to go may hold the lowest or highest bin, so the cached range has to be
  // computed anew.
  binRangeDirty_ = true;
  while (!buffer_->isEmpty()) {
    // The step shrinks with the buffer: 500 buckets lose 50 at first, and below 20 they go one at
    // a time, so the loop always makes progress.
    buffer_->dropOldest(std::max(1, buffer_->length() / 10));
    if (buffer_->append(start, kBucketMs, mid, bid, ask, bins)) return true;
  }
  return buffer_->append(start, kBucketMs, mid, bid, ask, bins);
}

// Merges the trades of [start, start + duration) into one bubble per price bin and removes them
// from tradesByBucket_, so no trade is counted twice. bins and out grow together: position i in
// bins names the bin of out[i].
void HeatmapDataManager::buildBubbles(std::int64_t start, std::int64_t duration, TradeBubbles &out) {
  out.clear();
  const std::optional<ExchangeSymbolInfo> info = symbolInfo();
  auto it = tradesByBucket_.lower_bound(start);
  std::vector<std::int32_t> bins;
  while (it != tradesByBucket_.end() && it->first < start + duration) {
    if (info) {
      for (const TradeEvent &trade : it->second) {
        // The tick can have changed since the trade came (an info frame).
        const std::optional<std::int32_t> bin = info->storedBinOf(trade.price);
        if (!bin) {
          noteDrop(DropKind::trade, 1, QStringLiteral("price %1 under a tick of %2").arg(trade.price).arg(info->tickSize));
          continue;
        }
        const auto found = std::find(bins.begin(), bins.end(), *bin);
        if (found == bins.end()) {
          bins.push_back(*bin);
          out.push_back(TradeBubble::of(trade));
        } else {
          out[static_cast<std::size_t>(found - bins.begin())].add(trade);
        }
      }
    }
    it = tradesByBucket_.erase(it);
  }
}

// Adds a trade to the bubbles of a second that is already closed and publishes that bucket again.
// This works only while the stored bucket still lasts one second; a bucket merged by compaction no
// longer matches, and the trade is counted as late.
void HeatmapDataManager::onLateTrade(const TradeEvent &trade, std::int64_t b) {
  const std::optional<ExchangeSymbolInfo> info = symbolInfo();
  if (!info) return;
  const std::optional<int> index = buffer_->indexOfTimestamp(b);
  if (!index || buffer_->durationMsAt(*index) != kBucketMs) {
    noteDrop(DropKind::lateTrade, 1, QStringLiteral("second %1").arg(b));
    return;
  }
  TradeBubbles &bubbles = bubblesByBucket_[b];
  const std::optional<std::int32_t> bin = info->storedBinOf(trade.price);
  const auto found = std::find_if(bubbles.begin(), bubbles.end(),
                                  [&](const TradeBubble &bubble) { return info->storedBinOf(bubble.price) == bin; });
  if (found == bubbles.end()) {
    bubbles.push_back(TradeBubble::of(trade));
  } else {
    found->add(trade);
  }
  // bucketAt reads bubblesByBucket_, so the trade has to be in there before this copy is made.
  bucketStream_.add(bucketAt(*index));
}

void HeatmapDataManager::updateBinRange(const BinQuantities &bins) {
  // While the range is marked dirty there is nothing to widen: priceRange will scan the whole
  // buffer, this bucket included.
  if (binRangeDirty_ || bins.empty()) return;
  for (const BinQuantity &entry : bins) {
    minBin_ = minBin_ ? std::min(*minBin_, entry.bin) : entry.bin;
    maxBin_ = maxBin_ ? std::max(*maxBin_, entry.bin) : entry.bin;
  }
}

// Removes trades and bubbles older than the oldest stored bucket, so both maps stay bounded along
// with the buffer.
void HeatmapDataManager::pruneTradeMaps() {
  if (buffer_->isEmpty()) return;
  const std::int64_t oldest = buffer_->timestampMsAt(0);
  tradesByBucket_.erase(tradesByBucket_.begin(), tradesByBucket_.lower_bound(oldest));
  bubblesByBucket_.erase(bubblesByBucket_.begin(), bubblesByBucket_.lower_bound(oldest));
}

HeatmapBucket HeatmapDataManager::bucketAt(int index) const { return bucketAt(index, true); }

HeatmapBucket HeatmapDataManager::bucketAt(int index, bool withBins) const {
  HeatmapBucket bucket;
  bucket.timestampMs = buffer_->timestampMsAt(index);
  const std::int64_t duration = buffer_->durationMsAt(index);
  bucket.durationMs = duration < 1 ? kBucketMs : duration;
  // Overlay reads skip the bins, so drawing overlays over a long range does not copy the depth of
  // every bucket.
  if (withBins) bucket.priceBins = buffer_->binsAt(index);
  bucket.midPrice = buffer_->midPriceAt(index);
  bucket.bestBid = buffer_->bestBidAt(index);
  bucket.bestAsk = buffer_->bestAskAt(index);
  const auto it = bubblesByBucket_.find(bucket.timestampMs);
  if (it != bubblesByBucket_.end()) bucket.trades = it->second;
  return bucket;
}

// --- reads --------------------------------------------------------------------

std::vector<HeatmapBucket> HeatmapDataManager::bucketsInRange(std::int64_t startMs, std::int64_t endMs, int stride) const {
  return bucketsInRange(startMs, endMs, stride, true);
}

std::vector<HeatmapBucket> HeatmapDataManager::overlayBucketsInRange(std::int64_t startMs, std::int64_t endMs,
                                                                     int stride) const {
  return bucketsInRange(startMs, endMs, stride, false);
}

// Returns the stored buckets of the range, merging each run of stride neighbours into one. Groups
// are counted from the first index of the range: 8 buckets with a stride of 3 give groups of 3, 3
// and 2, because the last index also closes a group.
std::vector<HeatmapBucket> HeatmapDataManager::bucketsInRange(std::int64_t startMs, std::int64_t endMs, int stride,
                                                              bool withBins) const {
  std::vector<HeatmapBucket> result;
  const auto range = buffer_->indexRange(startMs, endMs);
  if (!range) return result;
  const auto [first, last] = *range;
  if (stride <= 1) {
    result.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) result.push_back(bucketAt(i, withBins));
    return result;
  }
  std::optional<HeatmapBucket> pending;
  for (int i = first; i <= last; ++i) {
    HeatmapBucket bucket = bucketAt(i, withBins);
    pending = pending ? pending->mergeWith(bucket) : std::move(bucket);
    if ((i - first + 1) % stride == 0 || i == last) {
      result.push_back(std::move(*pending));
      pending.reset();
    }
  }
  return result;
}

std::vector<ImbalanceData> HeatmapDataManager::imbalanceInRange(std::int64_t startMs, std::int64_t endMs) const {
  return overlayManager_ ? overlayManager_->imbalanceInRange(startMs, endMs) : std::vector<ImbalanceData>{};
}

std::vector<CVDData> HeatmapDataManager::cvdInRange(std::int64_t startMs, std::int64_t endMs) const {
  return overlayManager_ ? overlayManager_->cvdInRange(startMs, endMs) : std::vector<CVDData>{};
}

std::vector<LargeOrderData> HeatmapDataManager::largeOrdersInRange(std::int64_t startMs, std::int64_t endMs) const {
  return overlayManager_ ? overlayManager_->largeOrdersInRange(startMs, endMs) : std::vector<LargeOrderData>{};
}

// Both values are bucket starts, so the last bucket reaches beyond the second value by its
// duration.
std::optional<std::pair<std::int64_t, std::int64_t>> HeatmapDataManager::timeRange() const {
  if (buffer_->isEmpty()) return std::nullopt;
  return std::make_pair(buffer_->timestampMsAt(0), buffer_->timestampMsAt(buffer_->length() - 1));
}

// Answers from the cached lowest and highest bins and scans the buffer only when they are dirty or
// unset, which is why it is not const. Before anything is stored the live book's range is used
// instead.
std::optional<std::pair<double, double>> HeatmapDataManager::priceRange() {
  const std::optional<ExchangeSymbolInfo> info = symbolInfo();
  if (!info) return std::nullopt;
  if (!buffer_->isEmpty()) {
    if (binRangeDirty_ || !minBin_ || !maxBin_) {
      minBin_.reset();
      maxBin_.reset();
      for (int i = 0; i < buffer_->length(); ++i) {
        for (const std::int32_t bin : buffer_->binsView(i).bins) {
          minBin_ = minBin_ ? std::min(*minBin_, bin) : bin;
          maxBin_ = maxBin_ ? std::max(*maxBin_, bin) : bin;
        }
      }
      binRangeDirty_ = false;
    }
    if (minBin_ && maxBin_) return std::make_pair(info->binToPrice(*minBin_), info->binToPrice(*maxBin_));
    return std::nullopt;
  }
  if (hasSymbolState_) return orderbook_->priceRange();
  return std::nullopt;
}

// --- compaction -----------------------------------------------------------------

void HeatmapDataManager::compact(bool force) {
  if (buffer_->isEmpty() || compactor_) return;
  const std::int64_t now = nowOnBackend();
  const std::int64_t age = saturatingSub(now, buffer_->timestampMsAt(0));
  const std::int64_t maxAge = config_.retention.maxAge().count();
  const std::int64_t firstTier = config_.retention.tiers.empty() ? 0 : config_.retention.tiers.front().maxAge.count();
  const bool spaced = saturatingSub(now, lastCompactionMs_) > kCompactionSpacingMs;
  const bool due = force || age > maxAge || ((age > firstTier || reliefCutoffMs_) && spaced);
  if (!due) return;
  lastCompactionMs_ = now;
  std::int64_t passMaxAge = maxAge;
  // Relief works by lowering the age limit: at time 100000 a cutoff of 40000 gives 60000 ms. The
  // smaller limit wins, so relief cannot keep data beyond the retention. The cutoff serves one
  // pass only.
  if (reliefCutoffMs_) passMaxAge = std::min(passMaxAge, saturatingSub(now, *reliefCutoffMs_));
  reliefCutoffMs_.reset();
  startCompaction(now, passMaxAge);
}

// Runs a whole pass before returning, with the caller's time and age limit. A pass in progress is
// finished first, since startCompaction refuses a second one.
void HeatmapDataManager::compactBuckets(std::int64_t nowMs, std::int64_t maxAgeMs) {
  if (compactor_) finishCompaction();
  startCompaction(nowMs, maxAgeMs);
  finishCompaction();
}

void HeatmapDataManager::startCompaction(std::int64_t nowMs, std::int64_t maxAgeMs) {
  const std::optional<ExchangeSymbolInfo> info = symbolInfo();
  if (!info || compactor_) return;
  // The spare buffer is handed to the compactor and completeCompaction takes one back, so passes
  // can reuse the memory.
  compactor_ = std::make_unique<BucketCompactor>(*buffer_, std::move(spareBuffer_), config_.retention, *info, nowMs, maxAgeMs);
  compactionTimer_.start();
}

void HeatmapDataManager::runCompactionSlice() {
  if (!compactor_) return;
  if (compactor_->step(bubblesByBucket_, config_.compactionSliceBins)) {
    completeCompaction();
  } else {
    compactionTimer_.start();
  }
}

// Completes the pass in this call, for callers that need the room now. The timer is stopped first
// so that no slice is left scheduled.
void HeatmapDataManager::finishCompaction() {
  if (!compactor_) return;
  compactionTimer_.stop();
  while (!compactor_->step(bubblesByBucket_, std::numeric_limits<int>::max())) {
  }
  completeCompaction();
}

void HeatmapDataManager::completeCompaction() {
  // finish needs the compactor's state, so the compactor is released only afterwards. Merging and
  // dropping change which bins remain, so the cached range is discarded, and relief is planned
  // from the new bin counts.
  spareBuffer_ = compactor_->finish(*buffer_, bubblesByBucket_);
  compactor_.reset();
  ++compactions_;
  minBin_.reset();
  maxBin_.reset();
  binRangeDirty_ = true;
  planRelief();
  pruneTradeMaps();
}

// A pass that left the bins above the high-water mark marks the oldest
// buckets to go down to the low-water mark; the next pass (at most ten
// seconds later) drops them while it copies, so freeing room never moves the
// whole buffer at once.
void HeatmapDataManager::planRelief() {
  // For example, with 100 bins in use, a low mark of 60 and 15 bins in each bucket, the count
  // falls to 85, 70 and then 55 at index 3. That bucket's time becomes the cutoff and the three
  // before it are to go.
  reliefCutoffMs_.reset();
  const auto high = static_cast<int>(config_.binHighWater * buffer_->binCapacity());
  const auto low = static_cast<int>(config_.binLowWater * buffer_->binCapacity());
  if (buffer_->binCount() < high) return;
  int freed = 0;
  for (int i = 0; i < buffer_->length() - 1; ++i) {
    if (buffer_->binCount() - freed <= low) {
      reliefCutoffMs_ = buffer_->timestampMsAt(i);
      return;
    }
    freed += static_cast<int>(buffer_->binsView(i).size());
  }
  // Even if the low mark is out of reach, the cutoff goes no further than the newest bucket.
  reliefCutoffMs_ = buffer_->timestampMsAt(buffer_->length() - 1);
}

}  // namespace tarvolo
