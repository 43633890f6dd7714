/*
 * Picks single figures out of averages documents whose layout varies. Callers find the object that
 * holds the figures with source, look up a key with firstPresent and reduce its value to one
 * number with extract.
 */
#include "models/company/financial_averages.h"

#include "models/common/json_errors.h"
#include "models/common/json_readers.h"

namespace tarvolo::financial_averages {

JsonView source(const JsonView &document) {
  jsonread::requireObject(document, "averages");
  const JsonView annual = document.member("annual");
  if (annual.isMissing()) return document;
  if (!annual.isObject()) throw JsonTypeError("annual", "an object");
  return annual;
}

std::optional<double> extract(const JsonView &value, bool preferMedian, std::string_view key) {
  if (value.isMissing()) return std::nullopt;
  if (value.isNumber()) return value.number();
  if (!value.isObject()) return std::nullopt;
  for (const char *member : {"median", "averageIgnoringZeroes", "average"}) {
    // For median 18 and average 25, the result is 18 when the median is preferred and 25
    // otherwise.
    if (!preferMedian && std::string_view(member) == "median") continue;
    const JsonView v = value.member(member);
    if (v.isMissing()) continue;
    // A wrong kind inside the object throws instead of falling through to the next member, unlike
    // a bare value of a wrong kind, which is just empty.
    if (!v.isNumber()) throw JsonTypeError(key, "an average number");
    return v.number();
  }
  return std::nullopt;
}

JsonView firstPresent(const JsonView &source, std::initializer_list<std::string_view> aliases, std::string_view *chosen) {
  for (std::string_view alias : aliases) {
    const JsonView v = source.member(alias);
    if (!v.isMissing()) {
      // Written on a match only; otherwise the caller's variable keeps its value.
      if (chosen) *chosen = alias;
      return v;
    }
  }
  return {};
}

}  // namespace tarvolo::financial_averages
