#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/models/heatmap_readers.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "generators/heatmap_generator.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// The demo backend's simulated book streamed through the connector into the
// data manager: after every step the client's book is the simulator's.
TEST(DemoHeatmapBookTest, TheStreamedBookStaysTheSimulatorsBook) {
  demo::HeatmapSimulator simulator(QStringLiteral("BTCUSDT"), QStringLiteral("perp"), 42);
  BackendHeatmapConnector connector(QStringLiteral("perp"));
  connector.adoptSymbol(QStringLiteral("BTCUSDT"), ExchangeSymbolInfo{QStringLiteral("BTCUSDT"), 0.1, 0.001});
  HeatmapDataManager manager(&connector);
  int snapshotRequests = 0;
  manager.setSnapshotRequester([&] { ++snapshotRequests; });
  manager.start();
  const auto snapshotOf = [](const Json &book) { return OrderbookSnapshot::fromJson(JsonView::of(book), 0); };
  std::int64_t now = 1700000000000;
  // Frames of a few steps arrive before the snapshot (as on a real connect).
  for (int i = 0; i < 3; ++i)
    for (const Json &frame : simulator.step(now += 100)) connector.handleTextFrame(QString::fromStdString(frame.dump()));
  manager.onSnapshot(snapshotOf(simulator.book()));
  for (int i = 0; i < 3; ++i)
    for (const Json &frame : simulator.step(now += 100)) connector.handleTextFrame(QString::fromStdString(frame.dump()));
  for (int step = 0; step < 600; ++step) {
    for (const Json &frame : simulator.step(now += 100)) connector.handleTextFrame(QString::fromStdString(frame.dump()));
    QCoreApplication::sendPostedEvents();
    if (step % 50 == 0 || step == 599) {
      OrderbookState expected(ExchangeSymbolInfo{QStringLiteral("BTCUSDT"), 0.1, 0.001});
      expected.applySnapshot(snapshotOf(simulator.book()));
      ASSERT_EQ(manager.orderbook()->bids(), expected.bids()) << "step " << step;
      ASSERT_EQ(manager.orderbook()->asks(), expected.asks()) << "step " << step;
    }
  }
  EXPECT_EQ(snapshotRequests, 0);
  EXPECT_GT(manager.bucketCount(), 50);
}

}  // namespace
}  // namespace tarvolo
