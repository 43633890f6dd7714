#pragma once

#include "models/common/json.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tarvolo {

class ApiClient;

// A company's shareholder returns, the backend's object unchanged; failures
// are logged and reach the caller.
class ShareholderReturnsService {
 public:
  ShareholderReturnsService();  // the shared client
  explicit ShareholderReturnsService(ApiClient &client);

  QCoro::Task<Json> getShareholderReturns(QString ticker);

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
