/*
 * Turns cash flow statements into bar rows, pie slices, line points, summary sentences and
 * question texts, without keeping results between calls. The single-statement builders work on the
 * one they are given, while the multi-year builders take a limited number from the front of a
 * list. Outflows are expected as negative numbers, and each builder either keeps the sign, takes
 * the magnitude or uses the sign to choose what to include. Line chart points are placed by
 * calendar year and sorted by date at the end.
 */
#include "features/company/company_details/tabs/cash_flow/services/company_detail_tab_cash_flow_service.h"
#include "utils/formatting/number_format.h"

#include "models/common/date_time.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// Treats a missing figure as zero, so sums and bar rows always have a number. Builders that must
// tell missing from zero test the optional themselves instead.
double cfsOrZero(const std::optional<double> &value) { return value.value_or(0.0); }

BarRow cfsBarRow(const char *name, double value) { return BarRow{QString::fromLatin1(name), value}; }

PieSlice cfsSliceRow(const char *name, const char *group, double value) {
  return PieSlice{QString::fromLatin1(name), value, QString::fromLatin1(group)};
}

// Places a statement at 1 January of its year, local time, so all series of one statement share
// the same position on the axis whatever the day its period ended.
DateTime cfsYearStart(const CashFlowStatement &statement, int position) {
  return DateTime::local(CompanyDetailTabCashFlowService::statementYear(statement, position), 1, 1);
}

// Orders points from oldest to newest. The sort is stable, so series that share a date keep the
// order in which they were added. Each point must carry a date, because dateTime() is dereferenced
// without a check; the callers here ensure it by using cfsYearStart().
void cfsSortByDate(LinePoints &rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const LinePoint &a, const LinePoint &b) { return a.dateTime()->isBefore(*b.dateTime()); });
}

// Caps a loop at the statements that exist: two statements with a count of five give 2, and an
// empty list gives 0, so the loop body never runs.
int cfsLimited(const std::vector<CashFlowStatement> &statements, int count) {
  return std::min(int(statements.size()), count);
}

}  // namespace

// The instance is created on the first call and lives until the program ends; the language makes
// that first creation safe across threads.
CompanyDetailTabCashFlowService &CompanyDetailTabCashFlowService::instance() {
  static CompanyDetailTabCashFlowService service;
  return service;
}

// A missing amount becomes a dash, which keeps it distinct from a real zero. Negative amounts are
// put in parentheses instead of having a minus sign.
QString CompanyDetailTabCashFlowService::formatCashAmount(std::optional<double> amount) {
  if (!amount) return QStringLiteral("-");
  return formatCompactMoney(amount, {.largest = 1e9, .negative = CompactNegative::parentheses});
}

// Without a date, the year is guessed from the place in the list: position 0 is the current year,
// position 2 is two years earlier. That guess holds only for a yearly list with the newest
// statement first. A known date is read in local time, in line with the local dates built by
// cfsYearStart().
int CompanyDetailTabCashFlowService::statementYear(const CashFlowStatement &statement, int position) {
  if (statement.date) return int(statement.date->toLocal().fields().year);
  return int(DateTime::now().fields().year) - position;
}

// Produces four bars for each of the three groups, under the keys that the activities section
// looks up. Signs are kept, so outflows are drawn as negative bars. Some bars merge two figures:
// purchases of -50 and sales of 20 give an Investments bar of -30, and stock-based compensation is
// counted under Other.
std::map<QString, CompanyDetailTabCashFlowService::BarRows> CompanyDetailTabCashFlowService::buildCashFlowActivitiesData(
    const CashFlowStatement &s) const {
  return {
      {QStringLiteral("operating"),
       {cfsBarRow("Net Income", cfsOrZero(s.netIncome)), cfsBarRow("D&A", cfsOrZero(s.depreciationAmortization)),
        cfsBarRow("Working Capital", cfsOrZero(s.changeInWorkingCapital)),
        cfsBarRow("Other", cfsOrZero(s.otherOperatingActivities) + cfsOrZero(s.stockBasedCompensation))}},
      {QStringLiteral("investing"),
       {cfsBarRow("CapEx", cfsOrZero(s.capitalExpenditures)),
        cfsBarRow("Investments", cfsOrZero(s.purchaseOfInvestments) + cfsOrZero(s.saleOfInvestments)),
        cfsBarRow("Acquisitions", cfsOrZero(s.acquisitions)), cfsBarRow("Other", cfsOrZero(s.otherInvestingActivities))}},
      {QStringLiteral("financing"),
       // Repayments and repurchases arrive negative: the net flow is their sum.
       {cfsBarRow("Debt", cfsOrZero(s.debtIssuance) + cfsOrZero(s.debtRepayment)),
        cfsBarRow("Equity", cfsOrZero(s.shareIssuance) + cfsOrZero(s.shareRepurchases)),
        cfsBarRow("Dividends", cfsOrZero(s.dividendsPaid)), cfsBarRow("Other", cfsOrZero(s.otherFinancingActivities))}},
  };
}

