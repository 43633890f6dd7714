#include "services/trading/trading_service.h"

#include "models/common/json_errors.h"
#include "services/api/api_client.h"

namespace tarvolo {

TradingService::TradingService() : TradingService(ApiClient::instance()) {}

QCoro::Task<std::vector<StrategyFilter>> TradingService::getStrategyFilters() {
  std::vector<StrategyFilter> filters =
      co_await client_->get(QStringLiteral("/trading/strategy-filters"), [](const Json &data) {
        if (!data.is_array()) throw JsonTypeError("data", "an array");
        std::vector<StrategyFilter> out;
        out.reserve(data.size());
        for (const Json &element : data) out.push_back(StrategyFilter::fromJson(element));
        return out;
      });
  co_return filters;
}

QCoro::Task<std::vector<StrategyFilter>> TradingService::getUserStrategyFilters() {
  std::vector<StrategyFilter> filters = co_await getStrategyFilters();
  co_return filters;
}

}  // namespace tarvolo
