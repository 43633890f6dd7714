#pragma once

#include "models/company/company_model.h"
#include "models/trade/trade_model.h"
#include "services/trading/trading_service.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tarvolo {

class CompanyService;

// What the trade entry screen asks of the backend: the company of the
// trade's ticker, the delete (then {"type": "update_list"} on the
// environment's event channel) and its usage events. Failures reach the
// caller, which logs and reports them once.
class TradeEntryDetailsService {
 public:
  TradeEntryDetailsService();
  TradeEntryDetailsService(TradingService trading, CompanyService &companies) : trading_(trading), companies_(&companies) {}

  QCoro::Task<> deleteTrade(Trade trade);
  // Fails with "Company not found for ticker: <ticker>" when there is none.
  QCoro::Task<Company> loadCompanyData(QString ticker);

  void trackScreenOpen();
  void trackDeleteTapped();
  void trackDeleteDone();
  void trackCloseTapped();

 private:
  TradingService trading_;
  CompanyService *companies_;
};

}  // namespace tarvolo
