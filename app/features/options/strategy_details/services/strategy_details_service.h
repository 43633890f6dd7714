#pragma once

#include "models/company/company_model.h"
#include "services/trading/strategy_filter_options_cache.h"
#include "models/options/strategy_filter_option_model.h"
#include "models/trade/trade_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

class StrategyFilterOptionsCache;
class TradingService;

// Statistics of a strategy's closed trades (P&L: realized, else unrealized, else 0).
struct StrategyDetailsStatistics {
  int totalTrades = 0;
  double winRate = 0.0;  // percent
  double totalProfit = 0.0;
  double averageProfit = 0.0;
  int successCount = 0;
  int lossCount = 0;
  double bestProfit = 0.0;
  double worstLoss = 0.0;
  int averageHoldTime = 0;  // days
  bool operator==(const StrategyDetailsStatistics &) const = default;
};

// What the strategy details load about the user's use of a strategy. Each
// operation logs its own failure and yields its fallback.
class StrategyDetailsService {
 public:
  StrategyDetailsService();
  StrategyDetailsService(std::shared_ptr<TradingService> trading, std::shared_ptr<StrategyFilterOptionsCache> strategies);

  void trackScreenOpen(const QString &strategyId);
  QCoro::Task<std::optional<StrategyFilterOption>> getFilterOptions(QString strategyId);
  QCoro::Task<QList<Trade>> getRecentTrades(QString strategyId);
  QCoro::Task<StrategyDetailsStatistics> getStrategyStatistics(QString strategyId);
  QCoro::Task<QList<Company>> getTopPerformers(QString strategyId);
  QCoro::Task<bool> isStrategyEnabled(QString strategyId);

  // The statistics and best tickers of a list of closed trades (exposed for tests).
  static StrategyDetailsStatistics statisticsOf(const QList<Trade> &trades);
  static QList<Company> topPerformersOf(const QList<Trade> &trades, const DateTime &now);

 private:
  std::shared_ptr<TradingService> trading_;
  std::shared_ptr<StrategyFilterOptionsCache> strategies_;
};

}  // namespace tarvolo
