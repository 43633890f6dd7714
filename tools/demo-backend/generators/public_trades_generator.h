#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/company/company_model.h"

#include <vector>

namespace tarvolo::demo {

// The market-wide disclosures the public-trades feeds page through: a few
// thousand insider and congressional trades over a few hundred actors, newest
// first, filed over the last year. A few carry a trade date after `now` (as
// mistyped filings do), and two insiders have names that need escaping in a
// query: "AT&T" and "Smith + Co". The same seed, day and companies give the
// same lists.
struct PublicTrades {
  std::vector<InsiderTrading> insiders;
  std::vector<CongressionalTrading> congress;
};
const PublicTrades &publicTrades(std::uint64_t seed, const std::vector<Company> &companies, const DateTime &now);

}  // namespace tarvolo::demo
