// The realtime backend's heatmap: "/heatmap/info", "/heatmap/snapshot",
// "/heatmap/metadata" and the "/ws/heatmap" websocket, all fed by one
// simulated book per symbol and market (generators/heatmap_generator.h).
//
// Every call needs a realtime token from "/auth/realtime-token": REST calls
// as "Authorization: Bearer <token>", the websocket in the same header or as
// the "token" query parameter. The stream runs at TARVOLO_DEMO_HEATMAP_RATE
// steps per second (10 by default).
#include "demo_backend.h"
#include "generators/heatmap_generator.h"
#include "route_registry.h"
#include "routes/realtime_tokens.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <map>
#include <memory>

namespace tarvolo::demo {

namespace {

// A book and its listeners. The simulator belongs to the stream alone, so the struct can be moved
// into the map but not copied.
struct HeatmapStream {
  std::unique_ptr<HeatmapSimulator> simulator;
  // Not owned: a QPointer turns null when its socket is deleted elsewhere, and stepAll clears such
  // entries out.
  QList<QPointer<QWebSocket>> sockets;
};

// One simulated book per (symbol, market) and the timer that steps them.
class HeatmapDemoState {
 public:
  // A rate that is unset, not a number, zero or negative falls back to 10. The timer is only
  // configured here; the first call of stream() starts it.
  explicit HeatmapDemoState(DemoBackend &backend) : backend_(backend) {
    bool ok = false;
    const int rate = qEnvironmentVariableIntValue("TARVOLO_DEMO_HEATMAP_RATE", &ok);
    setRate(ok && rate > 0 ? rate : 10);
    QObject::connect(&timer_, &QTimer::timeout, &backend_, [this] { stepAll(); });
  }

  // Turns steps per second into whole milliseconds: 10 gives 100 and 3 gives 333. The inner max
  // prevents a division by zero. The outer one keeps rates above 1000 at 1 ms, since an interval
  // of 0 would fire on every pass of the event loop.
  void setRate(int stepsPerSecond) { timer_.setInterval(std::max(1, 1000 / std::max(1, stepsPerSecond))); }

  // Finds the book or creates it on first use, for REST calls and sockets alike, so both see the
  // same one. The returned reference stays valid because std::map does not move its nodes and no
  // entry is erased here.
  HeatmapStream &stream(const QString &symbol, const QString &market) {
    // The separator keeps pairs apart that would otherwise join to the same text, such as "AB"
    // with "C" and "A" with "BC".
    const QString key = symbol + QLatin1Char('|') + market;
    auto it = streams_.find(key);
    if (it == streams_.end()) {
      // Keyed by symbol and market, so the book's seed does not depend on the order in which books
      // are first requested.
      auto random = backend_.random(("heatmap:" + key).toStdString());
      HeatmapStream stream;
      stream.simulator = std::make_unique<HeatmapSimulator>(symbol, market, random(), HeatmapSimulator::settingsFor(symbol));
      it = streams_.emplace(key, std::move(stream)).first;
    }
    // Starting on demand means nothing is stepped until somebody asks for a book.
    if (!timer_.isActive()) timer_.start();
    return it->second;
  }

  void stepAll() {
    // Taken once, so all books of a round carry the same time.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    for (auto &[key, stream] : streams_) {
      // Books advance even without listeners, so a later REST snapshot shows a current state.
      const std::vector<Json> frames = stream.simulator->step(now);
      // Removes the entries whose socket has been deleted; a default QPointer is null and compares
      // equal to them.
      stream.sockets.removeAll(QPointer<QWebSocket>());
      for (const Json &frame : frames) {
        // Serialized once per frame and then shared by all sockets of the stream.
        const QString text = QString::fromStdString(frame.dump());
        for (const QPointer<QWebSocket> &socket : stream.sockets)
          if (socket) socket->sendTextMessage(text);
      }
    }
  }

 private:
  DemoBackend &backend_;
  QTimer timer_;
  std::map<QString, HeatmapStream> streams_;
};

// As filled by heatmapQuery, no member is empty and the symbol is in upper case.
struct HeatmapQuery {
  QString symbol;
  QString market;
  QString marketType;
};

// With only "symbol=btcusdt" the result is BTCUSDT, perp, crypto. Throws a DemoError when there is
// no symbol; REST handlers let it pass, the websocket handler has to catch it.
HeatmapQuery heatmapQuery(const QUrlQuery &query) {
  HeatmapQuery q;
  // The symbol becomes part of the map key, so upper case makes "btcusdt" and "BTCUSDT" share one
  // book. The market is taken as written.
  q.symbol = query.queryItemValue(QStringLiteral("symbol")).toUpper();
  q.market = query.queryItemValue(QStringLiteral("market"));
  q.marketType = query.queryItemValue(QStringLiteral("marketType"));
  if (q.market.isEmpty()) q.market = QStringLiteral("perp");
  if (q.marketType.isEmpty()) q.marketType = QStringLiteral("crypto");
  if (q.symbol.isEmpty())
    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("symbol is required"));
  return q;
}

// Shared by the info route and the websocket so that both report equities in the same words. It
// travels as data inside a normal answer, not as an HTTP error.
Json notImplemented() { return Json{{"code", "NOT_IMPLEMENTED"}, {"message", "Equities depth is not served by the demo"}}; }

}  // namespace

