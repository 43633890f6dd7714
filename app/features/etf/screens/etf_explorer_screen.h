/*
 * Declares a search screen that owns its cubit, its tracker and a copy of the filters by value,
 * while the raw pointers name widgets it only refers to. The getters lend these pointers out, so a
 * caller must not delete them or use them after the screen is gone. Each raw pointer starts null.
 */
#pragma once

#include "features/etf/services/etf_analytics_tracker.h"
#include "models/etf/etf_search_filters.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace tarvolo {

class EtfExplorerCubit;
class EtfExplorerFiltersCard;
class EtfResultGrid;
class EtfService;
class PageFrame;
class PillBadge;
class ErrorStateWidget;

// "/etfs": search ETFs with filters, presets and paging, a grid of result
// cards opening the details of a fund.
class EtfExplorerScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDebounceMs = 250;
  static constexpr int kLoadMoreDistance = 320;
  static inline const QString kHeroDismissedKey = QStringLiteral("etf_explorer_workspace_card_dismissed");

  // With the defaults, service is an empty pointer and tracker is default-constructed, so its
  // events go to the environment.
  explicit EtfExplorerScreen(bool canGoBack, QWidget *parent = nullptr, std::shared_ptr<EtfService> service = {},
                             EtfAnalyticsTracker tracker = {});
  // The cubit is only forward-declared here and unique_ptr needs the complete type to delete it,
  // so the destructor has to be defined in a source file that includes the cubit's header.
  ~EtfExplorerScreen() override;

  EtfSearchFilters currentFilters() const;
  EtfExplorerCubit *cubit() const { return cubit_.get(); }
  EtfExplorerFiltersCard *filtersCard() const { return card_; }
  EtfResultGrid *grid() const { return grid_; }
  QWidget *hero() const { return hero_; }
  QLabel *matchSummary() const { return matchSummary_; }
  PillBadge *matchCountBadge() const { return matchBadge_; }
  PillBadge *activeFiltersBadge() const { return activeBadge_; }
  QPushButton *retryMoreButton() const { return retryMore_; }
  QLabel *emptyState() const { return empty_; }
  PageFrame *frame() const { return frame_; }

  void applyFiltersNow();
  void handleScroll();
  void refresh();
  void retryLoad();

 private:
  void loadResults(bool force, bool refreshOptions, bool track);
  void setFilters(EtfSearchFilters filters);
  void clearFilters();
  void onTextChanged();
  void dismissHero();
  void openResult(int row);
  void render();
  QWidget *buildHero();

  // Destroyed before the QWidget base deletes the child widgets, so a child must not reach for the
  // cubit in its own destructor.
  std::unique_ptr<EtfExplorerCubit> cubit_;
  EtfAnalyticsTracker tracker_;
  EtfSearchFilters filters_;
  QString lastLoadedKey_;
  QString lastTrackedKey_;
  bool suppressText_ = false;
  QTimer *debounce_ = nullptr;
  PageFrame *frame_ = nullptr;
  QWidget *hero_ = nullptr;
  QLabel *heroLine_ = nullptr;
  EtfExplorerFiltersCard *card_ = nullptr;
  QWidget *matching_ = nullptr;
  QLabel *matchSummary_ = nullptr;
  PillBadge *matchBadge_ = nullptr;
  PillBadge *activeBadge_ = nullptr;
  QWidget *loading_ = nullptr;
  ErrorStateWidget *error_ = nullptr;
  QLabel *empty_ = nullptr;
  EtfResultGrid *grid_ = nullptr;
  QLabel *loadingMore_ = nullptr;
  QPushButton *retryMore_ = nullptr;
};

}  // namespace tarvolo
