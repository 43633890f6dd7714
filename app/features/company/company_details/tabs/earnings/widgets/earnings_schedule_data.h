#pragma once

#include "models/common/date_time.h"
#include "models/company/earnings_model.h"

#include <QString>

#include <vector>

namespace tarvolo {

// A company's earnings reports in two short lists.
struct EarningsScheduleData {
  std::vector<Earnings> upcoming;  // soonest first
  std::vector<Earnings> past;      // most recent first
  bool isEmpty() const { return upcoming.empty() && past.empty(); }
};

// The verdict of a past report.
enum class EarningsResult { beat, miss, meet };

struct EarningsScheduleUtils {
  static constexpr int kMaxUpcoming = 3;
  static constexpr int kMaxPast = 5;
  // Reports dated `now` or later are upcoming, earlier ones past.
  static EarningsScheduleData split(const std::vector<Earnings> &earnings, const DateTime &now = DateTime::now(),
                                    int maxUpcoming = kMaxUpcoming, int maxPast = kMaxPast);
};

// "Before market open" for bmo, "After market close" for amc (any case),
// anything else as received.
QString earningsReportTimeText(const QString &reportTime);

// The status pill of a row: "Expected", "Beat", "Meet", "Miss" or "Reported".
enum class EarningsStatus { expected, beat, meet, miss, reported };
EarningsStatus earningsStatus(const Earnings &report, bool upcoming);
QString earningsStatusText(EarningsStatus status);

}  // namespace tarvolo
