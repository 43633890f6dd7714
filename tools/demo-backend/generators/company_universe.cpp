/*
 * Assembles a fixed list of companies once, in the constructor, and answers lookups from it
 * afterwards. Well-known companies go in first, generated ones fill the list up to kSize, and the
 * whole is then sorted by market capitalisation. That order serves competitors as its ranking, and
 * the index stores positions in it.
 */
#include "generators/company_universe.h"

#include "generators/known_companies.h"

#include <algorithm>

namespace tarvolo::demo {

CompanyUniverse::CompanyUniverse(std::uint32_t seed) : market_(seed) {
  // The well-known companies carry their own profile (companyFor applies it).
  for (const KnownCompany &known : knownCompanies()) {
    Company c = market_.companyFor(QString::fromLatin1(known.ticker));
    // Market capitalisation stays, so this company is still ranked by it.
    if (c.ticker == QLatin1String(kNoPriceTicker)) {
      c.currentPrice.reset();
      c.currentBid.reset();
      c.currentAsk.reset();
      c.currentMid.reset();
      c.price.reset();
      c.dcfDiff.reset();
      c.changePercent.reset();
    }
    companies_.push_back(std::move(c));
  }
  for (int i = 0; static_cast<int>(companies_.size()) < kSize; ++i) companies_.push_back(market_.company(i));
  // Companies without a capitalisation count as 0 and sink to the end; equal ones keep their
  // insertion order.
  std::stable_sort(companies_.begin(), companies_.end(), [](const Company &a, const Company &b) {
    const double ca = a.marketCap ? a.marketCap->toDouble() : 0;
    const double cb = b.marketCap ? b.marketCap->toDouble() : 0;
    return ca > cb;
  });
  // Must follow the sort, which moves the entries. For a repeated ticker emplace keeps the first,
  // larger company.
  for (std::size_t i = 0; i < companies_.size(); ++i) index_.emplace(companies_[i].ticker, i);
}

const Company *CompanyUniverse::find(const QString &ticker) const {
  const auto it = index_.find(ticker.trimmed().toUpper());
  return it == index_.end() ? nullptr : &companies_[it->second];
}

std::vector<Company> CompanyUniverse::competitors(const Company &company, int limit) const {
  std::vector<Company> out;
  for (const Company &c : companies_) {
    if (static_cast<int>(out.size()) >= limit) break;
    if (c.ticker != company.ticker && c.sector == company.sector && !c.isEtf) out.push_back(c);
  }
  return out;
}

int CompanyUniverse::lastFiscalYear(const DateTime &now) {
  const DateTimeFields f = now.toUtc().fields();
  // 14 February 2024 gives 2022, the next day 2023.
  const bool filed = f.month > 2 || (f.month == 2 && f.day >= 15);
  return static_cast<int>(f.year) - (filed ? 1 : 2);
}

}  // namespace tarvolo::demo
