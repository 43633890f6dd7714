#pragma once

#include "features/trades/recent_trades/blocs/recent_trades_state.h"
#include "services/company/analysis_service.h"
#include "services/market/market_data_service.h"
#include "state/safe_cubit.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <set>

namespace tarvolo {

// The holder of the public-trades page. Each feed loads on a lane of its
// own, so a page answer for a feed that was refreshed meanwhile is dropped;
// the candles of new tickers load in batches beside them, and a ticker whose
// batch is in flight is not asked for again.
class RecentTradesCubit : public SafeCubit<RecentTradesState> {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 50;
  static constexpr int kCandleBatch = 30;  // tickers per candle request at most

  explicit RecentTradesCubit(QObject *parent = nullptr);
  RecentTradesCubit(std::shared_ptr<AnalysisService> analysis, std::shared_ptr<MarketDataService> market,
                    QObject *parent = nullptr);
  ~RecentTradesCubit() override;

  QCoro::Task<> loadInitial();
  QCoro::Task<> loadInsiderTrades(bool refresh);
  QCoro::Task<> loadSenateTrades(bool refresh);
  // Nothing while a page of the feed is in flight or no further page exists.
  QCoro::Task<> loadMoreInsiderTrades();
  QCoro::Task<> loadMoreSenateTrades();
  QCoro::Task<> loadCandles(QStringList tickers);

  const std::set<QString> &loadingTickers() const { return loadingTickers_; }
  // Tests: the clock the date filter and "endDate" read (UTC).
  void setClock(std::function<DateTime()> clock) { clock_ = std::move(clock); }

 private:
  enum Lane { kInsiderLane = 1, kSenateLane };
  template <class Record>
  struct Feed;

  template <class Record>
  QCoro::Task<> loadFeed(const Feed<Record> &feed, bool refresh);
  QCoro::Task<> loadCandleBatch(QStringList tickers);

  std::shared_ptr<AnalysisService> analysis_;
  std::shared_ptr<MarketDataService> market_;
  std::set<QString> loadingTickers_;
  std::function<DateTime()> clock_;
};

}  // namespace tarvolo
