/*
 * Keeps one websocket going across failures. open() creates a socket, its error or end reaches
 * onProblem(), that schedules a wait, and the wait ends in the owner's reconnect callback, which
 * is expected to call open() again. Two counters tell late callbacks that they no longer count:
 * socketGeneration_ for signals of a replaced socket, reconnectGeneration_ for waits that were
 * cancelled. Without a callback from setReconnect() a failure is still reported, but nothing is
 * retried.
 */
#include "services/realtime/realtime_socket.h"

#include "config/api_config.h"

#include "utils/async/async.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTimer>
#include <QHostAddress>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace tarvolo {

namespace {

QCoro::Task<> sleepFor(std::chrono::milliseconds wait) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(wait);
  co_await timer;
}

// QHostAddress parses literal addresses and looks nothing up, so a host name other than
// "localhost" gives a null address and counts as remote.
bool isLoopbackHost(const QString &host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

RealtimeReconnectPolicy RealtimeReconnectPolicy::standard() {
  RealtimeReconnectPolicy policy;
  policy.wait = &RealtimeSocket::reconnectWait;
  policy.maxAttempts = RealtimeSocket::kMaxReconnectAttempts;
  return policy;
}

RealtimeSocket::RealtimeSocket(QString name, QObject *parent)
    : QObject(parent), name_(std::move(name)), sleeper_(&sleepFor), policy_(RealtimeReconnectPolicy::standard()) {}

RealtimeSocket::~RealtimeSocket() {
  stopped_ = true;
  close();
}

QString RealtimeSocket::realtimeRestBase() {
  QString base = AppConfig::realtimeBase();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + QLatin1String("/api");
}

QString RealtimeSocket::websocketBaseFor(const QString &restBase) {
  const QUrl base(restBase);
  const bool secure = base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 || !isLoopbackHost(base.host());
  const QString scheme = secure ? QStringLiteral("wss") : QStringLiteral("ws");
  const int port = base.port(secure ? 443 : 80);
  QString path = base.path(QUrl::FullyEncoded);
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  return scheme + QStringLiteral("://") + base.host(QUrl::FullyEncoded) + QLatin1Char(':') + QString::number(port) + path;
}

std::chrono::milliseconds RealtimeSocket::reconnectWait(int attempts) {
  // The clamp keeps the shift in range for any count: 0 gives 1000 ms, 4 gives 16000 ms, and 5
  // gives 32000 ms, cut to 30000.
  return std::min<std::chrono::milliseconds>(std::chrono::milliseconds(1000LL << std::clamp(attempts, 0, 20)),
                                             std::chrono::seconds(30));
}

void RealtimeSocket::setSleeper(Sleeper sleeper) { sleeper_ = sleeper ? std::move(sleeper) : Sleeper(&sleepFor); }

void RealtimeSocket::setReconnectPolicy(RealtimeReconnectPolicy policy) {
  // nextWait() calls policy_.wait without a check, and an empty std::function would throw there.
  if (!policy.wait) policy.wait = &RealtimeSocket::reconnectWait;
  policy_ = std::move(policy);
}

std::chrono::milliseconds RealtimeSocket::nextWait() const {
  const std::chrono::milliseconds wait = policy_.wait(reconnectAttempts_);
  const double jitter = policy_.jitter ? std::max(0.0, policy_.jitter()) : 0.0;
  // Jitter only lengthens the wait, and does so after the cap: 30000 ms with 0.1 becomes 33000 ms.
  return std::chrono::milliseconds(static_cast<std::int64_t>(static_cast<double>(wait.count()) * (1.0 + jitter)));
}

void RealtimeSocket::open(const QUrl &url, const QString &token) {
  close();
  // The lambdas below capture this number, so a signal from this socket is dropped once close(),
  // open() or its first problem has moved the counter on.
  const std::uint64_t generation = ++socketGeneration_;
  frameSinceOpen_ = false;
  QNetworkRequest request(url);
  request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
  socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  QObject::connect(socket_, &QWebSocket::textMessageReceived, this, [this, generation](const QString &message) {
    if (generation != socketGeneration_) return;
    noteFrame();
    Q_EMIT textMessage(message);
  });
  QObject::connect(socket_, &QWebSocket::binaryMessageReceived, this, [this, generation](const QByteArray &message) {
    if (generation != socketGeneration_) return;
    noteFrame();
    Q_EMIT binaryMessage(message);
  });
  QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                   [this, generation](QAbstractSocket::SocketError) {
                     const QString text = socket_ ? socket_->errorString() : QString();
                     onProblem(generation, text.isEmpty() ? QStringLiteral("The %1 connection failed").arg(name_) : text);
                   });
  QObject::connect(socket_, &QWebSocket::disconnected, this,
                   [this, generation] { onProblem(generation, QStringLiteral("The %1 connection closed").arg(name_)); });
  socket_->open(request);
}

