#pragma once

#include "state/base_state.h"
#include "models/company/company_model.h"
#include "strategies/strategy.h"
#include "models/trade/trade_model.h"
#include "strategies/search/strategy_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvolo {

// A strategy of the results: shared, never changed once made.
using StrategyRef = std::shared_ptr<const Strategy>;

// Two strategy references name the same strategy: the same object, or the
// same type id and name.
bool sameStrategy(const StrategyRef &a, const StrategyRef &b);
bool sameStrategies(const QList<StrategyRef> &a, const QList<StrategyRef> &b);

// Optional replacements for SearchResultsState::copyWith. A field left empty
// keeps its value, except `errorMessage`, which is always replaced (a copy
// made without one carries none). The selection fields take an inner empty
// value to clear them (`selectedStrategy = StrategyRef()` clears, as does
// `tradesForSelectedCompanyAndStrategy = std::optional<QList<Trade>>()`). Every member starts empty,
// so a designated initializer names only what changes.
struct SearchResultsChanges {
  std::optional<int> currentTab = std::nullopt;
  std::optional<bool> isSmallScreen = std::nullopt;
  std::optional<bool> isGridView = std::nullopt;
  std::optional<int> currentTickerIndex = std::nullopt;
  std::optional<bool> isSearchActive = std::nullopt;
  std::optional<QStringList> searchFinishedForTickers = std::nullopt;
  std::optional<QStringList> failedTickers = std::nullopt;
  std::optional<QString> searchProgressMessage = std::nullopt;
  std::optional<double> searchProgress = std::nullopt;
  std::optional<QList<StrategyRef>> userStrategies = std::nullopt;
  std::optional<QList<Company>> companies = std::nullopt;
  std::optional<QList<Company>> companiesWithTrades = std::nullopt;
  std::optional<QList<Trade>> proposedTrades = std::nullopt;
  std::optional<QStringList> userTickers = std::nullopt;
  std::optional<bool> shouldShowOnlyBestTrades = std::nullopt;
  std::optional<std::optional<StrategyFilterOptionsMap>> strategyFilterOptions = std::nullopt;
  std::optional<std::optional<Company>> selectedCompany = std::nullopt;
  std::optional<StrategyRef> selectedStrategy = std::nullopt;
  std::optional<std::optional<QList<StrategyRef>>> strategiesForSelectedCompany = std::nullopt;
  std::optional<std::optional<QList<Trade>>> tradesForSelectedCompany = std::nullopt;
  std::optional<std::optional<QList<Trade>>> tradesForSelectedCompanyAndStrategy = std::nullopt;
  std::optional<bool> isLoadingStrategies = std::nullopt;
  std::optional<bool> isLoadingCompanies = std::nullopt;
  std::optional<bool> isSearching = std::nullopt;
  std::optional<QString> errorMessage = std::nullopt;
};

// The search results screen's state. Lists are implicitly shared, so a copy
// of a state with hundreds of trades costs a few reference counts and two
// states holding the same lists compare in constant time.
struct SearchResultsState : BaseState {
  int currentTab = 0;  // small layout: 0 companies, 1 strategies, 2 all trades
  bool isSmallScreen = true;
  bool isGridView = true;
  int currentTickerIndex = 0;  // position in `companies` of the company in hand
  bool isSearchActive = false;
  QStringList searchFinishedForTickers;  // in scan order
  // The companies whose scan ended without trades because their data could
  // not be loaded, in the order of `companies`; each can be scanned again.
  QStringList failedTickers;
  QString searchProgressMessage;
  double searchProgress = 0.0;  // within the company in hand, 0..1
  QList<StrategyRef> userStrategies;  // catalogue order
  QList<Company> companies;           // sorted by ticker
  QList<Company> companiesWithTrades;  // scan order
  QList<Trade> proposedTrades;         // company after company, each in the scan's order
  QStringList userTickers;             // as stored
  bool shouldShowOnlyBestTrades = false;
  std::optional<StrategyFilterOptionsMap> strategyFilterOptions;
  std::optional<Company> selectedCompany;
  StrategyRef selectedStrategy;  // null: all strategies
  std::optional<QList<StrategyRef>> strategiesForSelectedCompany;
  std::optional<QList<Trade>> tradesForSelectedCompany;
  std::optional<QList<Trade>> tradesForSelectedCompanyAndStrategy;
  bool isLoadingStrategies = false;
  bool isLoadingCompanies = false;
  bool isSearching = false;
  std::optional<QString> errorMessage;

  SearchResultsState copyWith(SearchResultsChanges changes) const;

  // `proposedTrades`, only the isOK ones while the best-trades filter is on.
  QList<Trade> filteredTrades() const;
  QList<Trade> tradesForCompany(const Company &company) const;
  QList<Trade> tradesForCompanyAndStrategy(const Company &company, const Strategy &strategy) const;
  bool hasResultsForTab(int tab) const;

  bool operator==(const SearchResultsState &other) const;
};

}  // namespace tarvolo
