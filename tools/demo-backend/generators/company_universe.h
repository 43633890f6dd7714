#pragma once

// The demo backend's listed companies: the well-known names (with their real
// profile and, by capitalisation, on top), then generated ones, each drawn by
// MarketGenerator::companyFor so every route prices a ticker alike. A few tickers carry the edge cases the app must
// show: a company without any price, one without statements, and BRK.B (a
// dot in the ticker). The same seed gives the same universe.

#include "generators/market_generators.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

namespace tarvolo::demo {

class CompanyUniverse {
 public:
  static constexpr int kSize = 320;
  // No price of any kind (quote, bid, ask, mid, last).
  static constexpr const char kNoPriceTicker[] = "NOPRC";
  // Empty statement, ratio and metric lists.
  static constexpr const char kNoStatementsTicker[] = "NOSTMT";
  static constexpr const char kDottedTicker[] = "BRK.B";
  // The last fiscal year whose statements are out at `now`: a year's annual
  // statements are filed by the middle of February of the next year.
  static int lastFiscalYear(const DateTime &now);

  explicit CompanyUniverse(std::uint32_t seed);

  // By market capitalisation, largest first.
  const std::vector<Company> &companies() const { return companies_; }
  // The listed company of a ticker (upper-cased), or null.
  const Company *find(const QString &ticker) const;
  // Companies of the same sector, largest first, without the company itself.
  std::vector<Company> competitors(const Company &company, int limit) const;
  // Whether the ticker's statements are empty.
  static bool hasNoStatements(const QString &ticker) { return ticker == QLatin1String(kNoStatementsTicker); }

  const MarketGenerator &market() const { return market_; }

 private:
  MarketGenerator market_;
  std::vector<Company> companies_;
  std::map<QString, std::size_t> index_;
};

}  // namespace tarvolo::demo
