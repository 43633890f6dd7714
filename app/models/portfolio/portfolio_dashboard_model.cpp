#include "models/portfolio/portfolio_dashboard_model.h"

#include "models/common/json_errors.h"

#include <cmath>

namespace tarvolo {

PortfolioDashboard PortfolioDashboard::fromJson(const Json &json) {
  if (!json.is_object()) throw JsonTypeError("data", "an object");
  PortfolioDashboard dashboard;
  const auto has = json.find("hasPortfolio");
  dashboard.hasPortfolio = has != json.end() && has->is_boolean() && has->get<bool>();
  const auto count = json.find("portfolioCount");
  if (count != json.end() && !count->is_null()) {
    if (!count->is_number()) throw JsonTypeError("portfolioCount", "a number");
    dashboard.portfolioCount = static_cast<qint64>(std::trunc(count->get<double>()));
  }
  dashboard.data = json;
  return dashboard;
}

}  // namespace tarvolo
