/*
 * Splits a company's reports into upcoming and past lists and words the time and status of a
 * single report. split partitions first, then sorts, then cuts. The status goes through
 * earningsStatus to earningsStatusText, and the caller says which list the report came from.
 */
#include "features/company/company_details/tabs/earnings/widgets/earnings_schedule_data.h"

#include <algorithm>

namespace tarvolo {

EarningsScheduleData EarningsScheduleUtils::split(const std::vector<Earnings> &earnings, const DateTime &now, int maxUpcoming,
                                                  int maxPast) {
  EarningsScheduleData out;
  if (earnings.empty()) return out;
  // The conditional picks the target list by reference; a report dated exactly `now` is not before
  // it and goes to upcoming.
  for (const Earnings &report : earnings) (report.date.isBefore(now) ? out.past : out.upcoming).push_back(report);
  // Stable, so reports with equal dates keep the order they were received in.
  std::stable_sort(out.upcoming.begin(), out.upcoming.end(), [](const Earnings &a, const Earnings &b) { return a.date < b.date; });
  std::stable_sort(out.past.begin(), out.past.end(), [](const Earnings &a, const Earnings &b) { return a.date > b.date; });
  // A negative limit becomes 0; cast directly, it would wrap to a huge size and cut nothing.
  const auto upcomingCap = static_cast<std::size_t>(std::max(0, maxUpcoming));
  const auto pastCap = static_cast<std::size_t>(std::max(0, maxPast));
  // Cutting after the sort keeps the nearest reports: of five upcoming with a limit of 3, the two
  // furthest away are dropped.
  if (out.upcoming.size() > upcomingCap) out.upcoming.resize(upcomingCap);
  if (out.past.size() > pastCap) out.past.resize(pastCap);
  return out;
}

QString earningsReportTimeText(const QString &reportTime) {
  const QString upper = reportTime.toUpper();
  if (upper == QLatin1String("BMO")) return QStringLiteral("Before market open");
  if (upper == QLatin1String("AMC")) return QStringLiteral("After market close");
  return reportTime;
}

EarningsStatus earningsStatus(const Earnings &report, bool upcoming) {
  if (upcoming) return EarningsStatus::expected;
  // Without both figures there is nothing to compare, so the row only says that the report is out.
  if (!report.actualEPS || !report.estimatedEPS) return EarningsStatus::reported;
  if (*report.actualEPS > *report.estimatedEPS) return EarningsStatus::beat;
  if (*report.actualEPS < *report.estimatedEPS) return EarningsStatus::miss;
  return EarningsStatus::meet;
}

QString earningsStatusText(EarningsStatus status) {
  switch (status) {
    case EarningsStatus::expected: return QStringLiteral("Expected");
    case EarningsStatus::beat: return QStringLiteral("Beat");
    case EarningsStatus::meet: return QStringLiteral("Meet");
    case EarningsStatus::miss: return QStringLiteral("Miss");
    case EarningsStatus::reported: break;
  }
  return QStringLiteral("Reported");
}

}  // namespace tarvolo
