#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// Upgrades and downgrades of one month or week.
struct AnalystRatingTrendEntry {
  std::int64_t upgrades = 0;
  std::int64_t downgrades = 0;
  std::optional<DateTime> period;  // the first day of the period

  // The first day of period text `p` for the trend interval `interval`:
  // "YYYY-Www" weeks (counted from 1 January) when the interval is "week",
  // "YYYY-MM..." months otherwise, else the text as an ISO-8601 date; empty
  // when none of these reads.
  static std::optional<DateTime> periodFromText(const QString &p, const QString &interval);
  // Never fails: bad members give zeros and no period.
  static AnalystRatingTrendEntry fromJson(const JsonView &json, const QString &interval);

  bool operator==(const AnalystRatingTrendEntry &) const = default;
};

// Analyst upgrades and downgrades per period, oldest first as delivered. No writer.
struct AnalystRatingTrend {
  std::vector<AnalystRatingTrendEntry> series;

  // Fails (JsonTypeError) only when "series" is present and not a list;
  // elements that are not objects are skipped.
  static AnalystRatingTrend fromJson(const Json &json);
  static AnalystRatingTrend fromJson(const JsonView &json);

  static const records::Table<AnalystRatingTrend> &table();

  bool operator==(const AnalystRatingTrend &) const = default;
};

}  // namespace tarvolo
