#pragma once

#include "models/common/json.h"

#include <optional>

namespace tarvolo {

// The user's default portfolio as the backend describes it (the "data" of
// GET "/portfolio"). This holds what the start-up warm-up and the cache need;
// the portfolio screens read the summary, overview, performance, holdings,
// clarity and exposure members from `data` with their own records.
struct PortfolioDashboard {
  bool hasPortfolio = false;             // the JSON literal true only
  std::optional<qint64> portfolioCount;  // a JSON number, truncated; another kind fails the read
  Json data = Json::object();            // the dashboard object as received

  // Throws JsonTypeError when the value is no object or "portfolioCount" is no number.
  static PortfolioDashboard fromJson(const Json &json);
};

}  // namespace tarvolo
