/*
 * Runs the derivatives service, the cubit and the screen against a demo backend in the same
 * process, over real HTTP requests and sockets. Frames go from the socket through handleFrame to
 * the snapshotReceived or frameRejected signal, and the cubit turns snapshots into its state,
 * which the screen shows. Most tests sign in first, since the reads and the socket need a token.
 * Reconnect delays go to a fake sleeper that records them in waits, so back-off is checked by its
 * numbers and not by the clock. Tests pump the event loop with runTask and spinUntil, because
 * replies and signals arrive through it.
 */
#include "features/derivatives/blocs/derivatives_cubit.h"
#include "features/derivatives/screens/derivatives_screen.h"
#include "features/derivatives/services/derivatives_service.h"
#include "features/heatmap/widgets/heatmap_chart.h"
#include "features/heatmap/widgets/perp_heatmap_panel.h"
#include "services/api/api_client.h"
#include "services/realtime/realtime_socket.h"
#include "services/session/secure_storage_token_storage.h"
#include "support/async_test.h"
#include "support/realtime_fixture.h"
#include "routes/realtime_tokens.h"
#include "environment/environment.h"

#include <gtest/gtest.h>

#include <QWebSocket>

namespace tarvolo {
namespace {

using testing::runTask;
using testing::spinUntil;

// The service, the holder and the screen against the in-process demo backend.
class DerivativesBackendTest : public testing::RealtimeBackendTest {
 protected:
  // The screen and the service go before the base fixture tears down the backend they talk to. The
  // explicit reset matters for the members too: they are destroyed in reverse order, so waits
  // would otherwise be gone while the service, whose sleeper writes to it, still lived.
  void TearDown() override {
    screen.reset();
    service.reset();
    RealtimeBackendTest::TearDown();
  }
  void signIn() { RealtimeBackendTest::signIn(QStringLiteral("derivatives-user")); }
  std::unique_ptr<DerivativesService> makeService() {
    auto s = std::make_unique<DerivativesService>();
    // With no jitter the waits are exact and can be compared with ==.
    s->setJitter([] { return 0.0; });
    // The sleeper notes the requested delay and finishes at once, so a reconnect after 8 s costs
    // the test no time. It captures the fixture, which therefore has to outlive the service.
    s->setSleeper([this](std::chrono::milliseconds wait) -> QCoro::Task<> {
      waits.push_back(wait);
      co_return;
    });
    return s;
  }

  std::unique_ptr<DerivativesService> service;
  std::unique_ptr<DerivativesScreen> screen;
  std::vector<std::chrono::milliseconds> waits;
};

TEST_F(DerivativesBackendTest, ReadsTheThreeDocumentsAndStreamsConnectedOnce) {
  signIn();
  service = makeService();
  const auto snapshot = runTask(service->fetchSnapshot());
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->exchanges.size(), 4u);
  EXPECT_EQ(runTask(service->fetchHistory()).size(), 600u);
  ASSERT_TRUE(runTask(service->fetchMetadata()));
  std::vector<DerivativesWsStatus> statuses;
  int frames = 0;
  // The handlers are attached before connect(), so that the first status change and the first
  // frame are counted.
  QObject::connect(service.get(), &DerivativesService::statusChanged, service.get(), [&](DerivativesWsStatus s) { statuses.push_back(s); });
  QObject::connect(service.get(), &DerivativesService::snapshotReceived, service.get(), [&](const DerivativesSnapshot &) { ++frames; });
  // The task ends while the status is still disconnected; the change to connected comes later as a
  // signal, which is why the test then waits for frames.
  EXPECT_EQ(runTask(service->connect()), DerivativesWsStatus::disconnected);
  // Two frames are awaited, not one: a service that announced connected again with each frame
  // would show up in the count below.
  ASSERT_TRUE(spinUntil([&] { return frames >= 2; }, 5000));
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), DerivativesWsStatus::connected), 1);
  // A frame that is not a snapshot is dropped; the socket stays.
  QWebSocket *socket = service->socket()->webSocket();
  // The ts is a real number, which the strict reader refuses. The same socket pointer afterwards
  // shows that the bad frame did not cause a reconnect.
  service->handleFrame(QStringLiteral("{\"ts\": 1.5}"));
  EXPECT_EQ(service->socket()->webSocket(), socket);
  EXPECT_EQ(service->status(), DerivativesWsStatus::connected);
  const QSet<QString> tokens = demo->state<demo::RealtimeTokens>().issued;
  // Without an issued token the inner loop below would check nothing and still pass.
  ASSERT_FALSE(tokens.isEmpty());
  // Neither the query parameter nor a token value may reach the log, so a token printed without
  // its "token=" prefix is found as well.
  for (const QString &line : logLines) {
    EXPECT_FALSE(line.contains(QStringLiteral("token="))) << line.toStdString();
    for (const QString &token : tokens) EXPECT_FALSE(line.contains(token)) << line.toStdString();
  }
}

