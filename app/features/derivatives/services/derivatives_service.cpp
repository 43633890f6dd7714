/*
 * Reads derivatives data over REST and receives snapshots over a socket of the same backend. The
 * three REST reads share fetch(), which gets a token before each request. connect() and each
 * reconnect go through openSocket(); text and binary frames then meet in handleFrame(), and lost
 * connections in onProblem(). The RealtimeSocket times the reconnects by the policy set in the
 * constructor, while status_ tells the owner where the link stands. Coroutines check a QPointer
 * after waiting, as the service may be gone by then, and dispose() ends the link for good.
 */
#include "features/derivatives/services/derivatives_service.h"

#include "services/realtime/realtime_socket.h"

#include "environment/environment.h"
#include "services/api/api_client.h"
#include "utils/logging/logger.h"

#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <exception>

namespace tarvolo {

namespace {
constexpr int kPolicyViolation = 1008;
// The largest fraction of a wait that jitter may add: at 0.2 a wait of 4 s grows by at most 0.8 s.
constexpr double kMaxJitter = 0.2;

// bounded() leaves out its upper end, so the result runs from 0 to just below 0.2.
double randomJitter() { return QRandomGenerator::global()->bounded(kMaxJitter); }
}  // namespace

// Without a client the shared ApiClient is used. The socket is a child of the service and is
// deleted with it.
DerivativesService::DerivativesService(ApiClient *client, QObject *parent)
    : QObject(parent),
      client_(client ? client : &ApiClient::instance()),
      socket_(new RealtimeSocket(QStringLiteral("derivatives"), this)) {
  RealtimeReconnectPolicy policy;
  // The policy passes the number of earlier attempts, while reconnectWait() counts from 1: 0
  // earlier attempts give reconnectWait(1), which is 2 s.
  policy.wait = [](int earlier) { return reconnectWait(earlier + 1); };
  policy.maxAttempts = std::nullopt;
  policy.isFinalClose = &DerivativesService::isRefusedClose;
  socket_->setReconnectPolicy(std::move(policy));
  // Has to come after setReconnectPolicy() above, since it edits the policy stored in the socket.
  setJitter(&randomJitter);
  socket_->setCloseCode(RealtimeSocket::kCloseGoingAway);
  QObject::connect(socket_, &RealtimeSocket::textMessage, this, &DerivativesService::handleFrame);
  QObject::connect(socket_, &RealtimeSocket::binaryMessage, this,
                   [this](const QByteArray &bytes) { handleFrame(QString::fromUtf8(bytes)); });
  QObject::connect(socket_, &RealtimeSocket::problem, this,
                   [this](const QString &, int closeCode, const QString &closeReason) { onProblem(closeCode, closeReason); });
  // The stored callback holds the service weakly, so a call after its destruction opens nothing.
  QPointer<DerivativesService> self(this);
  socket_->setReconnect([self]() -> QCoro::Task<bool> {
    if (self) co_await self->openSocket();
    // A socket that fails again reports it and is tried again from there.
    co_return false;
  });
}

DerivativesService::~DerivativesService() { dispose(); }

int DerivativesService::reconnectAttempts() const { return socket_->reconnectAttempts(); }

bool DerivativesService::isReconnectScheduled() const { return socket_->isReconnecting(); }

void DerivativesService::setSleeper(Sleeper sleeper) { socket_->setSleeper(std::move(sleeper)); }

// Reads the policy back and replaces only its jitter, so the waits and the final-close rule
// survive. An empty function counts as 0, and results are clamped: 0.5 becomes 0.2 and -1 becomes
// 0.
void DerivativesService::setJitter(Jitter jitter) {
  RealtimeReconnectPolicy policy = socket_->reconnectPolicy();
  policy.jitter = [jitter = std::move(jitter)] { return jitter ? std::clamp(jitter(), 0.0, kMaxJitter) : 0.0; };
  socket_->setReconnectPolicy(std::move(policy));
}

QUrl DerivativesService::socketUrl() {
  return QUrl(RealtimeSocket::websocketBaseFor(RealtimeSocket::realtimeRestBase()) +
              QStringLiteral("/ws/derivatives"));
}

// Doubles by shifting: attempt 1 gives 1000 << 1 = 2000 ms, attempt 3 gives 8000 ms, attempt 5 and
// later 32000 ms; 0 or less counts as 1. The clamp also keeps the shift in range, as the number of
// attempts has no limit.
std::chrono::milliseconds DerivativesService::reconnectWait(int attempt) {
  const int n = std::clamp(attempt, 1, 5);
  return std::chrono::milliseconds(1000LL << n);
}

// Gets a token, then requests `path` and lets `read` turn the JSON into a T. None means no token,
// or a service destroyed during the wait for one. The parameters are taken by value because
// fetchSnapshot() and fetchMetadata() return the task without awaiting it, so references to their
// locals would dangle.
template <class T, class Read>
QCoro::Task<std::optional<T>> DerivativesService::fetch(QString path, Read read, std::optional<Json> query) {
  QPointer<DerivativesService> self(this);
  ApiClient *client = client_;
  // A failure goes to the caller's load lane; no token is an answer (none).
  std::optional<QString> token = co_await client->getRealtimeToken();
  if (!self) co_return std::nullopt;
  if (!token || token->isEmpty()) {
    setStatus(DerivativesWsStatus::authRequired);
    co_return std::nullopt;
  }
  ApiGetOptions options;
  options.authToken = *token;
  options.baseUrl = RealtimeSocket::realtimeRestBase();
  options.queryParams = std::move(query);
  // Nothing after this wait touches the service, so no second check of `self` is needed.
  T value = co_await client->get(path, read, std::move(options));
  co_return std::optional<T>(std::move(value));
}

QCoro::Task<std::optional<DerivativesSnapshot>> DerivativesService::fetchSnapshot() {
  auto read = [](const Json &data) { return DerivativesSnapshot::fromJson(data); };
  return fetch<DerivativesSnapshot>(QStringLiteral("/derivatives/snapshot"), read, std::nullopt);
}

// One bad element throws and fails the whole list. A missing token yields an empty list, which
// looks the same to the caller as an empty history; only the status tells them apart.
QCoro::Task<std::vector<DerivativesSnapshot>> DerivativesService::fetchHistory() {
  auto read = [](const Json &data) {
    if (!data.is_array()) throw DerivativesTypeError("type error: the history is not a list");
    std::vector<DerivativesSnapshot> list;
    list.reserve(data.size());
    for (const Json &element : data) list.push_back(DerivativesSnapshot::fromJson(element));
    return list;
  };
  Json query{{"interval", "5s"}, {"limit", "600"}};
  std::optional<std::vector<DerivativesSnapshot>> list =
      co_await fetch<std::vector<DerivativesSnapshot>>(QStringLiteral("/derivatives/history"), read, std::move(query));
  co_return list ? std::move(*list) : std::vector<DerivativesSnapshot>{};
}

QCoro::Task<std::optional<DerivativesMetadata>> DerivativesService::fetchMetadata() {
  auto read = [](const Json &data) { return DerivativesMetadata::fromJson(data); };
  return fetch<DerivativesMetadata>(QStringLiteral("/derivatives/metadata"), read, std::nullopt);
}

// Signals changes only, and nothing once disposed. The field is set before the signal, so a slot
// that calls status() sees the new value.
void DerivativesService::setStatus(DerivativesWsStatus status) {
  if (status == status_ || disposed_) return;
  status_ = status;
  Q_EMIT statusChanged(status);
}

// Returns once the socket has been told to open, not once it is up: `connected` comes later, with
// the first valid frame. A call during another connect returns the current status at once.
QCoro::Task<DerivativesWsStatus> DerivativesService::connect() {
  if (disposed_ || isConnecting_) co_return status_;
  QPointer<DerivativesService> self(this);
  // The owner's connect takes over from a reconnect that is still waiting.
  socket_->cancelReconnect();
  co_await openSocket();
  if (!self) co_return DerivativesWsStatus::disconnected;
  co_return status_;
}

QCoro::Task<> DerivativesService::openSocket() {
  if (disposed_ || isConnecting_) co_return;
  QPointer<DerivativesService> self(this);
  // Lets one token request run at a time; it is cleared right after the wait, before any other
  // exit.
  isConnecting_ = true;
  socket_->close();
  std::optional<QString> token;
  try {
    token = co_await client_->getRealtimeToken();
  } catch (...) {
    token.reset();
  }
  if (!self) co_return;
  isConnecting_ = false;
  // dispose() may have run during the wait; opening now would revive a stopped link.
  if (disposed_) co_return;
  if (!token || token->isEmpty()) {
    setStatus(DerivativesWsStatus::authRequired);
    co_return;
  }
  setStatus(DerivativesWsStatus::disconnected);
  socket_->open(socketUrl(), *token);
}

// Listeners get the snapshot before the `connected` status, so the data is there when the status
// changes. Text that isn't JSON, a JSON value such as [] and an object with wrong fields all end
// in the catch block, which leaves the status as it was.
void DerivativesService::handleFrame(const QString &text) {
  try {
    const Json json = Json::parse(text.toStdString());
    if (!json.is_object()) throw DerivativesTypeError("type error: the frame is not an object");
    const DerivativesSnapshot snapshot = DerivativesSnapshot::fromJson(json);
    socket_->setUp(true);  // a valid frame: the connection is good, the count starts again
    Q_EMIT snapshotReceived(snapshot);
    setStatus(DerivativesWsStatus::connected);
  } catch (const std::exception &error) {
    const QString reason = QString::fromUtf8(error.what());
    logger().warning(QStringLiteral("Dropped a derivatives frame that is not a snapshot"), reason);
    Q_EMIT frameRejected(reason);
  }
}

// Uses the same test as the reconnect policy, so `authRequired` is set for just those closes that
// are not retried.
void DerivativesService::onProblem(int closeCode, const QString &closeReason) {
  setStatus(isRefusedClose(closeCode, closeReason) ? DerivativesWsStatus::authRequired : DerivativesWsStatus::disconnected);
}

// Either sign is enough: code 1006 with the reason "Unauthorized token" is final, while 1006 with
// no reason is retried.
bool DerivativesService::isRefusedClose(int code, const QString &reason) {
  return code == kPolicyViolation || reason.contains(QLatin1String("unauthorized"), Qt::CaseInsensitive);
}

void DerivativesService::dispose() {
  if (disposed_) return;
  // Set before stop(), so that a problem reported while stopping can't change the status any more.
  disposed_ = true;
  socket_->stop();
}

}  // namespace tarvolo
