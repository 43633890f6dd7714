#pragma once

#include "widgets/charts/line/line_point.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvolo {

class MarketDataService;
class WidgetLoadLane;
struct Candle;

// The sparklines of the home's rows: one candle request per ticker, shared
// by every row of that ticker. Every 300 s the stale ones are asked again
// (`home::isStale`: after 6 minutes while the market is open, 2 hours
// otherwise); a refresh that fails keeps the points. A failed first load
// reads as no points ("Failed to load chart data", "CANDLE_FETCH_ERROR").
class ListTileGraphService : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRefreshSeconds = 300;
  using Clock = std::function<QDateTime()>;  // UTC
  explicit ListTileGraphService(std::shared_ptr<MarketDataService> data = {}, QObject *parent = nullptr, Clock clock = {});
  ~ListTileGraphService() override;

  // The points of `ticker`, asking for them the first time; none while loading.
  std::optional<LinePoints> pointsFor(const QString &ticker);
  bool failed(const QString &ticker) const { return failed_.contains(ticker); }
  int requests() const { return requests_; }
  static inline const QString kFailureText = QStringLiteral("Failed to load chart data");
  static inline const QString kFailureCode = QStringLiteral("CANDLE_FETCH_ERROR");
  // What the timer runs: asks again for every stale ticker.
  void refreshStale();

 Q_SIGNALS:
  void changed();

 private:
  void load(const QString &ticker);
  QCoro::Task<> fetch(QString ticker);
  void received(const QString &ticker, std::vector<Candle> candles);
  std::shared_ptr<MarketDataService> data_;
  // The candle loads: closing it when the service goes drops their answers.
  std::unique_ptr<WidgetLoadLane> loads_;
  QHash<QString, LinePoints> points_;
  QHash<QString, bool> failed_;
  QHash<QString, bool> asked_;
  QHash<QString, QDateTime> loadedAt_;
  Clock clock_;
  QTimer refresh_;
  int requests_ = 0;
};

}  // namespace tarvolo
