#pragma once

#include "models/etf/etf_details_model.h"
#include "models/etf/etf_filter_options_model.h"
#include "models/etf/etf_search_filters.h"
#include "models/etf/etf_search_response_model.h"
#include "models/etf/etf_summary_model.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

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
  // The summaries of the search's "data" (same cache as search).
  QCoro::Task<std::vector<EtfSummary>> searchSummaries(EtfSearchFilters filters);
  // GET "/etfs/<ticker>" with the ticker trimmed and upper-cased as one path
  // segment, and "portfolioId" when a non-blank one is given. Not cached.
  QCoro::Task<EtfDetails> getEtfDetails(QString ticker, std::optional<QString> portfolioId = std::nullopt);
  // The details out of a 2xx answer's body (the envelope with its "data"):
  // the envelope's failure as ApiException, an answer that is no JSON, too
  // deep or of the wrong shape as UnreadableAnswerException ("PARSE_ERROR").
  static EtfDetails readDetailsAnswer(const QByteArray &body);
  // GET "/etfs/filters".
  QCoro::Task<EtfFilterOptions> getFilterOptions();

  std::optional<EtfSearchResponse> cachedSearchResponse(const EtfSearchFilters &filters) const;
  std::optional<EtfFilterOptions> cachedFilterOptions() const;

  // Without filters every search entry goes; with filters only theirs.
  static void clearSearchCache(const std::optional<EtfSearchFilters> &filters = std::nullopt);
  static void clearFilterOptionsCache();
  // Tests: the clock of the caches' freshness test; empty restores the
  // system clock.
  static void setClockForTesting(std::function<std::chrono::system_clock::time_point()> clock);

  QCoro::Task<EtfSearchResponse> fetchSearchResponse(EtfSearchFilters filters);
  QCoro::Task<EtfFilterOptions> fetchFilterOptions();

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
