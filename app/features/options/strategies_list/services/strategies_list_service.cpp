/*
 * Fetches what the strategies list shows from the trading and user services and filters it on the
 * client. Each coroutine awaits at most one request, keeps the matching entries and turns an
 * exception into a log line and an empty result, so a caller can't tell a failure from an empty
 * answer. No results are kept between calls, so the operations can run in any order. The
 * arithmetic sits apart in statsOf, which getStrategyStats feeds with one strategy's closed
 * trades.
 */
#include "features/options/strategies_list/services/strategies_list_service.h"

#include "environment/environment.h"
#include "services/trading/trading_service.h"
#include "services/user/user_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>

namespace tarvolo {

StrategiesListService::StrategiesListService()
    : StrategiesListService(std::make_shared<TradingService>(), UserService::instance()) {}

// The user service is held as a plain pointer and not owned, so it must outlive this object.
StrategiesListService::StrategiesListService(std::shared_ptr<TradingService> trading, UserService &users)
    : trading_(std::move(trading)), users_(&users) {}

const QStringList &StrategiesListService::knownStrategyIds() {
  static const QStringList ids = {
      QStringLiteral("LONG_CALL"),          QStringLiteral("LONG_PUT"),          QStringLiteral("SHORT_CALL"),
      QStringLiteral("SHORT_PUT"),          QStringLiteral("COVERED_CALL"),      QStringLiteral("COVERED_PUT"),
      QStringLiteral("CREDIT_CALL_SPREAD"), QStringLiteral("CREDIT_PUT_SPREAD"), QStringLiteral("DEBIT_CALL_SPREAD"),
      QStringLiteral("DEBIT_PUT_SPREAD"),   QStringLiteral("SHORT_IRON_CONDOR"), QStringLiteral("LONG_IRON_CONDOR"),
      QStringLiteral("SHORT_BUTTERFLY"),    QStringLiteral("LONG_BUTTERFLY"),    QStringLiteral("SHORT_STRANGLE"),
      QStringLiteral("LONG_STRANGLE"),      QStringLiteral("SHORT_STRADDLE"),    QStringLiteral("LONG_STRADDLE"),
  };
  return ids;
}

QCoro::Task<QStringList> StrategiesListService::getUserStrategies() {
  try {
    const QStringList saved = co_await users_->getStrategies();
    QStringList out;
    // The match is exact and case-sensitive, and an id saved twice stays twice.
    for (const QString &id : saved)
      if (knownStrategyIds().contains(id)) out.append(id);
    co_return out;
  } catch (...) {
    Environment::instance().logger().error(QStringLiteral("Failed to get user strategies from API: ") +
                                           exceptionMessage(std::current_exception()));
  }
  co_return QStringList{};
}

QCoro::Task<QList<Trade>> StrategiesListService::getTradesForStrategies(QStringList ids) {
  if (ids.isEmpty()) co_return QList<Trade>{};
  // The local copy keeps the trading service alive while the coroutine is suspended, even if this
  // object goes away meanwhile.
  const std::shared_ptr<TradingService> trading = trading_;
  try {
    // The limit counts trades of every type before the filter below: if 5 of 100 match, the result
    // has 5.
    const std::vector<Trade> trades = co_await trading->getTrades(100, QStringLiteral("all"));
    QList<Trade> out;
    for (const Trade &t : trades)
      if (t.strategyType && ids.contains(*t.strategyType)) out.push_back(t);
    co_return out;
  } catch (...) {
    Environment::instance().logger().error(QStringLiteral("Failed to get trades for strategies: ") +
                                           exceptionMessage(std::current_exception()));
  }
  co_return QList<Trade>{};
}

// A trade without a realized result still counts, as 0: results of 50, -20 and none give a total
// of 30, a win rate of 33.3 and an average of 10.
StrategyStats StrategiesListService::statsOf(const QList<Trade> &trades) {
  StrategyStats s;
  // Without this return the divisions below would be 0 / 0 and yield NaN.
  if (trades.isEmpty()) return s;
  int wins = 0;
  for (const Trade &t : trades) {
    const double pnl = t.realizedPnl.value_or(0.0);
    if (pnl > 0) ++wins;
    s.totalProfit += pnl;
  }
  s.totalTrades = int(trades.size());
  s.winRate = double(wins) / double(s.totalTrades) * 100.0;
  s.averageProfit = s.totalProfit / double(s.totalTrades);
  return s;
}

QCoro::Task<StrategyStats> StrategiesListService::getStrategyStats(QString strategyId) {
  const std::shared_ptr<TradingService> trading = trading_;
  try {
    const std::vector<Trade> trades = co_await trading->getTrades(100, QStringLiteral("closed"));
    QList<Trade> mine;
    for (const Trade &t : trades)
      if (t.strategyType == strategyId) mine.push_back(t);
    co_return statsOf(mine);
  } catch (...) {
    Environment::instance().logger().error(QStringLiteral("Failed to get strategy statistics: ") +
                                           exceptionMessage(std::current_exception()));
  }
  co_return StrategyStats{};
}

}  // namespace tarvolo
