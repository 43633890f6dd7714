/*
 * Turns a set of ETF search filters into query parameters, into a text that identifies the search,
 * and into changed copies. queryKey is built from toQueryParameters, so two filter sets that send
 * the same parameters get the same key even if the typed query differs in outer spaces. copyWith
 * leaves its source untouched and carries the page over like the other fields, so a caller that
 * changes a criterion and wants the first page again must pass page as well.
 */
#include "models/etf/etf_search_filters.h"

#include "models/common/number_text.h"

#include <algorithm>
#include <iterator>

namespace tarvolo {

const EtfSearchFilters &EtfSearchFilters::defaults() {
  // Created on the first call and kept until the program ends, so callers may hold the returned
  // reference.
  static const EtfSearchFilters filters;
  return filters;
}

QList<QPair<QString, QString>> EtfSearchFilters::toQueryParameters() const {
  QList<QPair<QString, QString>> out;
  auto text = [&out](const char *key, const std::optional<QString> &value) {
    if (value && !value->trimmed().isEmpty()) out.append({QString::fromLatin1(key), value->trimmed()});
  };
  auto real = [&out](const char *key, const std::optional<double> &value) {
    if (value) out.append({QString::fromLatin1(key), QString::fromStdString(shortestDoubleText(*value))});
  };
  if (!query.trimmed().isEmpty()) out.append({QStringLiteral("query"), query.trimmed()});
  out.append({QStringLiteral("limit"), QString::number(limit)});
  // The first page is implied, so a search with page 1 has no page part in its queryKey either.
  if (page != 1) out.append({QStringLiteral("page"), QString::number(page)});
  text("issuer", issuer);
  text("assetClass", assetClass);
  text("country", country);
  if (!sectorExposures.isEmpty()) out.append({QStringLiteral("sectorExposure"), sectorExposures.join(QLatin1Char(','))});
  if (!countryExposures.isEmpty()) out.append({QStringLiteral("countryExposure"), countryExposures.join(QLatin1Char(','))});
  real("maxExpenseRatio", maxExpenseRatio);
  real("minAum", minAum);
  real("maxOverlapPct", maxOverlapPct);
  real("maxOvervaluedPct", maxOvervaluedPct);
  out.append({QStringLiteral("sortBy"), sortBy});
  return out;
}

namespace {

template <class T>
void etfFilterChange(std::optional<T> &field, const std::optional<T> &value, bool clear) {
  // An empty optional means "not given" and keeps the field, so it cannot also mean "remove"; the
  // separate clear flag does that.
  if (clear) {
    field.reset();
  } else if (value) {
    field = value;
  }
}

bool etfFilterTextSet(const std::optional<QString> &value) { return value && !value->isEmpty(); }

}  // namespace

EtfSearchFilters EtfSearchFilters::copyWith(const EtfSearchFiltersChanges &changes) const {
  EtfSearchFilters next = *this;
  // The query and the exposure lists have no clear flag: passing an empty query or list is what
  // removes them.
  if (changes.query) next.query = *changes.query;
  etfFilterChange(next.issuer, changes.issuer, changes.clearIssuer);
  etfFilterChange(next.assetClass, changes.assetClass, changes.clearAssetClass);
  etfFilterChange(next.country, changes.country, changes.clearCountry);
  if (changes.sectorExposures) next.sectorExposures = *changes.sectorExposures;
  if (changes.countryExposures) next.countryExposures = *changes.countryExposures;
  etfFilterChange(next.maxExpenseRatio, changes.maxExpenseRatio, changes.clearMaxExpenseRatio);
  etfFilterChange(next.minAum, changes.minAum, changes.clearMinAum);
  etfFilterChange(next.maxOverlapPct, changes.maxOverlapPct, changes.clearMaxOverlapPct);
  etfFilterChange(next.maxOvervaluedPct, changes.maxOvervaluedPct, changes.clearMaxOvervaluedPct);
  if (changes.sortBy) next.sortBy = *changes.sortBy;
  if (changes.limit) next.limit = *changes.limit;
  if (changes.page) next.page = *changes.page;
  return next;
}

int EtfSearchFilters::activeFilterCount() const {
  // Each criterion counts once, whatever its size: a query, two sectors and a minAum give 3.
  const bool criteria[] = {!query.trimmed().isEmpty(),
                           etfFilterTextSet(issuer),
                           etfFilterTextSet(assetClass),
                           etfFilterTextSet(country),
                           !sectorExposures.isEmpty(),
                           !countryExposures.isEmpty(),
                           maxExpenseRatio.has_value(),
                           minAum.has_value(),
                           maxOverlapPct.has_value(),
                           maxOvervaluedPct.has_value(),
                           sortBy != QLatin1String("marketCap")};
  return int(std::count(std::begin(criteria), std::end(criteria), true));
}

QString EtfSearchFilters::queryKey() const {
  QList<QPair<QString, QString>> parameters = toQueryParameters();
  // Sorting makes the key independent of the order in which toQueryParameters appends.
  std::stable_sort(parameters.begin(), parameters.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  // "%", "&" and "=" inside a value are escaped, so a typed
  // "x&sectorExposure=Energy" never reads as a sector filter.
  const auto escaped = [](QString text) {
    // "%" must be replaced first. Done last, it would escape the "%" of "%26" again and turn "a&b"
    // into "a%2526b" instead of "a%26b".
    text.replace(QLatin1Char('%'), QStringLiteral("%25"));
    text.replace(QLatin1Char('&'), QStringLiteral("%26"));
    text.replace(QLatin1Char('='), QStringLiteral("%3D"));
    return text;
  };
  QStringList pairs;
  for (const auto &[key, value] : parameters) pairs.append(key + QLatin1Char('=') + escaped(value));
  return pairs.join(QLatin1Char('&'));
}

}  // namespace tarvolo
