#pragma once

#include "models/company/company_model.h"
#include "services/trading/strategy_filter_options_cache.h"
#include "models/company/company_volatility_data_model.h"
#include "models/market/candle_model.h"
#include "models/options/option_chain_model.h"
#include "models/trade/trade_model.h"
#include "strategies/search/strategy_service.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace tarvolo {

// The outcome of one company's scan: the trades found (possibly none) and an
// error text, empty when every step succeeded.
struct SearchResult {
  std::vector<Trade> trades;
  std::optional<QString> error;
};

// Where a company scan gets its data. Each member is asked for one ticker;
// `company` and `volatility` give no value instead of failing, `candles` and
// `optionChain` raise their failures. `defaults()` reads the main and
// analysis backends.
struct CompanyScanSources {
  std::function<QCoro::Task<std::optional<Company>>(QString ticker)> company;
  std::function<QCoro::Task<std::vector<Candle>>(QString ticker)> candles;
  std::function<QCoro::Task<std::optional<CompanyVolatilityData>>(QString ticker)> volatility;
  std::function<QCoro::Task<OptionChain>(QString ticker)> optionChain;

  // company: CompanyService::getCompanyForOptions (no value on any failure;
  // a missing price stays missing); candles: MarketDataService::getCandles
  // with limit 30; volatility: the analysis backend; optionChain:
  // OptionsService::loadOptionChain.
  static CompanyScanSources defaults();
};

using ScanProgress = std::function<void(const QString &message)>;

// What the search results holder asks of the company scan (the service, or
// a stand-in in tests).
class CompanyScanner {
 public:
  virtual ~CompanyScanner() = default;
  // Never throws. A requested `stop` ends the scan early (an error result).
  virtual QCoro::Task<SearchResult> searchTicker(Company company, ScanProgress onProgress, QStringList strategyIds,
                                                 std::optional<StrategyFilterOptionsMap> filterOptions,
                                                 std::stop_token stop) = 0;
  // The user's filter options, or none when empty or unavailable. Never throws.
  virtual QCoro::Task<std::optional<StrategyFilterOptionsMap>> getUserFilterOptions() = 0;
};

// Scans one company's option chain with the selected strategies: loads the
// company, its latest candles, its volatility percentiles and its chain, then
// runs each strategy's search in a one-shot worker, one after another in a
// fixed order, reporting progress texts.
class SearchResultsService : public CompanyScanner {
 public:
  // The process-wide instance over the backends (needs the environment).
  static SearchResultsService &instance();

  SearchResultsService(CompanyScanSources sources, std::shared_ptr<StrategyFilterOptionsCache> strategyService);

  QCoro::Task<SearchResult> searchTicker(Company company, ScanProgress onProgress, QStringList strategyIds,
                                         std::optional<StrategyFilterOptionsMap> filterOptions,
                                         std::stop_token stop = {}) override;
  QCoro::Task<std::optional<StrategyFilterOptionsMap>> getUserFilterOptions() override;

  // The chain of the ticker with the company (candles attached) and its
  // volatility data; null when the company or the chain cannot be loaded.
  QCoro::Task<std::shared_ptr<const OptionChain>> fetchData(QString ticker);
  // The selected strategies' trades in the scan's order of strategies. A
  // strategy whose search fails is logged, reported and left out; its text is
  // added to `failures`. A requested stop throws TradeSearchCancelled.
  QCoro::Task<std::vector<Trade>> calculateStrategies(ScanProgress onProgress, std::shared_ptr<const OptionChain> chain,
                                                      QStringList strategyIds,
                                                      std::optional<StrategyFilterOptionsMap> filterOptions,
                                                      std::stop_token stop = {}, QStringList *failures = nullptr);
  QCoro::Task<std::vector<Trade>> runStrategy(bool isShort, std::shared_ptr<const OptionChain> chain, QString sideToCheck,
                                              std::optional<StrategyFilterOptionsMap> filterOptions, QString strategyId,
                                              std::optional<std::int64_t> minDte = std::nullopt,
                                              std::optional<std::int64_t> maxDte = std::nullopt, std::stop_token stop = {});

  // The scan's strategies in their order, with their progress texts.
  struct ScanStep {
    QStringView progressText;
    QStringView id;
    bool isShort;
    QStringView sideToCheck;
    std::optional<std::int64_t> minDte;
    std::optional<std::int64_t> maxDte;
  };
  static std::span<const ScanStep> scanSteps();

  // Test hooks: the search clock handed to every worker (empty: now), and
  // what runs one strategy's search (empty: StrategyService's worker).
  void setSearchNowForTesting(std::optional<DateTime> now) { searchNow_ = std::move(now); }
  using StrategyRunner = std::function<QCoro::Task<std::vector<Trade>>(StrategySearchParams params)>;
  void setStrategyRunnerForTesting(StrategyRunner runner) { runner_ = std::move(runner); }

 private:
  CompanyScanSources sources_;
  std::shared_ptr<StrategyFilterOptionsCache> strategyService_;
  std::optional<DateTime> searchNow_;
  StrategyRunner runner_;
};

}  // namespace tarvolo
