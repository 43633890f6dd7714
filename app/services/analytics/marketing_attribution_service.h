#pragma once

#include <QCoro/QCoroTask>

namespace tarvolo {

// Supplies the marketing attribution that the sign-in requests carry.
class MarketingAttributionService {
 public:
  static MarketingAttributionService &instance();

  // Start-up hook: there is nothing to prepare, the stored attribution is
  // read on first use.
  QCoro::Task<> initialize();

 private:
  MarketingAttributionService() = default;
};

}  // namespace tarvolo
