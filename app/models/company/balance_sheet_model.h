#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// Line items of a balance sheet, all read with parseNumber.
#define TARVOLO_BALANCE_SHEET_ITEMS(X)                                                                          \
  X(cashAndCashEquivalents) X(shortTermInvestments) X(cashAndShortTermInvestments) X(netReceivables)          \
  X(inventory) X(otherCurrentAssets) X(totalCurrentAssets) X(propertyPlantEquipmentNet)                       \
  X(propertyPlantEquipmentGross) X(accumulatedDepreciation) X(goodwill) X(intangibleAssets)                   \
  X(intangibleAssetsExGoodwill) X(longTermInvestments) X(taxAssets) X(otherNonCurrentAssets)                   \
  X(totalNonCurrentAssets) X(totalAssets) X(accountsPayable) X(shortTermDebt) X(currentPortionLongTermDebt)    \
  X(deferredRevenueCurrent) X(accruedLiabilities) X(otherCurrentLiabilities) X(totalCurrentLiabilities)        \
  X(longTermDebt) X(longTermDebtExCurrent) X(deferredRevenueNonCurrent) X(deferredTaxLiabilities)              \
  X(otherNonCurrentLiabilities) X(totalNonCurrentLiabilities) X(totalLiabilities) X(totalDebt)                 \
  X(preferredStock) X(commonStock) X(additionalPaidInCapital) X(retainedEarnings) X(accumulatedOtherCompIncome) \
  X(treasuryStock) X(totalStockholdersEquity) X(minorityInterest) X(totalEquity) X(totalLiabilitiesAndEquity)  \
  X(commonSharesOutstanding) X(preferredSharesOutstanding) X(treasurySharesOutstanding)

// One reporting period of a company's balance sheet (also the market, sector
// and industry averages, which come in the same shape).
struct BalanceSheet : BaseModel {
  QString financialStatementId;
  std::optional<DateTime> date;          // read, never written
  std::optional<DateTime> fillingDate;   // read, never written
  std::optional<DateTime> acceptedDate;  // read, never written
#define TARVOLO_DECLARE_ITEM(name) std::optional<double> name;
  TARVOLO_BALANCE_SHEET_ITEMS(TARVOLO_DECLARE_ITEM)
#undef TARVOLO_DECLARE_ITEM

  // Throws JsonTypeError when "id" or "financialStatementId" is not text, or
  // when the period label ("period", else "fiscalPeriod") is present and not
  // text; the label itself is not kept.
  static BalanceSheet fromJson(const Json &json);
  // 50 keys.
  Json toJson() const;
  static const records::Table<BalanceSheet> &table();

  bool operator==(const BalanceSheet &) const = default;
};

}  // namespace tarvolo
