#pragma once

// The well-known companies of the demo universe with the profile a user
// recognises: where they are listed and based, their currency, sector and
// industry, a description that matches, a price and a market capitalisation
// in the right order of size, and their index memberships. Their other
// figures are generated like every company's. Two made-up tickers carry edge
// cases (no price, no statements) with small capitalisations.

#include <QDate>
#include <QString>

#include <optional>
#include <span>

namespace tarvolo::demo {

struct KnownCompany {
  const char *ticker;
  const char *name;
  const char *exchange;
  const char *country;   // ISO 3166 alpha-2
  const char *currency;  // ISO 4217
  const char *sector;
  const char *industry;
  double price;             // in `currency`
  double marketCapBillions; // in `currency`
  int employees;
  const char *ceo;
  const char *city;
  const char *state;
  const char *website;
  bool sp500;
  bool nasdaq100;
  bool dow30;
  const char *description;
};

// All of them, largest first.
std::span<const KnownCompany> knownCompanies();
// The profile of a ticker (upper case), or null.
const KnownCompany *knownCompany(const QString &ticker);
// The first trading day of a well-known listing, where it is well documented.
std::optional<QDate> knownCompanyListingDate(const QString &ticker);
// The price of a well-known ticker, for generators that price trades and
// analyses of it.
std::optional<double> knownCompanyPrice(const QString &ticker);

}  // namespace tarvolo::demo