// The demo's socket as a peer sees it: the token in the query (encoded) is
// taken, "malformed=1" sends one frame that is no snapshot first, and a bad
// token is closed with 1008.
TEST_F(DerivativesBackendTest, TheDemoSocketTakesAQueryTokenAndSendsAMalformedFrameOnRequest) {
  signIn();
  // The test needs the token itself, as it builds the socket's address by hand below.
  const std::optional<QString> token = runTask(ApiClient::instance().getRealtimeToken());
  ASSERT_TRUE(token && !token->isEmpty());
  service = makeService();
  int snapshots = 0, rejected = 0;
  QObject::connect(service.get(), &DerivativesService::snapshotReceived, service.get(), [&](const DerivativesSnapshot &) { ++snapshots; });
  QObject::connect(service.get(), &DerivativesService::frameRejected, service.get(), [&](const QString &) { ++rejected; });
  // The bad token contains +, / and =, which have a meaning of their own in a query, so it also
  // exercises the encoding.
  const struct {
    const char *name;
    QString token;
    bool malformed;
    int closeCode;  // 0: stays open
  } cases[] = {{"good token, malformed", *token, true, 0}, {"bad token", QStringLiteral("not+a/token="), false, 1008}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    snapshots = rejected = 0;
    QUrl url = DerivativesService::socketUrl();
    // setQuery replaces the whole query, so the token and the optional flag are written in one go.
    url.setQuery(QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(c.token)) +
                 (c.malformed ? QStringLiteral("&malformed=1") : QString()));
    // A plain socket stands beside the service, whose own connect() is not called here. Its frames
    // are handed to handleFrame, so the service's own rules decide what counts as a snapshot and
    // what is rejected.
    QWebSocket peer;
    std::vector<QString> frames;
    int closeCode = 0;
    QObject::connect(&peer, &QWebSocket::textMessageReceived, &peer, [&](const QString &text) {
      frames.push_back(text);
      service->handleFrame(text);
    });
    QObject::connect(&peer, &QWebSocket::disconnected, &peer, [&] { closeCode = peer.closeCode(); });
    peer.open(url);
    // For a refused token the close is the result to wait for: the code must be 1008 and no frame
    // may have come before it.
    if (c.closeCode) {
      ASSERT_TRUE(spinUntil([&] { return closeCode != 0; }, 5000));
      EXPECT_EQ(closeCode, c.closeCode);
      EXPECT_TRUE(frames.empty());
      continue;
    }
    // The malformed frame is sent first, so once a snapshot has arrived the rejection is already
    // counted and at least two frames are in.
    ASSERT_TRUE(spinUntil([&] { return snapshots >= 1; }, 5000));
    EXPECT_EQ(rejected, 1);
    EXPECT_GE(frames.size(), 2u);
    EXPECT_EQ(peer.state(), QAbstractSocket::ConnectedState);
    peer.close();
  }
}

// Opens that fail one after another wait 2, 4 and 8 s; after dispose nothing
// is tried again.
TEST_F(DerivativesBackendTest, FailedOpensBackOffTwoFourAndEightSeconds) {
  signIn();
  // The socket's address answers 404 to the upgrade.
  qputenv("TARVOLO_REALTIME_BASE", (demo.baseUrl() + QStringLiteral("/nowhere")).toUtf8());
  service = makeService();
  runTask(service->connect());
  // As the sleeper returns at once, the service may have gone past the third attempt by now; that
  // is why the first three waits are compared and not the whole list.
  ASSERT_TRUE(spinUntil([&] { return waits.size() >= 3; }, 10000));
  EXPECT_EQ(std::vector<std::chrono::milliseconds>(waits.begin(), waits.begin() + 3),
            (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2000), std::chrono::milliseconds(4000),
                                                    std::chrono::milliseconds(8000)}));
  // A 404 on the upgrade is a failed open and not a refused token; authRequired would end the
  // attempts.
  EXPECT_NE(service->status(), DerivativesWsStatus::authRequired);
  service->dispose();
  // The count is taken after dispose() and compared after the event loop has run for 300 ms, long
  // enough for a leftover retry to add a wait, since the fake sleeper does not delay it.
  const std::size_t waited = waits.size();
  testing::spinFor(std::chrono::milliseconds(300));
  EXPECT_EQ(waits.size(), waited);
  EXPECT_FALSE(service->isReconnectScheduled());
}

