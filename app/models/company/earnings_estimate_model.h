#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// The analysts' consensus for one fiscal period.
struct EarningsEstimate : BaseModel {
  QString ticker;
  DateTime estimateDate;
  QString periodType = QStringLiteral("ANNUAL");
  std::int64_t fiscalYear = 0;
  std::optional<QString> fiscalPeriod;
  DateTime periodEndDate;
  QString currency = QStringLiteral("USD");
  double epsEstimateAvg = 0;
  std::optional<double> epsEstimateHigh;
  std::optional<double> epsEstimateLow;
  std::optional<std::int64_t> epsRevisionsCount;
  std::optional<std::int64_t> epsRevisionsUp;
  std::optional<std::int64_t> epsRevisionsDown;
  std::optional<double> revenueEstimateAvg;
  std::optional<double> revenueEstimateHigh;
  std::optional<double> revenueEstimateLow;
  std::optional<std::int64_t> revenueRevisionsCount;
  std::optional<double> ebitdaEstimateAvg;
  std::optional<double> ebitdaEstimateHigh;
  std::optional<double> ebitdaEstimateLow;
  std::optional<std::int64_t> ebitdaRevisionsCount;
  std::optional<double> netIncomeEstimateAvg;
  std::optional<double> netIncomeEstimateHigh;
  std::optional<double> netIncomeEstimateLow;
  std::optional<std::int64_t> netIncomeRevisionsCount;

  // Throws JsonTypeError when "fiscalYear" or a revisions count is present and
  // not an integer, or an EPS estimate is present and not a number.
  static EarningsEstimate fromJson(const Json &json);
  // 28 keys.
  Json toJson() const;
  static const records::Table<EarningsEstimate> &table();

  bool operator==(const EarningsEstimate &) const = default;
};

}  // namespace tarvolo
