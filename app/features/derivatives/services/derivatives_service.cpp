#include "features/derivatives/services/derivatives_service.h"

#include "services/realtime/realtime_socket.h"

#include "environment/environment.h"
#include "services/api/api_client.h"
#include "utils/async/async.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTimer>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <exception>

namespace tarvolo {

namespace {
constexpr int kPolicyViolation = 1008;

QCoro::Task<> sleepFor(std::chrono::milliseconds wait) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(wait);
  co_await timer;
}
}  // namespace

DerivativesService::DerivativesService(ApiClient *client, QObject *parent)
    : QObject(parent), client_(client ? client : &ApiClient::instance()) {
  sleeper_ = sleepFor;
  jitter_ = [] { return QRandomGenerator::global()->bounded(0.2); };
}

DerivativesService::~DerivativesService() { dispose(); }

QUrl DerivativesService::socketUrl() {
  return QUrl(RealtimeSocket::websocketBaseFor(RealtimeSocket::realtimeRestBase()) +
              QStringLiteral("/ws/derivatives"));
}

std::chrono::milliseconds DerivativesService::reconnectWait(int attempt) {
  const int n = std::clamp(attempt, 1, 5);
  return std::chrono::milliseconds(1000LL << n);
}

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
  T value = co_await client->get(path, read, std::move(options));
  co_return std::optional<T>(std::move(value));
}

QCoro::Task<std::optional<DerivativesSnapshot>> DerivativesService::fetchSnapshot() {
  auto read = [](const Json &data) { return DerivativesSnapshot::fromJson(data); };
  return fetch<DerivativesSnapshot>(QStringLiteral("/derivatives/snapshot"), read, std::nullopt);
}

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

void DerivativesService::setStatus(DerivativesWsStatus status) {
  if (status == status_ || disposed_) return;
  status_ = status;
  Q_EMIT statusChanged(status);
}

QCoro::Task<DerivativesWsStatus> DerivativesService::connect() {
  if (disposed_ || isConnecting_) co_return status_;
  QPointer<DerivativesService> self(this);
  isConnecting_ = true;
  ++reconnectGeneration_;
  reconnectScheduled_ = false;
  closeSocket();
  std::optional<QString> token;
  try {
    token = co_await client_->getRealtimeToken();
  } catch (...) {
    token.reset();
  }
  if (!self) co_return DerivativesWsStatus::disconnected;
  if (disposed_) {
    isConnecting_ = false;
    co_return status_;
  }
  if (!token || token->isEmpty()) {
    setStatus(DerivativesWsStatus::authRequired);
    isConnecting_ = false;
    co_return status_;
  }
  setStatus(DerivativesWsStatus::disconnected);
  const std::uint64_t generation = ++socketGeneration_;
  socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  QObject::connect(socket_, &QWebSocket::textMessageReceived, this, [this, generation](const QString &text) {
    if (generation == socketGeneration_) handleFrame(text);
  });
  QObject::connect(socket_, &QWebSocket::binaryMessageReceived, this, [this, generation](const QByteArray &bytes) {
    if (generation == socketGeneration_) handleFrame(QString::fromUtf8(bytes));
  });
  QObject::connect(socket_, &QWebSocket::disconnected, this, [this, generation] { onClosed(generation); });
  QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, generation](QAbstractSocket::SocketError) {
    // A socket that never opened reports its error and no end: end it here.
    if (generation == socketGeneration_ && socket_ && socket_->state() == QAbstractSocket::UnconnectedState)
      onClosed(generation);
  });
  QNetworkRequest request(socketUrl());
  request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
  socket_->open(request);
  isConnecting_ = false;
  co_return status_;
}

void DerivativesService::handleFrame(const QString &text) {
  try {
    const Json json = Json::parse(text.toStdString());
    if (!json.is_object()) throw DerivativesTypeError("type error: the frame is not an object");
    const DerivativesSnapshot snapshot = DerivativesSnapshot::fromJson(json);
    reconnectAttempts_ = 0;  // a valid frame: the connection is good
    Q_EMIT snapshotReceived(snapshot);
    setStatus(DerivativesWsStatus::connected);
  } catch (const std::exception &error) {
    const QString reason = QString::fromUtf8(error.what());
    logger().warning(QStringLiteral("Dropped a derivatives frame that is not a snapshot"), reason);
    Q_EMIT frameRejected(reason);
  }
}

void DerivativesService::onClosed(std::uint64_t generation) {
  if (generation != socketGeneration_ || disposed_ || !socket_) return;
  ++socketGeneration_;  // one end per socket
  const int code = static_cast<int>(socket_->closeCode());
  const QString reason = socket_->closeReason();
  QWebSocket *socket = std::exchange(socket_, nullptr);
  socket->deleteLater();
  setStatus(isRefusedClose(code, reason) ? DerivativesWsStatus::authRequired : DerivativesWsStatus::disconnected);
  scheduleReconnect();
}

bool DerivativesService::isRefusedClose(int code, const QString &reason) {
  return code == kPolicyViolation || reason.contains(QLatin1String("unauthorized"), Qt::CaseInsensitive);
}

void DerivativesService::scheduleReconnect() {
  if (disposed_ || reconnectScheduled_ || status_ == DerivativesWsStatus::authRequired) return;
  reconnectScheduled_ = true;
  ++reconnectAttempts_;
  const auto base = reconnectWait(reconnectAttempts_);
  const double jitter = std::clamp(jitter_ ? jitter_() : 0.0, 0.0, 0.2);
  const auto wait = std::chrono::milliseconds(static_cast<std::int64_t>(static_cast<double>(base.count()) * (1.0 + jitter)));
  fireAndForget(reconnectAfterWait(++reconnectGeneration_, wait));
}

QCoro::Task<> DerivativesService::reconnectAfterWait(std::uint64_t generation, std::chrono::milliseconds wait) {
  QPointer<DerivativesService> self(this);
  Sleeper sleeper = sleeper_;
  co_await sleeper(wait);
  if (!self || disposed_ || generation != reconnectGeneration_) co_return;
  reconnectScheduled_ = false;
  (void)co_await connect();
}

void DerivativesService::closeSocket() {
  if (!socket_) return;
  ++socketGeneration_;
  QWebSocket *socket = std::exchange(socket_, nullptr);
  QObject::disconnect(socket, nullptr, this, nullptr);
  socket->close(QWebSocketProtocol::CloseCodeGoingAway);
  socket->deleteLater();
}

void DerivativesService::dispose() {
  if (disposed_) return;
  disposed_ = true;
  ++reconnectGeneration_;
  reconnectScheduled_ = false;
  closeSocket();
}

}  // namespace tarvolo
