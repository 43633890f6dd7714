#pragma once

#include "features/heatmap/connectors/queued_stream.h"
#include "features/heatmap/models/exchange_symbol_info.h"
#include "features/heatmap/models/heatmap_status.h"
#include "features/heatmap/models/orderbook_records.h"
#include "features/heatmap/models/trade_event.h"
#include "models/common/json.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringEncoder>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace simdjson::dom {
class parser;
}

namespace tarvolo {

class ApiClient;
class JsonView;
class RealtimeSocket;

enum class ExchangeConnectionState { disconnected, connecting, connected, reconnecting, error };
QString connectionStateName(ExchangeConnectionState state);

// How the connector addresses the backend: "crypto" (default) or "equity",
// and the data venue of an equity market.
struct HeatmapConnectorOptions {
  QString marketType = QStringLiteral("crypto");
  std::optional<QString> venue;
};

// A failure of the connector's own (missing token, a frame it cannot read).
class HeatmapConnectorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr char kRealtimeTokenMissing[] = "Realtime auth token missing";

// Connects the heatmap to the realtime backend for one symbol at a time: the
// symbol description and clock offset over REST, then the heatmap websocket,
// then a REST snapshot; from then on every frame becomes a record on one of
// five queued streams (states, status notes, snapshots, deltas, trades). The
// socket is the realtime backend's one (RealtimeSocket): a socket that fails
// or ends is reconnected with a back-off of 1, 2, 4, 8, 16, then 30 s, at
// most 10 attempts in a row; the count starts again once a connection is up
// and a frame has arrived. The realtime token travels in the upgrade
// request's "Authorization" header, never in the address, and appears in no
// log line or error text.
class BackendHeatmapConnector : public QObject {
  Q_OBJECT
 public:
  using Options = HeatmapConnectorOptions;
  // The wait between reconnect attempts (tests record it instead of sleeping).
  using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

  static constexpr int kMaxReconnectAttempts = 10;  // RealtimeSocket's

  explicit BackendHeatmapConnector(QString market, Options options = {}, QObject *parent = nullptr);
  ~BackendHeatmapConnector() override;

  // Fetches the info, opens the socket, fetches the snapshot; the symbol's
  // description. Fails with the first error met (state `error`).
  QCoro::Task<ExchangeSymbolInfo> connect(QString symbol);
  // Stops listening, closes the socket; state `disconnected`. Cancels a
  // pending reconnect.
  QCoro::Task<> disconnect();
  // disconnect, then closes the five streams. The connector is not used again.
  void dispose();
  // Fetches a fresh REST snapshot onto the snapshot stream (the data manager
  // asks after a gap in the update ids). At most one runs at a time; a
  // failure is logged and leaves the stream as it was.
  void requestSnapshot();

  // The websocket base address of the realtime backend ("/ws/heatmap" follows).
  static QString realtimeWsBaseUrl();
  // The same for a given REST base: "wss" for https, and for every host but
  // loopback; "ws" only for http on loopback. The port is always written.
  static QString websocketBaseFor(const QString &restBase);
  // The realtime REST base (AppConfig::realtimeBase() + "/api").
  static QString realtimeRestBase();

  ExchangeConnectionState state() const { return state_; }
  const std::optional<QString> &symbol() const { return symbol_; }
  const std::optional<ExchangeSymbolInfo> &symbolInfo() const { return symbolInfo_; }
  std::int64_t serverTimeOffsetMs() const { return serverTimeOffsetMs_; }
  const QString &market() const { return market_; }
  const QString &marketType() const { return options_.marketType; }
  const std::optional<QString> &venue() const { return options_.venue; }
  int reconnectAttempts() const;
  bool isReconnecting() const;
  // The text of the last failure (of `connect`, a reconnect or the socket); empty when none.
  const QString &lastError() const { return lastError_; }

  // Adds a note to the status stream (the data manager reports its book here).
  void emitStatus(HeatmapStatus status) { statusStream_.add(std::move(status)); }

  QueuedStream<ExchangeConnectionState> &connectionStateStream() { return stateStream_; }
  QueuedStream<HeatmapStatus> &statusStream() { return statusStream_; }
  QueuedStream<OrderbookSnapshot> &snapshotStream() { return snapshotStream_; }
  QueuedStream<OrderbookDelta> &deltaStream() { return deltaStream_; }
  QueuedStream<TradeEvent> &tradeStream() { return tradeStream_; }

  // Takes a symbol, its description and clock offset without connecting
  // (replays of recorded frames, tests, benchmarks).
  void adoptSymbol(const QString &symbol, ExchangeSymbolInfo info, std::int64_t serverTimeOffsetMs = 0) {
    symbol_ = symbol.toUpper();
    symbolInfo_ = std::move(info);
    serverTimeOffsetMs_ = serverTimeOffsetMs;
  }
  // Handles one frame as the socket delivers it (tests and benchmarks).
  void handleTextFrame(const QString &message);
  void handleBinaryFrame(const QByteArray &message);

  void setSleeper(Sleeper sleeper);
  void setClient(ApiClient *client) { client_ = client; }
  // The local clock in milliseconds (the snapshot's receive time).
  void setLocalClock(std::function<std::int64_t()> clock) { localClock_ = std::move(clock); }

 private:
  void updateState(ExchangeConnectionState state);
  QCoro::Task<ExchangeSymbolInfo> connectSequence(QString symbol);
  void closeAndReport();
  QCoro::Task<> connectSteps(std::uint64_t generation);
  QCoro::Task<QString> requireToken();
  Json commonQuery() const;
  // GET of a realtime REST path with the token and the common query; none
  // when the connector went away or another connect took over meanwhile.
  QCoro::Task<std::optional<Json>> fetchRealtime(QString path, std::uint64_t generation);
  QCoro::Task<> fetchInfo(std::uint64_t generation);
  QCoro::Task<> fetchSnapshot(std::uint64_t generation);
  void openWebSocket(const QString &token);
  void closeWebSocket();
  QCoro::Task<bool> reconnect();
  void handleFrame(const char *data, std::size_t length);
  void dispatchFrame(const JsonView &root);
  bool matchesSymbol(const JsonView &payload, const JsonView &meta) const;
  void emitStatusFrom(const JsonView &object, const JsonView &meta);
  void applyInfo(const JsonView &data);
  std::int64_t nowOnBackend() const;

  QString market_;
  Options options_;
  ApiClient *client_;
  ExchangeConnectionState state_ = ExchangeConnectionState::disconnected;
  std::optional<QString> symbol_;
  std::optional<ExchangeSymbolInfo> symbolInfo_;
  std::int64_t serverTimeOffsetMs_ = 0;
  bool disposed_ = false;
  bool snapshotInFlight_ = false;
  QString lastError_;
  std::uint64_t connectGeneration_ = 0;
  std::uint64_t ownerGeneration_ = 0;
  // The stop of the caller of the latest connect (the screen's load lane): a
  // newer attempt or the screen's end aborts the connect's requests and the
  // snapshots asked after it.
  std::stop_token connectStop_;
  RealtimeSocket *socket_;  // a child
  std::function<std::int64_t()> localClock_;

  std::unique_ptr<simdjson::dom::parser> parser_;
  std::string frameBuffer_;
  QStringEncoder encoder_{QStringEncoder::Utf8};

  QueuedStream<ExchangeConnectionState> stateStream_;
  QueuedStream<HeatmapStatus> statusStream_;
  QueuedStream<OrderbookSnapshot> snapshotStream_;
  QueuedStream<OrderbookDelta> deltaStream_;
  QueuedStream<TradeEvent> tradeStream_;
};

}  // namespace tarvolo
