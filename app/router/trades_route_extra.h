#pragma once

#include "models/company/company_model.h"
#include "models/trade/trade_model.h"
#include "strategies/strategy.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tarvolo::route_extra {

// The values the options screens hand to each other in a route's extra map:
// "trades" a QList<Trade>, "company" a Company, "strategy" a
// std::shared_ptr<const Strategy>, "strategies" a QList of those, flags as
// bools. A member of another type counts as absent.

inline std::optional<QList<Trade>> trades(const QVariantMap &extra) {
  const QVariant v = extra.value(QStringLiteral("trades"));
  if (v.metaType() == QMetaType::fromType<QList<Trade>>()) return v.value<QList<Trade>>();
  return std::nullopt;
}

inline std::optional<Company> company(const QVariantMap &extra) {
  const QVariant v = extra.value(QStringLiteral("company"));
  if (v.metaType() == QMetaType::fromType<Company>()) return v.value<Company>();
  return std::nullopt;
}

inline std::shared_ptr<const Strategy> strategy(const QVariant &v) {
  if (v.metaType() == QMetaType::fromType<std::shared_ptr<const Strategy>>()) return v.value<std::shared_ptr<const Strategy>>();
  return nullptr;
}

inline std::shared_ptr<const Strategy> strategy(const QVariantMap &extra) { return strategy(extra.value(QStringLiteral("strategy"))); }

inline std::optional<QList<std::shared_ptr<const Strategy>>> strategies(const QVariantMap &extra) {
  using List = QList<std::shared_ptr<const Strategy>>;
  const QVariant v = extra.value(QStringLiteral("strategies"));
  if (v.metaType() == QMetaType::fromType<List>()) return v.value<List>();
  return std::nullopt;
}

inline bool flag(const QVariantMap &extra, const char *key) {
  const QVariant v = extra.value(QLatin1String(key));
  return v.metaType() == QMetaType::fromType<bool>() && v.toBool();
}

}  // namespace tarvolo::route_extra
