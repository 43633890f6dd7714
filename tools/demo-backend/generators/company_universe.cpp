#include "generators/company_universe.h"

#include <algorithm>

namespace tarvolo::demo {

namespace {

struct KnownCompany {
  const char *ticker;
  const char *name;
  const char *sector;
  const char *industry;
};

// Names the screens are tried with; their figures are generated like the rest.
constexpr KnownCompany kKnownCompanies[] = {
    {"AAPL", "Apple Inc.", "Technology", "Consumer Electronics"},
    {"MSFT", "Microsoft Corporation", "Technology", "Software - Infrastructure"},
    {"GOOGL", "Alphabet Inc.", "Communication Services", "Internet Content & Information"},
    {"AMZN", "Amazon.com, Inc.", "Consumer Cyclical", "Internet Retail"},
    {"TSLA", "Tesla, Inc.", "Consumer Cyclical", "Auto Manufacturers"},
    {"META", "Meta Platforms, Inc.", "Communication Services", "Internet Content & Information"},
    {"NVDA", "NVIDIA Corporation", "Technology", "Semiconductors"},
    {"JPM", "JPMorgan Chase & Co.", "Financial Services", "Banks - Diversified"},
    {"V", "Visa Inc.", "Financial Services", "Credit Services"},
    {"JNJ", "Johnson & Johnson", "Healthcare", "Drug Manufacturers - General"},
    {"WMT", "Walmart Inc.", "Consumer Defensive", "Discount Stores"},
    {"PG", "The Procter & Gamble Company", "Consumer Defensive", "Household & Personal Products"},
    {"MA", "Mastercard Incorporated", "Financial Services", "Credit Services"},
    {"UNH", "UnitedHealth Group Incorporated", "Healthcare", "Healthcare Plans"},
    {"DIS", "The Walt Disney Company", "Communication Services", "Entertainment"},
    {"HD", "The Home Depot, Inc.", "Consumer Cyclical", "Home Improvement Retail"},
    {"BAC", "Bank of America Corporation", "Financial Services", "Banks - Diversified"},
    {"NFLX", "Netflix, Inc.", "Communication Services", "Entertainment"},
    {"PYPL", "PayPal Holdings, Inc.", "Financial Services", "Credit Services"},
    {"ADBE", "Adobe Inc.", "Technology", "Software - Application"},
    {"CRM", "Salesforce, Inc.", "Technology", "Software - Application"},
    {"NKE", "NIKE, Inc.", "Consumer Cyclical", "Footwear & Accessories"},
    {"BRK.B", "Berkshire Hathaway Inc. Class B", "Financial Services", "Insurance - Diversified"},
    {"XOM", "Exxon Mobil Corporation", "Energy", "Oil & Gas Integrated"},
    {"CVX", "Chevron Corporation", "Energy", "Oil & Gas Integrated"},
    {"KO", "The Coca-Cola Company", "Consumer Defensive", "Beverages - Non-Alcoholic"},
    {"PEP", "PepsiCo, Inc.", "Consumer Defensive", "Beverages - Non-Alcoholic"},
    {"INTC", "Intel Corporation", "Technology", "Semiconductors"},
    {"AMD", "Advanced Micro Devices, Inc.", "Technology", "Semiconductors"},
    {"CAT", "Caterpillar Inc.", "Industrials", "Farm & Heavy Construction Machinery"},
    {"BA", "The Boeing Company", "Industrials", "Aerospace & Defense"},
    {"PFE", "Pfizer Inc.", "Healthcare", "Drug Manufacturers - General"},
    {"NOPRC", "Noprice Acquisition Corp.", "Financial Services", "Shell Companies"},
    {"NOSTMT", "Nostatement Holdings Ltd.", "Industrials", "Conglomerates"},
};

}  // namespace

CompanyUniverse::CompanyUniverse(std::uint32_t seed) : market_(seed) {
  for (const KnownCompany &known : kKnownCompanies) {
    Company c = market_.companyFor(QString::fromLatin1(known.ticker));
    c.name = QString::fromUtf8(known.name);
    c.sector = QString::fromUtf8(known.sector);
    c.industry = QString::fromUtf8(known.industry);
    c.isEtf = false;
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
  std::stable_sort(companies_.begin(), companies_.end(), [](const Company &a, const Company &b) {
    const double ca = a.marketCap ? a.marketCap->toDouble() : 0;
    const double cb = b.marketCap ? b.marketCap->toDouble() : 0;
    return ca > cb;
  });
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

}  // namespace tarvolo::demo