// Writes one or two sentences for each group, based on the signs of the net flows. The map has the
// same three keys as the activities data, so each sentence can be placed under its chart.
std::map<QString, QString> CompanyDetailTabCashFlowService::buildCashFlowAnalysisSummary(const CashFlowStatement &s) const {
  const double ocf = cfsOrZero(s.netCashFromOperating);
  const double ni = cfsOrZero(s.netIncome);
  QString operating;
  if (ocf > 0) {
    operating = QStringLiteral("Positive operating cash flow indicates healthy business operations. ");
    // The comparison with net income is made only for a profit, since exceeding a loss says
    // nothing about earnings quality. With a cash flow of 120 and income of 100 the first sentence
    // is added, with 80 and 100 the second, and with equal figures neither.
    if (ni > 0 && ocf > ni)
      operating += QStringLiteral("Operating cash flow exceeds net income, showing strong earnings quality.");
    else if (ni > 0 && ocf < ni)
      operating += QStringLiteral("Operating cash flow is less than net income, which may indicate accrual-based earnings.");
  } else {
    operating = QStringLiteral("Negative operating cash flow indicates the business is consuming cash in operations.");
  }

  QString investing;
  if (cfsOrZero(s.netCashFromInvesting) >= 0) {
    investing = QStringLiteral("Positive investing cash flow may indicate asset sales or investment liquidation.");
  } else {
    investing = QStringLiteral("Negative investing cash flow suggests investment in growth. ");
    // Capital expenditures arrive as a negative number, so below zero means money was spent.
    if (cfsOrZero(s.capitalExpenditures) < 0)
      investing += QStringLiteral("Capital expenditures indicate investment in infrastructure and assets.");
  }

  QString financing;
  if (cfsOrZero(s.netCashFromFinancing) >= 0) {
    financing = QStringLiteral("Positive financing cash flow indicates capital raising through debt or equity.");
  } else {
    financing = QStringLiteral("Negative financing cash flow indicates cash returns to investors. ");
    // Either dividends or buybacks is enough, and both arrive negative when cash was paid out.
    if (cfsOrZero(s.dividendsPaid) < 0 || cfsOrZero(s.shareRepurchases) < 0)
      financing += QStringLiteral("Company is returning cash through dividends or share buybacks.");
  }
  return {{QStringLiteral("operating"), operating},
          {QStringLiteral("investing"), investing},
          {QStringLiteral("financing"), financing}};
}

// Adds three points for each statement, up to kChartYears of them. The statements are taken from
// the front, so the list has to start with the newest for the chart to cover recent years. Missing
// figures are plotted as zero.
LinePoints CompanyDetailTabCashFlowService::buildFreeCashFlowTrendsData(const std::vector<CashFlowStatement> &statements) const {
  LinePoints rows;
  for (int i = 0; i < cfsLimited(statements, kChartYears); ++i) {
    const CashFlowStatement &s = statements[std::size_t(i)];
    const DateTime day = cfsYearStart(s, i);
    rows.push_back({day, QStringLiteral("Operating CF"), cfsOrZero(s.netCashFromOperating)});
    rows.push_back({day, QStringLiteral("Free Cash Flow"), cfsOrZero(s.freeCashFlow)});
    // The magnitude is plotted so that spending can be compared with the cash flow lines on the
    // same side of the axis. Operating cash of 100 and capital expenditures of -30 with free cash
    // flow of 70 give points at 100, 70 and 30.
    rows.push_back({day, QStringLiteral("CapEx"), std::fabs(cfsOrZero(s.capitalExpenditures))});
  }
  cfsSortByDate(rows);
  return rows;
}

