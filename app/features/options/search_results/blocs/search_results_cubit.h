#pragma once

#include "state/safe_cubit.h"
#include "features/options/search_results/blocs/search_results_state.h"
#include "features/options/search_results/services/search_results_service.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace tarvolo {

class TradingService;
class UserService;

// The state holder of the search results screen: loads the user's watchlist
// companies, enabled strategies and filter options, scans the companies and
// holds the screen's view of the results.
//
// A scan runs up to `maxConcurrentCompanies` companies at once (each one's
// strategies one after another, in the scan's order); results are merged in
// the order of `companies`, so the merged lists are those of a scan of one
// company after another. The company shown as in hand is the first one not
// yet merged. Every scan holds a request ticket: a scan superseded by a newer
// one (a retry) or stopped never merges or emits again.
class SearchResultsCubit : public SafeCubit<SearchResultsState> {
  Q_OBJECT
 public:
  struct Dependencies {
    CompanyScanner *scanner = nullptr;          // empty: SearchResultsService::instance()
    UserService *userService = nullptr;         // empty: UserService::instance()
    std::shared_ptr<TradingService> trading;    // empty: over the shared client
    int maxConcurrentCompanies = 0;             // 0: the machine's cores, at most 4
  };

  SearchResultsCubit();
  explicit SearchResultsCubit(Dependencies dependencies);
  ~SearchResultsCubit() override;

  static constexpr const char kBestTradesKey[] = "shouldShowOnlyBestTrades";
  static constexpr const char kEmptySelectionMessage[] =
      "No companies or strategies selected. Please go back and select companies and strategies.";
  static constexpr const char kLoadErrorMessage[] = "Error loading data: Something went wrong. Please try again.";

  QCoro::Task<> initialize();
  QCoro::Task<> loadInitialData();
  QCoro::Task<> search();
  void stopSearch();
  void retry();
  // Scans a company whose scan failed (it is in `failedTickers`) again, or
  // several; its trades join the lists where a full scan puts them. Nothing
  // happens while a scan runs.
  void retryCompany(const QString &ticker);
  void retryFailedCompanies(QStringList tickers);
  void selectCompany(const Company &company);
  void selectStrategy(const StrategyRef &strategy);
  void toggleBestTrades();
  void setGridView(bool value);
  void setSmallScreen(bool value);
  void setCurrentTab(int tab);

  int maxConcurrentCompanies() const { return maxConcurrent_; }

  QCoro::Task<> close() override;

  // The progress value and line a message gives for the company at
  // `position` of `count`, from the current progress (exposed for tests).
  static double progressFor(const QString &message, double current, const QList<StrategyRef> &userStrategies);

 private:
  struct ScanRun;
  QCoro::Task<> scanLane(std::shared_ptr<ScanRun> run);
  QCoro::Task<> driveScan(std::shared_ptr<ScanRun> run);
  QCoro::Task<> rescan(QStringList tickers);
  void mergeRescanned(const Company &company, std::vector<Trade> trades, bool failed);
  bool runIsCurrent(const ScanRun &run) const;
  void onSearchProgress(const std::shared_ptr<ScanRun> &run, int position, const QString &message);
  void mergeFinished(ScanRun &run);
  void showCompanyInHand(ScanRun &run);
  QList<StrategyRef> getStrategiesForCompany(const Company &company, const QList<Trade> &trades,
                                             const QList<StrategyRef> &strategies) const;

  CompanyScanner *scanner_;
  UserService *userService_;
  std::shared_ptr<TradingService> trading_;
  int maxConcurrent_;
  bool stopRequested_ = false;
  static constexpr int kScanLane = 0;
  std::shared_ptr<ScanRun> currentRun_;
};

}  // namespace tarvolo
