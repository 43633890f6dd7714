#pragma once

#include "features/company/company_details/company_details_style.h"
#include "models/common/date_time.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/earnings_model.h"
#include "models/company/financial_metrics_model.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace tarvolo {

// Chooses the dates of the statement footer from the details screen's state.
struct StatementDataFooterResolver {
  // The latest date over the list, each element's date given by `selector`:
  // a later date replaces the one held only when strictly after it. None for
  // an empty list or when no element has a date.
  template <class T>
  static std::optional<DateTime> latestDate(const std::vector<T> &list,
                                            const std::function<std::optional<DateTime>(const T &)> &selector) {
    std::optional<DateTime> held;
    for (const T &item : list) {
      const std::optional<DateTime> date = selector(item);
      if (date && (!held || date->isAfter(*held))) held = date;
    }
    return held;
  }

  // Tab 3: the latest key-metrics date; tab 4: the latest balance-sheet date;
  // tab 5: the latest cash-flow date; none on every other tab.
  static std::optional<DateTime> resolvePeriodEndDate(const std::vector<BalanceSheet> &balanceSheets,
                                                      const std::vector<CashFlowStatement> &cashFlowStatements,
                                                      const std::vector<FinancialMetrics> &keyMetrics, int tabIndex);
  // The latest report date not after `now`; when none is, the latest of all.
  static std::optional<DateTime> latestEarningsReportDate(const std::vector<Earnings> &reports,
                                                          const DateTime &now = DateTime::now());
  // "Mar 31, 2024".
  static QString formatDate(const DateTime &date);
};

// The centred note under the statement tabs: "<period label> <date>." and,
// when known, "<earnings label> <date>." below.
class StatementDataFooter : public QWidget {
  Q_OBJECT
 public:
  StatementDataFooter(DateTime periodEndDate, std::optional<DateTime> earningsReportDate, QString periodLabel,
                      QString earningsLabel, QWidget *parent = nullptr);

  QString periodLine() const;
  // Empty without an earnings date.
  QString earningsLine() const;

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void applyStyle();

  style::StatementDataFooter st_ = style::kStatementDataFooter;
  QLabel *period_ = nullptr;
  QLabel *earnings_ = nullptr;
};

}  // namespace tarvolo
