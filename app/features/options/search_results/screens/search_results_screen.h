#pragma once

#include "features/options/search_results/blocs/search_results_state.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;

namespace tarvolo {

class DesktopViewSettingsWidgetBloc;
class ErrorStateWidget;
class PageFrame;
class ScanFailuresView;
class CompaniesListTooltip;
class ActiveSearchWidget;
class CompaniesListWidget;
class SearchResultsCubit;
class StrategiesListWidget;
class TradesListCubit;
class TradesListWidget;
class TutorialService;

// Pushes "/trade-details" with the trade as the extra value.
void openTradeDetails(const Trade &trade);

// The page of "/search-results": runs the scan of the watchlist for the
// enabled strategies (the holder does it, on its worker) and lists what it
// finds by company, by strategy and as all trades: three columns from 1000
// wide, three tabs below. Leaving asks first ("Are you sure?").
class SearchResultsListScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SearchResultsListScreen(QWidget *parent = nullptr, SearchResultsCubit *cubit = nullptr,
                                   TradesListCubit *tradesCubit = nullptr);
  ~SearchResultsListScreen() override;

  static constexpr int kWideFrom = 1000;

  SearchResultsCubit *cubit() const { return cubit_; }
  TradesListCubit *tradesCubit() const { return tradesCubit_; }
  QTabBar *tabBar() const { return tabs_; }
  QToolButton *stopButton() const { return stop_; }
  QToolButton *refreshButton() const { return refresh_; }
  QLabel *summaryLine() const { return summary_; }
  QProgressBar *progressBar() const { return progress_; }
  QLabel *progressMessage() const { return progressMessage_; }
  QWidget *body() const { return body_; }
  QWidget *wideLayout() const { return wide_; }
  QLabel *strategiesTitle() const { return strategiesTitle_; }
  QLabel *tradesTitle() const { return tradesTitle_; }
  CompaniesListWidget *companiesList() const { return wideCompanies_; }
  CompaniesListWidget *tabCompaniesList() const { return tabCompanies_; }
  // The summary under the companies tab once a scan is complete; null before.
  ActiveSearchWidget *activeSearch() const { return activeSearch_; }
  StrategiesListWidget *strategiesList() const { return wideStrategies_; }
  TradesListWidget *tradesList() const { return wideTrades_; }
  TradesListWidget *tabTradesList() const { return tabTrades_; }
  CompaniesListTooltip *tooltip() const { return tooltip_; }
  QLabel *emptyTitle() const { return emptyTitle_; }
  PageFrame *frame() const { return frame_; }
  QLabel *errorText() const;
  ErrorStateWidget *errorView() const;
  ScanFailuresView *failuresView() const { return failures_; }

  // The back action: asks "Are you sure?"; "Yes, exit" leaves, "Cancel" stays.
  void requestExit();
  // The column weights of the wide layout (companies, strategies, trades).
  static std::array<int, 3> columnWeights(const SearchResultsState &state);

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void render();
  void renderResults(const SearchResultsState &s);
  void renderWide(const SearchResultsState &s);
  void renderTabs(const SearchResultsState &s);
  void renderActiveSearch(const SearchResultsState &s, bool scanning);
  void updateTooltip(const SearchResultsState &s);
  void dismissTooltip();

  SearchResultsCubit *cubit_ = nullptr;
  TradesListCubit *tradesCubit_ = nullptr;
  std::unique_ptr<TutorialService> tutorial_;
  QToolButton *stop_ = nullptr;
  QToolButton *refresh_ = nullptr;
  QTabBar *tabs_ = nullptr;
  PageFrame *frame_ = nullptr;
  ScanFailuresView *failures_ = nullptr;
  QWidget *emptyPage_ = nullptr;
  QLabel *emptyTitle_ = nullptr;
  QLabel *emptyLine_ = nullptr;
  QWidget *emptyStrategiesButton_ = nullptr;
  QWidget *emptyCompaniesButton_ = nullptr;
  QWidget *body_ = nullptr;
  QProgressBar *progress_ = nullptr;
  QLabel *progressMessage_ = nullptr;
  QVBoxLayout *settingsSlot_ = nullptr;
  DesktopViewSettingsWidgetBloc *settings_ = nullptr;
  QLabel *summary_ = nullptr;
  QStackedWidget *tabPages_ = nullptr;
  QWidget *tabCompaniesPage_ = nullptr;
  CompaniesListWidget *tabCompanies_ = nullptr;
  QVBoxLayout *activeSearchSlot_ = nullptr;
  ActiveSearchWidget *activeSearch_ = nullptr;
  QVBoxLayout *tabStrategiesSlot_ = nullptr;
  StrategiesListWidget *tabStrategies_ = nullptr;
  TradesListWidget *tabTrades_ = nullptr;
  QWidget *wide_ = nullptr;
  QHBoxLayout *wideRow_ = nullptr;
  QWidget *companiesColumn_ = nullptr;
  QWidget *strategiesColumn_ = nullptr;
  QWidget *tradesColumn_ = nullptr;
  CompaniesListWidget *wideCompanies_ = nullptr;
  QLabel *strategiesTitle_ = nullptr;
  QVBoxLayout *wideStrategiesSlot_ = nullptr;
  StrategiesListWidget *wideStrategies_ = nullptr;
  QLabel *tradesTitle_ = nullptr;
  TradesListWidget *wideTrades_ = nullptr;
  CompaniesListTooltip *tooltip_ = nullptr;
  QString tooltipKey_;
  int lastTab_ = -1;
  // What the strategies lists were built from.
  QList<StrategyRef> tabStrategiesBuilt_;
  QList<Trade> tabStrategiesTrades_;
  bool tabStrategiesMade_ = false;
  QList<StrategyRef> wideStrategiesBuilt_;
  QList<Trade> wideStrategiesTrades_;
  StrategyRef wideStrategiesSelected_;
  bool wideStrategiesCompact_ = false;
  bool wideStrategiesMade_ = false;
  bool exitDialogOpen_ = false;
};

}  // namespace tarvolo
