#pragma once

#include "models/common/json.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tarvolo {

// The backend's named lists of market rows ("gainers", "oversold", ...), or
// its sector tree as one list. The document's shape is checked when read (an
// object of lists of objects); each row stays as it came, read by the
// screens' row rules (its keys are loose: a number or a text, "price" or
// "lastPrice").
struct MarketLists {
  QMap<QString, QList<Json>> lists;

  // The list of `key`; empty when the answer had none.
  QList<Json> list(const QString &key) const { return lists.value(key); }
  bool operator==(const MarketLists &) const = default;

  // "data" must be an object; each member that is a list must hold objects
  // only (a member of another kind is left out).
  static MarketLists fromObject(const Json &data);
  // "data" must be a list of objects (null: none), kept under `key`.
  static MarketLists fromList(const Json &data, const QString &key);
};

}  // namespace tarvolo
