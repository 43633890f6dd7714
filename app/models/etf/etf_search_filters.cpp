#include "models/etf/etf_search_filters.h"

#include "models/common/number_text.h"

#include <algorithm>

namespace tarvolo {

const EtfSearchFilters &EtfSearchFilters::defaults() {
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

QString EtfSearchFilters::queryKey() const {
  QList<QPair<QString, QString>> parameters = toQueryParameters();
  std::stable_sort(parameters.begin(), parameters.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  QStringList pairs;
  for (const auto &[key, value] : parameters) pairs.append(key + QLatin1Char('=') + value);
  return pairs.join(QLatin1Char('&'));
}

}  // namespace tarvolo
