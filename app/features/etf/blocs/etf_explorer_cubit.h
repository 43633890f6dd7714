#pragma once

#include "models/etf/etf_filter_options_model.h"
#include "models/etf/etf_search_filters.h"
#include "models/etf/etf_summary_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

class EtfService;

struct EtfExplorerState {
  QList<EtfSummary> results;  // every page loaded so far, implicitly shared
  bool isLoading = true;
  bool isLoadingMore = false;
  bool hasMore = true;
  std::optional<QString> loadError;
  std::optional<QString> loadMoreError;
  std::optional<int> totalCount;
  int currentPage = 0;  // the last page that delivered results
  EtfFilterOptions filterOptions;  // empty while loading or after a failure
  bool optionsLoading = false;

  bool operator==(const EtfExplorerState &) const = default;
};

// The explorer's searches. A first page and every further page run on one
// lane, so a new search drops the answer of an older search's page, whatever
// its number; closing the holder drops what is in flight.
class EtfExplorerCubit : public SafeCubit<EtfExplorerState> {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 12;

  explicit EtfExplorerCubit(std::shared_ptr<EtfService> service = {}, QObject *parent = nullptr);

  // The default page from the service's fresh cache, when it has one (true);
  // the filter options likewise.
  bool seedFromCache(const EtfSearchFilters &filters);
  // Page 1 of `filters` (limit 12), replacing the results.
  QCoro::Task<> loadFirstPage(EtfSearchFilters filters);
  // The next page, when none is loading and the backend reported more.
  QCoro::Task<> loadMore(EtfSearchFilters filters);
  bool canLoadMore() const;
  QCoro::Task<> loadFilterOptions();

  EtfService &service() const { return *service_; }
  static EtfSearchFilters pageFilters(const EtfSearchFilters &filters, int page);

 private:
  QCoro::Task<> loadPage(EtfSearchFilters filters, int page, bool reset);

  std::shared_ptr<EtfService> service_;
};

}  // namespace tarvolo
