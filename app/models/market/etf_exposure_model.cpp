/*
 * Builds an ETF's exposure lists from JSON and, when that yields no companies, derives them from
 * the fund's holdings. Lists from JSON keep their given order, while the derived one is merged by
 * key and sorted by falling weight.
 */
#include "models/market/etf_exposure_model.h"

#include "models/common/json_readers.h"

#include <QHash>

#include <algorithm>

namespace tarvolo {

namespace {

ExposureItem exposureElement(const JsonView &element, const char *list) {
  if (!element.isObject()) throw JsonTypeError(list, "a list of objects");
  bool hasKey = false;
  // Only the name is looked for, so an element with "key" set to null still goes to the full
  // reader.
  element.forEachMember([&](std::string_view k, const JsonView &) { hasKey = hasKey || k == "key"; });
  if (hasKey) return ExposureItem::fromJson(element);
  ExposureItem item;
  // The short form fills both pairs from one member each: label "Energy" with percentage 12.5
  // gives key and label "Energy", value and percentage 12.5.
  item.key = item.label = jsonread::optionalText(element.member("label"), "label").value_or(QString());
  item.value = item.percentage = BaseModel::parseDouble(element.member("percentage")).value_or(0.0);
  return item;
}

// A text that is present and not blank.
std::optional<QString> holdingKeyText(const std::optional<QString> &text) {
  if (text && !text->trimmed().isEmpty()) return text;
  return std::nullopt;
}

std::vector<ExposureItem> exposureList(const JsonView &json, const char *key) {
  std::vector<ExposureItem> out;
  jsonread::optionalList(json.member(key), key).forEachElement([&](const JsonView &e) { out.push_back(exposureElement(e, key)); });
  return out;
}

}  // namespace

EtfExposure EtfExposure::fromJson(const Json &json, const std::vector<EtfHolding> &holdings) {
  return fromJson(JsonView::of(json), holdings);
}

EtfExposure EtfExposure::fromJson(const JsonView &json, const std::vector<EtfHolding> &holdings) {
  jsonread::requireObject(json, "EtfExposure");
  EtfExposure e;
  e.companies = exposureList(json, "companies");
  // A "companies" list that is present but empty also falls back to the holdings; the other three
  // lists have no fallback.
  if (e.companies.empty()) e.companies = companiesFromHoldings(holdings);
  e.sectors = exposureList(json, "sectors");
  e.countries = exposureList(json, "countries");
  e.industries = exposureList(json, "industries");
  return e;
}

std::vector<ExposureItem> EtfExposure::companiesFromHoldings(const std::vector<EtfHolding> &holdings) {
  std::vector<ExposureItem> items;
  items.reserve(holdings.size());
  QHash<QString, std::size_t> byKey;
  byKey.reserve(qsizetype(holdings.size()));
  for (const EtfHolding &h : holdings) {
    // Written as a negation so that NaN is skipped along with zero and negative weights; a NaN
    // would break the ordering used by the sort below.
    if (!(h.weightPercentage > 0)) continue;
    const auto matched = holdingKeyText(h.matchedTicker);
    const auto ticker = holdingKeyText(h.ticker);
    // The matched ticker wins over the ticker, and the name is the last resort. Trimming lets "ABC
    // " and "ABC" meet under one key.
    const QString key = (matched ? *matched : ticker ? *ticker : h.name).trimmed();
    if (key.isEmpty()) continue;
    if (const auto it = byKey.constFind(key); it != byKey.constEnd()) {
      // Two holdings keyed "ABC" with weights 3 and 1.5 become one item of 4.5; its label and
      // other details stay those of the first.
      items[*it].value += h.weightPercentage;
      items[*it].percentage += h.weightPercentage;
      continue;
    }
    ExposureItem item;
    item.key = key;
    item.label = h.name.isEmpty() ? key : h.name;
    item.value = item.percentage = h.weightPercentage;
    item.ticker = matched ? matched : ticker;
    item.country = h.country;
    item.sector = h.sector;
    item.industry = h.industry;
    item.valuation = h.valuation;
    // The size before push_back is the new item's index, so this line must come first.
    byKey.insert(key, items.size());
    items.push_back(std::move(item));
  }
  const auto larger = [](const ExposureItem &a, const ExposureItem &b) { return a.percentage > b.percentage; };
  // Sorting waits until all weights are merged, because the stored indexes would no longer fit
  // afterwards. Items of equal weight keep the order of the holdings.
  if (!std::is_sorted(items.begin(), items.end(), larger)) std::stable_sort(items.begin(), items.end(), larger);
  return items;
}

}  // namespace tarvolo
