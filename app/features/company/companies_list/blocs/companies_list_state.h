#pragma once

#include "models/common/date_time.h"
#include "services/company/company_list_decoder.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tarvolo {

struct CompaniesListInitialV2 {
  bool operator==(const CompaniesListInitialV2 &) const = default;
};
struct CompaniesListLoadingV2 {
  bool operator==(const CompaniesListLoadingV2 &) const = default;
};

// Replacements for CompaniesListLoadedV2::copyWith; an empty one keeps the field.
struct CompaniesListChanges {
  std::optional<CompanyList> allCompanies{};
  std::optional<CompanyList> filteredCompanies{};
  std::optional<CompanyList> popularCompanies{};
  std::optional<CompanyList> recentlyAddedCompanies{};
  std::optional<QStringList> userWatchlistTickers{};
  std::optional<QString> searchQuery{};
  std::optional<bool> isAddingCompany{};
  std::optional<bool> isSavingWatchlist{};
  std::optional<bool> isRefreshing{};
  std::optional<DateTime> lastRefreshTime{};
};

// The list as loaded: every active company, the matches of the search, the
// popular and recently added companies, the watchlist, the query as typed,
// the screen's modes and what is running.
struct CompaniesListLoadedV2 {
  CompanyList allCompanies;
  CompanyList filteredCompanies;
  CompanyList popularCompanies;
  CompanyList recentlyAddedCompanies;
  QStringList userWatchlistTickers;
  QString searchQuery;
  bool isSearchSettingsMode = false;
  bool isCorrelationMode = false;
  bool isSeasonalityMode = false;
  bool isAddingCompany = false;
  bool isSavingWatchlist = false;
  bool isRefreshing = false;
  DateTime lastRefreshTime;

  // Keeps the modes; always a plain loaded state.
  CompaniesListLoadedV2 copyWith(const CompaniesListChanges &changes) const;
  bool operator==(const CompaniesListLoadedV2 &) const = default;
};

// A ticker is being submitted for review.
struct CompaniesListAddingCompanyV2 : CompaniesListLoadedV2 {
  QString addingTicker;  // upper-cased
  bool operator==(const CompaniesListAddingCompanyV2 &) const = default;
};

// The watchlist is being saved; userWatchlistTickers is the list being saved.
struct CompaniesListSavingWatchlistV2 : CompaniesListLoadedV2 {
  QStringList savingTickers;
  bool operator==(const CompaniesListSavingWatchlistV2 &) const = default;
};

struct CompaniesListErrorV2 {
  QString message = QStringLiteral("Failed to load companies. Please try again.");
  QString code = QStringLiteral("COMPANIES_LOAD_ERROR");
  bool operator==(const CompaniesListErrorV2 &) const = default;
};

using CompaniesListState = std::variant<CompaniesListInitialV2, CompaniesListLoadingV2, CompaniesListLoadedV2,
                                        CompaniesListAddingCompanyV2, CompaniesListSavingWatchlistV2, CompaniesListErrorV2>;

// The loaded part of a state (the adding and saving states are loaded ones); null otherwise.
const CompaniesListLoadedV2 *loadedStateOf(const CompaniesListState &state);

}  // namespace tarvolo
