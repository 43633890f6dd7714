#pragma once

#include "features/company/company_details/models/company_historical_data.h"
#include "models/company/company_model.h"
#include "models/company/earnings_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/market/candle_model.h"
#include "state/base_state.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// A peer's latest key metrics and ratios.
using CompetitorFinancials = std::pair<std::vector<FinancialMetrics>, std::vector<FinancialRatios>>;
using CompetitorFinancialsMap = std::map<QString, CompetitorFinancials>;

// Replacements for CompanyDetailsState::copyWith; an absent one keeps the
// field (so a copy can never take the company away again).
struct CompanyDetailsChanges {
  std::optional<Company> company{};
  std::optional<bool> showFullDescription{};
  std::optional<int> currentTab{};
  std::optional<std::vector<Candle>> candles{};
  std::optional<std::vector<Candle>> marketCandles{};
  std::optional<CompetitorFinancialsMap> industryCompetitors{};
  std::optional<CompetitorFinancialsMap> sectorCompetitors{};
  std::optional<QString> underlyingPrice{};
  std::optional<bool> isFavorite{};
  std::optional<std::vector<Earnings>> earningsReports{};
  std::optional<CompanyHistoricalData> historicalData{};
  std::optional<bool> isLoadingHistoricalData{};
  std::optional<bool> isLoadingAverageData{};
  std::optional<bool> isLoadingCompetitors{};
  std::optional<bool> isLoadingCandles{};
};

// What the company details screen shows: the company with its freshest
// quote, the selected tab, the favourite flag, the description toggle, the
// candles, the peers' figures and the statements that date the footer.
// Compared by value, so a copy that changes nothing is dropped.
struct CompanyDetailsState : BaseState {
  std::optional<Company> company;
  bool showFullDescription = false;
  int currentTab = 0;
  std::vector<Candle> candles;
  std::vector<Candle> marketCandles;
  CompetitorFinancialsMap industryCompetitors;
  CompetitorFinancialsMap sectorCompetitors;
  QString underlyingPrice;
  bool isFavorite = false;
  std::vector<Earnings> earningsReports;
  CompanyHistoricalData historicalData;
  CompanyAverageData averageData;  // never replaced
  bool isLoadingCandles = false;
  bool isLoadingCompetitors = false;
  bool isLoadingHistoricalData = false;
  bool isLoadingAverageData = false;

  CompanyDetailsState copyWith(const CompanyDetailsChanges &changes) const {
    CompanyDetailsState next = *this;
    if (changes.company) next.company = changes.company;
    if (changes.showFullDescription) next.showFullDescription = *changes.showFullDescription;
    if (changes.currentTab) next.currentTab = *changes.currentTab;
    if (changes.candles) next.candles = *changes.candles;
    if (changes.marketCandles) next.marketCandles = *changes.marketCandles;
    if (changes.industryCompetitors) next.industryCompetitors = *changes.industryCompetitors;
    if (changes.sectorCompetitors) next.sectorCompetitors = *changes.sectorCompetitors;
    if (changes.underlyingPrice) next.underlyingPrice = *changes.underlyingPrice;
    if (changes.isFavorite) next.isFavorite = *changes.isFavorite;
    if (changes.earningsReports) next.earningsReports = *changes.earningsReports;
    if (changes.historicalData) next.historicalData = *changes.historicalData;
    if (changes.isLoadingHistoricalData) next.isLoadingHistoricalData = *changes.isLoadingHistoricalData;
    if (changes.isLoadingAverageData) next.isLoadingAverageData = *changes.isLoadingAverageData;
    if (changes.isLoadingCompetitors) next.isLoadingCompetitors = *changes.isLoadingCompetitors;
    if (changes.isLoadingCandles) next.isLoadingCandles = *changes.isLoadingCandles;
    return next;
  }

  bool operator==(const CompanyDetailsState &) const = default;
};

}  // namespace tarvolo