TARVOLO_DEMO_ROUTES(heatmap) {
  backend.realtimeRoute(QStringLiteral("/heatmap/info"), Method::Get, [&backend](const QHttpServerRequest &request) {
    // Comes before the query is read, so a request without a valid token does not create a book.
    requireRealtimeToken(backend, request);
    const HeatmapQuery q = heatmapQuery(request.query());
    // Equities get a simulator too, because their symbol information is taken from it.
    HeatmapStream &stream = backend.state<HeatmapDemoState>().stream(q.symbol, q.market);
    Json data{{"symbolInfo", stream.simulator->symbolInfo()}, {"serverTimeOffsetMs", 0}};
    if (q.marketType == QLatin1String("equity")) data["status"] = notImplemented();
    return DemoBackend::ok(data);
  });

  backend.realtimeRoute(QStringLiteral("/heatmap/snapshot"), Method::Get, [&backend](const QHttpServerRequest &request) {
    requireRealtimeToken(backend, request);
    const HeatmapQuery q = heatmapQuery(request.query());
    HeatmapStream &stream = backend.state<HeatmapDemoState>().stream(q.symbol, q.market);
    // Equities have no depth feed yet: their book is empty, as their socket streams none.
    if (q.marketType == QLatin1String("equity"))
      return DemoBackend::ok(Json{{"data", Json{{"lastUpdateId", 0}, {"bids", Json::array()}, {"asks", Json::array()}}}});
    // The book as the last timer step left it; reading it here does not advance it.
    return DemoBackend::ok(Json{{"data", stream.simulator->book()}});
  });

  backend.realtimeRoute(QStringLiteral("/heatmap/metadata"), Method::Get, [&backend](const QHttpServerRequest &request) {
    requireRealtimeToken(backend, request);
    // A fixed description, not derived from the open streams. stream() does not consult it, so
    // symbols outside these lists get a book as well.
    Json crypto{{"marketType", "crypto"},
                {"venues", Json::array({Json{{"id", "demo"}, {"capabilities", Json{{"supportsDepth", true}, {"maxDepthLevels", 600}}}}})},
                {"symbols", Json::array({"BTCUSDT", "ETHUSDT"})}};
    Json equity{{"marketType", "equity"},
                {"venues", Json::array({Json{{"id", "equity_stub"}, {"capabilities", Json{{"supportsDepth", false}, {"notes", "stub"}}}}})},
                {"symbols", Json::array({"AAPL", "MSFT"})}};
    return DemoBackend::ok(Json{{"markets", Json::array({crypto, equity})}});
  });

  backend.websocket(QString::fromLatin1(DemoBackend::kRealtimePrefix) + QStringLiteral("/ws/heatmap"),
                    [&backend](QWebSocket *socket, const RouteArgs &) {
                      const QUrlQuery query(socket->requestUrl());
                      // The header has priority; the query parameter is read only when the header
                      // yields no token.
                      QString token = realtimeBearer(socket->request().rawHeader("Authorization"));
                      if (token.isEmpty()) token = query.queryItemValue(QStringLiteral("token"));
                      // Checked before stream() is called, so a refused socket neither creates a
                      // book nor starts the timer.
                      if (!backend.state<RealtimeTokens>().accepts(token)) {
                        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unauthorized"));
                        return;
                      }
                      HeatmapQuery q;
                      // No HTTP answer is left to carry the error at this point, so it is turned
                      // into a close frame with a reason.
                      try {
                        q = heatmapQuery(query);
                      } catch (const DemoError &) {
                        socket->close(QWebSocketProtocol::CloseCodeBadOperation, QStringLiteral("symbol is required"));
                        return;
                      }
                      HeatmapStream &stream = backend.state<HeatmapDemoState>().stream(q.symbol, q.market);
                      const bool equity = q.marketType == QLatin1String("equity");
                      // Equities have no depth feed yet: the socket says so and streams no book.
                      if (!equity) stream.sockets.append(socket);
                      // The socket may already be in the stream's list, but steps come from the
                      // timer, which cannot fire until this handler returns to the event loop. The
                      // info frame is therefore the first one a client receives.
                      const Json info{{"type", "info"},
                                      {"payload", Json{{"symbol", q.symbol.toStdString()},
                                                       {"symbolInfo", stream.simulator->symbolInfo()},
                                                       {"serverTimeOffsetMs", 0}}},
                                      {"meta", Json{{"symbol", q.symbol.toStdString()}, {"marketType", q.marketType.toStdString()}}}};
                      socket->sendTextMessage(QString::fromStdString(info.dump()));
                      // An equity socket stays open after its status frame, though no depth frames
                      // follow.
                      if (equity) {
                        Json status = notImplemented();
                        status["symbol"] = q.symbol.toStdString();
                        const Json frame{{"type", "status"},
                                         {"payload", status},
                                         {"meta", Json{{"symbol", q.symbol.toStdString()}, {"marketType", "equity"}}}};
                        socket->sendTextMessage(QString::fromStdString(frame.dump()));
                      }
                    });
}

}  // namespace tarvolo::demo
