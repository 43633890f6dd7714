#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <optional>

namespace tarvolo {

// One discounted-cash-flow valuation of a company as the backend computed it.
struct DCFAnalysis : BaseModel {
  QString companyId;
  QString ticker;
  DateTime date;
  double dcfValue = 0;  // fair value per share
  double stockPrice = 0;
  std::optional<double> upside;
  std::optional<double> upsidePercent;
  QString recommendation = QStringLiteral("HOLD");  // free text
  std::optional<double> enterpriseValue;
  std::optional<double> equityValue;
  std::optional<double> sharesOutstanding;
  std::optional<double> freeCashFlow;
  std::optional<double> wacc;
  std::optional<double> terminalValue;
  std::optional<double> growthRate;
  std::optional<double> discountRate;
  std::optional<Json> assumptions;

  // Fails (JsonTypeError) on a present text member that is not text, a
  // present strict number that is not a number (numeric text included), or
  // "assumptions" that is not an object. The large amounts are lenient.
  static DCFAnalysis fromJson(const Json &json);
  static DCFAnalysis fromJson(const JsonView &json);
  // Every key in member order, empty members as null; the four large amounts
  // and the terminal value as decimal text ("2500000000000.0").
  Json toJson() const;

  static const records::Table<DCFAnalysis> &table();

  bool operator==(const DCFAnalysis &) const = default;
};

}  // namespace tarvolo