TEST(DerivativesCloses, ARefusedTokenIsTheCodeOrTheReason) {
  // Code 1008 is enough with an empty reason. With another code the reason has to contain
  // "unauthorized", in any case and with other text around it; "authorised" does not match.
  const struct {
    int code;
    const char *reason;
    bool refused;
  } cases[] = {{1008, "", true},        {1000, "UnAuthorized", true}, {1006, "unauthorized token", true},
               {1000, "", false},       {1001, "going away", false},  {1011, "authorised", false}};
  for (const auto &c : cases)
    EXPECT_EQ(DerivativesService::isRefusedClose(c.code, QString::fromLatin1(c.reason)), c.refused) << c.code << c.reason;
}

TEST_F(DerivativesBackendTest, ClosesAndBackOff) {
  signIn();
  service = makeService();
  runTask(service->connect());
  ASSERT_TRUE(spinUntil([&] { return service->status() == DerivativesWsStatus::connected; }, 5000));
  EXPECT_EQ(service->reconnectAttempts(), 0);
  // The backend closes normally: a reconnect after 2 s (the fake sleeper), then connected again.
  service->socket()->webSocket()->close(QWebSocketProtocol::CloseCodeNormal);
  // The recorded wait shows that the close was noticed. Without this step the later wait for
  // connected could be met by the old status, before the reconnect had begun.
  ASSERT_TRUE(spinUntil([&] { return !waits.empty(); }, 5000));
  EXPECT_EQ(waits.front(), std::chrono::milliseconds(2000));
  EXPECT_EQ(DerivativesService::reconnectWait(2), std::chrono::milliseconds(4000));
  EXPECT_EQ(DerivativesService::reconnectWait(3), std::chrono::milliseconds(8000));
  // The wait doubles with the attempt number, 4 s for 2 and 8 s for 3, but is capped: attempt 9
  // would give 512 s and gets 32 s.
  EXPECT_EQ(DerivativesService::reconnectWait(9), std::chrono::milliseconds(32000));
  ASSERT_TRUE(spinUntil([&] { return service->status() == DerivativesWsStatus::connected; }, 5000));
  // After dispose nothing fires and nothing is published.
  service->dispose();
  EXPECT_EQ(service->socket()->webSocket(), nullptr);
  EXPECT_FALSE(service->isReconnectScheduled());
}

TEST_F(DerivativesBackendTest, ARefusedTokenIsFinal) {
  signIn();
  service = makeService();
  runTask(service->connect());
  ASSERT_TRUE(spinUntil([&] { return service->status() == DerivativesWsStatus::connected; }, 5000));
  // The backend forgets the token the client keeps: the next socket is closed with 1008.
  demo->state<demo::RealtimeTokens>().issued.clear();
  // A normal close makes the service reconnect, and that new socket is the one that presents the
  // forgotten token.
  service->socket()->webSocket()->close(QWebSocketProtocol::CloseCodeNormal);
  ASSERT_TRUE(spinUntil([&] { return service->status() == DerivativesWsStatus::authRequired; }, 5000));
  // The normal close may already have recorded a wait, so the test checks that the count no longer
  // grows instead of expecting an empty list.
  const std::size_t waited = waits.size();
  QCoreApplication::processEvents();
  EXPECT_EQ(waits.size(), waited);
  EXPECT_FALSE(service->isReconnectScheduled());
}

TEST_F(DerivativesBackendTest, AFailedSnapshotReadIsToldOnceAndShowsOnlyTheScreensText) {
  signIn();
  // The realtime REST base answers nothing the service knows (404).
  qputenv("TARVOLO_REALTIME_BASE", (demo.baseUrl() + QStringLiteral("/nowhere")).toUtf8());
  // The cubit owns its service here and both end with the test body, before TearDown runs.
  DerivativesCubit cubit(makeService());
  runTask(cubit.load());
  const auto *error = std::get_if<DerivativesError>(&cubit.state());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, QStringLiteral("Failed to load derivatives snapshot"));
  // The detail of the failure goes to the log, in exactly one line, while the state carries the
  // fixed text alone.
  EXPECT_EQ(logLines.filter(QStringLiteral("Derivatives snapshot failed: ")).size(), 1) << logLines.join('\n').toStdString();
}

