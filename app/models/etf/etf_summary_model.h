#pragma once

#include "models/common/base_model.h"

#include <QString>

#include <optional>

namespace tarvolo {

// Shares of an ETF's holdings by valuation status, in percent.
struct EtfValuationTilt {
  double undervaluedPct = 0;
  double fairValuePct = 0;
  double overvaluedPct = 0;
  double unknownPct = 0;
  static EtfValuationTilt fromJson(const Json &json);
  bool operator==(const EtfValuationTilt &) const = default;
};

// How an ETF fits the user's portfolio and how its holdings are valued.
struct EtfScreeningSummary {
  bool ready = false;
  double portfolioOverlapPct = 0;
  bool portfolioOverlapAvailable = false;
  EtfValuationTilt valuationTilt;
  static EtfScreeningSummary fromJson(const Json &json);
  bool operator==(const EtfScreeningSummary &) const = default;
};

// One ETF search result. Texts are strict (JsonTypeError for another kind),
// numbers lenient, "holdingsCount" a number truncated to an integer.
struct EtfSummary {
  QString ticker;
  QString name;
  std::optional<QString> image;
  std::optional<QString> exchange;
  std::optional<QString> country;
  std::optional<QString> currency;
  std::optional<double> price;
  std::optional<QString> issuer;
  std::optional<double> expenseRatio;  // percent per year
  std::optional<BigInt> assetsUnderManagement;
  std::optional<QString> assetClass;
  std::optional<QString> strategyLabel;
  std::optional<QString> distributionType;
  std::optional<int> holdingsCount;
  EtfScreeningSummary screening;

  static EtfSummary fromJson(const Json &json);
  bool operator==(const EtfSummary &) const = default;
};

}  // namespace tarvolo
