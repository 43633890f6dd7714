#pragma once

#include "models/common/date_time.h"
#include "widgets/charts/core/chart_rows.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/company_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// What the Balance Sheet tab draws from a company's own balance sheets: the
// short- and long-term position bars and their sentences, the debt and
// equity history, the asset and the liability-and-equity slices, and the
// four questions handed to the AI chat. Pure computation over the records;
// a missing amount never fails a call. The latest statement is the first of
// the list the caller keeps.
class CompanyDetailTabBalanceSheetService {
 public:
  using BarRows = std::vector<BarRow>;
  using Slices = std::vector<PieSlice>;

  static CompanyDetailTabBalanceSheetService &instance();

  // "shortTerm" and "longTerm", two rows {"name", "value"} each; a missing
  // amount stays null.
  std::map<QString, BarRows> buildFinancialPositionData(const BalanceSheet &latest) const;
  // The two sentences under "shortTerm" and "longTerm" (equal counts as higher).
  std::map<QString, QString> buildFinancialPositionSummary(const BalanceSheet &latest) const;
  // "totalDebt" and "totalEquity" per statement on 1 January of the year of
  // the statement's own date, earliest first.
  LinePoints buildDebtToEquityData(const std::vector<BalanceSheet> &statements) const;
  // Five slices {"name", "group", "value"}.
  Slices buildBalanceSheetAssetsData(const BalanceSheet &latest) const;
  // Four slices {"name", "group", "value"}.
  Slices buildBalanceSheetLiabilitiesData(const BalanceSheet &latest) const;

  QString buildFinancialPositionAIQuestion(const Company &company, const BalanceSheet &latest) const;
  QString buildDebtToEquityAIQuestion(const std::vector<BalanceSheet> &statements) const;
  QString buildBalanceSheetAssetsAIQuestion(const Company &company, const BalanceSheet &latest) const;
  QString buildBalanceSheetLiabilitiesAIQuestion(const Company &company, const BalanceSheet &latest) const;

  // `totalDebt`, else short-term plus long-term debt (a missing part as 0).
  static double debtOf(const BalanceSheet &statement);
  // The date the statement reports on: its date, else its filing date, else
  // its acceptance date, else when the record was made.
  static DateTime reportDate(const BalanceSheet &statement);
  // The shortest text of a real ("12.0", "2.5"); a missing one as "null".
  static QString numberText(std::optional<double> value);

 private:
  CompanyDetailTabBalanceSheetService() = default;
};

}  // namespace tarvolo
