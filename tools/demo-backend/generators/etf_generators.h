#pragma once

// A generated universe of ETFs for the explorer: summaries with issuer,
// asset class, domicile, fees, assets, holdings count and a screening
// against the user's portfolio; the filter options taken from it; and the
// search over it with the explorer's filters, sorting and paging.

#include "models/common/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <vector>

namespace tarvolo::demo {

// The same seed gives the same ETFs, in a fixed order.
std::vector<Json> etfUniverse(std::uint64_t seed, int count = 48);

// The funds every investor knows (SPY, VT, QQQ, IWM, VTI, AGG), with their
// published fees and sizes.
std::vector<Json> etfListedFunds();
// What the search and the details look in: the listed funds, then generated
// ones, enough for 100 pages of 12 (built once per seed).
inline constexpr int kEtfSearchUniverseSize = 1200;
const std::vector<Json> &etfSearchUniverse(std::uint64_t seed);

// {"issuers", "domiciles", "sectorExposures", "countryExposures"} of the universe.
Json etfFilterOptions(const std::vector<Json> &universe);

// One page of the search: {"data": [...], "pagination": {"page", "limit",
// "hasMore", "total", "totalPages"}}. Query parameters as the app sends them
// ("query", "limit", "page", "issuer", "assetClass", "country",
// "sectorExposure", "countryExposure", "maxExpenseRatio", "minAum",
// "maxOverlapPct", "maxOvervaluedPct", "sortBy"); unknown ones are ignored.
// Throws std::invalid_argument for a limit or page that is no positive number.
Json etfSearch(const std::vector<Json> &universe, const QList<QPair<QString, QString>> &query);

// A world fund of 10,000 holdings (found by the details route, not listed by the search).
inline constexpr const char *kEtfWorldFundTicker = "KWRLD";
inline constexpr int kEtfWorldFundHoldings = 10000;
Json etfWorldFund();
// A fund's look-through exposure grouped from its holdings: per sector,
// country and industry the share of the holdings' weight, largest first
// ("companies" empty: the app takes them from the holdings).
Json etfExposureOfHoldings(const Json &holdings);

// The overlap of a fund with a portfolio whose dashboard is `portfolio`:
// per company, sector, country and industry the fund's weight, the
// portfolio's allocation and the smaller of the two (the part both hold);
// the score is the companies' shared part. The companies listed are those
// both hold, then the fund's largest others. The world fund overlaps by
// 130 % (the app clamps the score).
Json etfPortfolioOverlap(const Json &holdings, const QString &ticker, const Json &portfolio);

}  // namespace tarvolo::demo
