#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// One earnings report: EPS and revenue, their estimates and surprises. Several
// backend sources with different key names feed it, so most fields accept
// alternative keys, and missing surprises are derived.
struct Earnings : BaseModel {
  QString companyId;
  QString ticker;
  DateTime date;
  QString period;
  std::optional<double> actualEPS;
  std::optional<double> estimatedEPS;
  std::optional<double> actualRevenue;
  std::optional<double> estimatedRevenue;
  std::optional<QString> fiscalYear;
  std::optional<QString> fiscalQuarter;
  DateTime reportDate;
  std::optional<QString> reportTime;
  std::optional<double> epsSurprise;
  std::optional<double> epsSurprisePercent;
  std::optional<double> revenueSurprise;
  std::optional<double> revenueSurprisePercent;

  // Throws JsonTypeError only when the key that supplies `period` holds a
  // value that is not text.
  static Earnings fromJson(const Json &json);
  // 19 keys; the revenue figures as shortest decimal text.
  Json toJson() const;
  static const records::Table<Earnings> &table();

  bool operator==(const Earnings &) const = default;
};

}  // namespace tarvolo
