#pragma once

#include "features/company/companies_list/blocs/companies_list_state.h"
#include "features/company/companies_list/services/companies_list_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace tarvolo {

class CompaniesCacheCubit;

// The screen's modes: which picker the list is, if any.
struct CompaniesListModes {
  bool isCorrelationMode = false;
  bool isSearchSettingsMode = false;
  bool isSeasonalityMode = false;
  bool operator==(const CompaniesListModes &) const = default;
};

// The companies list screen's holder: loads the active companies and the
// watchlist, refreshes, filters with a 300 ms debounce, submits a ticker for
// review and saves the watchlist. Every list it loads goes to the app-wide
// cache. The modes of the last load are kept for a refresh that has to load
// again, so a picker stays a picker.
class CompaniesListCubit : public SafeCubit<CompaniesListState> {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kSearchDebounce{300};
  static inline const QString kWatchlistSaveError = QStringLiteral("Failed to save watchlist");

  // No service: one on the shared user and company services.
  explicit CompaniesListCubit(CompaniesCacheCubit *cache, std::unique_ptr<CompaniesListService> service = nullptr,
                              QObject *parent = nullptr);
  ~CompaniesListCubit() override;

  QCoro::Task<> load(std::optional<CompanyList> initialCompanies = std::nullopt, CompaniesListModes modes = {});
  // Loads the list again (forced past the company service's cache), or loads
  // it when it is not loaded. At most one runs: a refresh while a load or a
  // refresh is in flight does nothing.
  QCoro::Task<> refresh();
  // A load or a refresh is in flight.
  bool isReloading() const;
  void search(const QString &query);
  QCoro::Task<bool> addCompany(QString ticker);
  QCoro::Task<> saveWatchlist(QStringList tickers);
  QCoro::Task<> reloadWatchlist();

  CompaniesListModes modes() const { return modes_; }
  QCoro::Task<> close() override;

 Q_SIGNALS:
  // A save failed; the state holds the backend's watchlist again.
  void watchlistSaveFailed(const QString &message);
  // A refresh failed; the state holds the rows from before it.
  void refreshFailed(const QString &message);

 private:
  enum Lane { loadLane = 1, refreshLane, watchlistLane };

  void handToCache(const CompanyList &companies);
  CompaniesListLoadedV2 loadedFrom(CompanyList companies, QStringList watchlist, CompaniesListModes modes) const;
  void runSearch();

  std::unique_ptr<CompaniesListService> service_;
  QPointer<CompaniesCacheCubit> cache_;
  QTimer *debounce_ = nullptr;
  std::optional<QString> lastTrackedQuery_;
  std::optional<CompaniesListState> searchFrom_;  // the state the pending search started from
  QString pendingQuery_;
  CompaniesListModes modes_;
};

}  // namespace tarvolo
