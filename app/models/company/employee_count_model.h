#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// Text -> integer in the order received; equal when they hold the same pairs,
// whatever the order.
struct SegmentCounts {
  std::vector<std::pair<QString, std::int64_t>> entries;
  bool operator==(const SegmentCounts &other) const;
};

// The head count reported in one filing.
struct EmployeeCount : BaseModel {
  QString ticker;
  DateTime reportDate;
  DateTime periodEnd;
  std::optional<QString> formType;
  std::int64_t employeeCount = 0;
  std::optional<std::int64_t> fullTimeEmployees;
  std::optional<std::int64_t> partTimeEmployees;
  std::optional<std::int64_t> domesticEmployees;
  std::optional<std::int64_t> internationalEmployees;
  std::optional<SegmentCounts> segmentBreakdown;
  std::optional<std::int64_t> previousYearCount;
  std::optional<double> changePercent;

  // Throws JsonTypeError when "id", "ticker" or "employeeCount" is missing or
  // of another kind, or an optional member holds a value of another kind.
  static EmployeeCount fromJson(const Json &json);
  // Empty optional members are left out.
  Json toJson() const;
  static const records::Table<EmployeeCount> &table();

  bool operator==(const EmployeeCount &) const = default;
};

}  // namespace tarvolo
