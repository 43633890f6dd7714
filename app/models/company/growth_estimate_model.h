#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// The analysts' growth expectations for one period.
struct GrowthEstimate : BaseModel {
  QString ticker;
  DateTime estimateDate;
  std::int64_t periodYear = 0;
  QString periodType = QStringLiteral("ANNUAL");
  std::optional<double> epsGrowthYoY;
  std::optional<double> revenueGrowthYoY;
  std::optional<double> netIncomeGrowthYoY;
  std::optional<double> ebitdaGrowthYoY;
  std::optional<double> longTermGrowthRate;
  std::optional<std::int64_t> longTermGrowthPeriodYears;
  std::optional<double> pegRatio;
  std::optional<std::int64_t> analystCount;

  // Throws JsonTypeError when an integer member is present and not an integer,
  // or a growth figure or "pegRatio" is present and not a number.
  static GrowthEstimate fromJson(const Json &json);
  // 15 keys.
  Json toJson() const;
  static const records::Table<GrowthEstimate> &table();

  bool operator==(const GrowthEstimate &) const = default;
};

}  // namespace tarvolo