// Collects the inflows for a pie. Missing, zero and negative figures are left out, so a year with
// negative operating cash flow has no operating slice, and the result can be empty.
CompanyDetailTabCashFlowService::Slices CompanyDetailTabCashFlowService::buildCashSourcesData(const CashFlowStatement &s) const {
  Slices rows;
  const auto add = [&rows](const char *name, const char *group, const std::optional<double> &value) {
    if (value && *value > 0) rows.push_back(cfsSliceRow(name, group, *value));
  };
  add("Operating Activities", "Operations", s.netCashFromOperating);
  add("Share Issuance", "Financing", s.shareIssuance);
  add("Debt Issuance", "Financing", s.debtIssuance);
  add("Investment Sales", "Investing", s.saleOfInvestments);
  return rows;
}

// The counterpart for outflows: only negative figures are taken, and their magnitude becomes the
// slice, as a pie cannot show a negative share. Dividends of -30 give a slice of 30, while a zero
// or positive figure gives none.
CompanyDetailTabCashFlowService::Slices CompanyDetailTabCashFlowService::buildCashUsesData(const CashFlowStatement &s) const {
  Slices rows;
  const auto add = [&rows](const char *name, const char *group, const std::optional<double> &value) {
    if (value && *value < 0) rows.push_back(cfsSliceRow(name, group, std::fabs(*value)));
  };
  add("Capital Expenditures", "Investing", s.capitalExpenditures);
  add("Dividends", "Financing", s.dividendsPaid);
  add("Share Buybacks", "Financing", s.shareRepurchases);
  add("Debt Repayment", "Financing", s.debtRepayment);
  add("Investment Purchases", "Investing", s.purchaseOfInvestments);
  return rows;
}

// Computes two ratios for each statement, scaled to percentages. Operating cash of 120, net income
// of 100 and free cash flow of 90 give 120 for the first ratio and 75 for the second. The first
// line can have fewer points than the second, because years without a net income are skipped
// there.
LinePoints CompanyDetailTabCashFlowService::buildCashFlowQualityData(const std::vector<CashFlowStatement> &statements) const {
  LinePoints rows;
  for (int i = 0; i < cfsLimited(statements, kChartYears); ++i) {
    const CashFlowStatement &s = statements[std::size_t(i)];
    const DateTime day = cfsYearStart(s, i);
    const double ocf = cfsOrZero(s.netCashFromOperating);
    const double fcf = cfsOrZero(s.freeCashFlow);
    // Without a net income there is no ratio to draw (dividing by a stand-in
    // would plot the operating cash flow itself).
    if (s.netIncome) {
      const double ni = *s.netIncome;
      // A net income of exactly zero is plotted as 0 to avoid a division that would give infinity
      // or NaN.
      rows.push_back({day, QStringLiteral("CF/NI Ratio"), ni == 0 ? 0.0 : ocf / ni * 100});
    }
    // Missing operating cash has become zero by now, so it is caught by the same test and also
    // gives 0.
    rows.push_back({day, QStringLiteral("FCF Conversion"), ocf == 0 ? 0.0 : fcf / ocf * 100});
  }
  cfsSortByDate(rows);
  return rows;
}

// Amounts keep their signs here, so outflows appear in parentheses, and a missing total appears as
// a dash rather than as zero.
QString CompanyDetailTabCashFlowService::buildCashFlowActivitiesAIQuestion(const Company &company,
                                                                          const CashFlowStatement &s) const {
  return QStringLiteral("Analyze the cash flow statement of ") + company.ticker +
         QStringLiteral(" and what it reveals about their financial health:\n\n") +
         QStringLiteral("Operating Cash Flow: ") + formatCashAmount(s.netCashFromOperating) + QStringLiteral("\n") +
         QStringLiteral("Investing Cash Flow: ") + formatCashAmount(s.netCashFromInvesting) + QStringLiteral("\n") +
         QStringLiteral("Financing Cash Flow: ") + formatCashAmount(s.netCashFromFinancing) + QStringLiteral("\n") +
         QStringLiteral("Free Cash Flow: ") + formatCashAmount(s.freeCashFlow) + QStringLiteral("\n\n") +
         QStringLiteral("What does this cash flow pattern indicate about the company's stage and strategy?");
}

