/*
 * Gathers the figures on a user's trading of one strategy by fetching trades, filters or options
 * and reducing them with two pure static functions. The asynchronous loaders share one pattern:
 * copy the shared service pointer, await the call inside a try, and on an exception log it and
 * return an empty or false fallback. A caller therefore cannot tell a failed load from an empty
 * one by the result. The loaders keep no results in the object, so they can run in any order or at
 * once.
 */
#include "features/options/strategy_details/services/strategy_details_service.h"

#include "services/trading/strategy_filter_options_cache.h"
#include "environment/environment.h"
#include "services/api/api_client.h"
#include "services/trading/trading_service.h"
#include "strategies/search/strategy_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

namespace tarvolo {

namespace {

// A realized value that is present wins even when it is 0: realized 0 with unrealized 15 gives 0.
double pnlOf(const Trade &t) { return t.realizedPnl ? *t.realizedPnl : t.unrealizedPnl.value_or(0.0); }

// Call it only from inside a catch block, because std::current_exception() is null anywhere else.
void logFailure(const char *what) {
  Environment::instance().logger().error(QLatin1String(what) + exceptionMessage(std::current_exception()));
}

QList<Trade> listOf(const std::vector<Trade> &trades) { return QList<Trade>(trades.begin(), trades.end()); }

}  // namespace

StrategyDetailsService::StrategyDetailsService()
    : StrategyDetailsService(std::make_shared<TradingService>(),
                             std::make_shared<StrategyFilterOptionsCache>(ApiClient::instance(), Environment::instance().prefs())) {}

StrategyDetailsService::StrategyDetailsService(std::shared_ptr<TradingService> trading, std::shared_ptr<StrategyFilterOptionsCache> strategies)
    : trading_(std::move(trading)), strategies_(std::move(strategies)) {}

void StrategyDetailsService::trackScreenOpen(const QString &strategyId) {
  // Tracking is a side matter, so its exceptions stop here and do not reach the caller.
  try {
    Environment::instance().trackScreenOpen(QStringLiteral("Strategy Details"), Json{{"strategyId", strategyId.toStdString()}});
  } catch (...) {
    logFailure("Failed to track screen open: ");
  }
}

QCoro::Task<std::optional<StrategyFilterOption>> StrategyDetailsService::getFilterOptions(QString strategyId) {
  // The local copy keeps the cache alive while the coroutine is suspended, even if this service is
  // destroyed meanwhile. Nothing after the await uses a member, and the other loaders follow the
  // same rule.
  const std::shared_ptr<StrategyFilterOptionsCache> strategies = strategies_;
  try {
    StrategyFilterOption option = co_await strategies->getFilterOptions(strategyId);
    co_return option;
  } catch (...) {
    logFailure("Failed to get strategy filter options: ");
  }
  co_return std::nullopt;
}

QCoro::Task<QList<Trade>> StrategyDetailsService::getRecentTrades(QString strategyId) {
  const std::shared_ptr<TradingService> trading = trading_;
  try {
    const std::vector<Trade> trades = co_await trading->getTrades(10, QStringLiteral("all"), std::nullopt, strategyId);
    co_return listOf(trades);
  } catch (...) {
    logFailure("Failed to get recent trades: ");
  }
  co_return QList<Trade>{};
}

// One pass collects sums and extremes, then the averages are derived. Profits of 50, 0 and -20
// give a total of 30, an average of 10, one success, two losses, a win rate of 33.3, a best of 50
// and a worst of -20.
StrategyDetailsStatistics StrategyDetailsService::statisticsOf(const QList<Trade> &trades) {
  StrategyDetailsStatistics s;
  // Returning the zeroed defaults here also keeps the divisions below from dividing by zero.
  if (trades.isEmpty()) return s;
  std::int64_t holdDays = 0;
  int withExit = 0;
  bool anyWinner = false, anyLoser = false;
  for (const Trade &t : trades) {
    const double pnl = pnlOf(t);
    s.totalProfit += pnl;
    if (pnl > 0) {
      ++s.successCount;
      // The first winner sets the value outright and later ones compete with it; without any
      // winner bestProfit stays 0.
      s.bestProfit = anyWinner ? std::max(s.bestProfit, pnl) : pnl;
      // A result of exactly 0 falls into the branch below and counts as a loss.
      anyWinner = true;
    } else if (pnl <= 0) {
      ++s.lossCount;
      s.worstLoss = anyLoser ? std::min(s.worstLoss, pnl) : pnl;
      anyLoser = true;
    }
    if (t.exitDate) {
      // Microseconds are cut down to whole days for each trade, so 1.9 days count as 1. Trades
      // without an exit date stay out of both the sum and the divisor.
      holdDays += (t.exitDate->microsecondsSinceEpoch() - t.createdAt.microsecondsSinceEpoch()) / 86'400'000'000LL;
      ++withExit;
    }
  }
  s.totalTrades = int(trades.size());
  s.averageProfit = s.totalProfit / double(s.totalTrades);
  s.winRate = double(s.successCount) / double(s.totalTrades) * 100.0;
  // Rounds to the nearest day: holds of 1 and 2 days average 1.5 and give 2.
  s.averageHoldTime = withExit ? int(std::lround(double(holdDays) / double(withExit))) : 0;
  return s;
}

QCoro::Task<StrategyDetailsStatistics> StrategyDetailsService::getStrategyStatistics(QString strategyId) {
  const std::shared_ptr<TradingService> trading = trading_;
  try {
    const std::vector<Trade> trades = co_await trading->getTrades(1000, QStringLiteral("closed"), std::nullopt, strategyId);
    co_return statisticsOf(listOf(trades));
  } catch (...) {
    logFailure("Failed to get strategy statistics: ");
  }
  co_return StrategyDetailsStatistics{};
}

// Sums the profit per ticker and keeps the five highest sums. Trades A 10, B 25, A 20 give A 30
// before B 25. Losing tickers are not filtered out, so they can appear when fewer than five others
// exist.
QList<Company> StrategyDetailsService::topPerformersOf(const QList<Trade> &trades, const DateTime &now) {
  std::vector<std::pair<QString, double>> sums;
  for (const Trade &t : trades) {
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto &e) { return e.first == t.ticker; });
    if (it == sums.end()) {
      sums.push_back({t.ticker, pnlOf(t)});
    } else {
      it->second += pnlOf(t);
    }
  }
  // The sort is stable, so tickers with equal sums keep the order in which they first appeared in
  // the trades.
  std::stable_sort(sums.begin(), sums.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
  QList<Company> out;
  for (std::size_t i = 0; i < sums.size() && i < 5; ++i) {
    // Trades supply just a ticker here, so it fills all three text arguments.
    out.push_back(Company::create(sums[i].first, sums[i].first, sums[i].first, now, now));
  }
  return out;
}

QCoro::Task<QList<Company>> StrategyDetailsService::getTopPerformers(QString strategyId) {
  const std::shared_ptr<TradingService> trading = trading_;
  try {
    const std::vector<Trade> trades = co_await trading->getTrades(100, QStringLiteral("closed"), std::nullopt, strategyId);
    co_return topPerformersOf(listOf(trades), DateTime::now());
  } catch (...) {
    logFailure("Failed to get top performers: ");
  }
  co_return QList<Company>{};
}

QCoro::Task<bool> StrategyDetailsService::isStrategyEnabled(QString strategyId) {
  const std::shared_ptr<TradingService> trading = trading_;
  try {
    const std::vector<StrategyFilter> filters = co_await trading->getUserStrategyFilters();
    // The first filter of this type decides and later duplicates are not looked at. No match means
    // not enabled.
    for (const StrategyFilter &f : filters)
      if (f.strategyType == strategyId) co_return f.enabled;
    co_return false;
  } catch (...) {
    logFailure("Failed to check if strategy is enabled: ");
  }
  co_return false;
}

}  // namespace tarvolo
