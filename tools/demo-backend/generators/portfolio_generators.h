#pragma once

// The demo user's default portfolio, generated from the backend's seed and
// the user id, in the shape of the dashboard that GET "/portfolio" answers.

#include "models/common/json.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace tarvolo::demo {

class MarketGenerator;

// A dashboard with a summary, overview totals, a daily performance history
// of `historyDays` points, the transactions behind a few stock and ETF
// holdings, the clarity analysis and the look-through exposure.
Json portfolioDashboard(const MarketGenerator &market, std::uint64_t seed, const QString &userId, const QDateTime &now,
                        int historyDays = 180);

// The days of history a generated user gets: most 180; ids beginning
// "veteran-" and the walk's demo user several years.
int portfolioHistoryDays(const QString &userId);

// The dashboard of a user who has no portfolio yet (createIfMissing=false).
Json emptyPortfolioDashboard();

}  // namespace tarvolo::demo
