#pragma once

#include "models/options/option_model.h"
#include "models/trade/trade_enums.h"

#include <optional>

namespace tarvolo {

// One leg of a trade: a stock position or one option contract bought or sold.
// Read strictly: a missing required key or a value of another JSON kind fails.
struct TradeLegV2 {
  QString id;
  LegAction action = LegAction::BUY;
  std::int64_t quantity = 0;           // contracts (or shares for a stock leg)
  std::optional<QString> optionType;   // "CALL" or "PUT"; empty for a stock leg
  std::optional<double> strike;
  std::optional<DateTime> expiration;
  std::optional<double> premium;       // per share; a contract is 100 shares
  std::optional<double> fillPrice;
  std::optional<DateTime> fillTime;
  std::optional<QString> optionId;
  std::optional<Option> option;        // the contract quoted when the leg was built
  std::optional<QString> orderId;
  std::optional<QString> executionId;

  bool isCall() const { return optionType && *optionType == QLatin1String("CALL"); }
  bool isPut() const { return optionType && *optionType == QLatin1String("PUT"); }
  bool isLong() const { return action == LegAction::BUY; }
  bool isShort() const { return action == LegAction::SELL; }

  static TradeLegV2 fromJson(const Json &json);
  static TradeLegV2 fromJson(const JsonView &json);
  // Keys in member order; empty members leave no key; the option as its 23 keys.
  Json toJson() const;

  static const records::Table<TradeLegV2> &table();

  bool operator==(const TradeLegV2 &) const = default;
};

}  // namespace tarvolo
