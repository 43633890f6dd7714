#pragma once

// Buy and sell activity of insiders and members of Congress in one company:
// the ratio series, the range summary and the per-period trends. Every reader
// here is lenient member by member; a trend fails only when its "series" is
// present and not a list. None has a writer.

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>
#include <vector>

namespace tarvolo {

// One point of a buy/sell ratio series.
struct TradingRatioPoint {
  DateTime date;
  double ratio = 0;  // "ratio", else "buyRatio"

  static TradingRatioPoint fromJson(const Json &json);
  static TradingRatioPoint fromJson(const JsonView &json);
  static const records::Table<TradingRatioPoint> &table();
  bool operator==(const TradingRatioPoint &) const = default;
};

// Total buying and selling over a range.
struct TradingSummaryData {
  double totalBuying = 0;
  double totalSelling = 0;
  double netValue = 0;

  static TradingSummaryData fromJson(const Json &json);
  static TradingSummaryData fromJson(const JsonView &json);
  static const records::Table<TradingSummaryData> &table();
  bool operator==(const TradingSummaryData &) const = default;
};

// Buys and sells of one period of a congressional trend.
struct CongressionalTrendEntry {
  std::optional<DateTime> date;  // no date when absent or unreadable
  std::int64_t buys = 0;         // a JSON integer, else 0
  std::int64_t sells = 0;

  static CongressionalTrendEntry fromJson(const Json &json);
  static CongressionalTrendEntry fromJson(const JsonView &json);
  static const records::Table<CongressionalTrendEntry> &table();
  bool operator==(const CongressionalTrendEntry &) const = default;
};

struct CongressionalTrend {
  std::optional<double> buySellRatio;
  std::vector<CongressionalTrendEntry> series;  // non-object elements skipped

  static CongressionalTrend fromJson(const Json &json);
  static CongressionalTrend fromJson(const JsonView &json);
  static const records::Table<CongressionalTrend> &table();
  bool operator==(const CongressionalTrend &) const = default;
};

// Buys and sells of one period of an insider trend.
struct InsiderTrendEntry {
  std::optional<DateTime> date;
  std::int64_t buys = 0;
  std::int64_t sells = 0;

  static InsiderTrendEntry fromJson(const Json &json);
  static InsiderTrendEntry fromJson(const JsonView &json);
  static const records::Table<InsiderTrendEntry> &table();
  bool operator==(const InsiderTrendEntry &) const = default;
};

struct InsiderTrend {
  std::optional<double> buySellRatio;
  std::vector<InsiderTrendEntry> series;

  static InsiderTrend fromJson(const Json &json);
  static InsiderTrend fromJson(const JsonView &json);
  static const records::Table<InsiderTrend> &table();
  bool operator==(const InsiderTrend &) const = default;
};

}  // namespace tarvolo
