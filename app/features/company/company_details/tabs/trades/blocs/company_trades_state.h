#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/actors/institutional_holding_v2_model.h"
#include "models/actors/major_shareholder_model.h"
#include "models/actors/trading_activity_model.h"
#include "models/common/date_time.h"
#include "models/market/candle_model.h"
#include "services/company/analysis_service.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// The first day a summary range covers: today's local midnight minus 365 or
// 30 days; none for `all`. `now` is the present moment (local).
std::optional<DateTime> tradingSummaryRangeStart(TradingSummaryRange range, const DateTime &now = DateTime::now());
// Local midnight of the calendar date of `moment`.
DateTime localMidnightOf(const DateTime &moment);

// The trades whose transaction date, cut to its local calendar date, is not
// before the range's start (all of them for `all`), in their order.
std::vector<InsiderTrading> insiderTradesInRange(const std::vector<InsiderTrading> &trades, TradingSummaryRange range,
                                                 const DateTime &now = DateTime::now());
std::vector<CongressionalTrading> congressionalTradesInRange(const std::vector<CongressionalTrading> &trades,
                                                             TradingSummaryRange range,
                                                             const DateTime &now = DateTime::now());

// The midpoint of the bounds when both are known, else the amount, else 0.
double estimatedCongressionalAmount(const CongressionalTrading &trade);
bool isCongressionalBuy(const CongressionalTrading &trade);
bool isCongressionalSell(const CongressionalTrading &trade);

// "No Data", "Bullish", "Bearish", "Slightly Bullish", "Slightly Bearish" or
// "Neutral", from the trades of the range (never the backend's summary).
QString congressionalSentimentOf(const std::vector<CongressionalTrading> &trades, TradingSummaryRange range,
                                 const DateTime &now = DateTime::now());

// The first day of the calendar quarter of `date` (in its own zone).
DateTime quarterStartOf(const DateTime &date);
// The holdings of the latest reported quarter.
std::vector<InstitutionalHoldingV2> latestQuarterHoldings(const std::vector<InstitutionalHoldingV2> &holdings);
// The summed percentage of the latest quarter minus that of the quarter
// before it that has holdings; none with fewer than two holdings or quarters.
std::optional<double> institutionalOwnershipChangeOf(const std::vector<InstitutionalHoldingV2> &holdings);

// What the Trades tab loads and shows. Each section has its own loading flag
// and error text, so each decides by itself between placeholder, "no data"
// and content.
struct CompanyTradesState {
  std::vector<InsiderTrading> insiderTrading;              // actionable trades, newest report first
  std::vector<CongressionalTrading> congressionalTrading;  // newest transaction first
  std::vector<InstitutionalHoldingV2> institutionalHoldings;  // most shares first
  std::vector<MajorShareholder> majorShareholders;            // most shares first
  std::optional<InsiderTrend> insiderTrend;
  std::optional<CongressionalTrend> congressionalTrend;
  TradingSummaryRange insiderSummaryRange = TradingSummaryRange::all;
  TradingSummaryRange congressionalSummaryRange = TradingSummaryRange::all;
  std::optional<TradingSummaryData> insiderSummary;
  std::optional<TradingSummaryData> congressionalSummary;
  std::vector<TradingRatioPoint> insiderRatioSeries;
  std::vector<TradingRatioPoint> congressionalRatioSeries;
  std::vector<Candle> priceHistory;  // daily, oldest first

  bool isLoadingInsiderTrading = false;
  bool isLoadingCongressionalTrading = false;
  bool isLoadingInsiderTrend = false;
  bool isLoadingCongressionalTrend = false;
  bool isLoadingInstitutionalHoldings = false;
  bool isLoadingMajorShareholders = false;
  bool isLoadingInsiderSummary = false;
  bool isLoadingCongressionalSummary = false;
  bool isLoadingInsiderRatioSeries = false;
  bool isLoadingCongressionalRatioSeries = false;
  bool isLoadingPriceHistory = false;

  std::optional<QString> insiderTradingError;
  std::optional<QString> congressionalTradingError;
  std::optional<QString> insiderTrendError;
  std::optional<QString> congressionalTrendError;
  std::optional<QString> institutionalHoldingsError;
  std::optional<QString> majorShareholdersError;
  std::optional<QString> insiderSummaryError;
  std::optional<QString> congressionalSummaryError;
  std::optional<QString> insiderRatioError;
  std::optional<QString> congressionalRatioError;
  std::optional<QString> priceHistoryError;

  bool hasLoadedData = false;

  // Derived values, computed on every call from the lists. `now` is the
  // present moment; the tab passes none (the clock).
  std::vector<InsiderTrading> insiderTradesInRange(const DateTime &now = DateTime::now()) const;
  double insiderTotalBuying(const DateTime &now = DateTime::now()) const;
  double insiderTotalSelling(const DateTime &now = DateTime::now()) const;
  double insiderNetActivity(const DateTime &now = DateTime::now()) const;
  std::vector<CongressionalTrading> congressionalTradesInRange(const DateTime &now = DateTime::now()) const;
  double congressionalTotalBuying(const DateTime &now = DateTime::now()) const;
  double congressionalTotalSelling(const DateTime &now = DateTime::now()) const;
  double congressionalNetPosition(const DateTime &now = DateTime::now()) const;
  // Trades after `now` minus 90 days, newest transaction first.
  std::vector<CongressionalTrading> recentCongressionalTrades(const DateTime &now = DateTime::now()) const;
  // The ten holdings with the most shares, most first.
  std::vector<InstitutionalHoldingV2> topInstitutionalHoldings() const;
  // Summed percentage of the latest reported quarter; none without holdings.
  std::optional<double> totalInstitutionalOwnership() const;
  double totalInsiderBuying() const;
  double totalInsiderSelling() const;

  bool operator==(const CompanyTradesState &) const = default;
};

}  // namespace tarvolo
