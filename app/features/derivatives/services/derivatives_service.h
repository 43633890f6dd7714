#pragma once

#include "features/derivatives/models/derivatives_records.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace tarvolo {

class ApiClient;
class RealtimeSocket;

enum class DerivativesWsStatus { connected, authRequired, disconnected };

// The dashboard's link to the realtime backend: three REST reads and the
// "/ws/derivatives" socket, which pushes a whole snapshot per frame. The
// socket address comes from the realtime REST base ("wss" for https and any
// host but loopback); the token travels in the upgrade's "Authorization"
// header and appears in no address, log line or error. A lost socket is
// opened again after 2, 4, 8, 16, 32, then 32 s, each with up to 20 % jitter,
// without a limit; the count starts again with the first valid frame. A
// refused token (close 1008, or a reason naming "unauthorized") is final. A
// frame that is not a snapshot is reported and dropped; the socket stays open.
// The socket itself is the shared realtime socket with this reconnect policy.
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
  // Reconnects made since the last valid frame.
  int reconnectAttempts() const;
  bool isReconnectScheduled() const;
  bool isDisposed() const { return disposed_; }
  // The socket's address (never with the token in it).
  static QUrl socketUrl();
  // The wait before reconnect number `attempt` (1 for the first), without jitter.
  static std::chrono::milliseconds reconnectWait(int attempt);
  // A close that refuses the token (1008, or a reason naming "unauthorized"
  // in any case): final, no reconnect.
  static bool isRefusedClose(int code, const QString &reason);

  void setSleeper(Sleeper sleeper);
  void setJitter(Jitter jitter);
  RealtimeSocket *socket() const { return socket_; }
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
  // Fetches the token and opens the socket (connect, and each reconnect).
  QCoro::Task<> openSocket();
  void onProblem(int closeCode, const QString &closeReason);

  ApiClient *client_;
  RealtimeSocket *socket_;
  DerivativesWsStatus status_ = DerivativesWsStatus::disconnected;
  bool isConnecting_ = false;
  bool disposed_ = false;
};

}  // namespace tarvolo

Q_DECLARE_METATYPE(tarvolo::DerivativesSnapshot)
