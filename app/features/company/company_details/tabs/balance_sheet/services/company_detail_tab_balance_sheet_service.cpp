/*
 * Turns balance sheet statements into what the tab displays: bar rows, line points, pie slices,
 * summary sentences and the texts of the Ask AI questions. The build methods keep no state and
 * depend only on their arguments, so they can be called in any order. Debt and report date each
 * come from one shared rule, debtOf and reportDate, so that charts and questions agree. Missing
 * amounts are handled in two ways: as zero where a sum or a slice needs a number, and as missing
 * in the bars and in some question texts.
 */
#include "features/company/company_details/tabs/balance_sheet/services/company_detail_tab_balance_sheet_service.h"

#include "models/common/number_text.h"

#include <algorithm>

namespace tarvolo {

namespace {

double bssOrZero(const std::optional<double> &value) { return value.value_or(0.0); }

// Passes the optional on as it is, so a missing amount stays missing in the chart rows and is not
// turned into zero.
BarRow bssBarRow(const char *name, const std::optional<double> &value) {
  return BarRow{QString::fromLatin1(name), value};
}

// The one name fills both text fields of the slice.
PieSlice bssSliceRow(const char *name, double value) { return PieSlice{QString::fromLatin1(name), value, QString::fromLatin1(name)}; }

// Writes a missing amount as zero, where numberText alone would write "null".
QString bssZeroText(const std::optional<double> &value) {
  return CompanyDetailTabBalanceSheetService::numberText(bssOrZero(value));
}

// Moves a date to 1 January of its local year: 30 September 2023 becomes 1 January 2023. The year
// is read after the change to local time, since a moment late on 31 December in UTC can already
// belong to the next year.
DateTime bssFirstOfYear(const DateTime &date) { return DateTime::local(date.toLocal().fields().year, 1, 1); }

// Pads to four digits, so the year 987 gives "0987"; a longer number is not cut.
QString bssYearText(const DateTime &date) {
  return QString::number(date.toLocal().fields().year).rightJustified(4, QLatin1Char('0'));
}

// Either part may be missing and then adds nothing: 30 current and no non-current amount give 30.
double bssOtherLiabilities(const BalanceSheet &s) {
  return bssOrZero(s.otherCurrentLiabilities) + bssOrZero(s.otherNonCurrentLiabilities);
}

}  // namespace

// Created on the first call and shared from then on; the language makes that first creation happen
// once even if several threads call together.
CompanyDetailTabBalanceSheetService &CompanyDetailTabBalanceSheetService::instance() {
  static CompanyDetailTabBalanceSheetService service;
  return service;
}

// A reported total wins, even a total of zero, because the test is for presence and not for value.
// Without it the two parts are added: short-term 20 and long-term 80 give 100, and a missing part
// counts as zero.
double CompanyDetailTabBalanceSheetService::debtOf(const BalanceSheet &statement) {
  if (statement.totalDebt) return *statement.totalDebt;
  return bssOrZero(statement.shortTermDebt) + bssOrZero(statement.longTermDebt);
}

// Takes the first date present in the order date, fillingDate, acceptedDate. createdAt is not
// optional, so there is a result for every statement.
DateTime CompanyDetailTabBalanceSheetService::reportDate(const BalanceSheet &statement) {
  if (statement.date) return *statement.date;
  if (statement.fillingDate) return *statement.fillingDate;
  if (statement.acceptedDate) return *statement.acceptedDate;
  return statement.createdAt;
}

// A missing value becomes the word "null", which keeps the sentence around it complete and tells a
// missing amount from a zero.
QString CompanyDetailTabBalanceSheetService::numberText(std::optional<double> value) {
  if (!value) return QStringLiteral("null");
  return QString::fromStdString(shortestDoubleText(*value));
}

// The keys are the ones the state and the tab look up. Both lists have two rows even when the
// amounts are missing, so hasFinancialPositionData is true for data made here from any statement.
std::map<QString, CompanyDetailTabBalanceSheetService::BarRows> CompanyDetailTabBalanceSheetService::buildFinancialPositionData(
    const BalanceSheet &latest) const {
  return {
      {QStringLiteral("shortTerm"),
       {bssBarRow("Assets", latest.totalCurrentAssets), bssBarRow("Liabilities", latest.totalCurrentLiabilities)}},
      {QStringLiteral("longTerm"),
       {bssBarRow("Assets", latest.totalNonCurrentAssets), bssBarRow("Liabilities", latest.totalNonCurrentLiabilities)}},
  };
}

std::map<QString, QString> CompanyDetailTabBalanceSheetService::buildFinancialPositionSummary(
    const BalanceSheet &latest) const {
  // Missing amounts count as zero in both comparisons. Current assets of 80 against current
  // liabilities of 100 make shortLower true and choose the first sentence.
  const bool shortLower = bssOrZero(latest.totalCurrentAssets) < bssOrZero(latest.totalCurrentLiabilities);
  const bool longLower = bssOrZero(latest.totalNonCurrentAssets) < bssOrZero(latest.totalNonCurrentLiabilities);
  return {
      {QStringLiteral("shortTerm"),
       shortLower ? QStringLiteral("Company's short term assets are lower than its short term liabilities. It might "
                                   "indicate that company is not able to meet its short term obligations.")
                  : QStringLiteral("Company's short term assets are higher than its short term liabilities. It might "
                                   "indicate that company is able to meet its short term obligations.")},
      {QStringLiteral("longTerm"),
       longLower ? QStringLiteral("Company's long term assets are lower than its long term liabilities. It might "
                                  "indicate that company is not able to meet its long term obligations.")
                 : QStringLiteral("Company's long term assets are higher than its long term liabilities. It might "
                                  "indicate that company is able to meet its long term obligations.")},
  };
}

// Makes two points per statement, one for debt and one for equity, and returns them oldest first
// whatever the order of the input. No statements give an empty list, which hides the section.
LinePoints CompanyDetailTabBalanceSheetService::buildDebtToEquityData(const std::vector<BalanceSheet> &statements) const {
  LinePoints rows;
  rows.reserve(statements.size() * 2);
  for (const BalanceSheet &s : statements) {
    // Both points share one day, so the two lines have their points at the same places. Statements
    // from the same year also land on the same day, and their points are all kept.
    const DateTime day = bssFirstOfYear(reportDate(s));
    rows.push_back({day, QStringLiteral("totalDebt"), debtOf(s)});
    rows.push_back({day, QStringLiteral("totalEquity"), bssOrZero(s.totalEquity)});
  }
  // Statements come latest first, while the points must run forward in time. The sort is stable,
  // so debt stays ahead of equity on a shared day: 2024 and 2023 come out as 2023 debt, 2023
  // equity, 2024 debt, 2024 equity. The comparison dereferences the dates without a check, which
  // holds because every row above was made with one.
  std::stable_sort(rows.begin(), rows.end(), [](const LinePoint &a, const LinePoint &b) {
    return a.dateTime()->isBefore(*b.dateTime());
  });
  return rows;
}

// Gives the same five slices in the same order for any statement, with missing amounts as zero, so
// the list is never empty.
CompanyDetailTabBalanceSheetService::Slices CompanyDetailTabBalanceSheetService::buildBalanceSheetAssetsData(
    const BalanceSheet &latest) const {
  return {
      bssSliceRow("Long Term and Other Assets", bssOrZero(latest.totalNonCurrentAssets) + bssOrZero(latest.otherNonCurrentAssets)),
      bssSliceRow("Cash and Short Term Investments", bssOrZero(latest.cashAndShortTermInvestments)),
      bssSliceRow("Receivables", bssOrZero(latest.netReceivables)),
      bssSliceRow("Inventory", bssOrZero(latest.inventory)),
      bssSliceRow("Physical Assets", bssOrZero(latest.propertyPlantEquipmentNet)),
  };
}

CompanyDetailTabBalanceSheetService::Slices CompanyDetailTabBalanceSheetService::buildBalanceSheetLiabilitiesData(
    const BalanceSheet &latest) const {
  // Debt comes from debtOf, so this slice equals the latest statement's debt point in the history
  // chart.
  return {
      bssSliceRow("Total Equity", bssOrZero(latest.totalEquity)),
      bssSliceRow("Other Liabilities", bssOtherLiabilities(latest)),
      bssSliceRow("Total Debt", debtOf(latest)),
      bssSliceRow("Account Payables", bssOrZero(latest.accountsPayable)),
  };
}

// Uses numberText directly, so an amount the statement lacks appears as "null" in the question and
// is not presented as zero.
QString CompanyDetailTabBalanceSheetService::buildFinancialPositionAIQuestion(const Company &company,
                                                                             const BalanceSheet &latest) const {
  return QStringLiteral("What does the short term and long term financial position of the company (") + company.ticker +
         QStringLiteral(") indicate?\n\n") + QStringLiteral("Current short term assets of the company are ") +
         numberText(latest.totalCurrentAssets) + QStringLiteral(", and short term liabilities are ") +
         numberText(latest.totalCurrentLiabilities) + QStringLiteral("\n\n") +
         QStringLiteral("Current long term assets of the company are ") + numberText(latest.totalNonCurrentAssets) +
         QStringLiteral(", and long term liabilities are ") + numberText(latest.totalNonCurrentLiabilities) +
         QStringLiteral("\n\n") + QStringLiteral("What does this indicate about the company's financial position?");
}

// Lists the years in the order given, without the sorting the chart gets. Debt goes through debtOf
// and has a number each time, while a missing equity is written as "null". With no statements both
// headings stay and have no lines under them.
QString CompanyDetailTabBalanceSheetService::buildDebtToEquityAIQuestion(const std::vector<BalanceSheet> &statements) const {
  QString text = QStringLiteral(
      "What does the debt to equity history of the company indicate?\n\nTotal debt history of the company looks like "
      "this:\n");
  for (const BalanceSheet &s : statements)
    text += QStringLiteral("Year ") + bssYearText(reportDate(s)) + QStringLiteral(": ") + numberText(debtOf(s)) +
            QStringLiteral("\n");
  text += QStringLiteral("\nTotal equity history of the company looks like this:\n");
  for (const BalanceSheet &s : statements)
    text += QStringLiteral("Year ") + bssYearText(reportDate(s)) + QStringLiteral(": ") + numberText(s.totalEquity) +
            QStringLiteral("\n");
  text += QStringLiteral("\nWhat does this indicate about the company's financial position?");
  return text;
}

// Amounts go through bssZeroText, so a missing one is written as zero, as it is in the slices.
QString CompanyDetailTabBalanceSheetService::buildBalanceSheetAssetsAIQuestion(const Company &company,
                                                                              const BalanceSheet &latest) const {
  return QStringLiteral("What do the balance sheet assets of the company (") + company.ticker +
         QStringLiteral(") indicate? Current balance sheet looks like this:\n") +
         QStringLiteral("\n\nLong Term and Other Assets: ") + bssZeroText(latest.totalNonCurrentAssets) +
         QStringLiteral("\n") + QStringLiteral("Cash and Short Term Investments: ") +
         bssZeroText(latest.cashAndShortTermInvestments) + QStringLiteral("\n") + QStringLiteral("Receivables: ") +
         bssZeroText(latest.netReceivables) + QStringLiteral("\n") + QStringLiteral("Inventory: ") +
         bssZeroText(latest.inventory) + QStringLiteral("\n") + QStringLiteral("Physical Assets: ") +
         bssZeroText(latest.propertyPlantEquipmentNet) + QStringLiteral("\n") +
         QStringLiteral("What do these entries indicate about the company's financial position?");
}

// Names the same four entries as the liabilities slices, in the same order and through the same
// helpers, so the question and the pie chart give the same amounts. Change the two together.
// bssOtherLiabilities and debtOf return plain numbers, so numberText cannot give "null" for them.
QString CompanyDetailTabBalanceSheetService::buildBalanceSheetLiabilitiesAIQuestion(const Company &company,
                                                                                   const BalanceSheet &latest) const {
  return QStringLiteral("What do the balance sheet liabilities and equity of the company (") + company.ticker +
         QStringLiteral(") indicate? Current balance sheet looks like this:\n") + QStringLiteral("Total Equity: ") +
         bssZeroText(latest.totalEquity) + QStringLiteral("\n") + QStringLiteral("Other Liabilities: ") +
         numberText(bssOtherLiabilities(latest)) + QStringLiteral("\n") + QStringLiteral("Total Debt: ") +
         numberText(debtOf(latest)) + QStringLiteral("\n") + QStringLiteral("Account Payables: ") +
         bssZeroText(latest.accountsPayable) + QStringLiteral("\n") +
         QStringLiteral("What do these entries indicate about the company's financial position?");
}

}  // namespace tarvolo
