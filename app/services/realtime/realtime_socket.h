#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QWebSocket;

namespace tarvolo {

// How a realtime socket that failed or ended is opened again. The standard
// policy (the heatmap's) waits 1, 2, 4, 8, 16, then 30 s, at most ten times in
// a row, with no jitter, and takes no close as final.
struct RealtimeReconnectPolicy {
  // The wait before the reconnect that follows `attempts` earlier ones.
  std::function<std::chrono::milliseconds(int attempts)> wait;
  // At most this many reconnects in a row; none: no limit.
  std::optional<int> maxAttempts;
  // A fraction of the wait added to it, drawn for each wait (none: no jitter).
  std::function<double()> jitter;
  // A close after which nothing is tried again (a refused token).
  std::function<bool(int closeCode, const QString &closeReason)> isFinalClose;

  static RealtimeReconnectPolicy standard();
};

// The one websocket of the realtime backend (the heatmap's stream, the
// derivatives stream), with the rules every such stream keeps:
// - the address: "wss" for an https base and for every host but loopback;
//   "ws" only for plain http on loopback (websocketBaseFor);
// - the realtime token travels only in the upgrade request's
//   "Authorization" header, never in the address, a log line or an error;
// - a socket that fails or ends is reconnected as its policy gives (by
//   default after 1, 2, 4, 8, 16, then 30 s, at most kMaxReconnectAttempts
//   times in a row), one reconnect at a time (a socket's error and its end
//   start one between them); the count starts again once the owner says the
//   connection is up and a frame has arrived on it.
// The owner says what a reconnect does (its REST steps, then open()) and
// hears each message and each problem.
class RealtimeSocket : public QObject {
  Q_OBJECT
 public:
  using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
  // Runs once a reconnect's wait is over. True: it failed and the owner wants
  // the back-off to go on.
  using Reconnect = std::function<QCoro::Task<bool>()>;

  static constexpr int kMaxReconnectAttempts = 10;
  static constexpr int kCloseNormal = 1000;
  static constexpr int kCloseGoingAway = 1001;

  explicit RealtimeSocket(QString name, QObject *parent = nullptr);
  ~RealtimeSocket() override;

  // The websocket base for a REST base (path kept, trailing slashes dropped,
  // the port always written).
  static QString websocketBaseFor(const QString &restBase);
  // The realtime backend's REST base: the configured base, trailing slashes
  // dropped, and "/api".
  static QString realtimeRestBase();
  // The standard wait before the reconnect that follows `attempts` earlier
  // ones.
  static std::chrono::milliseconds reconnectWait(int attempts);

  // Opens `url` (its query as given: no secret in it) with `token` as the
  // bearer token of the upgrade. Closes a socket that is open.
  void open(const QUrl &url, const QString &token);
  // Closes the socket (with the close code set, normal by default); its
  // later reports are not heard.
  void close();
  // An owner's own connect or disconnect takes over from a reconnect that is
  // still waiting.
  void cancelReconnect();
  // The owner's connection is up (or down): with a frame in, the count of
  // reconnect attempts starts again.
  void setUp(bool up);

  int reconnectAttempts() const { return reconnectAttempts_; }
  bool isReconnecting() const { return reconnecting_; }

  void setSleeper(Sleeper sleeper);
  void setReconnect(Reconnect reconnect) { reconnect_ = std::move(reconnect); }
  void setReconnectPolicy(RealtimeReconnectPolicy policy);
  const RealtimeReconnectPolicy &reconnectPolicy() const { return policy_; }
  // The code the socket is closed with by close() and stop().
  void setCloseCode(int code) { closeCode_ = code; }
  // The websocket now open, none between sockets (tests reach the peer
  // through it).
  QWebSocket *webSocket() const { return socket_; }
  // Stops reconnecting for good (the owner is disposed).
  void stop();

 Q_SIGNALS:
  void textMessage(const QString &message);
  void binaryMessage(const QByteArray &message);
  // Once per socket, when it failed or ended (the text names no token), with
  // the close code and reason the socket has then.
  void problem(const QString &error, int closeCode, const QString &closeReason);
  // A reconnect was scheduled (its wait begins).
  void reconnectScheduled();

 private:
  void onProblem(std::uint64_t generation, const QString &error);
  void scheduleReconnect();
  std::chrono::milliseconds nextWait() const;
  QCoro::Task<> reconnectAfterWait(std::uint64_t generation);
  void noteFrame();

  QString name_;
  QWebSocket *socket_ = nullptr;
  Sleeper sleeper_;
  Reconnect reconnect_;
  RealtimeReconnectPolicy policy_;
  int closeCode_ = kCloseNormal;
  std::uint64_t socketGeneration_ = 0;
  std::uint64_t reconnectGeneration_ = 0;
  int reconnectAttempts_ = 0;
  bool reconnecting_ = false;
  bool up_ = false;
  bool frameSinceOpen_ = false;
  bool stopped_ = false;
};

}  // namespace tarvolo
