/*
 * Checks the heatmap connector in two ways: over a real socket to a demo backend in the same
 * process, and by handing it frames directly. The socket tests follow a connect from the token
 * through the symbol info to the streamed book, then break the connection and watch the
 * reconnects. State changes and requested waits are collected by the fixture, so a test can
 * compare whole sequences. Stream events arrive through the event loop, so a test drains the
 * posted ones before it reads what was collected.
 */
#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "services/api/api_client.h"
#include "services/session/secure_storage_token_storage.h"
#include "support/async_test.h"
#include "support/realtime_fixture.h"

#include <gtest/gtest.h>

#include <QUrlQuery>
#include <QWebSocket>

namespace tarvolo {
namespace {

using testing::runTask;
using testing::spinUntil;

// The in-process demo backend, the app's client pointed at it, every log line kept.
class ConnectorTest : public testing::RealtimeBackendTest {
 protected:
  void SetUp() override {
    RealtimeBackendTest::SetUp();
    connector = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
    // Stands in for the real delay: it notes the wait and returns at once. The whole back-off thus
    // runs in moments, and the tests compare the waits asked for, not time passed.
    connector->setSleeper([this](std::chrono::milliseconds wait) -> QCoro::Task<> {
      waits.push_back(wait);
      co_return;
    });
    connector->connectionStateStream().subscribe(nullptr, [this](ExchangeConnectionState s) { states.push_back(s); });
  }

  void TearDown() override {
    // The connector goes first, while the backend is still there. It must also go before the two
    // vectors its callbacks write to: these are declared after it, so they would otherwise be
    // destroyed earlier.
    connector.reset();
    RealtimeBackendTest::TearDown();
  }

  void signIn() { RealtimeBackendTest::signIn(QStringLiteral("heatmap-user")); }
  // Delivers what is already queued and waits for nothing new.
  void drain() { QCoreApplication::sendPostedEvents(); }
  // Gives the text of the error, or an empty string when the connect succeeds.
  QString connectError(const QString &symbol) {
    try {
      runTask(connector->connect(symbol));
    } catch (const std::exception &e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }
  // Looked up anew on each call, since a reconnect brings another socket. It is null while there
  // is none.
  QWebSocket *socket() const { return connector->findChild<QWebSocket *>(); }

  std::unique_ptr<BackendHeatmapConnector> connector;
  std::vector<ExchangeConnectionState> states;
  std::vector<std::chrono::milliseconds> waits;
};

using State = ExchangeConnectionState;

TEST_F(ConnectorTest, ConnectsAndStreamsTheBookOfTheDemoBackend) {
  signIn();
  int snapshots = 0, deltas = 0, trades = 0;
  // Snapshots without bids are not counted, so the wait below needs a book with content.
  connector->snapshotStream().subscribe(nullptr, [&](const OrderbookSnapshot &s) { snapshots += s.bids.empty() ? 0 : 1; });
  connector->deltaStream().subscribe(nullptr, [&](const OrderbookDelta &) { ++deltas; });
  connector->tradeStream().subscribe(nullptr, [&](const TradeEvent &) { ++trades; });
  // Started before the connect so that it does not miss the first snapshot. It holds a plain
  // pointer to the connector and, as a local, is gone before TearDown destroys that.
  HeatmapDataManager manager(connector.get());
  manager.start();

  // The symbol is given in lower case and comes back, as in the request, in upper case.
  const ExchangeSymbolInfo info = runTask(connector->connect(QStringLiteral("btcusdt")));
  EXPECT_EQ(info.symbol, QStringLiteral("BTCUSDT"));
  EXPECT_DOUBLE_EQ(info.tickSize, 0.1);
  EXPECT_EQ(connector->symbol(), QStringLiteral("BTCUSDT"));
  drain();
  EXPECT_EQ(states, (std::vector<State>{State::connecting, State::connected}));
  ASSERT_TRUE(spinUntil([&] { return snapshots >= 1 && deltas >= 5 && manager.bucketCount() >= 1; }, 8000));
  EXPECT_TRUE(manager.isReady());
  EXPECT_GT(manager.buffer().binCount(), 100);
  EXPECT_EQ(connector->reconnectAttempts(), 0);

  // The socket went to "/api/ws/heatmap" with the common query and the token
  // in the upgrade's header, not in the address.
  const auto upgrades = demo->requestsTo(QStringLiteral("/api/ws/heatmap"));
  ASSERT_EQ(upgrades.size(), 1u);
  const QUrlQuery query(upgrades[0].query);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("symbol")), QStringLiteral("BTCUSDT"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("market")), QStringLiteral("perp"));
  EXPECT_FALSE(query.hasQueryItem(QStringLiteral("token")));
  const QByteArray authorization = upgrades[0].header("Authorization");
  ASSERT_TRUE(authorization.startsWith("Bearer rt_"));
  // Skips the seven characters of "Bearer ", which leaves the token itself to be searched for in
  // the log.
  const QString token = QString::fromUtf8(authorization.mid(7));
  for (const QString &line : logLines) EXPECT_FALSE(line.contains(token)) << line.toStdString();

