#pragma once

#include "models/actors/congressional_trading_model.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// Activity totals of one trade actor.
struct TradeActorSummary {
  std::int64_t totalBuys = 0;
  std::int64_t totalSells = 0;
  double netValue = 0;
  std::int64_t uniqueTickers = 0;

  // The counts must be JSON integers when present (JsonTypeError); "netValue" is lenient.
  static TradeActorSummary fromJson(const Json &json);
  static TradeActorSummary fromJson(const JsonView &json);

  static const records::Table<TradeActorSummary> &table();

  bool operator==(const TradeActorSummary &) const = default;
};

// One estimated position of a trade actor.
struct TradeActorHoldingEstimate {
  QString ticker;
  std::optional<BigInt> shares;
  std::optional<BigInt> value;
  std::optional<double> netValue;

  // "ticker" and "method" must be text when present; the numbers are lenient.
  static TradeActorHoldingEstimate fromJson(const Json &json);
  static TradeActorHoldingEstimate fromJson(const JsonView &json);

  static const records::Table<TradeActorHoldingEstimate> &table();

  bool operator==(const TradeActorHoldingEstimate &) const = default;
};

// A politician or insider as the profile endpoints describe them. No writer.
struct TradeActorProfile {
  QString displayName = QStringLiteral("Unknown");
  std::optional<QString> title;
  std::optional<CongressionalChamber> chamber;
  std::optional<PoliticalParty> party;
  std::optional<QString> state;
  TradeActorSummary summary;
  std::vector<TradeActorHoldingEstimate> holdings;

  // Fails (JsonTypeError) on a non-text "displayName", "title", "cik",
  // "chamber", "party" or "state", a "summary" that is no object, or
  // "holdings" that is no list of objects.
  static TradeActorProfile fromJson(const Json &json);
  static TradeActorProfile fromJson(const JsonView &json);

  static const records::Table<TradeActorProfile> &table();

  bool operator==(const TradeActorProfile &) const = default;
};

}  // namespace tarvolo
