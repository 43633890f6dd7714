#pragma once

#include "features/company/company_details/tabs/risk_quality/blocs/company_risk_quality_state.h"
#include "services/company/competitor_selection_service.h"
#include "services/company/financial_service.h"
#include "services/market/market_data_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

// The Risk & Quality tab's holder: quarterly key metrics and ratios, the
// price-risk series, the market, sector and industry averages and up to five
// competitors with their key metrics, loaded at once. The averages are kept
// on the holder, not in the state; their arrival emits the state again so
// the comparison shows.
class CompanyRiskQualityCubitV2 : public SafeCubit<CompanyRiskQualityState> {
  Q_OBJECT
 public:
  explicit CompanyRiskQualityCubitV2(QObject *parent = nullptr);
  ~CompanyRiskQualityCubitV2() override;

  // Nothing for an empty ticker; completes when all five parts ended.
  QCoro::Task<> load(Company company);

  const std::optional<FinancialMetrics> &marketAverages() const { return marketAverages_; }
  const std::optional<FinancialMetrics> &sectorAverages() const { return sectorAverages_; }
  const std::optional<FinancialMetrics> &industryAverages() const { return industryAverages_; }

 private:
  QCoro::Task<> loadFinancialMetrics(QString ticker);
  QCoro::Task<> loadFinancialRatios(QString ticker);
  QCoro::Task<> loadVolatility(QString ticker);
  QCoro::Task<> loadAverageMetrics(QString ticker);
  QCoro::Task<> loadCompetitors(Company company);

  struct Services {
    FinancialService financial;
    MarketDataService marketData;
    CompetitorSelectionServiceV2Simplified competitors;
  };

  std::shared_ptr<Services> services_;
  std::optional<FinancialMetrics> marketAverages_;
  std::optional<FinancialMetrics> sectorAverages_;
  std::optional<FinancialMetrics> industryAverages_;
};

}  // namespace tarvolo
