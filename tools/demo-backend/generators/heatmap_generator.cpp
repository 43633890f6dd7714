/*
 * Keeps one random order book per object and advances it in steps, returning each step's changes
 * as ready websocket messages. The constructor runs one step to fill both sides and then sets the
 * update id, so a snapshot can be taken at once. Each later step moves the mid price, drops
 * crossed levels, refills the grid, alters some sizes and then reports the collected changes,
 * followed by trades. Prices are whole tick counts inside, so that map keys compare exactly, and
 * become text only on output. Steps share one random engine and take no lock, so calls on one
 * object must not overlap.
 */
#include "generators/heatmap_generator.h"

#include <algorithm>
#include <cmath>

namespace tarvolo::demo {

namespace {
// Multiplies by growing powers of ten until the result is whole: 0.1 gives 1 and 0.01 gives 2. The
// tolerance is needed because such ticks have no exact binary form, and the search ends at 8.
int decimalsOf(double tick) {
  int d = 0;
  while (d < 8 && std::fabs(tick * std::pow(10.0, d) - std::round(tick * std::pow(10.0, d))) > 1e-9) ++d;
  return d;
}
}  // namespace

HeatmapSimulatorSettings HeatmapSimulator::settingsFor(const QString &symbol) {
  HeatmapSimulatorSettings s;
  if (symbol == QLatin1String("BTCUSDT")) return s;
  if (symbol == QLatin1String("ETHUSDT")) {
    s.tickSize = 0.01;
    s.startMid = 3400.0;
    s.midStepSigma = 0.05;
    return s;
  }
  // With 300 levels a side this grid of one tick reaches 2.99 from its innermost level (299 *
  // 0.01), against 149.5 for the default settings (299 * 5 * 0.1).
  s.tickSize = 0.01;
  s.startMid = 100.0;
  s.gridTicks = 1;
  s.midStepSigma = 0.01;
  return s;
}

HeatmapSimulator::HeatmapSimulator(QString symbol, QString market, std::uint64_t seed, HeatmapSimulatorSettings settings)
    : symbol_(std::move(symbol)),
      market_(std::move(market)),
      settings_(settings),
      decimals_(decimalsOf(settings.tickSize)),
      random_(seed),
      mid_(settings.startMid) {
  step(0);  // the first book
  // The first step has already raised the id by its number of changes. Its frames were dropped, so
  // numbering restarts here and the first delta a caller sees starts at 1001.
  lastUpdateId_ = 1000;
}

QString HeatmapSimulator::priceText(std::int64_t ticks) const {
  return QString::number(static_cast<double>(ticks) * settings_.tickSize, 'f', decimals_);
}

// A level's size: mostly small, larger towards round prices (standing walls).
double HeatmapSimulator::levelQuantity(std::int64_t ticks) {
  std::lognormal_distribution<double> size(0.0, 0.6);
  double q = size(random_);
  const double price = static_cast<double>(ticks) * settings_.tickSize;
  // A wall is a level less than one grid step above a multiple of this: 97024.25 is a multiple, so
  // 97024.5 has phase 0.25, under the 0.5 grid, and is made eight times larger.
  const double wallStep = settings_.startMid / 4000.0;  // 24.25 at BTC prices
  const double phase = std::fmod(price, wallStep);
  if (phase < settings_.tickSize * settings_.gridTicks) q *= 8.0;
  // The added 0.001 keeps a size above zero even when it rounds to nothing, since a zero in a
  // change list means the level is gone.
  return std::round(q * 1000.0) / 1000.0 + 0.001;
}

Json HeatmapSimulator::symbolInfo() const {
  return Json{{"symbol", symbol_.toStdString()}, {"tickSize", settings_.tickSize}, {"stepSize", 0.001},
              {"pricePrecision", decimals_}, {"quantityPrecision", 3}};
}

Json HeatmapSimulator::meta() const {
  return Json{{"symbol", symbol_.toStdString()}, {"marketType", "crypto"}, {"venue", "demo"}};
}

Json HeatmapSimulator::book() const {
  Json bids = Json::array();
  // The map runs from low to high price, so bids are read backwards to put the best one first.
  for (auto it = bids_.rbegin(); it != bids_.rend(); ++it)
    bids.push_back(Json::array({priceText(it->first).toStdString(), QString::number(it->second, 'f', 3).toStdString()}));
  Json asks = Json::array();
  for (const auto &[ticks, quantity] : asks_)
    asks.push_back(Json::array({priceText(ticks).toStdString(), QString::number(quantity, 'f', 3).toStdString()}));
  return Json{{"lastUpdateId", lastUpdateId_}, {"bids", bids}, {"asks", asks}};
}

std::vector<Json> HeatmapSimulator::step(std::int64_t nowMs) {
  std::normal_distribution<double> walk(0.0, settings_.midStepSigma);
  mid_ = std::max(settings_.tickSize * 10, mid_ + walk(random_));
  const double tick = settings_.tickSize;
  // The spread is always one tick. A mid of 97000.07 gives floor(970000.7 - 0.5) = 970000 for the
  // bid and 970001 for the ask.
  const std::int64_t bestBid = static_cast<std::int64_t>(std::floor(mid_ / tick - 0.5));
  const std::int64_t bestAsk = bestBid + 1;
  const std::int64_t grid = settings_.gridTicks;
  std::map<std::int64_t, double> bidChanges;
  std::map<std::int64_t, double> askChanges;

  // Levels the moving touch crossed leave the book.
  for (auto it = bids_.lower_bound(bestAsk); it != bids_.end(); it = bids_.erase(it)) bidChanges[it->first] = 0.0;
  for (auto it = asks_.begin(); it != asks_.end() && it->first <= bestBid; it = asks_.erase(it)) askChanges[it->first] = 0.0;
  // The grid around the touch is filled; levels beyond the depth go.
  const std::int64_t bidTop = (bestBid / grid) * grid;
  // The bid grid rounds inwards from the touch, the ask grid upwards: a bid of 969999 ticks gives
  // 969995 as top and 969995 - 5 * 299 = 968500 as bottom.
  const std::int64_t bidBottom = bidTop - grid * (settings_.depthLevels - 1);
  const std::int64_t askBottom = ((bestAsk + grid - 1) / grid) * grid;
  const std::int64_t askTop = askBottom + grid * (settings_.depthLevels - 1);
  // A level already present keeps its size and draws nothing, so resting orders last from step to
  // step and only new levels enter the changes.
  auto fill = [this](std::map<std::int64_t, double> &side, std::map<std::int64_t, double> &changes, std::int64_t ticks) {
    if (side.count(ticks)) return;
    const double q = levelQuantity(ticks);
    side[ticks] = q;
    changes[ticks] = q;
  };
  // The touch is filled even when it lies off the grid, since trades print there. Such a level
  // stays until it is crossed or falls beyond the depth.
  fill(bids_, bidChanges, bestBid);
  fill(asks_, askChanges, bestAsk);
  for (std::int64_t t = bidTop; t >= bidBottom; t -= grid) fill(bids_, bidChanges, t);
  for (std::int64_t t = askBottom; t <= askTop; t += grid) fill(asks_, askChanges, t);
  for (auto it = bids_.begin(); it != bids_.end() && it->first < bidBottom; it = bids_.erase(it)) bidChanges[it->first] = 0.0;
  for (auto it = asks_.upper_bound(askTop); it != asks_.end(); it = asks_.erase(it)) askChanges[it->first] = 0.0;
  // Poisson-many changes of resting sizes, most of them near the touch.
  std::poisson_distribution<int> changes(settings_.changesPerStep);
  std::geometric_distribution<int> distance(0.08);
  std::lognormal_distribution<double> factor(0.0, 0.4);
  for (int n = changes(random_); n > 0; --n) {
    const bool bidSide = std::bernoulli_distribution(0.5)(random_);
    const std::int64_t level = std::min(distance(random_), settings_.depthLevels - 1);
    auto &side = bidSide ? bids_ : asks_;
    auto &changed = bidSide ? bidChanges : askChanges;
    const std::int64_t ticks = bidSide ? bidTop - level * grid : askBottom + level * grid;
    const auto found = side.find(ticks);
    if (found == side.end()) continue;
    found->second = std::round(found->second * factor(random_) * 1000.0) / 1000.0 + 0.001;
    // A level altered twice in one step is overwritten here, so the delta carries only its final
    // size.
    changed[ticks] = found->second;
  }

  std::vector<Json> frames;
  const std::int64_t previous = lastUpdateId_;
  const std::int64_t first = lastUpdateId_ + 1;
  // Ids stay gapless: after 1000, twelve changes give first 1001 and last 1012. A step without
  // changes still uses one id, so first never exceeds last.
  lastUpdateId_ += std::max<std::int64_t>(1, static_cast<std::int64_t>(bidChanges.size() + askChanges.size()));
  auto levels = [this](const std::map<std::int64_t, double> &m) {
    Json list = Json::array();
    for (const auto &[ticks, quantity] : m)
      list.push_back(Json::array({priceText(ticks).toStdString(), QString::number(quantity, 'f', 3).toStdString()}));
    return list;
  };
  Json data{{"e", "depthUpdate"}, {"E", nowMs}};
  if (market_ != QLatin1String("spot")) data["T"] = nowMs;
  data["s"] = symbol_.toStdString();
  data["U"] = first;
  data["u"] = lastUpdateId_;
  if (market_ != QLatin1String("spot")) data["pu"] = previous;
  data["b"] = levels(bidChanges);
  data["a"] = levels(askChanges);
  frames.push_back(Json{{"type", "delta"}, {"payload", Json{{"symbol", symbol_.toStdString()}, {"data", data}}}, {"meta", meta()}});

  std::poisson_distribution<int> trades(settings_.tradesPerStep);
  std::exponential_distribution<double> tradeSize(4.0);
  for (int n = trades(random_); n > 0; --n) {
    const bool sell = std::bernoulli_distribution(0.5)(random_);
    const std::int64_t ticks = sell ? bestBid : bestAsk;
    // Each trade covers three ids of its own: 5001 gives 15003 to 15005 and the next begins at
    // 15006. Trades leave the book's sizes as they are.
    const std::int64_t id = ++tradeId_;
    Json trade{{"e", "aggTrade"},
               {"E", nowMs},
               {"s", symbol_.toStdString()},
               {"a", id},
               {"p", priceText(ticks).toStdString()},
               {"q", QString::number(tradeSize(random_) + 0.001, 'f', 3).toStdString()},
               {"f", id * 3},
               {"l", id * 3 + 2},
               {"T", nowMs},
               {"m", sell}};
    frames.push_back(Json{{"type", "trade"}, {"payload", Json{{"symbol", symbol_.toStdString()}, {"data", trade}}}, {"meta", meta()}});
  }
  return frames;
}

}  // namespace tarvolo::demo