// A live snapshot stays whole as the current one; its history copy is trimmed
// and the history keeps its bound.
TEST_F(DerivativesBackendTest, ALiveSnapshotStaysWholeAndItsHistoryCopyIsTrimmed) {
  signIn();
  DerivativesCubit cubit(makeService());
  runTask(cubit.load());
  const auto *loaded = std::get_if<DerivativesLoaded>(&cubit.state());
  ASSERT_NE(loaded, nullptr);
  // The size and the snapshot are copied now because handleSnapshot replaces the state that loaded
  // points into; the pointer is fetched again afterwards.
  const std::size_t before = loaded->history.size();
  DerivativesSnapshot live = loaded->snapshot;
  live.ts += 60000;
  live.liquidation = DerivativesLiquidation{};
  live.liquidation->bins.resize(200);
  live.liquidation->clusters.resize(5);
  cubit.handleSnapshot(live);
  loaded = std::get_if<DerivativesLoaded>(&cubit.state());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->snapshot, live);
  // Exactly one more entry also relies on the loaded history being shorter than its bound; a full
  // one would drop its oldest entry and keep its size.
  EXPECT_EQ(loaded->history.size(), before + 1);
  EXPECT_EQ(loaded->history.back().ts, live.ts);
  EXPECT_TRUE(loaded->history.back().liquidation->bins.empty());
  EXPECT_EQ(loaded->history.back().liquidation->clusters.size(), 2u);
  EXPECT_EQ(loaded->connectionStatus, DerivativesConnectionStatus::connected);
}

TEST_F(DerivativesBackendTest, WithoutATokenTheHolderFailsToLoad) {
  // There is no signIn() here, and the missing token ends in the same text as a failed read.
  DerivativesCubit cubit(makeService());
  runTask(cubit.load());
  const auto *error = std::get_if<DerivativesError>(&cubit.state());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, QStringLiteral("Failed to load derivatives snapshot"));
}

TEST_F(DerivativesBackendTest, ScreenHasTwoColumnsFrom1000PxAndTabsBelow) {
  signIn();
  // The route's heatmap panel, as the app builds the screen.
  PriceMarkerPanelFactory heatmap = [](QWidget *host) -> PriceMarkerPanel * {
    return new HeatmapPanel(QStringLiteral("BTCUSDT"), host);
  };
  screen = std::make_unique<DerivativesScreen>(false, nullptr, nullptr, std::move(heatmap));
  // 1000 px is the smallest width with two columns; 999 px further down is the first with tabs.
  screen->resize(1000, 800);
  screen->show();
  // The history is 600 snapshots: slow to generate and read in a sanitizer build.
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<DerivativesLoaded>(screen->cubit().state()); }, 30000));
  // The state is loaded, but the widgets may still have events queued; they are processed before
  // the layout and the texts are read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(screen->isTwoColumns());
  EXPECT_NE(screen->heatmapPanel(), nullptr);
  const QStringList texts = screen->panelTexts();
  EXPECT_TRUE(texts.contains(QStringLiteral("Coverage: 3/4 exchanges")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Vol input: rolling return vol (window: 1,440 samples)")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Calibrated heuristic (k=0.800, rolling-return vol)")));
  ASSERT_TRUE(spinUntil([&] { return !screen->heatmapPanel()->isLoading(); }, 20000));
  // The cast holds because the factory above creates a HeatmapPanel. Markers are counted after
  // loading has ended, and six is the cap on cluster markers.
  EXPECT_EQ(static_cast<HeatmapPanel *>(screen->heatmapPanel())->chart()->options().priceMarkers.size(), 6u);
  screen->resize(999, 800);
  QCoreApplication::processEvents();
  EXPECT_FALSE(screen->isTwoColumns());
  // The panel does not survive the change to tabs, so a pointer kept from the wide layout must not
  // be used from here on.
  EXPECT_EQ(screen->heatmapPanel(), nullptr);
  EXPECT_EQ(screen->tabTitles(), (QStringList{QStringLiteral("Dominance"), QStringLiteral("Funding + OI"), QStringLiteral("Liquidations")}));
  // Live frames tick the history.
  const auto historyLength = [&] { return std::get<DerivativesLoaded>(screen->cubit().state()).history.size(); };
  // The loaded history has 600 entries, so a greater length shows that live frames were appended.
  // The state is read again on each check, as a new frame replaces it.
  ASSERT_TRUE(spinUntil([&] { return historyLength() > 600; }, 5000));
}

}  // namespace
}  // namespace tarvolo
