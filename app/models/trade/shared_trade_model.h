#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

namespace tarvolo {

// A trade published under its own id so that a share link can open it. The
// trade itself travels as the JSON object Trade::toJson wrote ("tradeData").
struct SharedTrade : BaseModel {
  QString userId;
  QString ticker;
  QString strategy;  // the trade's strategyType, or "custom"
  Json tradeData = Json::object();
  bool isPublic = false;

  // "id", "userId", "ticker" and "strategy" must be text, "isPublic" a boolean
  // when present (JsonTypeError); dates are lenient (now when unreadable);
  // "tradeData", else "trade", when it is an object, else an empty object.
  static SharedTrade fromJson(const Json &json);
  static SharedTrade fromJson(const JsonView &json);
  // All eight keys; the data always under "tradeData".
  Json toJson() const;

  // The display name of `strategy`: fixed labels for the known identifiers,
  // otherwise the words between "_" with their first letter upper-cased.
  QString strategyLabel() const;
  static QString strategyLabel(const QString &strategy);

  static const records::Table<SharedTrade> &table();

  bool operator==(const SharedTrade &) const = default;
};

}  // namespace tarvolo
