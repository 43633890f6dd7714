#pragma once

#include "models/company/shareholder_returns_model.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tarvolo {

class ApiClient;

// A company's shareholder returns, read from the backend's object (an object
// of another shape reads as no returns); failures are logged and reach the
// caller.
class ShareholderReturnsService {
 public:
  ShareholderReturnsService();  // the shared client
  explicit ShareholderReturnsService(ApiClient &client);

  QCoro::Task<ShareholderReturns> getShareholderReturns(QString ticker);

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
