#pragma once

#include "models/etf/etf_filter_options_model.h"
#include "models/etf/etf_search_filters.h"
#include "models/etf/etf_search_response_model.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace tarvolo {

class ApiClient;

// The ETF endpoints of the main backend. Searches (keyed by the filters'
// query key) and the filter options are cached for five minutes in
// process-wide caches shared by every instance; identical requests that
// overlap share one backend call. Failures reach the caller unchanged.
class EtfService {
 public:
  explicit EtfService(ApiClient &client);
  EtfService();  // over the shared ApiClient

  // GET "/etfs" with the filters' query parameters; the whole envelope is read.
  QCoro::Task<EtfSearchResponse> search(EtfSearchFilters filters);
  // GET "/etfs/filters".
  QCoro::Task<EtfFilterOptions> getFilterOptions();

  std::optional<EtfSearchResponse> cachedSearchResponse(const EtfSearchFilters &filters) const;
  std::optional<EtfFilterOptions> cachedFilterOptions() const;

  // Without filters every search entry goes; with filters only theirs.
  static void clearSearchCache(const std::optional<EtfSearchFilters> &filters = std::nullopt);
  static void clearFilterOptionsCache();

  QCoro::Task<EtfSearchResponse> fetchSearchResponse(EtfSearchFilters filters);
  QCoro::Task<EtfFilterOptions> fetchFilterOptions();

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
