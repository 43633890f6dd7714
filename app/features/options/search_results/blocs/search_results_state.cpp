/*
 * Value semantics for the results screen's state: one function derives a new state from an old one
 * plus a set of changes, the filters compute trade lists on demand, and the comparisons decide
 * whether two states are equal. The filters read proposedTrades and shouldShowOnlyBestTrades
 * afresh on each call, so there is no cached result to refresh after either changes. Strategies
 * are held by shared pointer, so equality goes through the helpers here, which look past the
 * address to id and name.
 */
#include "features/options/search_results/blocs/search_results_state.h"

namespace tarvolo {

namespace {

// Only the outer optional decides whether the field is written. For a field that is itself
// optional, a change holding an empty inner value is still a change and clears the field. The
// value is moved out, so a change can be applied once.
template <typename T>
void searchResultsApply(T &field, std::optional<T> &change) {
  if (change) field = std::move(*change);
}

// No list and an empty list are different here: nullopt against an empty QList gives false, while
// nullopt against nullopt gives true.
bool searchResultsSameOptionalStrategies(const std::optional<QList<StrategyRef>> &a, const std::optional<QList<StrategyRef>> &b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || sameStrategies(*a, *b);
}

}  // namespace

// The pointer comparison comes first because it also settles the case of two nulls; after it, a
// single null means different, and both pointers can be dereferenced.
bool sameStrategy(const StrategyRef &a, const StrategyRef &b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->id == b->id && a->name == b->name;
}

// Order counts: the lists [A, B] and [B, A] are not the same.
bool sameStrategies(const QList<StrategyRef> &a, const QList<StrategyRef> &b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (!sameStrategy(a[i], b[i])) return false;
  }
  return true;
}

// The changes are taken by value so that their lists can be moved into the copy; the source state
// stays untouched. A field added to the state needs a line here as well as in
// SearchResultsChanges, or a change to it is silently dropped.
SearchResultsState SearchResultsState::copyWith(SearchResultsChanges c) const {
  SearchResultsState s = *this;
  searchResultsApply(s.currentTab, c.currentTab);
  searchResultsApply(s.isSmallScreen, c.isSmallScreen);
  searchResultsApply(s.isGridView, c.isGridView);
  searchResultsApply(s.currentTickerIndex, c.currentTickerIndex);
  searchResultsApply(s.isSearchActive, c.isSearchActive);
  searchResultsApply(s.searchFinishedForTickers, c.searchFinishedForTickers);
  searchResultsApply(s.failedTickers, c.failedTickers);
  searchResultsApply(s.searchProgressMessage, c.searchProgressMessage);
  searchResultsApply(s.searchProgress, c.searchProgress);
  searchResultsApply(s.userStrategies, c.userStrategies);
  searchResultsApply(s.companies, c.companies);
  searchResultsApply(s.companiesWithTrades, c.companiesWithTrades);
  searchResultsApply(s.proposedTrades, c.proposedTrades);
  searchResultsApply(s.userTickers, c.userTickers);
  searchResultsApply(s.shouldShowOnlyBestTrades, c.shouldShowOnlyBestTrades);
  searchResultsApply(s.strategyFilterOptions, c.strategyFilterOptions);
  searchResultsApply(s.selectedCompany, c.selectedCompany);
  searchResultsApply(s.selectedStrategy, c.selectedStrategy);
  searchResultsApply(s.strategiesForSelectedCompany, c.strategiesForSelectedCompany);
  searchResultsApply(s.tradesForSelectedCompany, c.tradesForSelectedCompany);
  searchResultsApply(s.tradesForSelectedCompanyAndStrategy, c.tradesForSelectedCompanyAndStrategy);
  searchResultsApply(s.isLoadingStrategies, c.isLoadingStrategies);
  searchResultsApply(s.isLoadingCompanies, c.isLoadingCompanies);
  searchResultsApply(s.isSearching, c.isSearching);
  // Assigned without a check, unlike the fields above, so an error lasts only until the next copy
  // that does not repeat it.
  s.errorMessage = std::move(c.errorMessage);
  return s;
}

// A trade whose isOK has no value counts as not OK and is left out while the filter is on.
QList<Trade> SearchResultsState::filteredTrades() const {
  if (!shouldShowOnlyBestTrades) return proposedTrades;
  QList<Trade> out;
  for (const Trade &t : proposedTrades) {
    if (t.isOK.value_or(false)) out.append(t);
  }
  return out;
}

QList<Trade> SearchResultsState::tradesForCompany(const Company &company) const {
  QList<Trade> out;
  for (const Trade &t : proposedTrades) {
    if (t.ticker == company.ticker && (!shouldShowOnlyBestTrades || t.isOK.value_or(false))) out.append(t);
  }
  return out;
}

QList<Trade> SearchResultsState::tradesForCompanyAndStrategy(const Company &company, const Strategy &strategy) const {
  QList<Trade> out;
  for (const Trade &t : proposedTrades) {
    if (t.ticker != company.ticker || t.strategyType != strategy.id) continue;
    if (!shouldShowOnlyBestTrades || t.isOK.value_or(false)) out.append(t);
  }
  return out;
}

// Only the trades tab follows the best-trades filter: with three proposed trades and none of them
// OK, tab 2 has no results while the filter is on and has them again once it is off.
bool SearchResultsState::hasResultsForTab(int tab) const {
  switch (tab) {
    case 0: return !companies.isEmpty();
    case 1: return !userStrategies.isEmpty();
    case 2: return !filteredTrades().isEmpty();
    default: return false;
  }
}

// Compares each field the struct declares, so a new field must be added here too, or states
// differing only in it count as equal. Strategy pointers go through the helpers because a plain
// shared_ptr comparison would tell apart two objects with the same id and name.
bool SearchResultsState::operator==(const SearchResultsState &o) const {
  return currentTab == o.currentTab && isSmallScreen == o.isSmallScreen && isGridView == o.isGridView &&
         currentTickerIndex == o.currentTickerIndex && isSearchActive == o.isSearchActive &&
         searchFinishedForTickers == o.searchFinishedForTickers && failedTickers == o.failedTickers &&
         searchProgressMessage == o.searchProgressMessage &&
         searchProgress == o.searchProgress && sameStrategies(userStrategies, o.userStrategies) && companies == o.companies &&
         companiesWithTrades == o.companiesWithTrades && proposedTrades == o.proposedTrades && userTickers == o.userTickers &&
         shouldShowOnlyBestTrades == o.shouldShowOnlyBestTrades && strategyFilterOptions == o.strategyFilterOptions &&
         selectedCompany == o.selectedCompany && sameStrategy(selectedStrategy, o.selectedStrategy) &&
         searchResultsSameOptionalStrategies(strategiesForSelectedCompany, o.strategiesForSelectedCompany) &&
         tradesForSelectedCompany == o.tradesForSelectedCompany &&
         tradesForSelectedCompanyAndStrategy == o.tradesForSelectedCompanyAndStrategy &&
         isLoadingStrategies == o.isLoadingStrategies && isLoadingCompanies == o.isLoadingCompanies &&
         isSearching == o.isSearching && errorMessage == o.errorMessage;
}

}  // namespace tarvolo
