#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

struct EtfSearchFiltersChanges;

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
  // The parameters sorted by key as key=value joined with "&", with "%",
  // "&" and "=" of a value escaped: the identity of a search ("limit=12&sortBy=marketCap" for the defaults).
  QString queryKey() const;

  // A copy with the given fields replaced; a set clear flag empties its
  // optional field and wins over a value given in the same call.
  EtfSearchFilters copyWith(const EtfSearchFiltersChanges &changes) const;

  // How many criteria narrow or reorder the search (0 to 11): a non-blank
  // query, each non-empty issuer, asset class and country, each non-empty
  // exposure list, each of the four limits, a sort other than "marketCap".
  // The page size and the page never count.
  int activeFilterCount() const;

  bool operator==(const EtfSearchFilters &) const = default;
};

// The arguments of EtfSearchFilters::copyWith; what is not given is kept.
// Every member has an initialiser, so a call names only what it changes.
struct EtfSearchFiltersChanges {
  std::optional<QString> query{};
  std::optional<QString> issuer{};
  std::optional<QString> assetClass{};
  std::optional<QString> country{};
  std::optional<QStringList> sectorExposures{};
  std::optional<QStringList> countryExposures{};
  std::optional<double> maxExpenseRatio{};
  std::optional<double> minAum{};
  std::optional<double> maxOverlapPct{};
  std::optional<double> maxOvervaluedPct{};
  std::optional<QString> sortBy{};
  std::optional<int> limit{};
  std::optional<int> page{};
  bool clearIssuer = false;
  bool clearAssetClass = false;
  bool clearCountry = false;
  bool clearMaxExpenseRatio = false;
  bool clearMinAum = false;
  bool clearMaxOverlapPct = false;
  bool clearMaxOvervaluedPct = false;
};

}  // namespace tarvolo
