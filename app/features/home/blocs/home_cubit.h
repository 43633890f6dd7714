#pragma once

#include "features/home/blocs/home_state.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QMap>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvolo {

class MarketDataService;
class MarketService;
class PortfolioService;

// The home's state holder: the staged load (requests at 0, 50, 250 and
// 550 ms), ten-minute caches of movers and indicators per market scope,
// and the home events.
class HomeCubit : public SafeCubit<HomeStateV2> {
  Q_OBJECT
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  using Delay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
  struct Services {
    std::shared_ptr<MarketService> market;
    std::shared_ptr<MarketDataService> marketData;
    std::shared_ptr<PortfolioService> portfolio;
  };
  static constexpr std::chrono::seconds kCacheFreshness{600};

  explicit HomeCubit(Services services = {}, Clock clock = {}, Delay delay = {}, QObject *parent = nullptr);
  ~HomeCubit() override;

  QCoro::Task<> loadData();
  void handleEvent(const HomeEvent &event);
  // Asks again for a read that failed (a key of HomeStateV2::failures);
  // nothing when it has not failed.
  void retry(const QString &read);

  // The requests each load sent (what tests count).
  int moversRequests() const { return moversRequests_; }
  int indicatorRequests() const { return indicatorRequests_; }

 private:
  template <class Answer>
  struct CacheEntry {
    Answer data;
    std::chrono::system_clock::time_point fetchedAt;
  };
  QCoro::Task<> loadCandles(QString ticker);
  QCoro::Task<> loadMarketIndices();
  QCoro::Task<> loadUserData();
  QCoro::Task<> loadPortfolioPerformance();
  QCoro::Task<> loadMarketMovers(QString scope);
  QCoro::Task<> loadTechnicalIndicators(QString scope);
  QCoro::Task<> loadSectorPerformance();
  QCoro::Task<> loadMarketBreadth();
  void setFailure(const QString &read, std::optional<QString> text);
  void applyMovers(const MarketMovers &data);
  void applyIndicators(const MarketIndicators &data);
  void rebuildSectorAggregates();
  bool isFresh(std::chrono::system_clock::time_point fetchedAt) const;

  Services services_;
  Clock clock_;
  Delay delay_;
  QMap<QString, CacheEntry<MarketMovers>> moversCache_;
  QMap<QString, CacheEntry<MarketIndicators>> indicatorsCache_;
  int moversRequests_ = 0;
  int indicatorRequests_ = 0;
};

}  // namespace tarvolo
