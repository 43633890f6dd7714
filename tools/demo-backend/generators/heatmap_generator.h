#pragma once

// A simulated crypto order book for the demo realtime backend: a mid price
// that walks at random, resting levels on a grid around it (with a few large
// standing orders at round prices, the bands of the heatmap), Poisson-many
// level changes and trades per step, and update ids in sequence, so that the
// REST snapshot and the websocket's deltas describe one book.

#include "models/common/json.h"

#include <QString>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace tarvolo::demo {

struct HeatmapSimulatorSettings {
  double tickSize = 0.1;
  double startMid = 97000.0;
  int gridTicks = 5;        // ticks between resting levels
  int depthLevels = 300;    // levels kept per side
  double midStepSigma = 0.8;  // price units per step
  double changesPerStep = 6.0;  // Poisson mean of level changes
  double tradesPerStep = 2.0;   // Poisson mean of trades
};

class HeatmapSimulator {
 public:
  HeatmapSimulator(QString symbol, QString market, std::uint64_t seed, HeatmapSimulatorSettings settings = {});

  // Settings of a known symbol (BTCUSDT, ETHUSDT), else a 100-unit market.
  static HeatmapSimulatorSettings settingsFor(const QString &symbol);

  const QString &symbol() const { return symbol_; }
  const QString &market() const { return market_; }
  std::int64_t lastUpdateId() const { return lastUpdateId_; }
  double midPrice() const { return mid_; }

  // The "symbolInfo" object.
  Json symbolInfo() const;
  // The book as {"lastUpdateId", "bids" (best first), "asks" (best first)}, levels as text pairs.
  Json book() const;
  // Advances one step to `nowMs`: the frames it produced (one delta frame,
  // then the trade frames), each a whole websocket message object.
  std::vector<Json> step(std::int64_t nowMs);

 private:
  QString priceText(std::int64_t ticks) const;
  double levelQuantity(std::int64_t ticks);
  Json meta() const;

  QString symbol_;
  QString market_;
  HeatmapSimulatorSettings settings_;
  int decimals_;
  std::mt19937_64 random_;
  double mid_;
  std::map<std::int64_t, double> bids_;  // ticks -> quantity
  std::map<std::int64_t, double> asks_;
  std::int64_t lastUpdateId_ = 1000;
  std::int64_t tradeId_ = 5000;
};

}  // namespace tarvolo::demo
