#pragma once

// The AI backend's pattern search, computed deterministically from the
// generated candles: the last `timeframe` closes of a ticker against every
// window of as many closes of a comparison ticker.

#include "models/common/json.h"
#include "models/market/candle_model.h"

#include <QString>

#include <vector>

namespace tarvolo::demo {

// Spearman's rank correlation of two series of one length (0 when either is
// flat or they are shorter than 2).
double rankCorrelation(const std::vector<double> &a, const std::vector<double> &b);

// Least-squares slope of y's returns on x's returns.
double returnsBeta(const std::vector<double> &x, const std::vector<double> &y);

// The matches as "betas" elements: the best non-overlapping windows of
// `other` (newest candles last) by absolute rank correlation with the last
// `timeframe` closes of `main`, at most `count`; each window leaves 30 days
// after it for the move that followed. Keys as the app's correlation reader
// takes them; target = end + 30 days.
Json correlationMatches(const QString &ticker, const std::vector<Candle> &main, const QString &secondTicker,
                        const std::vector<Candle> &other, int timeframe, const QString &strategy, int count);

}  // namespace tarvolo::demo
