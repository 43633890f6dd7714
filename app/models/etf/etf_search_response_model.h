#pragma once

#include "models/common/json.h"
#include "models/etf/etf_summary_model.h"

#include <optional>
#include <vector>

namespace tarvolo {

// One page of an ETF search, read from the whole envelope of GET "/etfs":
// the results in "data" and the page information in "pagination" beside it.
// The summaries are read once, here, so every caller handed the cached
// response shares them.
struct EtfSearchResponse {
  std::vector<EtfSummary> data;
  int page = 1;
  int limit = 0;  // the number of results when "pagination" has none
  bool hasMore = false;
  std::optional<int> total;
  std::optional<int> totalPages;

  // Throws JsonTypeError when "data" is no list of objects or one summary
  // cannot be read, "pagination" is no object, or one of its numbers another
  // kind of value: no partial page is produced.
  static EtfSearchResponse fromJson(const Json &envelope);
  bool operator==(const EtfSearchResponse &) const = default;
};

}  // namespace tarvolo
