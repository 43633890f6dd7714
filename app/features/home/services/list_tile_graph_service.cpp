#include "features/home/services/list_tile_graph_service.h"

#include "environment/environment.h"
#include "features/home/models/home_rules.h"
#include "services/market/market_data_service.h"
#include "utils/async/async.h"

#include <QPointer>

#include <algorithm>
#include <functional>

namespace tarvolo {

ListTileGraphService::ListTileGraphService(std::shared_ptr<MarketDataService> data, QObject *parent, Clock clock)
    : QObject(parent), data_(data ? std::move(data) : std::make_shared<MarketDataService>()), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return QDateTime::currentDateTimeUtc(); };
  refresh_.setInterval(kRefreshSeconds * 1000);
  connect(&refresh_, &QTimer::timeout, this, &ListTileGraphService::refreshStale);
  refresh_.start();
}

void ListTileGraphService::refreshStale() {
  const QDateTime now = clock_();
  for (auto it = loadedAt_.cbegin(); it != loadedAt_.cend(); ++it)
    if (home::isStale(*it, now)) load(it.key());
}

ListTileGraphService::~ListTileGraphService() {
  *alive_ = false;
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

namespace {
// Parameters by value: the coroutine owns them for its whole run.
QCoro::Task<> loadTile(std::shared_ptr<MarketDataService> data, std::shared_ptr<bool> alive,
                       QPointer<ListTileGraphService> self, QString ticker,
                       std::function<void(ListTileGraphService &, const QString &, std::optional<std::vector<Candle>>)> done) {
  std::optional<std::vector<Candle>> candles;
  try {
    auto read = data->getCandles(ticker, std::nullopt, std::nullopt, 30);
    candles = co_await std::move(read);
  } catch (const std::exception &e) {
    // The tile shows its failure; the details go to the log and the crash reporter.
    Environment::instance().logger().error(QStringLiteral("Failed to fetch candles for ") + ticker + QStringLiteral(": ") +
                                           QString::fromUtf8(e.what()));
    Environment::instance().captureException(e);
    candles.reset();
  }
  if (!*alive || !self) co_return;
  done(*self, ticker, std::move(candles));
}
}  // namespace

void ListTileGraphService::load(const QString &ticker) {
  ++requests_;
  auto done = [](ListTileGraphService &service, const QString &t, std::optional<std::vector<Candle>> candles) {
    if (!candles) {
      if (!service.points_.contains(t)) service.failed_.insert(t, true);
    } else if (candles->empty() && service.points_.contains(t)) {
      service.loadedAt_.insert(t, service.clock_());  // an empty refresh keeps the line
    } else {
      std::stable_sort(candles->begin(), candles->end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
      LinePoints points;
      for (const Candle &c : *candles) points.push_back(LinePoint{c.date, t, c.close});
      service.points_.insert(t, std::move(points));
      service.failed_.remove(t);
      service.loadedAt_.insert(t, service.clock_());
    }
    Q_EMIT service.changed();
  };
  fireAndForget(loadTile(data_, alive_, QPointer<ListTileGraphService>(this), ticker, std::move(done)));
}

}  // namespace tarvolo
