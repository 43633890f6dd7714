#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// Real figures of the metrics record: name, then how the writer emits it
// (Number, or Text for the capital amounts). piotroskiFScore is an integer and
// sits between netCurrentAssetValuePerShare and altmanZScore.
#define TARVOLO_FINANCIAL_METRICS_FIGURES_A(X)                                                                 \
  X(returnOnAssets, Number) X(returnOnEquity, Number) X(returnOnInvestedCapital, Number)                      \
  X(returnOnCapitalEmployed, Number) X(returnOnTangibleAssets, Number) X(assetTurnover, Number)               \
  X(inventoryTurnover, Number) X(receivablesTurnover, Number) X(payablesTurnover, Number)                     \
  X(fixedAssetTurnover, Number) X(daysInventoryOutstanding, Number) X(daysSalesOutstanding, Number)           \
  X(daysPayableOutstanding, Number) X(cashConversionCycle, Number) X(operatingCycle, Number)                  \
  X(bookValuePerShare, Number) X(tangibleBookValuePerShare, Number) X(cashPerShare, Number)                   \
  X(revenuePerShare, Number) X(operatingCashFlowPerShare, Number) X(freeCashFlowPerShare, Number)             \
  X(netIncomePerShare, Number) X(revenuePerEmployee, Number) X(profitPerEmployee, Number)                     \
  X(revenueGrowth, Number) X(ebitdaGrowth, Number) X(ebitGrowth, Number) X(netIncomeGrowth, Number)           \
  X(epsGrowth, Number) X(operatingCashFlowGrowth, Number) X(freeCashFlowGrowth, Number) X(dividendGrowth, Number) \
  X(capitalEmployed, Text) X(workingCapital, Text) X(tangibleBookValue, Text) X(netDebt, Text)                \
  X(totalDebt, Text) X(netCurrentAssetValue, Text) X(investedCapital, Text) X(earningsQuality, Number)        \
  X(accrualRatio, Number) X(sloanRatio, Number) X(grahamNumber, Number) X(grahamNetNet, Number)               \
  X(netCurrentAssetValuePerShare, Number)
#define TARVOLO_FINANCIAL_METRICS_FIGURES_B(X)                                                                 \
  X(altmanZScore, Number) X(researchAndDevelopmentToRevenue, Number) X(sgaToRevenue, Number)                  \
  X(capexToRevenue, Number) X(capexToOperatingCashFlow, Number) X(capexToDepreciation, Number)                \
  X(stockBasedCompensationToRevenue, Number) X(intangiblesToTotalAssets, Number)

// Figures for FinancialMetrics::copyWith; an empty one keeps the old value.
// (The members' empty initializers let designated initializers leave any out.)
struct FinancialMetricsChanges {
#define TARVOLO_DECLARE_FIGURE(name, form) std::optional<double> name{};
  TARVOLO_FINANCIAL_METRICS_FIGURES_A(TARVOLO_DECLARE_FIGURE)
  std::optional<std::int64_t> piotroskiFScore{};
  TARVOLO_FINANCIAL_METRICS_FIGURES_B(TARVOLO_DECLARE_FIGURE)
#undef TARVOLO_DECLARE_FIGURE
};

// A company's financial metrics for one reporting period, or the averages of a
// market, sector or industry (fromAverages).
struct FinancialMetrics : BaseModel {
  QString financialStatementId;
  std::optional<DateTime> date;
#define TARVOLO_DECLARE_FIGURE(name, form) std::optional<double> name;
  TARVOLO_FINANCIAL_METRICS_FIGURES_A(TARVOLO_DECLARE_FIGURE)
  std::optional<std::int64_t> piotroskiFScore;
  TARVOLO_FINANCIAL_METRICS_FIGURES_B(TARVOLO_DECLARE_FIGURE)
#undef TARVOLO_DECLARE_FIGURE

  // Throws JsonTypeError when "id" or "financialStatementId" is not text, or
  // "piotroskiFScore" is present and not a JSON integer.
  static FinancialMetrics fromJson(const Json &json);
  // 19 fields from their alias keys; piotroskiFScore rounded (halves away from
  // zero, an empty average counting as 0); id "average-metrics".
  static FinancialMetrics fromAverages(const Json &json);
  static std::optional<double> extractAverage(const JsonView &value);
  // 59 keys; the seven capital amounts as shortest decimal text.
  Json toJson() const;
  FinancialMetrics copyWith(const FinancialMetricsChanges &changes) const;
  static const records::Table<FinancialMetrics> &table();

  bool operator==(const FinancialMetrics &) const = default;
};

}  // namespace tarvolo