  runTask(connector->disconnect());
  drain();
  EXPECT_EQ(states.back(), State::disconnected);
  EXPECT_EQ(connector->symbolInfo()->symbol, QStringLiteral("BTCUSDT"));  // kept
}

TEST_F(ConnectorTest, WithoutARealtimeTokenTheConnectFails) {
  EXPECT_EQ(connectError(QStringLiteral("BTCUSDT")), QString::fromLatin1(kRealtimeTokenMissing));
  drain();
  // The failed connect passes through disconnected and ends in error, so error is the state that
  // stays.
  EXPECT_EQ(states, (std::vector<State>{State::connecting, State::disconnected, State::error}));
  EXPECT_EQ(connector->state(), State::error);
  EXPECT_EQ(connector->lastError(), QString::fromLatin1(kRealtimeTokenMissing));
  // Without a token the connect gives up before it asks for the symbol's info.
  EXPECT_TRUE(demo->requestsTo(QStringLiteral("/api/heatmap/info")).empty());
}

TEST_F(ConnectorTest, AnErrorThenTheEndOfOneSocketReconnectsOnce) {
  signIn();
  runTask(connector->connect(QStringLiteral("BTCUSDT")));
  ASSERT_NE(socket(), nullptr);
  ASSERT_TRUE(spinUntil([&] { return socket() && socket()->state() == QAbstractSocket::ConnectedState; }));
  drain();
  // Forgets the first connect, so that the list below holds the reconnect alone.
  states.clear();
  // Kept in a variable because both signals must come from the same socket, and a new lookup after
  // the first one could find another or none.
  QWebSocket *s = socket();
  Q_EMIT s->error(QAbstractSocket::RemoteHostClosedError);
  Q_EMIT s->disconnected();
  ASSERT_TRUE(spinUntil([&] { return connector->state() == State::connected && !connector->isReconnecting(); }));
  drain();
  // One wait of a second, not two: the second signal of the same socket must not start another
  // reconnect.
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(1)}));
  EXPECT_EQ(states, (std::vector<State>{State::reconnecting, State::connecting, State::connected}));
  EXPECT_EQ(demo->requestsTo(QStringLiteral("/api/ws/heatmap")).size(), 2u);
  // Connected and a frame in: the count starts again.
  ASSERT_TRUE(spinUntil([&] { return connector->reconnectAttempts() == 0; }));
}

TEST_F(ConnectorTest, FailedReconnectsBackOffUpToTenAttempts) {
  signIn();
  runTask(connector->connect(QStringLiteral("BTCUSDT")));
  ASSERT_TRUE(spinUntil([&] { return socket() && socket()->state() == QAbstractSocket::ConnectedState; }));
  // With the session gone each reconnect fails for want of a token, so the attempts run through to
  // the limit.
  signOut();
  Q_EMIT socket()->disconnected();
  ASSERT_TRUE(spinUntil([&] { return waits.size() == 10 && !connector->isReconnecting(); }));
  // The condition is never true, so this just lets time pass in which an eleventh attempt would
  // show.
  testing::pollUntil([] { return false; }, 200);
  using std::chrono::seconds;
  // The wait doubles from 1 to 16 seconds. The next step would be 32, which is cut to 30 and stays
  // there until the tenth attempt.
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{seconds(1), seconds(2), seconds(4), seconds(8), seconds(16),
                                                           seconds(30), seconds(30), seconds(30), seconds(30), seconds(30)}));
  EXPECT_EQ(connector->reconnectAttempts(), 10);
  EXPECT_EQ(connector->state(), State::error);
  EXPECT_EQ(connector->lastError(), QString::fromLatin1(kRealtimeTokenMissing));
  // The owner's connect still works and, once frames flow, counts from zero.
  signIn();
  runTask(connector->connect(QStringLiteral("BTCUSDT")));
  ASSERT_TRUE(spinUntil([&] { return connector->reconnectAttempts() == 0; }, 5000));
}

