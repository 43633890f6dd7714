/*
 * Drives the dashboard's state from the first read to the live stream. load() awaits the snapshot,
 * the history and the metadata in turn, emits the loaded state and then opens the service's
 * socket. From there the service's signals lead into setConnectionStatus() and handleSnapshot(),
 * which build the next state from the current one. The connection status is also kept in members,
 * so a change that arrives before anything is loaded still reaches the first loaded state.
 */
#include "features/derivatives/blocs/derivatives_cubit.h"

#include "environment/environment.h"
#include "services/api/api_error_text.h"

namespace tarvolo {

namespace {

constexpr int kSnapshotLane = 0;
constexpr int kHistoryLane = 1;
constexpr int kMetadataLane = 2;
DerivativesConnectionStatus statusOf(DerivativesWsStatus s) {
  switch (s) {
    case DerivativesWsStatus::connected: return DerivativesConnectionStatus::connected;
    case DerivativesWsStatus::authRequired: return DerivativesConnectionStatus::authRequired;
    case DerivativesWsStatus::disconnected: return DerivativesConnectionStatus::disconnected;
  }
  // Reached only by a value outside the three cases, which then counts as disconnected.
  return DerivativesConnectionStatus::disconnected;
}
}  // namespace

DerivativesHistory::DerivativesHistory(std::vector<DerivativesSnapshot> snapshots) {
  // The oldest entries go first: of 2000 snapshots the first 200 are erased and 1800 stay.
  if (snapshots.size() > kMaxLength) snapshots.erase(snapshots.begin(), snapshots.end() - kMaxLength);
  store_->assign(std::make_move_iterator(snapshots.begin()), std::make_move_iterator(snapshots.end()));
  count_ = store_->size();
}

// The copy shares the store, so the push below grows it for this history as well; this one still
// shows the same entries because its own offset and count do not move.
DerivativesHistory DerivativesHistory::appended(DerivativesSnapshot entry) const {
  DerivativesHistory next = *this;
  // The window must end where the store ends, or the push would land behind someone else's entry.
  // With offset 0, count 5 and a store of 6, another history has already taken the sixth place.
  if (first_ + count_ != store_->size()) {
    // Another state appended to the store after this one: continue in a copy.
    next.store_ = std::make_shared<Store>(store_->begin() + std::ptrdiff_t(first_),
                                          store_->begin() + std::ptrdiff_t(first_ + count_));
    next.first_ = 0;
  }
  next.store_->push_back(std::move(entry));
  ++next.count_;
  // A full window slides instead of growing: offset 0 and count 1800 become 1801 after the push,
  // then offset 1 and count 1800.
  if (next.count_ > kMaxLength) {
    next.first_ += next.count_ - kMaxLength;
    next.count_ = kMaxLength;
  }
  // The store keeps at most one window of entries that no state shows.
  if (next.first_ >= kMaxLength) {
    // At offset 1800 the store holds 3600 entries, and the last 1800 move to a fresh store. Older
    // states keep the old one alive for as long as they refer to it.
    next.store_ = std::make_shared<Store>(next.store_->begin() + std::ptrdiff_t(next.first_), next.store_->end());
    next.first_ = 0;
  }
  return next;
}

bool DerivativesHistory::operator==(const DerivativesHistory &other) const {
  if (count_ != other.count_) return false;
  // The same store, offset and count mean the same entries, so the element by element comparison
  // is needed only for different windows.
  if (store_ == other.store_ && first_ == other.first_) return true;
  for (std::size_t i = 0; i < count_; ++i)
    if (!((*this)[i] == other[i])) return false;
  return true;
}

DerivativesCubit::DerivativesCubit(std::unique_ptr<DerivativesService> service, QObject *parent)
    : SafeCubit(DerivativesInitial{}, parent), service_(service ? std::move(service) : std::make_unique<DerivativesService>()) {}

DerivativesCubit::~DerivativesCubit() { shutDown(); }

// Exchanges and aggregates are copied whole; a snapshot without liquidation gives an entry without
// one.
DerivativesSnapshot DerivativesCubit::historyEntry(const DerivativesSnapshot &snapshot) {
  DerivativesSnapshot entry;
  entry.ts = snapshot.ts;
  entry.spotIndex = snapshot.spotIndex;
  entry.exchanges = snapshot.exchanges;
  entry.aggregates = snapshot.aggregates;
  if (snapshot.liquidation) entry.liquidation = snapshot.liquidation->trimmed();
  return entry;
}

// `into` is captured by reference and must outlive the read; load() ensures this by keeping the
// targets in its own frame while it awaits. The failure handler is empty because an untouched
// target already tells the caller.
template <class Start, class T>
QCoro::Task<bool> DerivativesCubit::readInto(int lane, Start start, T &into, LoadFailure how) {
  auto apply = [&into](T value) { into = std::move(value); };
  auto fail = [](const LoadError &) {};
  return loadOn(lane, std::move(start), std::move(apply), std::move(fail), std::move(how));
}

QCoro::Task<> DerivativesCubit::load() {
  // The cubit can be destroyed during any wait below, so `self` is tested first after each one;
  // isClosed() may be called only on a living object.
  QPointer<DerivativesCubit> self(this);
  emit(DerivativesLoading{});
  DerivativesService *service = service_.get();
  // The three reads on the load lane: each failure is told once; only the
  // snapshot's stops the dashboard, the history and metadata are optional.
  std::optional<DerivativesSnapshot> snapshot;
  std::vector<DerivativesSnapshot> history;
  std::optional<DerivativesMetadata> metadata;
  auto snapshotRead = [service] { return service->fetchSnapshot(); };
  LoadFailure snapshotFailure(QStringLiteral("Derivatives snapshot failed: "), QString::fromLatin1(kDerivativesLoadFailed));
  (void)co_await readInto(kSnapshotLane, std::move(snapshotRead), snapshot, std::move(snapshotFailure));
  if (!self || isClosed()) co_return;
  auto historyRead = [service] { return service->fetchHistory(); };
  LoadFailure historyFailure(QStringLiteral("Derivatives history failed: "));
  historyFailure.report = false;
  (void)co_await readInto(kHistoryLane, std::move(historyRead), history, std::move(historyFailure));
  if (!self || isClosed()) co_return;
  auto metadataRead = [service] { return service->fetchMetadata(); };
  LoadFailure metadataFailure(QStringLiteral("Derivatives metadata failed: "));
  metadataFailure.report = false;
  (void)co_await readInto(kMetadataLane, std::move(metadataRead), metadata, std::move(metadataFailure));
  if (!self || isClosed()) co_return;
  // Checked after all three reads, so a failed snapshot does not keep the other two from being
  // requested.
  if (!snapshot) {
    emit(DerivativesError{QString::fromLatin1(kDerivativesLoadFailed)});
    co_return;
  }
  emit(DerivativesLoaded{std::move(*snapshot), DerivativesHistory(std::move(history)), isConnected_, connectionStatus_,
                         std::move(metadata)});
  // A repeated load() would otherwise leave two connections. The new one is made before connect()
  // so that status changes during the opening are seen.
  QObject::disconnect(statusConnection_);
  statusConnection_ = QObject::connect(service, &DerivativesService::statusChanged, this,
                                       [this](DerivativesWsStatus s) { setConnectionStatus(statusOf(s)); });
  try {
    const DerivativesWsStatus status = co_await service->connect();
    if (!self || isClosed()) co_return;
    setConnectionStatus(statusOf(status));
  } catch (const std::exception &error) {
    if (!self) co_return;
    // The logger is used only once the environment is initialised; the error state is emitted
    // either way.
    if (Environment::instance().isInitialized()) {
      Environment::instance().logger().error(QStringLiteral("Derivatives stream failed to open: "), QString::fromUtf8(error.what()));
      Environment::instance().captureException(std::current_exception());
    }
    // The failure's own text stays in the log: the screen gets words for people.
    emit(DerivativesError{QString::fromLatin1(kDerivativesStreamError) + describeFailure(std::current_exception())});
    co_return;
  }
  // Dropping the earlier connection keeps a second load() from appending each live snapshot twice.
  QObject::disconnect(snapshotConnection_);
  snapshotConnection_ = QObject::connect(service, &DerivativesService::snapshotReceived, this,
                                         [this](const DerivativesSnapshot &s) { handleSnapshot(s); });
}

// The members change even when no loaded state exists; only a loaded state is emitted again, with
// its data unchanged.
void DerivativesCubit::setConnectionStatus(DerivativesConnectionStatus status) {
  if (status == connectionStatus_) return;
  connectionStatus_ = status;
  isConnected_ = status == DerivativesConnectionStatus::connected;
  if (const auto *loaded = std::get_if<DerivativesLoaded>(&state())) {
    DerivativesLoaded next = *loaded;
    next.connectionStatus = connectionStatus_;
    next.isConnected = isConnected_;
    emit(std::move(next));
  }
}

void DerivativesCubit::handleSnapshot(const DerivativesSnapshot &snapshot) {
  const auto *loaded = std::get_if<DerivativesLoaded>(&state());
  if (!loaded) return;
  // An arriving snapshot shows that the stream works, whatever the last status said.
  if (connectionStatus_ != DerivativesConnectionStatus::connected) {
    setConnectionStatus(DerivativesConnectionStatus::connected);
    // setConnectionStatus() has emitted a new state, so the earlier pointer may refer to a
    // replaced value and must be fetched again.
    loaded = std::get_if<DerivativesLoaded>(&state());
    if (!loaded) return;
  }
  DerivativesLoaded next{snapshot, loaded->history.appended(historyEntry(snapshot)), isConnected_, connectionStatus_,
                         loaded->metadata};
  emit(std::move(next));
}

// Both close() and the destructor come here, so it can run twice. The signals are cut before
// dispose(), so nothing it emits can reach the state through them.
void DerivativesCubit::shutDown() {
  QObject::disconnect(statusConnection_);
  QObject::disconnect(snapshotConnection_);
  if (service_) service_->dispose();
}

QCoro::Task<> DerivativesCubit::close() {
  shutDown();
  co_await SafeCubit::close();
}

}  // namespace tarvolo
