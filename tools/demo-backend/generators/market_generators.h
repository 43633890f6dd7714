#pragma once

// Deterministic generated market data for the demo backend, built as records
// and written with their own writers, so every document the backend serves is
// one the app's readers accept. The same seed gives the same data.

#include "models/common/json.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/company_model.h"
#include "models/company/company_volatility_data_model.h"
#include "models/company/earnings_estimate_model.h"
#include "models/company/earnings_model.h"
#include "models/company/employee_count_model.h"
#include "models/company/executive_compensation_model.h"
#include "models/company/executive_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/growth_estimate_model.h"
#include "models/company/income_statement_model.h"
#include "models/company/share_metrics_model.h"
#include "models/market/candle_model.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tarvolo::demo {

class MarketGenerator {
 public:
  explicit MarketGenerator(std::uint32_t seed = 20240301);

  // The index-th company of the universe: the same index always gives the
  // same company (independent of what else was generated).
  Company company(int index) const;
  // The company of any ticker, drawn as the universe's companies are: for
  // tickerFor(i) it is company(i), so every route prices a ticker alike.
  Company companyFor(const QString &ticker) const;
  std::vector<Company> companies(int count) const;
  // Ticker of the index-th company ("AAPL"-like, unique per index).
  static QString tickerFor(int index);

  // Daily candles ending at `end` (newest last): a random walk whose newest
  // close is `price`.
  std::vector<Candle> dailyCandles(const QString &ticker, int count, DateTime end, double price) const;

  // One statement / figures record per period, newest first (fiscal years
  // ending 31 December, `periods` years back from `lastYear`).
  std::vector<IncomeStatement> incomeStatements(const QString &ticker, int periods, int lastYear) const;
  std::vector<BalanceSheet> balanceSheets(const QString &ticker, int periods, int lastYear) const;
  std::vector<CashFlowStatement> cashFlowStatements(const QString &ticker, int periods, int lastYear) const;
  std::vector<FinancialRatios> financialRatios(const QString &ticker, int periods, int lastYear) const;
  std::vector<FinancialMetrics> financialMetrics(const QString &ticker, int periods, int lastYear) const;
  // An averages document ({"annual": {...}}) in the shape fromAverages reads.
  Json ratioAverages(const QString &scope) const;
  Json metricAverages(const QString &scope) const;

  std::vector<Earnings> earnings(const QString &ticker, int quarters, int lastYear) const;
  // The earnings calendar as of `today`: the `past` latest quarterly reports
  // before it, reported, and the `upcoming` next ones, estimated only; newest
  // first.
  std::vector<Earnings> earningsCalendar(const QString &ticker, int past, int upcoming, const DateTime &today) const;
  // Officers of distinct names and titles (one chief executive, `ceo` when
  // given).
  std::vector<Executive> executives(const QString &ticker, int count, const std::optional<QString> &ceo = std::nullopt) const;
  // Yearly head counts, newest first, the newest `latest` when given.
  std::vector<EmployeeCount> employeeCounts(const QString &ticker, int years, int lastYear,
                                            std::optional<std::int64_t> latest = std::nullopt) const;
  // Annual consensus and growth estimates for the years after `lastYear`.
  std::vector<EarningsEstimate> earningsEstimates(const QString &ticker, int years, int lastYear) const;
  std::vector<GrowthEstimate> growthEstimates(const QString &ticker, int years, int lastYear) const;
  // The pay of `executives` for one fiscal year.
  std::vector<ExecutiveCompensation> executiveCompensation(const std::vector<Executive> &executives, int fiscalYear) const;
  // Quarterly share counts and short interest, newest first.
  std::vector<ShareMetrics> shareMetrics(const QString &ticker, int quarters, int lastYear) const;

  // Documents of the read-only records, in the shape their readers take.
  // The surprise history of `earnings` with its current streak.
  static Json earningsSurpriseTrend(const QString &ticker, const std::vector<Earnings> &earnings);
  // A list of yearly owner-earnings documents, newest first.
  Json ownerEarnings(const QString &ticker, int years, int lastYear) const;
  Json dividendInsights(const QString &ticker, const DateTime &now, std::optional<int> lastFiscalYear = std::nullopt) const;
  // A daily volatility and drawdown series of `candles` with its summary.
  static Json riskMetrics(const QString &ticker, const std::vector<Candle> &candles, int window);
  Json forwardValuation(const QString &ticker) const;
  // An ETF's holdings list (weights falling off, the first ones matched to
  // listed companies) and its exposure document (sectors and countries; the
  // companies are left to the holdings).
  Json etfHoldings(const QString &etf, int count) const;
  Json etfExposure(const QString &etf) const;

  CompanyVolatilityData volatilityData(const QString &ticker) const;
  // The analysis backend's document for one company (the reader's keys:
  // "percentiles", "bb", "is_market_open").
  Json volatilityDocument(const QString &ticker) const;

  // JSON lists written with the records' writers.
  template <class R>
  static Json toJsonList(const std::vector<R> &records) {
    Json out = Json::array();
    for (const R &r : records) out.push_back(r.toJson());
    return out;
  }
  // Statement lists as the backend sends them: with each statement's "date",
  // which the records' writers leave out (the app only reads it).
  template <class R>
  static Json toStatementJsonList(const std::vector<R> &records) {
    Json out = Json::array();
    for (const R &r : records) {
      Json json = r.toJson();
      if (r.date) json["date"] = r.date->toIso8601();
      out.push_back(std::move(json));
    }
    return out;
  }

 private:
  std::mt19937 rngFor(const QString &ticker, std::uint32_t stream) const;
  std::uint32_t seed_;
};

}  // namespace tarvolo::demo
