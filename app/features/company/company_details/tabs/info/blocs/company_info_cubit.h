#pragma once

#include "features/company/company_details/tabs/info/blocs/company_info_state.h"
#include "services/company/financial_service.h"
#include "services/market/market_data_service.h"
#include "services/market/shareholder_returns_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

class CompanyService;

// The Info tab's holder. `load` runs its eight loads at once (employee
// counts, executives, compensation, shareholder returns, quality scores,
// share metrics, earnings and the averages); each sets its flag, then its
// data or its error text, and a load that answers after the tab went away
// changes nothing. Each load has a lane of its own: loading again drops the
// older answer.
class CompanyInfoCubitV2 : public SafeCubit<CompanyInfoState> {
  Q_OBJECT
 public:
  explicit CompanyInfoCubitV2(QObject *parent = nullptr);
  explicit CompanyInfoCubitV2(CompanyService &companies, QObject *parent = nullptr);
  ~CompanyInfoCubitV2() override;

  // Nothing for an empty ticker; completes when all eight loads ended.
  QCoro::Task<> load(QString ticker);

 private:
  struct Services {
    ShareholderReturnsService returns;
    FinancialService financial;
    MarketDataService marketData;
  };

  CompanyService &companies_;
  std::shared_ptr<Services> services_;
};

}  // namespace tarvolo
