#pragma once

#include "models/common/json.h"

#include <optional>
#include <vector>

namespace tarvolo {

// One page of an ETF search, read from the whole envelope of GET "/etfs":
// the results in "data" and the page information in "pagination" beside it.
// The ETF summaries are kept as the objects the backend sent; the explorer
// reads them into its cards.
struct EtfSearchResponse {
  std::vector<Json> data;
  int page = 1;
  int limit = 0;  // the number of results when "pagination" has none
  bool hasMore = false;
  std::optional<int> total;
  std::optional<int> totalPages;

  // Throws JsonTypeError when "data" is no list of objects, "pagination" no
  // object, or one of its numbers another kind of value.
  static EtfSearchResponse fromJson(const Json &envelope);
};

}  // namespace tarvolo
