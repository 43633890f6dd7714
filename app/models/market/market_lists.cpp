/*
 * Sorts raw JSON rows into named lists, checking only the outer shape and copying each row
 * unchanged. Both entry points pass through objectsOf, which throws at the first element that is
 * not an object, so a half-read list is never returned.
 */
#include "models/market/market_lists.h"

#include "models/common/json_errors.h"

namespace tarvolo {

namespace {

QList<Json> objectsOf(const Json &list, const char *name) {
  QList<Json> out;
  out.reserve(qsizetype(list.size()));
  for (const Json &element : list) {
    if (!element.is_object()) throw JsonTypeError(name, "a list of objects");
    out.append(element);
  }
  return out;
}

}  // namespace

MarketLists MarketLists::fromObject(const Json &data) {
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  MarketLists out;
  // An empty array still gets an entry under its key.
  for (const auto &[key, value] : data.items())
    if (value.is_array()) out.lists.insert(QString::fromStdString(key), objectsOf(value, key.c_str()));
  return out;
}

MarketLists MarketLists::fromList(const Json &data, const QString &key) {
  MarketLists out;
  if (data.is_null()) return out;
  if (!data.is_array()) throw JsonTypeError("data", "a list");
  out.lists.insert(key, objectsOf(data, "data"));
  return out;
}

}  // namespace tarvolo
