#include "services/realtime/realtime_socket.h"
#include "support/async_test.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tarvolo;
using namespace tarvolo::testing;
using namespace std::chrono_literals;

namespace {

constexpr char kToken[] = "rt_secret_4711";

// Reads each upgrade request as it arrives and drops the connection without
// an answer: every open fails at once.
class RefusingServer : public QObject {
 public:
  bool start() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
          buffer_ += socket->readAll();
          if (!buffer_.contains("\r\n\r\n")) return;
          upgrades.append(buffer_);
          buffer_.clear();
          socket->disconnectFromHost();
        });
      }
    });
    return server_.listen(QHostAddress::LocalHost, 0);
  }
  QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/stream?symbol=BTCUSDT").arg(server_.serverPort())); }

  QList<QByteArray> upgrades;

 private:
  QTcpServer server_;
  QByteArray buffer_;
};

class RealtimeSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logger().setEnabled(true);
    logger().setSink([this](LogLevel, const QString &line) { logLines.append(line); });
    socket = std::make_unique<RealtimeSocket>(QStringLiteral("test stream"));
    socket->setSleeper([this](std::chrono::milliseconds wait) -> QCoro::Task<> {
      waits.push_back(wait);
      co_return;
    });
  }
  void TearDown() override {
    socket.reset();
    logger().setSink({});
  }

  std::unique_ptr<RealtimeSocket> socket;
  std::vector<std::chrono::milliseconds> waits;
  QStringList logLines;
};

// The token goes in the upgrade's "Authorization" header only; a socket that
// keeps failing is tried again after 1, 2, 4, 8, 16 and then 30 s, ten times
// at most, one reconnect per failed socket although each reports an error
// and its end; no line written names the token.
TEST_F(RealtimeSocketTest, FailingSocketsBackOffTenTimesAndTheTokenStaysInTheHeader) {
  RefusingServer server;
  ASSERT_TRUE(server.start());
  int problems = 0;
  QObject::connect(socket.get(), &RealtimeSocket::problem, socket.get(), [&](const QString &error) {
    ++problems;
    EXPECT_FALSE(error.contains(QLatin1String(kToken)));
  });
  socket->setReconnect([this, &server]() -> QCoro::Task<bool> {
    socket->open(server.url(), QString::fromLatin1(kToken));
    co_return false;
  });
  socket->open(server.url(), QString::fromLatin1(kToken));
  ASSERT_TRUE(spinUntil([&] { return problems == 11; }, 10000));
  pollUntil([] { return false; }, 100);  // nothing more comes

  using std::chrono::seconds;
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{seconds(1), seconds(2), seconds(4), seconds(8), seconds(16),
                                                           seconds(30), seconds(30), seconds(30), seconds(30), seconds(30)}));
  EXPECT_EQ(socket->reconnectAttempts(), RealtimeSocket::kMaxReconnectAttempts);
  EXPECT_FALSE(socket->isReconnecting());
  ASSERT_EQ(server.upgrades.size(), 11);
  for (const QByteArray &upgrade : server.upgrades) {
    const QByteArray requestLine = upgrade.left(upgrade.indexOf("\r\n"));
    EXPECT_FALSE(requestLine.contains(kToken)) << requestLine.constData();
    EXPECT_TRUE(requestLine.contains("/ws/stream?symbol=BTCUSDT")) << requestLine.constData();
    EXPECT_TRUE(upgrade.contains(QByteArray("Authorization: Bearer ") + kToken));
  }
  EXPECT_FALSE(logLines.isEmpty());
  for (const QString &line : logLines) EXPECT_FALSE(line.contains(QLatin1String(kToken))) << line.toStdString();
}