// Lists the first kQuestionYears statements in the order given, without the sorting done for the
// charts. Capital expenditures keep their sign, unlike in the trends chart.
QString CompanyDetailTabCashFlowService::buildFreeCashFlowTrendsAIQuestion(
    const std::vector<CashFlowStatement> &statements) const {
  QString text = QStringLiteral(
      "What do the free cash flow trends tell us about this company's financial strength?\n\nRecent free cash flow "
      "history:\n");
  for (int i = 0; i < cfsLimited(statements, kQuestionYears); ++i) {
    const CashFlowStatement &s = statements[std::size_t(i)];
    text += QStringLiteral("\n") + QString::number(statementYear(s, i)) + QStringLiteral(":\n");
    text += QStringLiteral("  Operating CF: ") + formatCashAmount(s.netCashFromOperating) + QStringLiteral("\n");
    text += QStringLiteral("  CapEx: ") + formatCashAmount(s.capitalExpenditures) + QStringLiteral("\n");
    text += QStringLiteral("  Free Cash Flow: ") + formatCashAmount(s.freeCashFlow) + QStringLiteral("\n");
  }
  text += QStringLiteral("\nIs the company generating sustainable free cash flow? What are the trends?");
  return text;
}

QString CompanyDetailTabCashFlowService::buildCashSourcesUsesAIQuestion(const Company &company,
                                                                       const CashFlowStatement &s) const {
  QString text = QStringLiteral("How is ") + company.ticker + QStringLiteral(" sourcing and using its cash?\n\n") +
                 QStringLiteral("Major cash sources:\n");
  const auto source = [&text](const char *label, const std::optional<double> &value) {
    if (value && *value > 0)
      text += QStringLiteral("  ") + QLatin1String(label) + QStringLiteral(": ") + formatCashAmount(value) +
              QStringLiteral("\n");
  };
  // The heading already says these are uses, so the magnitude is printed: -30 is written as 30
  // without parentheses. Figures that are missing, zero or positive get no line.
  const auto use = [&text](const char *label, const std::optional<double> &value) {
    if (value && *value < 0)
      text += QStringLiteral("  ") + QLatin1String(label) + QStringLiteral(": ") + formatCashAmount(std::fabs(*value)) +
              QStringLiteral("\n");
  };
  source("Operating Activities", s.netCashFromOperating);
  source("Share Issuance", s.shareIssuance);
  source("Debt Issuance", s.debtIssuance);
  text += QStringLiteral("\nMajor cash uses:\n");
  use("Capital Expenditures", s.capitalExpenditures);
  use("Dividends", s.dividendsPaid);
  use("Share Buybacks", s.shareRepurchases);
  text += QStringLiteral("\nWhat does this tell us about their capital allocation priorities?");
  return text;
}

// Gives the ratio of operating cash flow to net income as a plain number with two decimals, not
// the percentage used in the quality chart: 120 against 100 is 1.2 here and 120 there.
QString CompanyDetailTabCashFlowService::buildCashFlowQualityAIQuestion(
    const Company &company, const std::vector<CashFlowStatement> &statements) const {
  QString text = QStringLiteral("Evaluate the quality of ") + company.ticker +
                 QStringLiteral("'s earnings based on cash flow metrics:\n\n");
  for (int i = 0; i < cfsLimited(statements, kQuestionYears); ++i) {
    const CashFlowStatement &s = statements[std::size_t(i)];
    text += QString::number(statementYear(s, i)) + QStringLiteral(": Operating CF/Net Income = ");
    // A year without net income keeps its line and is marked N/A, so the reader of the question
    // sees the gap instead of a year silently left out.
    if (!s.netIncome) {
      text += QStringLiteral("N/A\n");
      continue;
    }
    const double ni = *s.netIncome;
    const double ratio = ni == 0 ? 0.0 : cfsOrZero(s.netCashFromOperating) / ni;
    text += formatRatio(ratio, 2) + QLatin1Char('\n');
  }
  text += QStringLiteral("\nWhat does this ratio tell us about earnings quality? Are earnings backed by cash?");
  return text;
}

}  // namespace tarvolo
