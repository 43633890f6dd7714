#pragma once

#include "models/common/date_time.h"

#include <utility>

namespace tarvolo {

// The (year, month) of dates read in order, in each date's own zone: the
// calendar fields are worked out once per month, and a date inside the
// month of the one before is placed by two comparisons.
class MonthRun {
 public:
  std::pair<int, int> monthOf(const DateTime &date) {
    if (known_ && utc_ == date.isUtc() && !(date < start_) && date < end_) return month_;
    const DateTimeFields f = date.fields();
    month_ = {int(f.year), f.month};
    utc_ = date.isUtc();
    const auto at = [this](int year, int month) { return utc_ ? DateTime::utc(year, month) : DateTime::local(year, month); };
    start_ = at(month_.first, month_.second);
    end_ = month_.second == 12 ? at(month_.first + 1, 1) : at(month_.first, month_.second + 1);
    known_ = true;
    return month_;
  }

 private:
  bool known_ = false;
  bool utc_ = false;
  std::pair<int, int> month_{0, 0};
  DateTime start_;
  DateTime end_;
};

}  // namespace tarvolo
