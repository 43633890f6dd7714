/*
 * Reads one page of ETF search results from the response envelope. The results come before the
 * page information because a missing limit falls back to the number of results read.
 */
#include "models/etf/etf_search_response_model.h"

#include "models/common/json_errors.h"

#include <cmath>

namespace tarvolo {

namespace {

// Absent and null both give nullopt, which leaves the default to the caller. Fractions are cut
// toward zero, so 2.9 reads as 2.
std::optional<int> etfPageNumber(const Json &pagination, const char *key) {
  const auto it = pagination.find(key);
  if (it == pagination.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) throw JsonTypeError(key, "a number");
  return static_cast<int>(std::trunc(it->get<double>()));
}

}  // namespace

EtfSearchResponse EtfSearchResponse::fromJson(const Json &envelope) {
  if (!envelope.is_object()) throw JsonTypeError("envelope", "an object");
  EtfSearchResponse response;
  if (const auto data = envelope.find("data"); data != envelope.end() && !data->is_null()) {
    if (!data->is_array()) throw JsonTypeError("data", "a list");
    for (const Json &item : *data) {
      if (!item.is_object()) throw JsonTypeError("data", "a list of objects");
      response.data.push_back(EtfSummary::fromJson(item));
    }
  }
  // Starting from an empty object sends a missing "pagination" through the same lookups, giving
  // page 1 and no totals.
  Json pagination = Json::object();
  if (const auto it = envelope.find("pagination"); it != envelope.end() && !it->is_null()) {
    if (!it->is_object()) throw JsonTypeError("pagination", "an object");
    pagination = *it;
  }
  response.page = etfPageNumber(pagination, "page").value_or(1);
  response.limit = etfPageNumber(pagination, "limit").value_or(int(response.data.size()));
  const auto more = pagination.find("hasMore");
  // Unlike the numbers, a "hasMore" of another kind does not throw; it reads as false.
  response.hasMore = more != pagination.end() && more->is_boolean() && more->get<bool>();
  response.total = etfPageNumber(pagination, "total");
  response.totalPages = etfPageNumber(pagination, "totalPages");
  return response;
}

}  // namespace tarvolo
