#pragma once

#include "models/trade/trade_model.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

namespace tarvolo {

class TradingService;
class UserService;

// Statistics of one strategy's closed trades.
struct StrategyStats {
  int totalTrades = 0;
  double winRate = 0.0;  // percent
  double totalProfit = 0.0;
  double averageProfit = 0.0;
  bool operator==(const StrategyStats &) const = default;
};

// What the strategies list loads: the user's strategy ids, the trades of a
// set of strategies and a strategy's statistics. Every operation logs its own
// failure and yields an empty result instead.
class StrategiesListService {
 public:
  StrategiesListService();
  StrategiesListService(std::shared_ptr<TradingService> trading, UserService &users);

  // The known strategy ids, in their order.
  static const QStringList &knownStrategyIds();

  // The user's saved ids that are known ids, in the answer's order.
  QCoro::Task<QStringList> getUserStrategies();
  // Up to 100 trades of every status whose strategyType is among `ids`; no
  // request for no ids.
  QCoro::Task<QList<Trade>> getTradesForStrategies(QStringList ids);
  // Over up to 100 closed trades of the strategy type.
  QCoro::Task<StrategyStats> getStrategyStats(QString strategyId);

  // The statistics of a list of trades (exposed for tests).
  static StrategyStats statsOf(const QList<Trade> &trades);

 private:
  std::shared_ptr<TradingService> trading_;
  UserService *users_;
};

}  // namespace tarvolo
