/*
 * Draws the earnings schedule as one card with an upcoming and a past list. The constructor does
 * all the work: it picks the loading, error, empty or filled view, and for the last one lets
 * EarningsScheduleUtils::split choose the reports. addList then writes a heading and its rows, and
 * reportRow builds each row from the date, the status pill and the EPS line. The widget is a
 * snapshot without setters, so new data needs a new widget.
 */
#include "features/company/company_details/tabs/earnings/widgets/earnings_schedule_section.h"

#include "utils/formatting/date_format.h"

#include "utils/formatting/number_format.h"
#include "themes/text_styles.h"
#include "widgets/sections/section_parts.h"
#include "style/palette.h"
#include "themes/theme_context.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/cards/surface_card.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// Only the expected and reported colours depend on the theme, which is why a widget is needed as
// context; the verdict colours are fixed palette entries.
style::Argb statusColor(EarningsStatus status, const QWidget *context) {
  switch (status) {
    case EarningsStatus::expected: return themeOf(context).scheme.primary;
    case EarningsStatus::beat: return style::palette::kGain;
    case EarningsStatus::meet: return style::palette::kWarning;
    case EarningsStatus::miss: return style::palette::kLoss;
    case EarningsStatus::reported: break;
  }
  return bodyTextColor(context);
}

QString eps(std::optional<double> value) { return formatFixed(value, 2); }

// `upcoming` must say which list the report came from: it decides the object name, the status and
// the wording of the EPS line, and is not derived from the date again.
QWidget *reportRow(const Earnings &report, bool upcoming, QWidget *parent) {
  using namespace sections;
  auto *row = new QWidget(parent);
  row->setObjectName(upcoming ? QStringLiteral("earnings-upcoming-row") : QStringLiteral("earnings-past-row"));
  QVBoxLayout *layout = columnLayout(row, 4);
  auto *top = new QWidget(row);
  auto *h = new QHBoxLayout(top);
  h->setContentsMargins(0, 0, 0, 0);
  auto *left = new QWidget(top);
  QVBoxLayout *leftColumn = columnLayout(left, 2);
  leftColumn->addWidget(lookText(formatDate(report.date.toLocal().toQDateTime(), DateStyle::mediumPadded), left,
                             {.size = 14, .weight = 600, .tabular = true}));
  // A missing or empty report time adds no label, so the row has no blank second line.
  if (report.reportTime && !report.reportTime->isEmpty()) {
    QLabel *time = lookText(earningsReportTimeText(*report.reportTime), left, {.size = 12, .alpha = 0.7});
    time->setObjectName(QStringLiteral("earnings-report-time"));
    leftColumn->addWidget(time);
  }
  // The stretch goes to the left column, which pushes the pill to the right edge; the pill's top
  // alignment keeps it level with the date when a time line follows.
  h->addWidget(left, 1);
  const EarningsStatus status = earningsStatus(report, upcoming);
  const style::Argb color = statusColor(status, parent);
  // Fill and border are the status colour at 15% and 30% opacity, so one colour sets the whole
  // pill.
  auto *pill = new PillBadge(earningsStatusText(status),
                             {.color = color, .backgroundColor = color.withAlpha(0.15), .borderColor = color.withAlpha(0.3)}, top);
  pill->setObjectName(QStringLiteral("earnings-status"));
  h->addWidget(pill, 0, Qt::AlignTop);
  layout->addWidget(top);
  // An upcoming report has only its estimate to show. A past one with 1.52 against 1.4 reads "EPS:
  // 1.52 (Est. 1.40)".
  const QString line = upcoming ? QStringLiteral("Est. EPS: ") + eps(report.estimatedEPS)
                                : QStringLiteral("EPS: ") + eps(report.actualEPS) + QStringLiteral(" (Est. ") +
                                      eps(report.estimatedEPS) + QStringLiteral(")");
  QLabel *epsLine = lookText(line, row, {.size = 12, .alpha = 0.6, .tabular = true});
  epsLine->setObjectName(QStringLiteral("earnings-eps"));
  layout->addWidget(epsLine);
  return row;
}

void addList(QVBoxLayout *layout, const QString &heading, const std::vector<Earnings> &reports, bool upcoming, QWidget *parent) {
  using namespace sections;
  layout->addWidget(lookText(heading, parent, {.size = 15, .weight = 700}));
  layout->addSpacing(8);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    // Dividers go between rows only, never above the first or below the last.
    if (i > 0) {
      layout->addSpacing(10);
      layout->addWidget(divider(parent));
      layout->addSpacing(10);
    }
    layout->addWidget(reportRow(reports[i], upcoming, parent));
  }
}

}  // namespace

EarningsScheduleSection::EarningsScheduleSection(std::vector<Earnings> earnings, bool isLoading, std::optional<QString> error,
                                                 int maxUpcoming, int maxPast, QWidget *parent)
    : QWidget(parent) {
  using namespace sections;
  setObjectName(QStringLiteral("earnings-schedule"));
  QVBoxLayout *layout = columnLayout(this);
  // Loading wins over an error, and an error wins over data; each early return leaves exactly one
  // view in the layout.
  if (isLoading) {
    layout->addWidget(new SkeletonTable(4, 2, this));
    return;
  }
  const SurfaceCard::Look look = sections::cardLook(16, 12.0);
  // The card shows a fixed message; the error's own text is not displayed.
  if (error) {
    layout->addWidget(new SurfaceCard(mutedMessage(QStringLiteral("Error loading earnings schedule"), this), look, this));
    return;
  }
  // The clock is read once here, so a report does not move from upcoming to past while the widget
  // stays on screen.
  const EarningsScheduleData data = EarningsScheduleUtils::split(earnings, DateTime::now(), maxUpcoming, maxPast);
  if (data.isEmpty()) {
    layout->addWidget(new SurfaceCard(mutedMessage(QStringLiteral("No earnings schedule data available"), this), look, this));
    return;
  }
  auto *content = new QWidget(this);
  QVBoxLayout *inner = columnLayout(content);
  if (!data.upcoming.empty()) {
    addList(inner, QStringLiteral("Upcoming"), data.upcoming, true, content);
    // The separator is added only when a past list follows; with upcoming reports alone the card
    // ends after the last row.
    if (!data.past.empty()) {
      inner->addSpacing(12);
      inner->addWidget(divider(content));
      inner->addSpacing(12);
    }
  }
  if (!data.past.empty()) addList(inner, QStringLiteral("Past"), data.past, false, content);
  layout->addWidget(new SurfaceCard(content, look, this));
}

}  // namespace tarvolo
