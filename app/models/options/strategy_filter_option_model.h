#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvolo {

// The current value of one filter field: a switch, a threshold or a count.
using FilterFieldValue = std::variant<bool, double, std::int64_t>;

// One row of the filter-options screen: the field it edits and how it is shown.
struct FilterFieldDescriptor {
  QString title;
  QString subtitle;  // "" where the row has no explanation
  std::string_view key;
  enum class Type { boolean, real } type = Type::real;  // "bool" (a switch) or "double" (a slider)

  // "bool" or "double".
  QString typeName() const { return type == Type::boolean ? QStringLiteral("bool") : QStringLiteral("double"); }
  bool operator==(const FilterFieldDescriptor &) const = default;
};

// A descriptor with the field's current value (displayFields).
struct FilterDisplayField {
  FilterFieldDescriptor field;
  FilterFieldValue value;

  // {"title", "subtitle", "key", "type", "value"} in this order.
  Json toJson() const;
  bool operator==(const FilterDisplayField &) const = default;
};

// The 23 descriptors in screen order.
std::span<const FilterFieldDescriptor> filterOptionFields();

// One strategy type's filter thresholds, read by the trade generators under
// their field names. Defaults are those of the table of fields; a record made
// by defaultsFor carries the strategy's own overrides.
struct StrategyFilterOption : BaseModel {
  QString strategyId;  // JSON "strategyId", alias "strategyType"
  double maxThresholdMa = 0.05;
  double minPriceDiff = 0.1;
  double maxNetDebitPercentage = 0.25;
  double maxPriceMovePercentile = 80;
  bool checkByDelta = true;
  bool checkByPrice = true;
  double maxDeltaPut = 0.45;
  double minDeltaPut = 0.2;
  double maxDeltaCall = 0.45;
  double minDeltaCall = 0.2;
  double minNetCredit = 10;
  double maxMargin = 1000;     // US dollars for one trade
  double maxNetDebit = 500;    // US dollars for one trade
  double minDelta = 0.25;
  double maxDelta = 0.7;
  double minSafetyPercentage = 0.1;
  double safePriceMoveMargin = 1.5;
  double spreadToPriceRatio = 0.2;
  double maxMarginMultiplier = 30;
  double minMarginToReturnPercentage = 30;
  double minSpreadToPriceRatio = 0.1;
  double maxSpread = 10;  // strike distance
  double minSpread = 5;   // strike distance
  double minIv = 0.2;
  double maxIv = 0.5;
  std::int64_t minVolume = 100;
  std::int64_t minOpenInterest = 100;
  std::int64_t minDte = 15;  // JSON "minDte" and "minDTE"
  std::int64_t maxDte = 45;  // JSON "maxDte" and "maxDTE"
  double maxBidAskSpread = 0.1;
  double minPremium = 1.0;
  double minRoi = 0.01;
  bool isActive = true;  // sent as "enabled"
  Json metadata = Json::object();
  std::optional<double> minThresholdMa;
  std::optional<double> profitTargetPercent;
  std::optional<bool> hasExpirationOption;
  std::optional<double> maxSpreadWidth;
  std::optional<QString> userId;
  bool isDefault = false;
  std::optional<QString> name;
  std::optional<QString> description;

  // A record with every filter value at its default.
  static StrategyFilterOption create(const QString &id, const QString &strategyId, const DateTime &createdAt,
                                     const DateTime &updatedAt);

  // Throws JsonTypeError for a missing or non-text "id" or strategy id, a
  // threshold that is not a number, a count or DTE that is not an integer, a
  // flag that is not a boolean, or "metadata" that is not an object. Dates are
  // lenient (now when unreadable). "minDTE" is tried before "minDte", "maxDTE"
  // before "maxDte".
  static StrategyFilterOption fromJson(const Json &json);
  static StrategyFilterOption fromJson(const JsonView &json);
  // The full record (cache and edit form).
  Json toJson() const;
  // The body of the save request.
  Json toStrategyFilterJson() const;

  // A copy with the record base replaced and every filter value kept.
  StrategyFilterOption copyWith(std::optional<QString> id = std::nullopt, std::optional<DateTime> createdAt = std::nullopt,
                                std::optional<DateTime> updatedAt = std::nullopt) const;

  // The per-strategy defaults: the overrides of `strategyId` (exact text) on
  // the record defaults, id "", isDefault true, both dates now.
  static StrategyFilterOption defaultsFor(const QString &strategyId);
  // The record a scan uses when the user saved none for the strategy: the
  // scan profile of the id (one of three named profiles, else the generic
  // one named after the id) with the strategy's own overrides on top. Both
  // lookups ignore the case of the id, so "SHORT_PUT" and "short_put" alike
  // get the short-put thresholds.
  static StrategyFilterOption searchDefaults(const QString &strategyId);

  // The keys that matter for the strategy (exact text); empty for unknown ids.
  static std::span<const std::string_view> relevantFilterKeys(const QString &strategyId);
  bool isRelevantField(std::string_view key) const;
  // The value of the field under that JSON key; empty for keys that are no
  // filter field (and for the optional fields when unset).
  std::optional<FilterFieldValue> fieldValue(std::string_view key) const;
  // The descriptors of the relevant fields, in screen order, with their values.
  std::vector<FilterDisplayField> displayFields() const;

  static const records::Table<StrategyFilterOption> &table();

  bool operator==(const StrategyFilterOption &) const = default;
};

// The user's filter options by strategy type id.
using StrategyFilterOptionsMap = std::map<QString, StrategyFilterOption>;

}  // namespace tarvolo
