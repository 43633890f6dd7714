#include "services/analytics/marketing_attribution_service.h"

namespace tarvolo {

MarketingAttributionService &MarketingAttributionService::instance() {
  static MarketingAttributionService service;
  return service;
}

QCoro::Task<> MarketingAttributionService::initialize() { co_return; }

}  // namespace tarvolo
