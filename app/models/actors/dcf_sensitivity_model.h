#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>
#include <vector>

namespace tarvolo {

// One cell of the sensitivity table: the implied upside in percent.
struct DcfSensitivityCell {
  std::optional<double> impliedUpside;

  static DcfSensitivityCell fromJson(const Json &json);
  static DcfSensitivityCell fromJson(const JsonView &json);

  static const records::Table<DcfSensitivityCell> &table();

  bool operator==(const DcfSensitivityCell &) const = default;
};

// Implied upsides over discount rates (rows) and terminal growth rates
// (columns); the rates are fractions (0.08 for 8 %). No writer.
struct DcfSensitivity {
  std::vector<double> discountRates;
  std::vector<double> growthRates;
  std::vector<DcfSensitivityCell> grid;  // row by row

  // The cell of discount rate i and growth rate j (from 0), or null when the
  // grid does not reach that far.
  const DcfSensitivityCell *cellAt(std::size_t i, std::size_t j) const;

  // Fails (JsonTypeError) only when a rate list or "grid" is present and not
  // a list; unreadable rates are 0.0, grid elements that are no objects are
  // skipped.
  static DcfSensitivity fromJson(const Json &json);
  static DcfSensitivity fromJson(const JsonView &json);

  static const records::Table<DcfSensitivity> &table();

  bool operator==(const DcfSensitivity &) const = default;
};

}  // namespace tarvolo
