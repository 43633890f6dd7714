#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// Share counts and short interest for one period.
struct ShareMetrics : BaseModel {
  QString ticker;
  DateTime date;
  QString periodType = QStringLiteral("UNKNOWN");
  std::optional<BigInt> outstanding;
  std::optional<BigInt> floatShares;  // JSON "float"
  std::optional<BigInt> basicAverage;
  std::optional<BigInt> dilutedAverage;
  std::optional<BigInt> sharesShort;
  std::optional<double> shortRatio;
  std::optional<double> shortPercentOfFloat;
  std::optional<double> floatPercent;
  std::optional<QString> dataSource;

  // Never fails on member values (only when the value is not an object).
  static ShareMetrics fromJson(const Json &json);
  // 15 keys; share counts as decimal text.
  Json toJson() const;
  // "15.20B", "2.50M", "1.50K", "999"; empty for an empty count.
  QString formattedOutstanding() const;
  QString formattedFloat() const;
  static QString formatShareCount(const std::optional<BigInt> &count);
  static const records::Table<ShareMetrics> &table();

  bool operator==(const ShareMetrics &) const = default;
};

}  // namespace tarvolo
