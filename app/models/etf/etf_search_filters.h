#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

// The filters of an ETF search. They leave the app only as query parameters.
struct EtfSearchFilters {
  QString query;                         // as typed; trimmed when sent
  std::optional<QString> issuer;
  std::optional<QString> assetClass;
  std::optional<QString> country;
  QStringList sectorExposures;
  QStringList countryExposures;
  std::optional<double> maxExpenseRatio;  // percent per year
  std::optional<double> minAum;           // money units
  std::optional<double> maxOverlapPct;
  std::optional<double> maxOvervaluedPct;
  QString sortBy = QStringLiteral("marketCap");
  int limit = 12;
  int page = 1;

  // The explorer's first search, which the start-up warm-up also loads.
  static const EtfSearchFilters &defaults();

  // In order: "query" (trimmed, when not empty), "limit", "page" (when not
  // 1), "issuer", "assetClass", "country" (trimmed, when not empty),
  // "sectorExposure" and "countryExposure" (joined with ",", when not
  // empty), the four reals (shortest text, ".0" for whole numbers, when
  // present), "sortBy".
  QList<QPair<QString, QString>> toQueryParameters() const;
  // The parameters sorted by key as key=value joined with "&", unescaped:
  // the identity of a search ("limit=12&sortBy=marketCap" for the defaults).
  QString queryKey() const;

  bool operator==(const EtfSearchFilters &) const = default;
};

}  // namespace tarvolo
