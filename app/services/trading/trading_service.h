#pragma once

#include "models/options/strategy_filter_model.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace tarvolo {

class ApiClient;

// Client of the main backend's trading endpoints. Holds nothing but the
// shared backend client; caches nothing and never retries on its own (the
// client does). Each owner builds its own instance.
//
// What the options scan needs of it: the user's saved per-strategy filters.
class TradingService {
 public:
  TradingService();
  explicit TradingService(ApiClient &client) : client_(&client) {}

  // GET "/trading/strategy-filters": the envelope's "data" must be an array;
  // each element is read by StrategyFilter::fromJson, in the order received.
  // Every failure (the client's ApiException, a reader's error, "data" not an
  // array) reaches the caller.
  QCoro::Task<std::vector<StrategyFilter>> getStrategyFilters();
  // The same request and result.
  QCoro::Task<std::vector<StrategyFilter>> getUserStrategyFilters();

 private:
  ApiClient *client_;
};

}  // namespace tarvolo
