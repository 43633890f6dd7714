/*
 * Keeps one symbol's heatmap session running and turns each usable JSON answer or frame into
 * records on the connector's streams. A connect passes through connectSequence and connectSteps,
 * which fetch the info, open the socket and fetch a snapshot in that order. Socket messages go
 * through handleFrame to dispatchFrame, which picks the stream by frame type. Two counters tie the
 * coroutines together: connectGeneration_ marks an attempt as outdated after a suspension, and
 * ownerGeneration_ tells an owner's connect or disconnect from an automatic reconnect. Code that
 * resumes after a wait therefore checks that the connector still exists and compares its counter
 * before touching members.
 */
#include "features/heatmap/connectors/backend_heatmap_connector.h"

#include "config/api_config.h"
#include "features/heatmap/models/heatmap_readers.h"
#include "models/common/json_view_simd.h"
#include "services/api/api_client.h"
#include "services/realtime/realtime_socket.h"
#include "utils/async/async.h"
#include "utils/async/stop_scope.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstring>

namespace tarvolo {

using namespace heatmapread;

QString connectionStateName(ExchangeConnectionState state) {
  switch (state) {
    case ExchangeConnectionState::disconnected:
      return QStringLiteral("disconnected");
    case ExchangeConnectionState::connecting:
      return QStringLiteral("connecting");
    case ExchangeConnectionState::connected:
      return QStringLiteral("connected");
    case ExchangeConnectionState::reconnecting:
      return QStringLiteral("reconnecting");
    case ExchangeConnectionState::error:
      return QStringLiteral("error");
  }
  // Reached only by a value outside the enumerators, which yields a null string.
  return {};
}

BackendHeatmapConnector::BackendHeatmapConnector(QString market, Options options, QObject *parent)
    : QObject(parent),
      market_(std::move(market)),
      options_(std::move(options)),
      client_(&ApiClient::instance()),
      socket_(new RealtimeSocket(QStringLiteral("heatmap"), this)),
      localClock_(&localNowMs),
      parser_(std::make_unique<simdjson::dom::parser>()),
      stateStream_(this),
      statusStream_(this),
      snapshotStream_(this),
      deltaStream_(this),
      tradeStream_(this) {
  ApiConfig::instance();
  QObject::connect(socket_, &RealtimeSocket::textMessage, this, &BackendHeatmapConnector::handleTextFrame);
  QObject::connect(socket_, &RealtimeSocket::binaryMessage, this, &BackendHeatmapConnector::handleBinaryFrame);
  QObject::connect(socket_, &RealtimeSocket::problem, this, [this](const QString &error) { lastError_ = error; });
  QObject::connect(socket_, &RealtimeSocket::reconnectScheduled, this,
                   [this] { updateState(ExchangeConnectionState::reconnecting); });
  // The socket calls the reconnect function later, so it holds a guarded pointer instead of a bare
  // this. The lambda reads that capture only before its co_await; afterwards it uses just the
  // local result, because captures live in the lambda object and not in the coroutine frame.
  QPointer<BackendHeatmapConnector> self(this);
  socket_->setReconnect([self]() -> QCoro::Task<bool> {
    if (!self) co_return false;
    const bool again = co_await self->reconnect();
    co_return again;
  });
}

// The socket is a child and is deleted by QObject's destructor, after the streams and other
// members are gone. Stopping it here happens while they still exist.
BackendHeatmapConnector::~BackendHeatmapConnector() { socket_->stop(); }

void BackendHeatmapConnector::setSleeper(Sleeper sleeper) { socket_->setSleeper(std::move(sleeper)); }

int BackendHeatmapConnector::reconnectAttempts() const { return socket_->reconnectAttempts(); }

bool BackendHeatmapConnector::isReconnecting() const { return socket_->isReconnecting(); }

// --- addresses --------------------------------------------------------------

QString BackendHeatmapConnector::realtimeRestBase() { return RealtimeSocket::realtimeRestBase(); }

QString BackendHeatmapConnector::realtimeWsBaseUrl() { return websocketBaseFor(realtimeRestBase()); }

QString BackendHeatmapConnector::websocketBaseFor(const QString &restBase) { return RealtimeSocket::websocketBaseFor(restBase); }

// Builds the parameters shared by the REST calls and the websocket address. Crypto without a venue
// sends symbol and market, such as market=spot; with a venue it sends marketType=crypto and the
// venue, and no market. Equity sends marketType with or without a venue. The values must stay
// strings, since openWebSocket reads each one as a string.
Json BackendHeatmapConnector::commonQuery() const {
  Json query = Json::object();
  query["symbol"] = symbol_.value_or(QString()).toStdString();
  if (options_.marketType == QLatin1String("equity") || options_.venue) {
    query["marketType"] = options_.marketType.toStdString();
  } else if (options_.marketType == QLatin1String("crypto")) {
    query["market"] = market_.toStdString();
  }
  if (options_.venue) query["venue"] = options_.venue->toStdString();
  return query;
}

// --- state ------------------------------------------------------------------

void BackendHeatmapConnector::updateState(ExchangeConnectionState state) {
  // The field changes before the stream gets its entry, so a listener that calls state() does not
  // see the previous value.
  state_ = state;
  stateStream_.add(state);
  // A connection counts as up once it is connected and a frame has come in.
  socket_->setUp(state == ExchangeConnectionState::connected);
}

// The offset is local time minus backend time: a local clock of 10500 with an offset of 500 gives
// 10000.
std::int64_t BackendHeatmapConnector::nowOnBackend() const { return saturatingSub(localClock_(), serverTimeOffsetMs_); }

// --- connect ----------------------------------------------------------------

QCoro::Task<ExchangeSymbolInfo> BackendHeatmapConnector::connect(QString symbol) {
  // An owner's connect takes over from a reconnect that is still waiting.
  ++ownerGeneration_;
  socket_->cancelReconnect();
  // reconnect calls connectSequence directly, so ownerGeneration_ stays unchanged during an
  // automatic attempt.
  return connectSequence(std::move(symbol));
}

QCoro::Task<ExchangeSymbolInfo> BackendHeatmapConnector::connectSequence(QString symbol) {
  QPointer<BackendHeatmapConnector> self(this);
  if (disposed_) throw HeatmapConnectorError("The heatmap connector was disposed");
  // Ends the running session or attempt first. The generation bump inside closeAndReport makes an
  // older connectSequence that is still waiting fail as replaced.
  if (state_ == ExchangeConnectionState::connected || state_ == ExchangeConnectionState::connecting) {
    closeAndReport();
  }
  symbol_ = symbol.toUpper();
  // fetchRealtime starts its GETs under this token, also for snapshots requested long after the
  // connect. An automatic reconnect passes here too and replaces it.
  connectStop_ = currentStopToken();
  // Taken after the possible closeAndReport, which bumps the same counter: from 4, closing makes
  // it 5 and this attempt becomes 6. In the opposite order the attempt would be outdated from its
  // start.
  const std::uint64_t generation = ++connectGeneration_;
  updateState(ExchangeConnectionState::connecting);
  std::exception_ptr failure;
  try {
    co_await connectSteps(generation);
  } catch (...) {
    // Held back instead of handled here, so that the checks below come first: an attempt that was
    // replaced reports that, not its own error, and leaves lastError_ untouched.
    failure = std::current_exception();
  }
  // The connector may have been deleted during the wait, so no member may be read before this
  // check.
  if (!self) throw HeatmapConnectorError("The heatmap connector was destroyed");
  if (generation != connectGeneration_) {
    // A later connect or disconnect took over; this one leaves the state alone.
    throw HeatmapConnectorError("The connection attempt was replaced");
  }
  if (failure) {
    lastError_ = exceptionMessage(failure);
    // Listeners see disconnected and then error. The error state has to come last, because
    // reconnect asks for a further attempt only when it finds that state.
    closeAndReport();
    updateState(ExchangeConnectionState::error);
    std::rethrow_exception(failure);
  }
  lastError_.clear();
  updateState(ExchangeConnectionState::connected);
  // A copy: returning the member itself would move it out of the connector.
  co_return ExchangeSymbolInfo(*symbolInfo_);
}

// Returns quietly when the attempt is outdated; connectSequence repeats the comparison and turns
// it into an exception. Every step that awaits needs the check after it, or an old attempt could
// open a socket for the new symbol.
QCoro::Task<> BackendHeatmapConnector::connectSteps(std::uint64_t generation) {
  QPointer<BackendHeatmapConnector> self(this);
  co_await fetchInfo(generation);
  if (!self || generation != connectGeneration_) co_return;
  const QString token = co_await requireToken();
  if (!self || generation != connectGeneration_) co_return;
  // With the socket opened before the snapshot is requested, updates that arrive during the fetch
  // can still reach the delta stream. The other order would leave a gap between the snapshot and
  // the first update.
  openWebSocket(token);
  co_await fetchSnapshot(generation);
  if (!self || generation != connectGeneration_) co_return;
  // connectSequence dereferences symbolInfo_ after this returns, so an empty one must fail here.
  if (!symbolInfo_) throw HeatmapParseError("the info response carried no symbol information");
}

// Returns a non-empty token or throws. Only a token that is present but empty gets the second
// request; an absent one fails at once.
QCoro::Task<QString> BackendHeatmapConnector::requireToken() {
  std::optional<QString> token = co_await client_->getRealtimeToken();
  if (token && token->isEmpty()) {
    // An empty cached token is no token: the client's cache can hand out a
    // moved-from value. Drop it and fetch a fresh one once.
    client_->clearRealtimeToken();
    token = co_await client_->getRealtimeToken();
  }
  if (!token || token->isEmpty()) throw HeatmapConnectorError(kRealtimeTokenMissing);
  co_return QString(*token);
}

// An empty result means the attempt is outdated, and callers then stop without reporting anything.
// Real failures, including an answer that is not an object, are thrown.
QCoro::Task<std::optional<Json>> BackendHeatmapConnector::fetchRealtime(QString path, std::uint64_t generation) {
  QPointer<BackendHeatmapConnector> self(this);
  const QString token = co_await requireToken();
  if (!self || generation != connectGeneration_) co_return std::nullopt;
  ApiGetOptions options;
  options.authToken = token;
  options.baseUrl = realtimeRestBase();
  options.queryParams = commonQuery();
  auto readData = [](const Json &d) { return d; };
  // Moves the options away, so it can run only once. Its reference captures stay valid because
  // this coroutine's frame lives through the await.
  const auto get = [&] { return client_->get(path, readData, std::move(options)); };
  Json data = co_await startUnder(connectStop_, get);
  // Comes before the type check, so a malformed answer to an outdated request is dropped without
  // an error.
  if (!self || generation != connectGeneration_) co_return std::nullopt;
  if (!data.is_object()) throw HeatmapParseError("type error: the " + path.toStdString() + " answer is not an object");
  co_return std::optional<Json>(std::move(data));
}

QCoro::Task<> BackendHeatmapConnector::fetchInfo(std::uint64_t generation) {
  const std::optional<Json> data = co_await fetchRealtime(QStringLiteral("/heatmap/info"), generation);
  if (!data) co_return;
  const JsonView view = JsonView::of(*data);
  // Runs before the status is emitted, so an info answer that fails to parse puts no status on the
  // stream.
  applyInfo(view);
  emitStatusFrom(view, {});
}

// Serves both the REST info and the info frames. Everything that is checked here is read into
// locals first, so a throw leaves the earlier description and offset in place together.
void BackendHeatmapConnector::applyInfo(const JsonView &data) {
  ExchangeSymbolInfo info = ExchangeSymbolInfo::fromJson(requireObjectMember(data, "symbolInfo"));
  const JsonView offset = data.member("serverTimeOffsetMs");
  // An answer without an offset sets it back to 0; the earlier offset is not kept.
  std::int64_t offsetMs = 0;
  if (!offset.isMissing()) {
    if (!offset.isNumber()) throw HeatmapParseError("type error: \"serverTimeOffsetMs\" is not a number");
    offsetMs = lenientInteger(offset);
  }
  optionalObjectMember(data, "status");  // type check before anything changes
  symbolInfo_ = std::move(info);
  serverTimeOffsetMs_ = offsetMs;
}

QCoro::Task<> BackendHeatmapConnector::fetchSnapshot(std::uint64_t generation) {
  const std::optional<Json> data = co_await fetchRealtime(QStringLiteral("/heatmap/snapshot"), generation);
  if (!data) co_return;
  const JsonView view = JsonView::of(*data);
  const JsonView normalized = optionalObjectMember(view, "normalized");
  // The normalized book is preferred; without it the "data" object is required.
  const JsonView book = normalized.isObject() ? normalized : requireObjectMember(view, "data");
  OrderbookSnapshot snapshot = OrderbookSnapshot::fromJson(book, nowOnBackend());
  // A status of the wrong type throws here, before the snapshot is queued.
  const JsonView status = optionalObjectMember(view, "status");
  snapshotStream_.add(std::move(snapshot));
  if (status.isObject()) statusStream_.add(HeatmapStatus::fromJson(status));
}

void BackendHeatmapConnector::requestSnapshot() {
  if (snapshotInFlight_ || disposed_ || !symbol_) return;
  // Set before the task is started, because the task may finish, and clear the flag, before
  // fireAndForget returns.
  snapshotInFlight_ = true;
  QPointer<BackendHeatmapConnector> self(this);
  // Ties the request to the current session: if a connect or disconnect happens meanwhile,
  // fetchRealtime returns nothing and no old snapshot is emitted.
  const std::uint64_t generation = connectGeneration_;
  fireAndForget([self, generation]() -> QCoro::Task<> {
    if (!self) co_return;
    try {
      co_await self->fetchSnapshot(generation);
    } catch (const std::exception &error) {
      if (self) Environment::instance().logger().warning(QStringLiteral("Heatmap snapshot failed: "), QString::fromUtf8(error.what()));
    }
    // Also reached after a logged failure, so the next gap can ask again.
    if (self) self->snapshotInFlight_ = false;
  });
}

// --- disconnect -------------------------------------------------------------

QCoro::Task<> BackendHeatmapConnector::disconnect() {
  // Makes a reconnect that is in the middle of its attempt answer false when it resumes, so it
  // does not ask for another one.
  ++ownerGeneration_;
  socket_->cancelReconnect();
  closeAndReport();
  co_return;
}

// The generation moves first, so steps that resume while the socket closes already count as
// outdated. ownerGeneration_ is left alone because automatic reconnects pass through here as well.
void BackendHeatmapConnector::closeAndReport() {
  ++connectGeneration_;
  closeWebSocket();
  updateState(ExchangeConnectionState::disconnected);
}

void BackendHeatmapConnector::dispose() {
  if (disposed_) return;
  ++connectGeneration_;
  socket_->stop();
  // Must precede the closing of the streams, so that the final disconnected state still gets onto
  // the state stream.
  updateState(ExchangeConnectionState::disconnected);
  // From here on new connects throw, while frames, snapshot requests and reconnects are ignored. A
  // second dispose returns at the top.
  disposed_ = true;
  snapshotStream_.close();
  deltaStream_.close();
  tradeStream_.close();
  stateStream_.close();
  statusStream_.close();
}

// --- websocket --------------------------------------------------------------

void BackendHeatmapConnector::openWebSocket(const QString &token) {
  QUrl url(realtimeWsBaseUrl() + QStringLiteral("/ws/heatmap"));
  QUrlQuery query;
  const Json common = commonQuery();
  // For BTCUSDT on the crypto spot market without a venue this adds symbol=BTCUSDT and
  // market=spot.
  for (auto it = common.begin(); it != common.end(); ++it)
    query.addQueryItem(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
  url.setQuery(query);
  socket_->open(url, token);
}

void BackendHeatmapConnector::closeWebSocket() { socket_->close(); }

// The result tells the socket whether to try again. A successful attempt gives false, as does
// having no symbol or being disposed.
QCoro::Task<bool> BackendHeatmapConnector::reconnect() {
  QPointer<BackendHeatmapConnector> self(this);
  if (!symbol_ || disposed_) co_return false;
  const QString symbol = *symbol_;
  // Compared after the wait: if it was 3 and the owner disconnects meanwhile, it is 4 and the
  // retries end.
  const std::uint64_t owner = ownerGeneration_;
  bool failed = false;
  try {
    co_await connectSequence(symbol);
  } catch (...) {
    failed = true;
  }
  // The reconnect's own failure counts as the next socket failure: the
  // back-off goes on (within the limit) while the owner has not stepped in;
  // the state and lastError keep showing the failure.
  co_return self && failed && owner == ownerGeneration_ && state_ == ExchangeConnectionState::error;
}

// --- frames -----------------------------------------------------------------

void BackendHeatmapConnector::handleTextFrame(const QString &message) {
  const qsizetype needed = encoder_.requiredSpace(message.size());
  // The buffer is reused between frames and only grows. simdjson may read past the end of the
  // text, so the padding has to be allocated behind the longest possible encoding.
  if (frameBuffer_.size() < static_cast<std::size_t>(needed) + simdjson::SIMDJSON_PADDING)
    frameBuffer_.resize(static_cast<std::size_t>(needed) + simdjson::SIMDJSON_PADDING);
  // The frame length comes from the returned end pointer, since requiredSpace is only an upper
  // bound. A single euro sign is one QChar but three bytes.
  char *end = encoder_.appendToBuffer(frameBuffer_.data(), message);
  handleFrame(frameBuffer_.data(), static_cast<std::size_t>(end - frameBuffer_.data()));
}

void BackendHeatmapConnector::handleBinaryFrame(const QByteArray &message) {
  const auto length = static_cast<std::size_t>(message.size());
  if (frameBuffer_.size() < length + simdjson::SIMDJSON_PADDING) frameBuffer_.resize(length + simdjson::SIMDJSON_PADDING);
  // An empty message copies nothing; the parser then reports an error for length 0 and the frame
  // is dropped.
  if (length) std::memcpy(frameBuffer_.data(), message.constData(), length);
  handleFrame(frameBuffer_.data(), length);
}

void BackendHeatmapConnector::handleFrame(const char *data, std::size_t length) {
  if (disposed_) return;
  try {
    simdjson::dom::element root;
    // The parser validates UTF-8: malformed bytes fail the frame.
    const auto error = parser_->parse(data, length, false).get(root);
    if (error) throw HeatmapParseError(std::string("parse error: ") + simdjson::error_message(error));
    // The element points into storage owned by parser_, which the next parse overwrites. Whatever
    // outlives this call must be copied out during dispatch.
    dispatchFrame(JsonViewAccess::fromElement(root));
  } catch (...) {
    // Only this frame is lost; the stream stays open.
    const std::exception_ptr failure = std::current_exception();
    Environment::instance().logger().error(QStringLiteral("Heatmap frame dropped: "), exceptionMessage(failure));
    Environment::instance().captureException(failure);
  }
}

// One match is enough, in the payload or in the meta object. This keeps frames of a previously
// shown symbol out of the streams; before a symbol is set nothing matches.
bool BackendHeatmapConnector::matchesSymbol(const JsonView &payload, const JsonView &meta) const {
  if (!symbol_) return false;
  const auto equals = [this](const JsonView &v) {
    return v.isText() && sameText(*symbol_, v.text());
  };
  return equals(payload.member("symbol")) || (meta.isObject() && equals(meta.member("symbol")));
}

void BackendHeatmapConnector::emitStatusFrom(const JsonView &object, const JsonView &meta) {
  const JsonView status = optionalObjectMember(object, "status");
  if (status.isObject()) statusStream_.add(HeatmapStatus::fromJson(status, meta));
}

// Frames without a type or payload, for another symbol, or of an unlisted type are ignored without
// a log entry. Members of the wrong type throw, and handleFrame drops and logs the frame.
void BackendHeatmapConnector::dispatchFrame(const JsonView &root) {
  if (!root.isObject()) throw HeatmapParseError("type error: the frame is not an object");
  bool hasType = false;
  const std::string_view type = optionalTextMember(root, "type", &hasType);
  const JsonView payload = optionalObjectMember(root, "payload");
  const JsonView meta = optionalObjectMember(root, "meta");
  if (!hasType || !payload.isObject()) return;
  if (!matchesSymbol(payload, meta)) return;
  if (type == "delta") {
    const JsonView normalized = optionalObjectMember(payload, "normalized");
    // The record is filled in place and becomes an entry only with commit. A reader that throws
    // skips the commit, so this call does not publish a half-read delta.
    OrderbookDelta &slot = deltaStream_.prepare();
    if (normalized.isObject()) {
      // The normalized form has the same layout for both markets, so market_ matters only for raw
      // events: "spot" uses the spot reader and any other value the perp reader.
      OrderbookDelta::readNormalized(normalized, slot);
    } else if (market_ == QLatin1String("spot")) {
      OrderbookDelta::readSpotEvent(requireObjectMember(payload, "data"), slot);
    } else {
      OrderbookDelta::readPerpEvent(requireObjectMember(payload, "data"), slot);
    }
    deltaStream_.commit();
  } else if (type == "trade") {
    const JsonView normalized = optionalObjectMember(payload, "normalized");
    TradeEvent &slot = tradeStream_.prepare();
    if (normalized.isObject()) {
      TradeEvent::readNormalized(normalized, slot);
    } else {
      // Unlike deltas, raw trades share one reader for all markets.
      TradeEvent::readRawEvent(requireObjectMember(payload, "data"), slot);
    }
    tradeStream_.commit();
  } else if (type == "snapshot") {
    const JsonView normalized = optionalObjectMember(payload, "normalized");
    // Resolved before a slot is prepared, so a frame without any book fails without touching the
    // stream.
    const JsonView book = normalized.isObject() ? normalized : requireObjectMember(payload, "data");
    OrderbookSnapshot &slot = snapshotStream_.prepare();
    slot = OrderbookSnapshot::fromJson(book, nowOnBackend());
    snapshotStream_.commit();
    emitStatusFrom(payload, meta);
  } else if (type == "info") {
    // A changed clock offset takes effect at once: the next snapshot is stamped with it through
    // nowOnBackend.
    applyInfo(payload);
    emitStatusFrom(payload, meta);
  } else if (type == "status") {
    // Here the payload itself is the status, whereas snapshot and info frames carry it as a
    // "status" member.
    statusStream_.add(HeatmapStatus::fromJson(payload, meta));
  }
}

}  // namespace tarvolo
