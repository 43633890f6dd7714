#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// One entry of the user's trade journal: a stock or option execution.
struct TradeLog : BaseModel {
  QString userId;
  QString ticker;
  QString action;  // the kind of execution ("buy", "sell", ...), not restricted here
  std::int64_t quantity = 0;
  double price = 0;  // per unit
  double totalValue = 0;
  std::optional<double> commission;
  std::optional<QString> notes;
  DateTime executedAt;

  // "id", "userId", "ticker" and "action" must be text, "quantity" a JSON
  // integer, "notes" text or missing (JsonTypeError). Amounts are lenient (0,
  // or no commission, when unreadable); dates lenient (now when unreadable).
  static TradeLog fromJson(const Json &json);
  static TradeLog fromJson(const JsonView &json);
  // All twelve keys; no commission or notes is written as null.
  Json toJson() const;

  static const records::Table<TradeLog> &table();

  bool operator==(const TradeLog &) const = default;
};

// The trade log's summary figures ("/trading/trade-log/stats": "totalEntries",
// "totalVolume", "totalCommissions" ...), number members in the order
// received; members of another kind are left out.
struct TradeLogStats {
  std::vector<std::pair<QString, double>> figures;

  static TradeLogStats fromJson(const Json &json);
  std::optional<double> figure(const QString &key) const;
  bool empty() const { return figures.empty(); }
  bool operator==(const TradeLogStats &) const = default;
};

}  // namespace tarvolo
