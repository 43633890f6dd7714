#pragma once

#include "models/trade/trade_enums.h"

#include <optional>

namespace tarvolo {

// One price or event alert of a trade. Read strictly, like the trade.
struct TradeAlertV2 {
  QString id;
  AlertType type = AlertType::PRICE_TARGET;
  QString message;
  DateTime triggeredAt;
  bool isActive = false;
  bool isAcknowledged = false;
  std::optional<double> priceTarget;
  std::optional<double> stopLoss;
  std::optional<double> profitTarget;
  std::optional<std::int64_t> daysToExpirationAlert;
  std::optional<Json> data;

  static TradeAlertV2 fromJson(const Json &json);
  static TradeAlertV2 fromJson(const JsonView &json);
  Json toJson() const;

  static const records::Table<TradeAlertV2> &table();

  bool operator==(const TradeAlertV2 &) const = default;
};

}  // namespace tarvolo
