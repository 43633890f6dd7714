#pragma once

#include "features/derivatives/models/derivatives_records.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWebSocket;

namespace tarvolo {

class ApiClient;

enum class DerivativesWsStatus { connected, authRequired, disconnected };

// The dashboard's link to the realtime backend: three REST reads and the
// "/ws/derivatives" socket, which pushes a whole snapshot per frame. The
// socket address comes from the realtime REST base ("wss" for https and any
// host but loopback); the token travels in the upgrade's "Authorization"
// header and appears in no address, log line or error. A lost socket is
// opened again after 2, 4, 8, 16, 32, then 32 s, each with up to 20 % jitter;
// the count starts again with the first valid frame. A refused token (close
// 1008, or a reason naming "unauthorized") is final. A frame that is not a
// snapshot is reported and dropped; the socket stays open.
class DerivativesService : public QObject {
  Q_OBJECT
 public:
  using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
  // A fraction of the wait, 0 to 0.2, added to it.
  using Jitter = std::function<double()>;

  explicit DerivativesService(ApiClient *client = nullptr, QObject *parent = nullptr);
  ~DerivativesService() override;

  QCoro::Task<std::optional<DerivativesSnapshot>> fetchSnapshot();
  QCoro::Task<std::vector<DerivativesSnapshot>> fetchHistory();
  QCoro::Task<std::optional<DerivativesMetadata>> fetchMetadata();
  QCoro::Task<DerivativesWsStatus> connect();
  void dispose();

  DerivativesWsStatus status() const { return status_; }
  int reconnectAttempts() const { return reconnectAttempts_; }
  bool isReconnectScheduled() const { return reconnectScheduled_; }
  bool isDisposed() const { return disposed_; }
  // The socket's address (never with the token in it).
  static QUrl socketUrl();
  // The wait before reconnect number `attempt` (1 for the first), without jitter.
  static std::chrono::milliseconds reconnectWait(int attempt);
  // A close that refuses the token (1008, or a reason naming "unauthorized"
  // in any case): final, no reconnect.
  static bool isRefusedClose(int code, const QString &reason);

  void setSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }
  void setJitter(Jitter jitter) { jitter_ = std::move(jitter); }
  QWebSocket *socket() const { return socket_; }
  // Handles a frame as the socket delivers it (tests).
  void handleFrame(const QString &text);

 Q_SIGNALS:
  void snapshotReceived(const tarvolo::DerivativesSnapshot &snapshot);
  void statusChanged(tarvolo::DerivativesWsStatus status);
  // A frame that was not a snapshot (its reading error; the frame is dropped).
  void frameRejected(const QString &error);

 private:
  template <class T, class Read>
  QCoro::Task<std::optional<T>> fetch(QString path, Read read, std::optional<Json> query);
  void setStatus(DerivativesWsStatus status);
  void closeSocket();
  void onClosed(std::uint64_t generation);
  void scheduleReconnect();
  QCoro::Task<> reconnectAfterWait(std::uint64_t generation, std::chrono::milliseconds wait);

  ApiClient *client_;
  QWebSocket *socket_ = nullptr;
  std::uint64_t socketGeneration_ = 0;
  std::uint64_t reconnectGeneration_ = 0;
  DerivativesWsStatus status_ = DerivativesWsStatus::disconnected;
  int reconnectAttempts_ = 0;
  bool reconnectScheduled_ = false;
  bool isConnecting_ = false;
  bool disposed_ = false;
  Sleeper sleeper_;
  Jitter jitter_;
};

}  // namespace tarvolo

Q_DECLARE_METATYPE(tarvolo::DerivativesSnapshot)
