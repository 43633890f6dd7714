#pragma once

// Deterministic demo data for the trade and market-actor endpoints. Every
// generator takes a seed and a reference time: the same seed and time give the
// same records. The records are built in memory and written with their own
// toJson writers, so the demo backend sends exactly what the app reads.

#include "models/actors/analyst_coverage_model.h"
#include "models/actors/analyst_estimate_model.h"
#include "models/actors/congressional_trading_model.h"
#include "models/actors/dcf_analysis_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/actors/institutional_holding_v2_model.h"
#include "models/actors/major_shareholder_model.h"
#include "models/social/user_post_model.h"
#include "models/trade/trade_model.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvolo::demo {

// A user's trades: stock trades, single options and spreads on `tickers`
// (round-robin), open ones with unrealized and closed ones with realized
// results, each with its rating inputs. Ids are "trade-<seed>-<n>".
std::vector<Trade> generateTrades(std::uint64_t seed, const QString &userId, const QStringList &tickers, int count,
                                  const DateTime &now);

// Insider trades of one company, newest first, one every few days before `now`.
// Each company's trades differ (the ticker takes part in the draw). Where a
// generator takes a `price` (the company's current price), its prices stay
// near it; without one, a well-known company's price serves, else a drawn one.
std::vector<InsiderTrading> generateInsiderTrades(std::uint64_t seed, const QString &ticker, int count, const DateTime &now,
                                                  std::optional<double> price = std::nullopt);
// Congressional trades, newest first; `ticker` empty picks tickers from a small list.
std::vector<CongressionalTrading> generateCongressionalTrades(std::uint64_t seed, const QString &ticker, int count,
                                                              const DateTime &now);

std::vector<MajorShareholder> generateMajorShareholders(std::uint64_t seed, const QString &ticker, int count,
                                                        const DateTime &now, std::optional<double> price = std::nullopt);
std::vector<InstitutionalHoldingV2> generateInstitutionalHoldings(std::uint64_t seed, const QString &ticker, int count,
                                                                  const DateTime &now, std::optional<double> price = std::nullopt);

std::vector<AnalystCoverage> generateAnalystCoverage(std::uint64_t seed, const QString &ticker, int count, const DateTime &now,
                                                     std::optional<double> price = std::nullopt);
// Quarterly estimates, newest first; past quarters carry actuals and surprises.
std::vector<AnalystEstimate> generateAnalystEstimates(std::uint64_t seed, const QString &ticker, int count, const DateTime &now);
// The rating-trend object ({"ticker", "interval": "month", "startDate", "endDate", "series"}).
Json generateAnalystRatingTrend(std::uint64_t seed, const QString &ticker, int months, const DateTime &now);

DCFAnalysis generateDcfAnalysis(std::uint64_t seed, const QString &ticker, const DateTime &now,
                                std::optional<double> price = std::nullopt);
// The sensitivity object around `analysis`: (2 × steps + 1) rates each way and their grid.
Json generateDcfSensitivity(const DCFAnalysis &analysis, int steps);

// Feed posts by a few demo authors, newest first; every other post carries a trade.
std::vector<UserPost> generatePosts(std::uint64_t seed, int count, const DateTime &now);

// A JSON list of records through their writers.
template <class R>
Json toJsonList(const std::vector<R> &records) {
  Json list = Json::array();
  for (const R &r : records) list.push_back(r.toJson());
  return list;
}

}  // namespace tarvolo::demo
