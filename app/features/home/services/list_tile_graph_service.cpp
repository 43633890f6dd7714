/*
 * Keeps one line of closing prices per ticker, filled by candle reads. A lookup during painting
 * starts the first read and returns at once; when the answer arrives it is cached and the changed
 * signal tells the rows to look again. A timer walks the load times and repeats the reads that
 * have gone stale. The reads share one load lane, which the destructor closes because their
 * callbacks hold a bare pointer to this object.
 */
#include "features/home/services/list_tile_graph_service.h"

#include "features/home/models/home_rules.h"
#include "services/market/market_data_service.h"
#include "state/widget_load_lane.h"
#include "utils/async/async.h"

#include <algorithm>
#include <functional>

namespace tarvolo {

ListTileGraphService::ListTileGraphService(std::shared_ptr<MarketDataService> data, QObject *parent, Clock clock)
    : QObject(parent),
      data_(data ? std::move(data) : std::make_shared<MarketDataService>()),
      loads_(std::make_unique<WidgetLoadLane>()),
      clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return QDateTime::currentDateTimeUtc(); };
  refresh_.setInterval(kRefreshSeconds * 1000);
  connect(&refresh_, &QTimer::timeout, this, &ListTileGraphService::refreshStale);
  refresh_.start();
}

// Only tickers that have had an answer are in loadedAt_, so a failed first read is not repeated
// from here. A failed refresh leaves the old time in place, so that ticker is still stale on the
// next tick.
void ListTileGraphService::refreshStale() {
  const QDateTime now = clock_();
  for (auto it = loadedAt_.cbegin(); it != loadedAt_.cend(); ++it)
    if (home::isStale(*it, now)) load(it.key());
}

ListTileGraphService::~ListTileGraphService() {
  loads_->closeNow();
  refresh_.stop();
}

std::optional<LinePoints> ListTileGraphService::pointsFor(const QString &ticker) {
  if (auto it = points_.constFind(ticker); it != points_.constEnd()) return *it;
  if (failed_.contains(ticker)) return LinePoints{};
  if (!asked_.contains(ticker)) {
    asked_.insert(ticker, true);
    load(ticker);
  }
  return std::nullopt;
}

void ListTileGraphService::load(const QString &ticker) {
  ++requests_;
  fireAndForget(fetch(ticker));
}

QCoro::Task<> ListTileGraphService::fetch(QString ticker) {
  auto start = [data = data_, ticker] { return data->getCandles(ticker, std::nullopt, std::nullopt, 30); };
  auto apply = [this, ticker](std::vector<Candle> candles) { received(ticker, std::move(candles)); };
  // The tile shows its failure; the details go to the log and the crash reporter.
  auto fail = [this, ticker](const LoadError &) {
    // A ticker that already has a line is not marked, so failed() stays false when only a refresh
    // goes wrong.
    if (!points_.contains(ticker)) failed_.insert(ticker, true);
    Q_EMIT changed();
  };
  LoadFailure how(QStringLiteral("Failed to fetch candles for ") + ticker + QStringLiteral(": "));
  co_await loads_->loadDetached(std::move(start), std::move(apply), std::move(fail), std::move(how));
}

void ListTileGraphService::received(const QString &ticker, std::vector<Candle> candles) {
  if (candles.empty() && points_.contains(ticker)) {
    loadedAt_.insert(ticker, clock_());  // an empty refresh keeps the line
  } else {
    // An empty first answer also comes through here and is stored as an empty line, which
    // pointsFor() returns as loaded rather than loading.
    std::stable_sort(candles.begin(), candles.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
    LinePoints points;
    for (const Candle &c : candles) points.push_back(LinePoint{c.date, ticker, c.close});
    points_.insert(ticker, std::move(points));
    failed_.remove(ticker);
    loadedAt_.insert(ticker, clock_());
  }
  Q_EMIT changed();
}

}  // namespace tarvolo
