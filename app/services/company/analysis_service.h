#pragma once

#include "models/actors/analyst_coverage_model.h"
#include "models/actors/analyst_estimate_model.h"
#include "models/actors/analyst_rating_trend_model.h"
#include "models/actors/congressional_trading_model.h"
#include "models/actors/dcf_analysis_model.h"
#include "models/actors/dcf_sensitivity_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/actors/institutional_holding_v2_model.h"
#include "models/actors/major_shareholder_model.h"
#include "models/actors/trade_actor_profile_model.h"
#include "models/actors/trading_activity_model.h"
#include "models/common/date_time.h"
#include "models/common/json.h"
#include "services/correlation/correlation_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

class ApiClient;

// The period of the ratio series and range summaries: "all", "1y", "1m".
enum class TradingSummaryRange { all, oneYear, oneMonth };
const char *tradingSummaryRangeQuery(TradingSummaryRange range);

// The company analysis endpoints of the main backend: a company's
// congressional and insider trading, DCF analyses, analyst coverage,
// estimates and rating trend, shareholders, ratio series, range summaries and
// trends, and the market-wide feeds and profiles of trade actors. Keeps
// nothing between calls; failures reach the caller (the client's
// ApiException, "PARSE_ERROR" for a "data" of the wrong shape), except the
// lenient analyst estimates. The market-actor feeds return pages of at most
// 50 records; the next page is asked with the last record's id as cursor.
class AnalysisService {
 public:
  static constexpr int kFeedPageSize = 50;

  AnalysisService();  // the shared client
  explicit AnalysisService(ApiClient &client);

  QCoro::Task<std::vector<CongressionalTrading>> getCongressionalTrading(QString ticker, std::optional<int> limit = std::nullopt);
  QCoro::Task<std::vector<InsiderTrading>> getInsiderTrading(QString ticker, std::optional<int> limit = std::nullopt);
  QCoro::Task<std::vector<DCFAnalysis>> getDcfAnalyses(QString ticker);
  QCoro::Task<std::vector<AnalystCoverage>> getAnalystCoverage(QString ticker, std::optional<int> limit = std::nullopt);
  // A "data" that is no list gives an empty list and a warning.
  QCoro::Task<std::vector<AnalystEstimate>> getAnalystEstimates(QString ticker, std::optional<int> limit = std::nullopt);
  QCoro::Task<std::optional<AnalystRatingTrend>> getAnalystRatingTrend(QString ticker);
  QCoro::Task<std::vector<MajorShareholder>> getMajorShareholders(QString ticker);
  QCoro::Task<std::vector<InstitutionalHoldingV2>> getInstitutionalHoldings(QString ticker);
  QCoro::Task<std::vector<TradingRatioPoint>> getCongressionalRatioSeries(QString ticker, TradingSummaryRange range);
  QCoro::Task<std::vector<TradingRatioPoint>> getInsiderRatioSeries(QString ticker, TradingSummaryRange range);
  QCoro::Task<TradingSummaryData> getCongressionalSummaryRange(QString ticker, TradingSummaryRange range);
  QCoro::Task<TradingSummaryData> getInsiderSummaryRange(QString ticker, TradingSummaryRange range);
  QCoro::Task<std::optional<CongressionalTrend>> getCongressionalTrend(QString ticker);
  QCoro::Task<std::optional<InsiderTrend>> getInsiderTrend(QString ticker);
  QCoro::Task<std::optional<DcfSensitivity>> getDcfSensitivity(QString ticker);
  // Null data gives none.
  QCoro::Task<std::optional<DCFAnalysis>> getLatestDcf(QString ticker);

  QCoro::Task<std::vector<CongressionalTrading>> getRecentSenateTrades(std::optional<QString> cursor, DateTime endDate);
  QCoro::Task<std::vector<InsiderTrading>> getRecentInsiderTrades(std::optional<QString> cursor, DateTime endDate);
  QCoro::Task<std::vector<CongressionalTrading>> getCongressTrades(QString name, std::optional<QString> chamber = std::nullopt,
                                                                   std::optional<QString> party = std::nullopt,
                                                                   std::optional<QString> state = std::nullopt,
                                                                   std::optional<QString> cursor = std::nullopt);
  QCoro::Task<std::vector<InsiderTrading>> getInsiderTrades(QString name, std::optional<QString> cursor = std::nullopt);
  QCoro::Task<TradeActorProfile> getCongressProfile(QString name, std::optional<QString> chamber = std::nullopt,
                                                    std::optional<QString> party = std::nullopt,
                                                    std::optional<QString> state = std::nullopt);
  QCoro::Task<TradeActorProfile> getInsiderProfile(QString name);
  QCoro::Task<std::vector<MajorShareholder>> getShareholderHoldings(std::optional<QString> cik, QString name);
  // The pattern search of one pair (CorrelationService::getCorrelations, on
  // the AI backend). Never fails but for the caller's stop.
  QCoro::Task<CorrelationAnswer> getCorrelations(QString secondTicker, QString strategy, QString ticker);

 private:
  // `which` names the traders in the log line; `rest` follows the ticker in the path.
  QCoro::Task<std::vector<TradingRatioPoint>> getRatioSeries(QString ticker, const char *which, const char *rest,
                                                              TradingSummaryRange range);
  QCoro::Task<TradingSummaryData> getSummaryRange(QString ticker, const char *which, const char *rest,
                                                  TradingSummaryRange range);

  ApiClient &client_;
};

}  // namespace tarvolo
