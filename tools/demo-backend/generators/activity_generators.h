#pragma once

// Deterministic demo data for the trading journal, shared trades, the trade
// actors' profiles and activity trends, pattern correlations and follows. The
// records that have writers are built in memory and written with them; the
// read-only documents (profiles, trends, ratio series) are built in the shape
// their readers take.

#include "models/actors/congressional_trading_model.h"
#include "models/actors/correlation_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_log_model.h"
#include "models/trade/trade_model.h"
#include "models/user/user_model.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tarvolo::demo {

// A shared copy of each trade: its writer's output as the data, its strategy
// type (or "custom") as the strategy. Ids are "shared-<seed>-<n>".
std::vector<SharedTrade> generateSharedTrades(std::uint64_t seed, const std::vector<Trade> &trades, const DateTime &now);

// A user's trade journal, newest first: stock and option executions.
std::vector<TradeLog> generateTradeLog(std::uint64_t seed, const QString &userId, const QStringList &tickers, int count,
                                       const DateTime &now);

// The profile document of the politician behind `trades` (all of one member
// of Congress), with a summary and estimated holdings per ticker.
Json congressionalActorProfile(const std::vector<CongressionalTrading> &trades);
// The same for the insider behind `trades`.
Json insiderActorProfile(const std::vector<InsiderTrading> &trades);

// Buy and sell counts of `trades` per period of `periodDays` days, newest
// period last ({"ticker", "periodDays", "totalBuys", "totalSells",
// "buySellRatio", "netAmount" or "netValue", "series"}). With `windowDays`
// only the trades of the last `windowDays` count, and every period of that
// window has its entry (none traded: zero counts); without, the periods of
// all trades.
Json congressionalTrend(const QString &ticker, const std::vector<CongressionalTrading> &trades, int periodDays,
                        const DateTime &now, int windowDays = 0);
Json insiderTrend(const QString &ticker, const std::vector<InsiderTrading> &trades, int periodDays, const DateTime &now,
                  int windowDays = 0);

// A daily buy-ratio series ({"ticker", "series": [{"date", "ratio"}]}) and the
// buying and selling totals of insider trades.
Json tradingRatioSeries(std::uint64_t seed, const QString &ticker, int days, const DateTime &now);
Json tradingSummary(const std::vector<InsiderTrading> &trades);

// Pattern matches of `ticker` against other tickers, best first.
std::vector<Correlation> generateCorrelations(std::uint64_t seed, const QString &ticker, int count, const DateTime &now);

// `followerId` following each of `followingIds`.
std::vector<UserFollow> generateFollows(std::uint64_t seed, const QString &followerId, const QStringList &followingIds,
                                        const DateTime &now);

}  // namespace tarvolo::demo
