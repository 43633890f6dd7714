/*
 * Searches funds page by page and loads the filter options, with all results gathered in one
 * state. seedFromCache() can fill the state without a request; loadFirstPage() and loadMore() both
 * end in loadPage(), which differs by its reset flag. Reset clears the list and replaces it with
 * the answer, otherwise the answer is appended. currentPage decides which page is asked for next,
 * so it moves only when a page brought rows.
 */
#include "features/etf/blocs/etf_explorer_cubit.h"

#include "models/etf/etf_search_response_model.h"
#include "services/api/api_error_text.h"
#include "services/etf/etf_service.h"

namespace tarvolo {

namespace {
constexpr int kSearchLane = 1;
constexpr int kOptionsLane = 2;
}  // namespace

EtfExplorerCubit::EtfExplorerCubit(std::shared_ptr<EtfService> service, QObject *parent)
    : SafeCubit(EtfExplorerState{}, parent), service_(service ? std::move(service) : std::make_shared<EtfService>()) {}

// Overwrites the page and limit the caller set. The cache lookup and the request both pass through
// here, so the two agree on page size.
EtfSearchFilters EtfExplorerCubit::pageFilters(const EtfSearchFilters &filters, int page) {
  EtfSearchFilters out = filters;
  out.page = page;
  out.limit = kPageSize;
  return out;
}

// Emits in either case, since cached options may be there without a cached page. The return value
// speaks of the page alone. On a miss isLoading is left as it was.
bool EtfExplorerCubit::seedFromCache(const EtfSearchFilters &filters) {
  EtfExplorerState next = state();
  if (auto options = service_->cachedFilterOptions()) next.filterOptions = *options;
  const auto cached = service_->cachedSearchResponse(pageFilters(filters, 1));
  if (cached) {
    next.results = QList<EtfSummary>(cached->data.begin(), cached->data.end());
    next.currentPage = cached->data.empty() ? 0 : cached->page;
    next.hasMore = cached->hasMore;
    next.totalCount = cached->total;
    next.isLoading = false;
  }
  emit(std::move(next));
  return cached.has_value();
}

// Stricter than the check in loadMore(): a failed first page leaves hasMore true, so loadError has
// to be tested as well. A loadMoreError does not block, which lets a failed further page be tried
// again.
bool EtfExplorerCubit::canLoadMore() const {
  const EtfExplorerState &s = state();
  return !s.isLoading && !s.isLoadingMore && s.hasMore && !s.loadError;
}

QCoro::Task<> EtfExplorerCubit::loadFirstPage(EtfSearchFilters filters) { return loadPage(std::move(filters), 1, true); }

QCoro::Task<> EtfExplorerCubit::loadMore(EtfSearchFilters filters) {
  const EtfExplorerState &s = state();
  // This method is no coroutine itself, so it returns a task that finishes without doing anything;
  // the caller can await it either way.
  if (s.isLoading || s.isLoadingMore || !s.hasMore) return []() -> QCoro::Task<> { co_return; }();
  return loadPage(std::move(filters), s.currentPage + 1, false);
}

QCoro::Task<> EtfExplorerCubit::loadPage(EtfSearchFilters filters, int page, bool reset) {
  EtfExplorerState next = state();
  if (reset) {
    next.isLoading = true;
    // A further page still in flight loses its answer to this search and would not clear its own
    // flag.
    next.isLoadingMore = false;
    next.loadError.reset();
    next.loadMoreError.reset();
    next.hasMore = true;
    next.totalCount.reset();
    next.currentPage = 0;
    next.results = {};
  } else {
    next.isLoadingMore = true;
    next.loadMoreError.reset();
  }
  emit(std::move(next));

  auto service = service_;
  const EtfSearchFilters request = pageFilters(filters, page);
  const auto start = [service, request] { return service->search(request); };
  const auto apply = [this, page, reset](EtfSearchResponse response) {
    EtfExplorerState answered = state();
    if (reset) {
      answered.results = QList<EtfSummary>(response.data.begin(), response.data.end());
      answered.currentPage = response.data.empty() ? 0 : page;
    } else {
      answered.results.append(QList<EtfSummary>(response.data.begin(), response.data.end()));
      // An empty page leaves the counter alone: if page 3 comes back empty after page 2,
      // currentPage stays 2 and the next request is for page 3 again. An empty first page gives 0.
      if (!response.data.empty()) answered.currentPage = page;
    }
    answered.hasMore = response.hasMore;
    // A response without a total keeps the one known from an earlier page; after a reset there is
    // none to keep.
    if (response.total) answered.totalCount = response.total;
    answered.isLoading = false;
    answered.isLoadingMore = false;
    answered.loadError.reset();
    answered.loadMoreError.reset();
    emit(std::move(answered));
  };
  // The error goes to the field of its kind, and rows already loaded stay in the list when a
  // further page fails.
  const auto fail = [this, reset](const LoadError &e) {
    EtfExplorerState failed = state();
    failed.isLoading = false;
    failed.isLoadingMore = false;
    (reset ? failed.loadError : failed.loadMoreError) = describeFailure(e.error);
    emit(std::move(failed));
  };
  const LoadFailure how(QStringLiteral("Failed to search ETFs: "));
  co_await loadOn(kSearchLane, start, apply, fail, how);
}

// Runs on its own lane, so searches and option loads do not drop each other's answers. A failure
// leaves no error text in the state, just the cleared flag.
QCoro::Task<> EtfExplorerCubit::loadFilterOptions() {
  EtfExplorerState next = state();
  next.optionsLoading = true;
  emit(std::move(next));
  auto service = service_;
  const auto start = [service] { return service->getFilterOptions(); };
  const auto apply = [this](EtfFilterOptions options) {
    EtfExplorerState answered = state();
    answered.filterOptions = std::move(options);
    answered.optionsLoading = false;
    emit(std::move(answered));
  };
  // The options received before stay in use after a failure.
  const auto fail = [this](const LoadError &) {
    EtfExplorerState failed = state();
    failed.optionsLoading = false;
    emit(std::move(failed));
  };
  const LoadFailure how(QStringLiteral("Failed to load the ETF filter options: "));
  co_await loadOn(kOptionsLane, start, apply, fail, how);
}

}  // namespace tarvolo