TEST_F(ConnectorTest, WebsocketAddresses) {
  struct Case {
    const char *rest;
    const char *expected;
  };
  // Slashes at the end go, a path stays, and a missing port is written out: 443 for wss, 80 for
  // ws.
  const Case cases[] = {
      {"https://rt.example//", "wss://rt.example:443"},
      {"https://rt.example/api//", "wss://rt.example:443/api"},
      {"https://rt.example:8443/api", "wss://rt.example:8443/api"},
      {"http://127.0.0.1:9000/api", "ws://127.0.0.1:9000/api"},
      {"http://localhost/api", "ws://localhost:80/api"},
      {"http://rt.example/api", "wss://rt.example:443/api"},  // plain text only on loopback
  };
  for (const Case &c : cases)
    EXPECT_EQ(BackendHeatmapConnector::websocketBaseFor(QString::fromLatin1(c.rest)), QString::fromLatin1(c.expected)) << c.rest;
  EXPECT_EQ(BackendHeatmapConnector::realtimeWsBaseUrl(), QStringLiteral("ws://127.0.0.1:%1/api").arg(demo->port()));
}

TEST_F(ConnectorTest, FramesAreFilteredByTypeAndSymbol) {
  // Sets the symbol without a connection, so frames can be handed in and filtered with no socket
  // or token.
  connector->adoptSymbol(QStringLiteral("BTCUSDT"), ExchangeSymbolInfo{QStringLiteral("BTCUSDT"), 0.1, 0.001});
  int deltas = 0, trades = 0, statuses = 0;
  connector->deltaStream().subscribe(nullptr, [&](const OrderbookDelta &) { ++deltas; });
  connector->tradeStream().subscribe(nullptr, [&](const TradeEvent &) { ++trades; });
  connector->statusStream().subscribe(nullptr, [&](const HeatmapStatus &) { ++statuses; });
  // The order counts: the entry at index 4, the delta without "pu", is used again for the spot
  // connector below.
  const char *frames[] = {
      // Processed: the meta symbol is ours even though the payload's is not.
      R"({"type":"delta","payload":{"symbol":"ETHUSDT","normalized":{"bids":[["1","2"]]}},"meta":{"symbol":"BTCUSDT"}})",
      // Ignored: another symbol, an unknown type, no payload.
      R"({"type":"delta","payload":{"symbol":"ETHUSDT","normalized":{}}})",
      R"({"type":"candle","payload":{"symbol":"BTCUSDT"}})",
      R"({"type":"delta","meta":{"symbol":"BTCUSDT"}})",
      // Dropped with a report: a perpetual delta without "pu", a payload that is no object.
      R"({"type":"delta","payload":{"symbol":"BTCUSDT","data":{"e":"depthUpdate","E":1,"T":1,"s":"BTCUSDT","U":1,"u":2,"b":[],"a":[]}}})",
      R"({"type":"delta","payload":[1]})",
      "not json",
      R"({"type":"trade","payload":{"symbol":"BTCUSDT","normalized":{"price":"1","quantity":2,"side":"buy"}}})",
      R"({"type":"status","payload":{"symbol":"BTCUSDT","code":"NOT_IMPLEMENTED"}})",
  };
  for (const char *frame : frames) connector->handleTextFrame(QString::fromUtf8(frame));
  // The length is given because these are raw bytes, not text to be read up to a terminator.
  connector->handleBinaryFrame(QByteArray("\xff\xfe{}", 4));  // malformed UTF-8
  drain();
  EXPECT_EQ(deltas, 1);
  EXPECT_EQ(trades, 1);
  EXPECT_EQ(statuses, 1);
  // Three text frames, the delta without "pu", the array payload and "not json", plus the binary
  // one. The ignored frames leave no such line, which sets them apart from the dropped ones.
  EXPECT_EQ(logLines.filter(QStringLiteral("Heatmap frame dropped")).size(), 4);

  // The same frame without "pu" reads in the spot form.
  BackendHeatmapConnector spot(QStringLiteral("spot"));
  spot.adoptSymbol(QStringLiteral("BTCUSDT"), ExchangeSymbolInfo{QStringLiteral("BTCUSDT"), 0.1, 0.001});
  int spotDeltas = 0;
  spot.deltaStream().subscribe(nullptr, [&](const OrderbookDelta &) { ++spotDeltas; });
  spot.handleTextFrame(QString::fromUtf8(frames[4]));
  drain();
  EXPECT_EQ(spotDeltas, 1);
}

}  // namespace
}  // namespace tarvolo