void RealtimeSocket::close() {
  ++socketGeneration_;
  up_ = false;
  if (!socket_) return;
  QWebSocket *socket = socket_;
  socket_ = nullptr;
  // Disconnected first, so that closing cannot report back here. Deletion is deferred because
  // close() may be running inside a signal of this very socket.
  QObject::disconnect(socket, nullptr, this, nullptr);
  socket->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode_));
  socket->deleteLater();
}

void RealtimeSocket::cancelReconnect() {
  // A wait under way is not interrupted; it finds a different number when it wakes and returns
  // without reconnecting.
  ++reconnectGeneration_;
  reconnecting_ = false;
}

void RealtimeSocket::stop() {
  // Nothing sets this back to false, so even a socket opened later would start no reconnect.
  stopped_ = true;
  cancelReconnect();
  close();
}

void RealtimeSocket::setUp(bool up) {
  up_ = up;
  noteFrame();
}

void RealtimeSocket::noteFrame() {
  if (socket_) frameSinceOpen_ = true;
  if (up_ && frameSinceOpen_) reconnectAttempts_ = 0;
}

void RealtimeSocket::onProblem(std::uint64_t generation, const QString &error) {
  if (generation != socketGeneration_ || stopped_ || !socket_) return;
  // One socket starts at most one reconnect: its later reports (an error is
  // usually followed by the end) are not heard, also once the wait is over.
  ++socketGeneration_;
  up_ = false;
  // Read before the signal goes out: a handler may call close() or open(), which changes socket_,
  // and the final-close test still needs both values.
  const int closeCode = static_cast<int>(socket_->closeCode());
  const QString closeReason = socket_->closeReason();
  logger().warning(QStringLiteral("[RealtimeSocket] %1: ").arg(name_), error);
  // A handler of problem() may delete this object, so no member is touched afterwards until the
  // pointer has been tested.
  QPointer<RealtimeSocket> self(this);
  Q_EMIT problem(error, closeCode, closeReason);
  if (!self) return;
  if (policy_.isFinalClose && policy_.isFinalClose(closeCode, closeReason)) return;
  scheduleReconnect();
}

void RealtimeSocket::scheduleReconnect() {
  if (reconnecting_ || stopped_ || !reconnect_) return;
  // With a limit of 10, counts 0 to 9 pass and the tenth reconnect is the last.
  if (policy_.maxAttempts && reconnectAttempts_ >= *policy_.maxAttempts) return;
  reconnecting_ = true;
  const std::uint64_t generation = ++reconnectGeneration_;
  Q_EMIT reconnectScheduled();
  QPointer<RealtimeSocket> self(this);
  fireAndForget([self, generation]() -> QCoro::Task<> {
    if (self) co_await self->reconnectAfterWait(generation);
  });
}

QCoro::Task<> RealtimeSocket::reconnectAfterWait(std::uint64_t generation) {
  QPointer<RealtimeSocket> self(this);
  // The copy lives in the coroutine frame, so the callable outlasts a setSleeper() call or the end
  // of this object during the wait.
  Sleeper sleeper = sleeper_;
  const std::chrono::milliseconds wait = nextWait();
  co_await sleeper(wait);
  if (!self || generation != reconnectGeneration_ || stopped_) co_return;
  ++reconnectAttempts_;
  // Cleared before the callback runs, so that a socket it opens can schedule the next reconnect if
  // it fails. That also changes reconnectGeneration_, which keeps the check at the end from
  // scheduling a second one.
  reconnecting_ = false;
  Reconnect reconnect = reconnect_;
  bool again = false;
  try {
    again = co_await reconnect();
  } catch (...) {
    again = true;
  }
  // A failed reconnect counts as the next socket failure: the back-off goes
  // on within the limit.
  if (self && again && generation == reconnectGeneration_) self->scheduleReconnect();
}

}  // namespace tarvolo
