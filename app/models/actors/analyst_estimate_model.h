#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <optional>

namespace tarvolo {

// Consensus estimates and actuals of one fiscal period of a company.
struct AnalystEstimate : BaseModel {
  QString ticker;
  DateTime reportDate;
  QString fiscalPeriod;
  std::int64_t fiscalYear = 0;
  std::optional<double> revenueEstimated;
  std::optional<double> revenueActual;
  std::optional<std::int64_t> revenueAnalystCount;
  std::optional<double> revenueHigh;
  std::optional<double> revenueLow;
  std::optional<double> epsEstimated;
  std::optional<double> epsActual;
  std::optional<std::int64_t> epsAnalystCount;
  std::optional<double> epsHigh;
  std::optional<double> epsLow;
  std::optional<double> ebitdaEstimated;
  std::optional<double> ebitdaActual;
  std::optional<std::int64_t> ebitdaAnalystCount;
  std::optional<double> ebitdaHigh;
  std::optional<double> ebitdaLow;
  std::optional<double> netIncomeEstimated;
  std::optional<double> netIncomeActual;
  std::optional<std::int64_t> netIncomeAnalystCount;
  std::optional<double> netIncomeHigh;
  std::optional<double> netIncomeLow;
  std::optional<double> revenueSurprisePercent;
  std::optional<double> epsSurprisePercent;

  // "id", "ticker" and "fiscalPeriod" must be text, "fiscalYear" a JSON integer
  // and the analyst counts JSON integers when present (JsonTypeError); the
  // amounts are lenient and never fail.
  static AnalystEstimate fromJson(const Json &json);
  static AnalystEstimate fromJson(const JsonView &json);
  // Every key in member order, empty members as null.
  Json toJson() const;

  static const records::Table<AnalystEstimate> &table();

  bool operator==(const AnalystEstimate &) const = default;
};

}  // namespace tarvolo
