#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// One officer's pay for one fiscal year, broken into its parts.
struct ExecutiveCompensation : BaseModel {
  QString ticker;
  QString executiveName;
  QString executiveTitle;
  std::int64_t fiscalYear = 0;
  std::optional<BigInt> salary;
  std::optional<BigInt> bonus;
  std::optional<BigInt> stockAwards;
  std::optional<BigInt> optionAwards;
  std::optional<BigInt> nonEquityIncentive;
  std::optional<BigInt> pensionValue;
  std::optional<BigInt> otherCompensation;
  BigInt totalCompensation;
  QString compensationCurrency;
  bool isNamedExecutive = false;

  // Throws JsonTypeError when a text member, "fiscalYear" (integer) or
  // "isNamedExecutive" (boolean) is missing or of another kind; amounts never fail.
  static ExecutiveCompensation fromJson(const Json &json);
  // Empty amounts are left out; totalCompensation always written.
  Json toJson() const;
  static const records::Table<ExecutiveCompensation> &table();

  bool operator==(const ExecutiveCompensation &) const = default;
};

}  // namespace tarvolo
