#pragma once

#include "models/common/base_model.h"
#include "models/common/json_view.h"
#include "models/company/company_model.h"
#include "models/market/etf_exposure_model.h"
#include "models/market/etf_holding_model.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

struct EtfProfile {
  std::optional<QString> issuer;
  std::optional<QString> assetClass;
  std::optional<QString> distributionType;
  std::optional<double> expenseRatio;  // percent per year
  std::optional<BigInt> assetsUnderManagement;
  std::optional<BigInt> avgVolume;
  std::optional<DateTime> inceptionDate;
  std::optional<double> nav;
  std::optional<QString> navCurrency;
  std::optional<int> holdingsCount;
  std::optional<QString> description;
  std::optional<DateTime> sourceUpdatedAt;
  std::optional<DateTime> lastSyncedAt;
  static EtfProfile fromJson(const Json &json);
  static EtfProfile fromJson(const JsonView &json);
  bool operator==(const EtfProfile &) const = default;
};

// Share of the fund the overlap could be computed for, per dimension, in percent.
struct EtfPortfolioOverlapCoverage {
  double companies = 0;
  double sectors = 0;
  double countries = 0;
  double industries = 0;
  static EtfPortfolioOverlapCoverage fromJson(const Json &json);
  static EtfPortfolioOverlapCoverage fromJson(const JsonView &json);
  bool operator==(const EtfPortfolioOverlapCoverage &) const = default;
};

struct EtfPortfolioOverlapItem {
  std::optional<QString> key;
  QString label;
  double etfPercentage = 0;
  double portfolioPercentage = 0;
  double sharedPercentage = 0;
  std::optional<QString> ticker;
  std::optional<QString> country;
  std::optional<QString> sector;
  std::optional<QString> industry;
  static EtfPortfolioOverlapItem fromJson(const Json &json);
  static EtfPortfolioOverlapItem fromJson(const JsonView &json);
  bool operator==(const EtfPortfolioOverlapItem &) const = default;
};

// How much of the fund the user's portfolio already holds.
struct EtfPortfolioOverlap {
  bool available = false;
  std::optional<QString> portfolioId;
  std::optional<QString> portfolioName;
  double scorePercentage = 0;
  EtfPortfolioOverlapCoverage coverage;
  std::vector<EtfPortfolioOverlapItem> companies;
  std::vector<EtfPortfolioOverlapItem> sectors;
  std::vector<EtfPortfolioOverlapItem> countries;
  std::vector<EtfPortfolioOverlapItem> industries;
  static EtfPortfolioOverlap fromJson(const Json &json);
  static EtfPortfolioOverlap fromJson(const JsonView &json);
  bool operator==(const EtfPortfolioOverlap &) const = default;
};

// One ETF: its listing ("company", required), profile, holdings, look-through
// exposure and overlap with the user's portfolio. JsonTypeError when
// "company" is missing or a member has a kind its rule does not take.
struct EtfDetails {
  Company company;
  EtfProfile profile;
  std::vector<EtfHolding> holdings;
  EtfExposure exposure;
  EtfPortfolioOverlap overlap;
  static EtfDetails fromJson(const Json &json);
  static EtfDetails fromJson(const JsonView &json);
  bool operator==(const EtfDetails &) const = default;
};

}  // namespace tarvolo