// Once the owner says the connection is up and a frame has come in, the
// count starts again: the next failure waits 1 s.
TEST_F(RealtimeSocketTest, AFirstFrameOnAnUpConnectionResetsTheBackOff) {
  QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  int accepted = 0;
  QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
    while (QWebSocket *peer = server.nextPendingConnection()) {
      ++accepted;
      if (accepted == 3) peer->sendTextMessage(QStringLiteral("{\"type\":\"hello\"}"));
      peer->close();
      peer->deleteLater();
    }
  });
  const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws/stream").arg(server.serverPort()));
  QStringList frames;
  QObject::connect(socket.get(), &RealtimeSocket::textMessage, socket.get(), [&](const QString &frame) {
    frames.append(frame);
    socket->setUp(true);  // the owner's connection is up
  });
  int opens = 1;
  socket->setReconnect([&]() -> QCoro::Task<bool> {
    if (opens < 4) {
      ++opens;
      socket->open(url, QString::fromLatin1(kToken));
    }
    co_return false;
  });
  socket->open(url, QString::fromLatin1(kToken));
  ASSERT_TRUE(spinUntil([&] { return waits.size() == 4; }, 10000));
  EXPECT_EQ(frames, QStringList{QStringLiteral("{\"type\":\"hello\"}")});
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{1s, 2s, 1s, 2s}));
}

// A reconnect whose own attempt fails asks for the next one; the owner's
// connect takes over from a waiting reconnect.
TEST_F(RealtimeSocketTest, AFailedReconnectGoesOnUntilTheOwnerStepsIn) {
  RefusingServer server;
  ASSERT_TRUE(server.start());
  int reconnects = 0;
  socket->setReconnect([&]() -> QCoro::Task<bool> {
    ++reconnects;
    co_return reconnects < 3;  // its REST steps failed twice, then it gives up
  });
  socket->open(server.url(), QString::fromLatin1(kToken));
  ASSERT_TRUE(spinUntil([&] { return reconnects == 3; }, 5000));
  pollUntil([] { return false; }, 50);
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s}));

  // A sleeper that never ends: the owner cancels the reconnect it waits for.
  waits.clear();
  reconnects = 0;
  socket->setSleeper([](std::chrono::milliseconds) -> QCoro::Task<> { co_await QCoro::sleepFor(50ms); });
  socket->open(server.url(), QString::fromLatin1(kToken));
  ASSERT_TRUE(spinUntil([&] { return socket->isReconnecting(); }, 5000));
  socket->cancelReconnect();
  pollUntil([] { return false; }, 150);
  EXPECT_EQ(reconnects, 0);
  EXPECT_FALSE(socket->isReconnecting());
}

// An owner's policy: its own waits with their jitter and no limit on the
// attempts; a close it takes as final is told with its code and reason and
// tried no more.
TEST_F(RealtimeSocketTest, AnOwnersPolicyGivesTheWaitsTheJitterTheLimitAndTheFinalClose) {
  RefusingServer refusing;
  ASSERT_TRUE(refusing.start());
  RealtimeReconnectPolicy policy;
  policy.wait = [](int earlier) { return std::chrono::milliseconds(2000LL << std::min(earlier, 4)); };
  policy.maxAttempts = std::nullopt;
  policy.jitter = [] { return 0.1; };
  policy.isFinalClose = [](int code, const QString &reason) { return code == 1008 || reason == QLatin1String("refused"); };
  socket->setReconnectPolicy(policy);
  int opens = 1;
  socket->setReconnect([&]() -> QCoro::Task<bool> {
    if (opens < 13) {
      ++opens;
      socket->open(refusing.url(), QString::fromLatin1(kToken));
    }
    co_return false;
  });
  socket->open(refusing.url(), QString::fromLatin1(kToken));
  ASSERT_TRUE(spinUntil([&] { return waits.size() == 13; }, 10000));
  pollUntil([] { return false; }, 100);
  std::vector<std::chrono::milliseconds> expected{2200ms, 4400ms, 8800ms, 17600ms};
  expected.resize(13, 35200ms);
  EXPECT_EQ(waits, expected);

  QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
    while (QWebSocket *peer = server.nextPendingConnection()) {
      peer->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("token refused"));
      peer->deleteLater();
    }
  });
  std::vector<std::pair<int, QString>> closes;
  QObject::connect(socket.get(), &RealtimeSocket::problem, socket.get(),
                   [&](const QString &, int code, const QString &reason) { closes.emplace_back(code, reason); });
  waits.clear();
  socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/stream").arg(server.serverPort())), QString::fromLatin1(kToken));
  ASSERT_TRUE(spinUntil([&] { return !closes.empty(); }, 5000));
  pollUntil([] { return false; }, 100);
  EXPECT_EQ(closes, (std::vector<std::pair<int, QString>>{{1008, QStringLiteral("token refused")}}));
  EXPECT_TRUE(waits.empty());
  EXPECT_FALSE(socket->isReconnecting());
}

}  // namespace
