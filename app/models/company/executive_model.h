#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// One officer of a company with title and pay. The reader accepts alternative
// keys for most fields and fills defaults.
struct Executive : BaseModel {
  QString companyId;
  QString ticker;
  QString name = QStringLiteral("Unknown");
  QString title = QStringLiteral("Executive");
  std::optional<std::int64_t> pay;  // clamped to the 64-bit range
  std::optional<QString> currencyPay;
  std::optional<QString> gender;
  std::optional<std::int64_t> yearBorn;
  std::optional<DateTime> titleSince;

  // Throws JsonTypeError only when "gender" is present and not text or
  // "yearBorn" is present and not an integer.
  static Executive fromJson(const Json &json);
  // All twelve keys; pay as decimal text.
  Json toJson() const;
  static const records::Table<Executive> &table();

  bool operator==(const Executive &) const = default;
};

}  // namespace tarvolo
