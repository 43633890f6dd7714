#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

#define TARVOLO_FINANCIAL_RATIOS_FIGURES(X)                                                                    \
  X(currentRatio) X(quickRatio) X(cashRatio) X(operatingCashFlowRatio) X(debtToEquity) X(debtToAssets)         \
  X(debtToCapital) X(equityRatio) X(equityMultiplier) X(financialLeverage) X(netDebtToEBITDA)                  \
  X(interestCoverage) X(debtServiceCoverage) X(fixedChargeCoverage) X(cashFlowCoverage) X(dividendCoverage)    \
  X(grossProfitMargin) X(operatingProfitMargin) X(pretaxProfitMargin) X(netProfitMargin) X(ebitMargin)         \
  X(ebitdaMargin) X(fcfMargin) X(returnOnAssets) X(returnOnEquity) X(returnOnCapitalEmployed)                  \
  X(cashReturnOnAssets) X(assetTurnover) X(workingCapitalTurnover) X(fixedAssetTurnover) X(priceToEarnings)    \
  X(priceToBook) X(priceToSales) X(priceToCashFlow) X(priceToFreeCashFlow) X(pegRatio) X(evToRevenue)          \
  X(evToEBITDA) X(evToEBIT) X(evToFCF) X(dividendYield) X(dividendPayoutRatio) X(sustainableGrowthRate)        \
  X(operatingCashFlowToSales) X(freeCashFlowToOperatingCashFlow) X(cashFlowToCapitalExpenditure) X(dupontROE)  \
  X(dupontNetMargin) X(dupontAssetTurnover) X(dupontEquityMultiplier) X(netIncomeToEBT) X(effectiveTaxRate)    \
  X(reinvestmentRate) X(fcfYield) X(earningsYield) X(beta) X(volatility) X(rsi)

// A company's financial ratios for one reporting period, or the averages of a
// market, sector or industry (fromAverages).
struct FinancialRatios : BaseModel {
  QString financialStatementId;
  std::optional<DateTime> date;
#define TARVOLO_DECLARE_FIGURE(name) std::optional<double> name;
  TARVOLO_FINANCIAL_RATIOS_FIGURES(TARVOLO_DECLARE_FIGURE)
#undef TARVOLO_DECLARE_FIGURE

  // One period; "date" from the first of "date", "periodEnd", "periodDate" that
  // is present. Throws JsonTypeError when "id" or "financialStatementId" is not text.
  static FinancialRatios fromJson(const Json &json);
  // One scope's averages document ("annual" member or the top level): 22
  // fields from their alias keys; id "average-ratios". Throws JsonTypeError for
  // an "annual" that is not an object, or a picked average that is not a number.
  static FinancialRatios fromAverages(const Json &json);
  // One average: a number, or an object's "median" (when preferred),
  // "averageIgnoringZeroes" or "average".
  static std::optional<double> extractAverage(const JsonView &value, bool preferMedian = false);
  // 63 keys.
  Json toJson() const;
  static const records::Table<FinancialRatios> &table();

  bool operator==(const FinancialRatios &) const = default;
};

}  // namespace tarvolo
