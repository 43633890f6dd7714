#pragma once

#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"
#include "state/safe_cubit.h"
#include "services/company/analysis_service.h"
#include "services/market/market_service.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tarvolo {

// The Trades tab's holder: eleven independent loads for one ticker, and the
// range switch of each side, which reloads that side's summary and ratio
// series. Every load runs on a lane of its own; a range switch starts newer
// requests on its side's lanes, so the answer of an older range is dropped.
class CompanyTradesCubitV2 : public SafeCubit<CompanyTradesState> {
  Q_OBJECT
 public:
  explicit CompanyTradesCubitV2(QObject *parent = nullptr);
  CompanyTradesCubitV2(std::shared_ptr<AnalysisService> analysis, std::shared_ptr<MarketService> market,
                       QObject *parent = nullptr);
  ~CompanyTradesCubitV2() override;

  QCoro::Task<> loadData(QString ticker);
  void setInsiderSummaryRange(TradingSummaryRange range);
  void setCongressionalSummaryRange(TradingSummaryRange range);

  QString congressionalSentiment(TradingSummaryRange range) const;
  std::optional<double> institutionalOwnershipChange() const;

  QCoro::Task<> loadInsiderTrading(QString ticker);
  QCoro::Task<> loadCongressionalTrading(QString ticker);
  QCoro::Task<> loadInsiderTrend(QString ticker);
  QCoro::Task<> loadCongressionalTrend(QString ticker);
  QCoro::Task<> loadInsiderSummary(QString ticker, TradingSummaryRange range);
  QCoro::Task<> loadCongressionalSummary(QString ticker, TradingSummaryRange range);
  QCoro::Task<> loadInsiderRatioSeries(QString ticker, TradingSummaryRange range);
  QCoro::Task<> loadCongressionalRatioSeries(QString ticker, TradingSummaryRange range);
  QCoro::Task<> loadInstitutionalHoldings(QString ticker);
  QCoro::Task<> loadMajorShareholders(QString ticker);
  QCoro::Task<> loadPriceHistory(QString ticker);

 private:
  enum Lane {
    kInsiderTrading = 1,
    kCongressionalTrading,
    kInsiderTrend,
    kCongressionalTrend,
    kInsiderSummary,
    kCongressionalSummary,
    kInsiderRatio,
    kCongressionalRatio,
    kInstitutional,
    kShareholders,
    kPrice,
  };

  // Shared with the running requests, so a request that outlives the holder
  // still has its service.
  std::shared_ptr<AnalysisService> analysis_;
  std::shared_ptr<MarketService> market_;
  std::optional<QString> ticker_;
};

}  // namespace tarvolo
