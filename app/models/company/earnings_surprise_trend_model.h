#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>
#include <vector>

namespace tarvolo {

// The current run of EPS beats or misses, as the backend names it.
struct EarningsSurpriseStreak {
  std::optional<QString> type;
  std::optional<std::int64_t> length;  // quarters; only a JSON integer counts

  static EarningsSurpriseStreak fromJson(const JsonView &json);
  bool operator==(const EarningsSurpriseStreak &) const = default;
};

struct EarningsSurpriseRecord {
  std::optional<DateTime> date;
  std::optional<DateTime> fiscalDateEnding;
  std::optional<double> epsActual;
  std::optional<double> epsEstimate;
  std::optional<double> epsSurprisePercent;

  static EarningsSurpriseRecord fromJson(const JsonView &json);
  bool operator==(const EarningsSurpriseRecord &) const = default;
};

// Recent history of EPS surprises with the current streak (read only).
struct EarningsSurpriseTrend {
  std::optional<EarningsSurpriseStreak> streak;
  std::vector<EarningsSurpriseRecord> records;

  // Throws JsonTypeError only when "records" is present and not a list;
  // elements that are not objects are skipped.
  static EarningsSurpriseTrend fromJson(const Json &json);
  static EarningsSurpriseTrend fromJson(const JsonView &json);
  bool operator==(const EarningsSurpriseTrend &) const = default;
};

}  // namespace tarvolo
