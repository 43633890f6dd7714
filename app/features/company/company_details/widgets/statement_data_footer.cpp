/*
 * Chooses the dates that a statement tab's footer shows and draws them as one or two centred
 * lines. The resolver half keeps no state: each function works from its arguments alone. The
 * widget does not resolve anything itself; it takes dates already chosen and borrows only the
 * resolver's date format. Its texts are fixed at construction, while font and colour are worked
 * out again when the palette or style changes.
 */
#include "features/company/company_details/widgets/statement_data_footer.h"

#include "utils/formatting/date_format.h"

#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <utility>

namespace tarvolo {

// All three lists come in, but `tabIndex` decides which single one is read.
std::optional<DateTime> StatementDataFooterResolver::resolvePeriodEndDate(
    const std::vector<BalanceSheet> &balanceSheets, const std::vector<CashFlowStatement> &cashFlowStatements,
    const std::vector<FinancialMetrics> &keyMetrics, int tabIndex) {
  switch (tabIndex) {
    case 3:
      // The explicit template argument is needed: the type cannot be deduced from a lambda passed
      // where a std::function is expected. An undated entry competes with its creation date, so
      // one created on 2 May wins over one dated 31 March.
      return latestDate<FinancialMetrics>(keyMetrics, [](const FinancialMetrics &m) -> std::optional<DateTime> {
        return m.date ? m.date : std::optional<DateTime>(m.createdAt);
      });
    case 4:
      return latestDate<BalanceSheet>(balanceSheets, [](const BalanceSheet &b) -> std::optional<DateTime> {
        // The first date present stands for the sheet, in this order, even when a later field
        // holds a later date.
        if (b.date) return b.date;
        if (b.fillingDate) return b.fillingDate;
        if (b.acceptedDate) return b.acceptedDate;
        return b.createdAt;
      });
    case 5:
      return latestDate<CashFlowStatement>(cashFlowStatements, [](const CashFlowStatement &c) -> std::optional<DateTime> {
        return c.date ? c.date : std::optional<DateTime>(c.createdAt);
      });
    default:
      return std::nullopt;
  }
}

// With `now` at 10 May, reports of 1 Feb, 1 May and 1 Aug give 1 May. With only 1 Aug and 1 Nov,
// nothing is past and the result is 1 Nov.
std::optional<DateTime> StatementDataFooterResolver::latestEarningsReportDate(const std::vector<Earnings> &reports,
                                                                              const DateTime &now) {
  if (reports.empty()) return std::nullopt;
  std::vector<Earnings> past;
  // A report dated exactly `now` counts as past.
  for (const Earnings &e : reports)
    if (!e.reportDate.isAfter(now)) past.push_back(e);
  const auto reportDate = [](const Earnings &e) -> std::optional<DateTime> { return e.reportDate; };
  return latestDate<Earnings>(past.empty() ? reports : past, reportDate);
}

QString StatementDataFooterResolver::formatDate(const DateTime &date) {
  const DateTimeFields f = date.fields();
  const QDate day(int(f.year), f.month, f.day);
  // The namespace must be spelled out: inside the class, plain `formatDate` finds the member and
  // hides the free function.
  return tarvolo::formatDate(day, DateStyle::mediumPadded);
}

StatementDataFooter::StatementDataFooter(DateTime periodEndDate, std::optional<DateTime> earningsReportDate,
                                         QString periodLabel, QString earningsLabel, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("statement-data-footer"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, int(st_.gapAbove), 0, 0);
  column->setSpacing(int(st_.lineGap));
  period_ = new QLabel(periodLabel + QLatin1Char(' ') + StatementDataFooterResolver::formatDate(periodEndDate) + QLatin1Char('.'), this);
  period_->setObjectName(QStringLiteral("statement-data-footer-period"));
  period_->setAlignment(Qt::AlignHCenter);
  period_->setWordWrap(true);
  column->addWidget(period_);
  // Without a date the label is never created and `earnings_` stays null, which the other methods
  // test for.
  if (earningsReportDate) {
    earnings_ = new QLabel(
        earningsLabel + QLatin1Char(' ') + StatementDataFooterResolver::formatDate(*earningsReportDate) + QLatin1Char('.'), this);
    earnings_->setObjectName(QStringLiteral("statement-data-footer-earnings"));
    earnings_->setAlignment(Qt::AlignHCenter);
    earnings_->setWordWrap(true);
    column->addWidget(earnings_);
  }
  // Comes last because it styles the labels, which must exist by then.
  applyStyle();
}

QString StatementDataFooter::periodLine() const { return period_->text(); }

QString StatementDataFooter::earningsLine() const { return earnings_ ? earnings_->text() : QString(); }

void StatementDataFooter::changeEvent(QEvent *event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyStyle();
  QWidget::changeEvent(event);
}

void StatementDataFooter::applyStyle() {
  const AppTheme &theme = themeOf(this);
  style::TextStyle text = theme.text(st_.role);
  // A role without a positive size takes the fallback size unscaled. The style is read afresh from
  // the theme each time, so the factor does not compound over repeated calls: 12 at a factor of
  // 0.9 stays 10.8.
  text = text.withSize(text.size > 0 ? text.size * st_.sizeFactor : st_.fallbackSize)
             .withColor(bodyTextColor(theme).withAlpha(st_.textAlpha));
  for (QLabel *label : {period_, earnings_})
    if (label) applyTextStyle(label, text, theme);
}

}  // namespace tarvolo
