/*
 * Fills in the detail lines of a statement whose totals are already set, by taking random shares
 * of those totals and leaving the rest to subtraction. A missing total counts as 0, so its parts
 * come out as 0 as well. The engine belongs to the caller and the draws run in a fixed order, so
 * inserting one changes each value drawn after it.
 */
#include "generators/statement_details.h"

#include <algorithm>
#include <cmath>

namespace tarvolo::demo {

namespace {

// A new distribution for each call keeps no state between draws; only the engine advances.
double detailShare(std::mt19937 &rng, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(rng);
}

double detailCents(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

void fillBalanceSheetDetail(BalanceSheet &b, std::mt19937 &rng) {
  const double cash = b.cashAndCashEquivalents.value_or(0);
  const double currentAssets = b.totalCurrentAssets.value_or(0);
  const double assets = b.totalAssets.value_or(0);
  const double liabilities = b.totalLiabilities.value_or(0);
  const double debt = b.totalDebt.value_or(0);
  b.shortTermInvestments = std::round(currentAssets * detailShare(rng, 0, 0.1));
  b.cashAndShortTermInvestments = cash + *b.shortTermInvestments;
  b.netReceivables = std::round(currentAssets * detailShare(rng, 0.1, 0.3));
  b.inventory = std::round(currentAssets * detailShare(rng, 0, 0.2));
  b.totalNonCurrentAssets = assets - currentAssets;
  b.propertyPlantEquipmentNet = std::round(*b.totalNonCurrentAssets * detailShare(rng, 0.2, 0.5));
  b.goodwill = std::round(*b.totalNonCurrentAssets * detailShare(rng, 0, 0.15));
  b.intangibleAssets = std::round(*b.totalNonCurrentAssets * detailShare(rng, 0, 0.1));
  b.otherNonCurrentAssets = std::round(*b.totalNonCurrentAssets * detailShare(rng, 0, 0.1));
  b.totalCurrentLiabilities = std::round(liabilities * detailShare(rng, 0.3, 0.6));
  // Subtracted rather than drawn, so the two halves add up to the total. Liabilities of 1000 with
  // a share of 0.4 give 400 current and 600 non-current.
  b.totalNonCurrentLiabilities = liabilities - *b.totalCurrentLiabilities;
  b.shortTermDebt = std::round(debt * detailShare(rng, 0.1, 0.3));
  b.longTermDebt = debt - *b.shortTermDebt;
  b.accountsPayable = std::round(*b.totalCurrentLiabilities * detailShare(rng, 0.2, 0.5));
  // With 400 current liabilities, 120 payable and 100 short-term debt, 180 is left. The floor
  // stops a large debt from making the remainder negative.
  b.otherCurrentLiabilities = std::max(0.0, *b.totalCurrentLiabilities - *b.accountsPayable - *b.shortTermDebt);
  b.otherNonCurrentLiabilities = std::max(0.0, *b.totalNonCurrentLiabilities - *b.longTermDebt);
}

void fillCashFlowDetail(CashFlowStatement &c, std::mt19937 &rng) {
  const double income = c.netIncome.value_or(0);
  const double operating = c.netCashFromOperating.value_or(0);
  // The absolute value keeps the signs of the lines below right when operating cash flow is
  // negative, and the minimum of 1 gives them a base when it is zero.
  const double size = std::max(std::fabs(operating), 1.0);
  c.depreciationAmortization = std::round(size * detailShare(rng, 0.05, 0.15));
  c.stockBasedCompensation = std::round(size * detailShare(rng, 0, 0.08));
  c.changeInWorkingCapital = std::round(size * detailShare(rng, -0.08, 0.08));
  // The balancing line: operating 1000, income 700, depreciation 100, compensation 50 and working
  // capital -30 leave 180, so the parts add up to the operating total.
  c.otherOperatingActivities =
      operating - income - *c.depreciationAmortization - *c.stockBasedCompensation - *c.changeInWorkingCapital;
  c.purchaseOfInvestments = -std::round(size * detailShare(rng, 0.05, 0.3));
  c.saleOfInvestments = std::round(size * detailShare(rng, 0.02, 0.25));
  c.acquisitions = -std::round(size * detailShare(rng, 0, 0.1));
  c.otherInvestingActivities = std::round(size * detailShare(rng, -0.02, 0.02));
  // Outflows are stored as negative numbers, so the net is a plain sum. Capital expenditures, like
  // dividends in the financing sum, are added with the sign they already carry.
  c.netCashFromInvesting = c.capitalExpenditures.value_or(0) + *c.purchaseOfInvestments + *c.saleOfInvestments +
                           *c.acquisitions + *c.otherInvestingActivities;
  c.debtIssuance = std::round(size * detailShare(rng, 0, 0.2));
  c.debtRepayment = -std::round(size * detailShare(rng, 0, 0.2));
  c.shareIssuance = std::round(size * detailShare(rng, 0, 0.03));
  c.shareRepurchases = -std::round(size * detailShare(rng, 0, 0.3));
  c.otherFinancingActivities = std::round(size * detailShare(rng, -0.02, 0.02));
  c.netCashFromFinancing = *c.debtIssuance + *c.debtRepayment + *c.shareIssuance + *c.shareRepurchases +
                           c.dividendsPaid.value_or(0) + *c.otherFinancingActivities;
}

void fillRatioDetail(FinancialRatios &r, std::mt19937 &rng) {
  // Scaled from the current ratio by a share below 1, so a positive current ratio stays the
  // larger: 1.5 * 0.4 = 0.6.
  r.cashRatio = detailCents(r.currentRatio.value_or(1) * detailShare(rng, 0.2, 0.6));
  r.operatingCashFlowRatio = detailCents(detailShare(rng, 0.2, 1.8));
  r.debtToAssets = detailCents(detailShare(rng, 0.05, 0.7));
  r.debtToCapital = detailCents(detailShare(rng, 0.05, 1.2));
  r.equityRatio = detailCents(detailShare(rng, 0.2, 0.8));
  r.fcfMargin = detailCents(detailShare(rng, -0.05, 0.35));
}

void fillMetricDetail(FinancialMetrics &m, std::mt19937 &rng) {
  m.tangibleBookValuePerShare = detailCents(m.bookValuePerShare.value_or(0) * detailShare(rng, 0.5, 0.95));
  m.tangibleBookValue = std::round(detailShare(rng, 1e9, 2e11));
  // Multiplying by 100 before rounding and dividing afterwards keeps four decimals instead of two:
  // 0.12347 becomes 0.1235.
  m.capexToRevenue = detailCents(detailShare(rng, 0.01, 0.15) * 100) / 100;
  m.capexToOperatingCashFlow = detailCents(detailShare(rng, 0.05, 0.5) * 100) / 100;
}

}  // namespace tarvolo::demo
